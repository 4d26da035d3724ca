/*
 * Picks face lists by language and builds widget fonts from them and the size table.
 * apply_window_fonts stores the list in one static shared by the whole program; apply_window_font
 * reads it later, so the single-control call does nothing until a non-empty list has been stored.
 */
#include "ui/font_table.h"

#include <QWidget>

namespace corvane {

std::optional<QStringList> font_families_for_language(int id, int current) {
  if (id == 15) return QStringList{QStringLiteral("Noto Sans Thai"), QStringLiteral("Noto Sans")};
  if (id == 0)
    return QStringList{QStringLiteral("汉仪菱心体简"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")};
  if (id == 2)
    return QStringList{QStringLiteral("Noto Sans CJK TC Regular"), QStringLiteral("Noto Sans CJK TC"),
                       QStringLiteral("Noto Sans")};
  // From 0 to 7 gives the Latin list; from 7 to 8 gives nullopt, as the Latin faces are already in
  // use.
  if (current == 15 || current == -1 || current == 2 || current == 0)
    return QStringList{QStringLiteral("Verdana Unicode MS"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
  return std::nullopt;
}

QFont window_font(const QStringList& families, int id) {
  // Starting at the first entry, the default one, keeps the pointer valid for an id that matches
  // nothing, such as 12.
  const WindowFontSpec* spec = &kWindowFonts[0];
  for (const auto& f : kWindowFonts)
    if (f.id == id) spec = &f;
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(spec->pixel_size);
  font.setUnderline(spec->underline);
  font.setBold(spec->bold);
  return font;
}

namespace {
QStringList& current_families() {
  static QStringList families;
  return families;
}
}  // namespace

const QStringList& window_font_families() { return current_families(); }

void apply_window_font(QWidget* w) {
  const QVariant id = w->property("fontId");
  if (id.isValid() && !current_families().isEmpty()) w->setFont(window_font(current_families(), id.toInt()));
}

void apply_window_fonts(QWidget* root, const QStringList& families) {
  if (root == nullptr) return;
  current_families() = families;
  root->setFont(window_font(families, kDefaultFont));
  const auto children = root->findChildren<QWidget*>();
  for (QWidget* w : children) {
    const QVariant id = w->property("fontId");
    if (id.isValid()) w->setFont(window_font(families, id.toInt()));
  }
}

}  // namespace corvane
