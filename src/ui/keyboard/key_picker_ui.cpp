/*
 * Builds a grid of small key buttons and reports a click as picked with the key's position. The
 * buttons sit in an array indexed by position, and their group uses the same number as its id. The
 * widget works inside a page or as a popup window of its own, in which case it hides after a
 * choice.
 */
#include "ui/keyboard/key_picker_ui.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>

#include "keyboard/key_function_names.h"
#include "keyboard/key_positions.h"
#include "ui/keyboard/key_cap_label.h"
#include "ui/keyboard/keyboard_texts.h"

namespace corvane {
namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;

}  // namespace

CKeyPickerUI::CKeyPickerUI(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("keyset_key_picker"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(1);
  grid->setVerticalSpacing(1);
  setStyleSheet(QStringLiteral(
      "QPushButton { padding: 0; border-radius: 3px; background: #20242d; }"
      "QPushButton:checked { background: #16323a; border-color: #22d3ee; }"));
  group_ = new QButtonGroup(this);
  group_->setExclusive(false);  // cleared by clear_choice; one at a time by hand
  for (size_t p = 0; p < kPickerKeys; ++p) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("keyboard_key_%1").arg(p));
    b->setCheckable(true);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy = b->sizePolicy();
    // A hidden key keeps its cell's size, so the keys around the hole stay in their columns.
    policy.setRetainSizeWhenHidden(true);
    b->setSizePolicy(policy);
    b->setVisible(picker_key_pickable(p));
    grid->addWidget(b, static_cast<int>(p / kKeyColumns), static_cast<int>(p % kKeyColumns));
    group_->addButton(b, static_cast<int>(p));
    buttons_[p] = b;
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int position) {
    // A click on the key already chosen has just unchecked it; this loop checks it again and
    // clears the others.
    for (QPushButton* b : buttons_) b->setChecked(b == buttons_[static_cast<size_t>(position)]);
    // Hiding comes before the signal, so whoever handles picked finds the popup already closed.
    if (isWindow()) hide();  // a popup closes once a key is chosen
    Q_EMIT picked(position);
  });
  retranslate();
}

void CKeyPickerUI::clear_choice() {
  for (QPushButton* b : buttons_) b->setChecked(false);
}

void CKeyPickerUI::retranslate() {
  for (size_t p = 0; p < kPickerKeys; ++p) {
    if (buttons_[p]->isHidden()) continue;
    const AssignmentCode code = kKeyboardDefaults[p];
    // The default code stands in as both current and fallback code, so the title names the key
    // itself.
    const QString name = QString::fromStdString(key_button_tip(code, code, {}, core_translate).title);
    set_key_cap(buttons_[p], name);
    buttons_[p]->setToolTip(name);
  }
}

QPushButton* CKeyPickerUI::button(int position) const {
  return position >= 0 && static_cast<size_t>(position) < kPickerKeys ? buttons_[static_cast<size_t>(position)]
                                                                       : nullptr;
}

}  // namespace corvane
