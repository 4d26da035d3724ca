// The text on a small key button (the key grid's and the key picker's): the
// key's name broken at its spaces ("Num\nEnter"), in the largest font size
// from kKeyCapPixelSize down to kMinKeyCapPixelSize at which it fits inside
// the button in the button's font family. A name that fits at no size has
// its lines elided; the tooltip keeps the whole name.
#pragma once

#include <QString>

class QFont;
class QPushButton;
class QSize;

namespace corvane {

inline constexpr int kKeyCapPixelSize = 9;
inline constexpr int kMinKeyCapPixelSize = 6;
// Room the key button's frame takes on each side.
inline constexpr int kKeyCapFrame = 1;

QString key_cap_label(const QString& name);
// Whether `text` fits inside a key button of `size` drawn in `font`.
bool key_cap_fits(const QString& text, const QFont& font, const QSize& size);
// The button shows `name` as a label that fits.
void set_key_cap(QPushButton* button, const QString& name);
// The largest font size the button's labels start from (kKeyCapPixelSize
// unless set): keys drawn larger than the picker's take larger letters.
void set_key_cap_largest(QPushButton* button, int px);

}  // namespace corvane
