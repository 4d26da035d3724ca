// The profile bar of a device page: the combo box of profile names, the name
// edit with its save button, the fold-out menu of profile operations and the
// row of function tabs. The list and its files are the core's ProfileList;
// this control shows it and keeps the combo box in step with it.
#pragma once

#include <QWidget>

#include "profile/profile_list.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace corvane {

class CDeviceProfileUI : public QWidget {
  Q_OBJECT
 public:
  explicit CDeviceProfileUI(QWidget* parent = nullptr);
  ~CDeviceProfileUI() override;

  // Builds the bar from "XML\CustomControlXML\DeviceProfile.xml" into itself.
  bool build();

  // The kind's list (read by the core when the device's entry was made):
  // fills the combo box with the saved selection, without notification, shows
  // the kind's tabs and selects tab 1.
  void attach_list(ProfileList* list);
  ProfileList* list() const { return list_; }
  // Shows the list's items and selection again after an operation.
  void show_items();
  // Select(index) of the bar: the combo item, name edit, tooltips, and the
  // list records it. False for an index outside the list.
  bool select(int index);
  int selected_index() const;
  QString name_edit_text() const;

  // Marks tab n (1..9) selected and the others not, without notification.
  // Nothing happens when any of the nine tabs is missing from the skin.
  void select_function_tab(int n);
  void apply_tab_visibility(int kind_code);
  // Shows the extra tabs a page layout asks for (its "shownTabs" property).
  void show_tabs(const QStringList& names);

  void set_menu_shown(bool shown);
  bool menu_shown() const;

  QComboBox* combo() const { return combo_; }
  QLineEdit* name_edit() const { return name_edit_; }

 private:
  QAbstractButton* tab(std::string_view name) const;
  void show_name(const QString& name);

  ProfileList* list_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLineEdit* name_edit_ = nullptr;
  QWidget* menu_ = nullptr;
};

}  // namespace corvane
