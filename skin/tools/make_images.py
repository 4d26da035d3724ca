#!/usr/bin/python3
"""Draws the skin's pictures (device icons, power states, phones, app icon).

Run from anywhere: skin/tools/make_images.py (Debian's python3 with python3-pil). The
pictures are committed; run this only to change them.
"""
import os
from PIL import Image, ImageDraw

SKIN = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(SKIN)
SCALE = 4
GREY = (139, 147, 163, 255)
ACCENT = (34, 211, 238, 255)
GREEN = (52, 211, 153, 255)
AMBER = (251, 191, 36, 255)
RED = (248, 113, 113, 255)
WHITE = (235, 238, 244, 255)
DARK = (21, 23, 28, 255)


def canvas(size):
    img = Image.new("RGBA", (size * SCALE, size * SCALE), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def save(img, size, rel):
    path = os.path.join(SKIN, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.resize((size, size), Image.LANCZOS).save(path)
    return path


def s(v):
    return int(v * SCALE)


def box(d, x0, y0, x1, y1, r, **kw):
    d.rounded_rectangle([s(x0), s(y0), s(x1), s(y1)], radius=s(r), **kw)


def keyboard(d, c):
    box(d, 4, 14, 44, 36, 3, outline=c, width=s(2.2))
    for row, (y, n, off) in enumerate(((18.5, 8, 8), (23.5, 8, 9.5), (28.5, 7, 11))):
        for i in range(n):
            x = off + i * 4.2 - (1 if row == 0 else 0)
            box(d, x, y, x + 2.6, y + 2.6, 0.6, fill=c)
    box(d, 15, 31.5, 33, 33.5, 0.8, fill=c)


def mouse(d, c):
    d.ellipse([s(14), s(6), s(34), s(42)], outline=c, width=s(2.2))
    d.line([s(14.5), s(20), s(33.5), s(20)], fill=c, width=s(1.8))
    d.line([s(24), s(6.5), s(24), s(20)], fill=c, width=s(1.8))
    box(d, 22.6, 10, 25.4, 16, 1.2, fill=c)


def pad(d, c, soft=False):
    box(d, 4, 12, 44, 38, 5, outline=c, width=s(2.2))
    box(d, 27, 16, 37, 34, 2, outline=c, width=s(1.6))
    for i in range(3):
        r = 3 + i * 2.6
        d.arc([s(15 - r), s(25 - r), s(15 + r), s(25 + r)], 300, 60, fill=c, width=s(1.4))
    if soft:
        d.line([s(8), s(16), s(8), s(34)], fill=c, width=s(1.2))


def headset(d, c):
    d.arc([s(9), s(8), s(39), s(38)], 180, 360, fill=c, width=s(2.4))
    box(d, 7, 23, 14, 37, 3, fill=c)
    box(d, 34, 23, 41, 37, 3, fill=c)


def hub(d, c):
    box(d, 8, 18, 40, 30, 3, outline=c, width=s(2.2))
    for i in range(4):
        box(d, 12 + i * 6.5, 22, 15.5 + i * 6.5, 26, 0.6, fill=c)


def unknown(d, c):
    d.ellipse([s(8), s(8), s(40), s(40)], outline=c, width=s(2.2))
    d.arc([s(18), s(14), s(30), s(26)], 200, 20, fill=c, width=s(2.4))
    d.line([s(24), s(26), s(24), s(29)], fill=c, width=s(2.4))
    d.ellipse([s(22.6), s(32), s(25.4), s(34.8)], fill=c)


def device_icons():
    kinds = {"kb": keyboard, "ms": mouse, "hard_mp": pad, "soft_mp": lambda d, c: pad(d, c, True),
             "hd": headset, "hub": hub, "unknow": unknown}
    for name, draw in kinds.items():
        for state, colour in (("normal", GREY), ("select", ACCENT)):
            img, d = canvas(48)
            draw(d, colour)
            save(img, 48, f"common/device_ico/{name}_device_{state}.png")


def battery(d, c, level, bolt=False, check=False):
    box(d, 3, 7, 19, 17, 2, outline=c, width=s(1.6))
    box(d, 19.5, 10, 21, 14, 0.5, fill=c)
    if level:
        box(d, 5, 9, 5 + 12 * level, 15, 1, fill=c)
    if bolt:
        d.polygon([(s(12), s(8.5)), (s(8.5), s(12.5)), (s(11), s(12.5)), (s(10), s(15.5)),
                   (s(13.5), s(11.5)), (s(11), s(11.5))], fill=DARK)
    if check:
        d.line([s(7.5), s(12), s(10), s(14.5), s(15), s(9.5)], fill=DARK, width=s(1.6), joint="curve")


def power_icons():
    for name, args in (("powered", dict(c=GREEN, level=1, check=True)),
                       ("powering", dict(c=AMBER, level=1, bolt=True)),
                       ("power", dict(c=GREY, level=0.45))):
        img, d = canvas(24)
        battery(d, **args)
        save(img, 24, f"power/{name}.png")
    img, d = canvas(24)
    for i, r in enumerate((3, 6.5, 10)):
        d.arc([s(12 - r), s(17 - r), s(12 + r), s(17 + r)], 225, 315, fill=ACCENT, width=s(1.8))
    d.ellipse([s(10.6), s(15.6), s(13.4), s(18.4)], fill=ACCENT)
    save(img, 24, "power/wireless.png")


def phone(d, c, mark):
    box(d, 7, 2, 17, 22, 2.2, outline=c, width=s(1.6))
    d.line([s(10.5), s(4.5), s(13.5), s(4.5)], fill=c, width=s(1.2))
    if mark == "apple":
        d.ellipse([s(9.5), s(10), s(14.5), s(15)], fill=c)
        d.ellipse([s(12.2), s(8), s(14), s(9.8)], fill=c)
    elif mark == "s":
        d.arc([s(9.8), s(8.5), s(14.2), s(12.5)], 90, 360, fill=c, width=s(1.3))
        d.arc([s(9.8), s(12), s(14.2), s(16)], 270, 180, fill=c, width=s(1.3))
    elif mark == "other":
        for x in (9.8, 12, 14.2):
            d.ellipse([s(x - 0.7), s(11.3), s(x + 0.7), s(12.7)], fill=c)
    else:
        d.line([s(5), s(21), s(19), s(3)], fill=c, width=s(1.6))


def phone_icons():
    for name, mark, colour in (("iphone", "apple", WHITE), ("samsung", "s", WHITE), ("other", "other", WHITE),
                               ("no_device", "none", GREY)):
        img, d = canvas(24)
        phone(d, colour, mark)
        save(img, 24, f"power/Phone_type_{name}.png")


def app_icon(size, rel):
    img, d = canvas(size)
    k = size / 256
    box(d, 16 * k, 16 * k, 240 * k, 240 * k, 52 * k, fill=(29, 32, 39, 255))
    box(d, 16 * k, 16 * k, 240 * k, 240 * k, 52 * k, outline=ACCENT, width=s(6 * k))
    # A stylised raven's wing: three strokes sweeping up to the right.
    for i, colour in enumerate((ACCENT, (103, 232, 249, 255), (165, 243, 252, 255))):
        y = (150 + i * 28) * k
        d.polygon([(s(60 * k), s(y)), (s(196 * k), s((92 + i * 22) * k)), (s(150 * k), s(y + 14 * k))], fill=colour)
    return save(img, size, rel)


def ui_icons():
    img, d = canvas(20)
    d.ellipse([s(4), s(4), s(16), s(16)], outline=WHITE, width=s(1.8))
    d.ellipse([s(8), s(8), s(12), s(12)], fill=WHITE)
    for i in range(8):
        import math
        a = i * math.pi / 4
        d.line([s(10 + 6 * math.cos(a)), s(10 + 6 * math.sin(a)), s(10 + 8.6 * math.cos(a)),
                s(10 + 8.6 * math.sin(a))], fill=WHITE, width=s(2.2))
    save(img, 20, "common/settings.png")
    # Combo-box arrows: a solid light triangle (a thin grey line all but
    # vanished once scaled down to the arrow's 10 px).
    for name, pts in (("arrow_up", [(5, 13), (10, 7), (15, 13)]), ("arrow_down", [(5, 7), (10, 13), (15, 7)])):
        img, d = canvas(20)
        d.polygon([(s(x), s(y)) for x, y in pts], fill=(200, 205, 216, 255))
        save(img, 20, f"common/{name}.png")
    img, d = canvas(20)
    d.ellipse([s(4), s(4), s(16), s(16)], outline=ACCENT, width=s(1.6))
    d.line([s(7.5), s(10.5), s(9.5), s(12.5), s(13), s(8)], fill=ACCENT, width=s(1.6), joint="curve")
    save(img, 20, "common/update_ok.png")
    # The empty device list: a plug and a cable.
    img, d = canvas(120)
    box(d, 44, 18, 76, 58, 6, outline=GREY, width=s(3))
    for x in (52, 64):
        box(d, x, 6, x + 4, 18, 1, fill=GREY)
    d.line([s(60), s(58), s(60), s(80)], fill=GREY, width=s(3))
    d.arc([s(24), s(72), s(60), s(108)], 0, 90, fill=GREY, width=s(3))
    save(img, 120, "common/no_device.png")


if __name__ == "__main__":
    device_icons()
    power_icons()
    phone_icons()
    ui_icons()
    app_icon(64, "common/corvane.png")
    app_icon(32, "common/logo.png")
    path = os.path.join(ROOT, "packaging", "desktop", "corvane.png")
    big = Image.open(app_icon(256, "common/corvane_256.png"))
    big.save(path)
    os.remove(os.path.join(SKIN, "common/corvane_256.png"))
