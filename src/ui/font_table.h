// The window's font table: one face for every entry, sizes and styles by
// font number. A control picks an entry with the dynamic property "fontId";
// the rest inherit the default entry from the window.
#pragma once

#include <QFont>
#include <QStringList>

#include <array>
#include <optional>

class QWidget;

namespace corvane {

struct WindowFontSpec {
  int id;  // kDefaultFont for the default entry
  int pixel_size;
  bool underline;
  bool bold;
};

inline constexpr int kDefaultFont = -1;

inline constexpr std::array<WindowFontSpec, 14> kWindowFonts = {{
    {kDefaultFont, 14, false, false},
    {0, 15, false, false},
    {1, 14, true, false},
    {2, 18, false, false},
    {3, 30, false, false},
    {4, 16, false, false},
    {5, 20, false, false},
    {6, 22, false, false},
    {7, 14, false, false},
    {8, 12, false, false},
    {9, 11, false, false},
    {10, 10, false, false},
    {11, 28, false, false},
    {50, 18, false, true},
}};

// The faces to use when switching from language `current` to `id`: Thai for
// 15, the Simplified Chinese face for 0, the Traditional Chinese face for 2,
// and the Latin face for any other id when coming from one of those (or from
// none, -1). nullopt keeps the present fonts. Each list starts with the face
// the skin was drawn with and goes on with faces a Linux desktop has.
std::optional<QStringList> font_families_for_language(int id, int current);

// The font of one entry of the table; the default entry for an unknown id.
QFont window_font(const QStringList& families, int id);

// The faces the table was last built with (empty before the first language).
const QStringList& window_font_families();
// Gives one control its entry of the table again (after a restyle).
void apply_window_font(QWidget* w);

// Rebuilds the fonts of `root` and the controls below it that pick an entry.
void apply_window_fonts(QWidget* root, const QStringList& families);

}  // namespace corvane
