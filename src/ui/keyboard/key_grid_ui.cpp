/*
 * Creates a checkable button for each key position and keeps it in an array indexed by position,
 * which the other methods read. Positions with a key in the layout are placed by the cap layout;
 * the rest are hidden, and show_keys and key_rect skip them by that state. show_keys renews names,
 * tooltips and marks from the records, while set_selected touches the checked state alone.
 */
#include "ui/keyboard/key_grid_ui.h"

#include <QPushButton>
#include <QStyle>

#include "keyboard/key_function_names.h"
#include "ui/keyboard/key_cap_label.h"
#include "ui/keyboard/key_cap_layout.h"
#include "ui/keyboard/keyboard_texts.h"

namespace corvane {
namespace {

// The keys are drawn larger than the picker's: their names may be too.
constexpr int kKeyCapLargestPixelSize = 11;

}  // namespace

CKeyGridUI::CKeyGridUI(QWidget* parent) : CKeyGridUI(ShippedKeyboardLayout(), parent) {}

CKeyGridUI::CKeyGridUI(const KeyboardLayout& layout, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("key_grid"));
  // The keyboard as it is built: each key as wide and tall as the layout
  // says, the whole scaled to the width the page gives (its height follows).
  auto* keys = new CKeyCapLayout(layout, KeyUnits{}, this);
  QSizePolicy grow(QSizePolicy::Expanding, QSizePolicy::Preferred);
  grow.setHeightForWidth(true);
  setSizePolicy(grow);
  // Keys without a function of their own look quiet; changed keys stand out.
  setStyleSheet(QStringLiteral(
      "QPushButton { padding: 0; border-radius: 3px; background: #20242d; }"
      "QPushButton:checked { background: #16323a; border-color: #22d3ee; }"
      "QPushButton[changed=\"true\"] { color: #fbbf24; border-color: #8a6a1c; }"));
  for (int p = 0; p < kKeyGridButtons; ++p) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("key_%1").arg(p));
    b->setCheckable(true);
    b->setAutoExclusive(false);
    b->setFocusPolicy(Qt::NoFocus);
    // The key's rectangle alone decides the size; a long label must not push the button wider.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Has to be set before show_keys fits the first label, as set_key_cap starts from this size.
    set_key_cap_largest(b, kKeyCapLargestPixelSize);
    if (layout.keys[static_cast<size_t>(p)])
      keys->add_key(b, static_cast<size_t>(p));
    else
      b->setVisible(false);
    buttons_[static_cast<size_t>(p)] = b;
  }
}

QRect CKeyGridUI::key_rect(int position) const {
  QPushButton* b = button(position);
  return b != nullptr && !b->isHidden() ? b->geometry() : QRect();
}

QPushButton* CKeyGridUI::button(int position) const {
  return position >= 0 && position < kKeyGridButtons ? buttons_[static_cast<size_t>(position)] : nullptr;
}

void CKeyGridUI::show_keys(std::span<const KeyAssignRecord> keys, std::span<const std::string> macro_names) {
  for (int p = 0; p < kKeyGridButtons; ++p) {
    QPushButton* b = buttons_[static_cast<size_t>(p)];
    // isHidden is true just for buttons hidden on purpose; isVisible would be false for all of
    // them until the window is shown.
    if (b->isHidden()) continue;
    const bool known = static_cast<size_t>(p) < keys.size();
    const AssignmentCode factory = kKeyboardDefaults[static_cast<size_t>(p)];
    // A position beyond the end of the list borrows its factory code, so the button can still be
    // named while it is disabled.
    const KeyAssignRecord record = known ? keys[static_cast<size_t>(p)] : KeyAssignRecord{0, factory, 0, factory};
    const KeyButtonTip tip = key_button_tip(record.current, record.fallback, macro_names, core_translate);
    const QString title = QString::fromStdString(tip.title);
    set_key_cap(b, title);
    if (tip.text) b->setToolTip(title + QLatin1Char('\n') + QString::fromStdString(*tip.text));
    b->setEnabled(known);
    // The style sheet's changed selector is looked up again only when the button is polished, so a
    // flipped mark needs both calls below.
    if (b->property("changed").toBool() != !tip.is_default) {
      b->setProperty("changed", !tip.is_default);
      b->style()->unpolish(b);
      b->style()->polish(b);
    }
  }
}

void CKeyGridUI::set_selected(int position) {
  // Every button is set, which also undoes the toggle a click made by itself.
  for (int p = 0; p < kKeyGridButtons; ++p) buttons_[static_cast<size_t>(p)]->setChecked(p == position);
}

}  // namespace corvane
