// The page's key lights: each key's cell in the colour the device shows.
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

#include "ui/key_lights_ui.h"

namespace corvane {
namespace {

TEST(KeyLights, KeysShowTheirColourAtTheirLevel) {
  CKeyLightsUI lights(lighting::LightKind::keyboard);
  lights.resize(lights.sizeHint());
  std::vector<LedColour> colours(lighting::kKeySlots);
  colours[12] = {200, 100, 50, 255};
  colours[0] = {200, 100, 50, 102};
  colours[16] = {255, 255, 255, 255};  // slot 16 holds no key
  lights.set_colours(colours);
  const QImage image = lights.grab().toImage();
  EXPECT_EQ(image.pixelColor(lights.cell_rect(12).center()), QColor(199, 99, 49));
  EXPECT_EQ(image.pixelColor(lights.cell_rect(0).center()), QColor(79, 39, 19)) << "colour × level / 256";
  EXPECT_TRUE(lights.cell_rect(16).isEmpty());
  EXPECT_FALSE(lights.cell_rect(12).intersects(lights.cell_rect(11)));
}

TEST(KeyLights, TheGapsShowTheSkinsBackground) {
  // The widget paints its own background, so the panel behind it is not
  // painted again for every frame: the gaps between keys and a slot without
  // a key must show the colour the skin gives it, never what was there before.
  CKeyLightsUI lights(lighting::LightKind::keyboard);
  lights.setStyleSheet(QStringLiteral("#device_key_lights { background: #1b1e25; }"));
  lights.resize(lights.sizeHint());
  lights.set_colours(std::vector<LedColour>(lighting::kKeySlots, LedColour{255, 255, 255, 255}));
  const QImage image = lights.grab().toImage();
  const QRect key = lights.cell_rect(12);
  ASSERT_FALSE(key.isEmpty());
  EXPECT_EQ(image.pixelColor(key.left() - 1, key.center().y()), QColor(0x1b, 0x1e, 0x25)) << "the gap before key 12";
  EXPECT_EQ(image.pixelColor(key.center().x(), key.top() - 1), QColor(0x1b, 0x1e, 0x25)) << "the gap above it";
  EXPECT_EQ(image.pixelColor(key.center()), QColor(254, 254, 254));
}

TEST(KeyLights, TheKeyboardIsDrawnAsItIsBuiltAndGrowsWithItsWidth) {
  constexpr size_t kLetterA = 64, kSpace = 108;
  CKeyLightsUI lights(lighting::LightKind::keyboard);
  ASSERT_TRUE(lights.hasHeightForWidth());
  const int narrow = lights.minimumSizeHint().width();
  lights.resize(narrow, lights.heightForWidth(narrow));
  const QRect a = lights.cell_rect(kLetterA);
  ASSERT_FALSE(a.isEmpty());
  EXPECT_GT(lights.cell_rect(kSpace).width(), 5 * a.width()) << "Space is no letter-sized key";
  const int wide = 2 * narrow;
  lights.resize(wide, lights.heightForWidth(wide));
  EXPECT_GT(lights.cell_rect(kLetterA).width(), a.width() * 3 / 2);
  EXPECT_GT(lights.height(), lights.minimumSizeHint().height() * 3 / 2) << "the height follows the width";
  for (size_t slot = 0; slot < lighting::kKeySlots; ++slot) {
    const QRect cell = lights.cell_rect(slot);
    if (!cell.isEmpty()) {
      EXPECT_TRUE(lights.rect().contains(cell)) << "slot " << slot;
    }
  }
}

}  // namespace
}  // namespace corvane
