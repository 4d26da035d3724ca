/*
 * Shows a profile list as a combo box and a name field, beside the function tabs and a menu.
 * build() loads the layout and finds the widgets, and attach_list() then fills them. A selection
 * goes to the list first and the widgets are refilled from it, so the list stays the one source of
 * names and of the selected index. Signals are blocked while code fills the combo or checks a tab,
 * so these changes don't pass for the user's.
 */
#include "ui/device_profile_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "ui/function_tabs.h"
#include "ui/skin_loader.h"

namespace corvane {
namespace {

constexpr int kComboItemHeight = 30;

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CDeviceProfileUI::CDeviceProfileUI(QWidget* parent) : QWidget(parent) {}
CDeviceProfileUI::~CDeviceProfileUI() = default;

bool CDeviceProfileUI::build() {
  // On failure the widget pointers stay null, which the other methods test for.
  if (!load_into(this, "XML\\CustomControlXML\\DeviceProfile.xml")) return false;
  combo_ = findChild<QComboBox*>(QStringLiteral("device_profile_combo"));
  name_edit_ = findChild<QLineEdit*>(QStringLiteral("device_profile_name_edit"));
  menu_ = findChild<QWidget*>(QStringLiteral("profile_menu_layout"));
  if (menu_ != nullptr) menu_->setVisible(false);
  return true;
}

void CDeviceProfileUI::attach_list(ProfileList* list) {
  // Only the pointer is kept, so the list has to outlive its use here. Null detaches it and leaves
  // the widgets as they were.
  list_ = list;
  if (list_ == nullptr) return;
  show_items();
  apply_tab_visibility(KindInfo(list_->kind()).kind_code);
  select_function_tab(1);
}

void CDeviceProfileUI::show_items() {
  if (!list_ || combo_ == nullptr) return;
  // Clearing and refilling changes the current index, which would otherwise be signalled as a new
  // choice.
  const bool blocked = combo_->blockSignals(true);
  combo_->clear();
  for (const ProfileEntry& e : list_->Items()) {
    const QString name = qs(e.name);
    combo_->addItem(name, name);
    combo_->setItemData(combo_->count() - 1, name, Qt::ToolTipRole);
    combo_->setItemData(combo_->count() - 1, QSize(0, kComboItemHeight), Qt::SizeHintRole);
  }
  combo_->setCurrentIndex(list_->SelectedIndex());
  combo_->blockSignals(blocked);
  show_name(qs(list_->SelectedName()));
}

bool CDeviceProfileUI::select(int index) {
  // The refill comes after Select() because it reads the index and name back from the list; a
  // refused selection skips it.
  if (!list_ || !list_->Select(index).ok()) return false;
  show_items();
  return true;
}

int CDeviceProfileUI::selected_index() const { return combo_ == nullptr ? -1 : combo_->currentIndex(); }

QString CDeviceProfileUI::name_edit_text() const { return name_edit_ == nullptr ? QString() : name_edit_->text(); }

void CDeviceProfileUI::show_name(const QString& name) {
  if (name_edit_ != nullptr) {
    name_edit_->setText(name);
    name_edit_->setToolTip(name);
  }
  if (combo_ != nullptr) combo_->setToolTip(name);
}

QAbstractButton* CDeviceProfileUI::tab(std::string_view name) const {
  return findChild<QAbstractButton*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void CDeviceProfileUI::select_function_tab(int n) {
  // Every tab is looked up before one is changed, so a layout that lacks one is left untouched,
  // and the pointers in the next loop can't be null.
  for (const auto& t : kFunctionTabs)
    if (tab(t.name) == nullptr) return;
  for (const auto& t : kFunctionTabs) {
    QAbstractButton* button = tab(t.name);
    const bool blocked = button->blockSignals(true);
    button->setCheckable(true);
    button->setChecked(t.type == n);
    button->blockSignals(blocked);
  }
}

void CDeviceProfileUI::apply_tab_visibility(int kind_code) {
  const TabVisibility v = tab_visibility(kind_code);
  // Hiding comes first, so a name in both lists ends up visible.
  for (auto name : v.hide)
    if (QAbstractButton* b = tab(name)) b->setVisible(false);
  for (auto name : v.show)
    if (QAbstractButton* b = tab(name)) b->setVisible(true);
}

void CDeviceProfileUI::show_tabs(const QStringList& names) {
  // Names are trimmed, so spaces left from splitting a list don't matter. Unknown names are
  // skipped and no tab is hidden.
  for (const QString& name : names)
    if (auto* b = findChild<QAbstractButton*>(name.trimmed())) b->setVisible(true);
}

void CDeviceProfileUI::set_menu_shown(bool shown) {
  if (menu_ != nullptr) menu_->setVisible(shown);
}

// isHidden() reads the menu's own state; isVisible() would also be false whenever a parent isn't
// shown.
bool CDeviceProfileUI::menu_shown() const { return menu_ != nullptr && !menu_->isHidden(); }

}  // namespace corvane
