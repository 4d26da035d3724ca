// The settings window (layout "setwnd.xml"): the interface language and the
// list of installed firmware and program versions. Modal over the main window.
#pragma once

#include <QDialog>

#include <vector>

#include "app/language.h"
#include "app/notifications.h"
#include "app/update_entries.h"

class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace corvane {

class CUpdateInfoListItemUI;

class CSetWnd : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 630;
  static constexpr int kHeight = 500;

  explicit CSetWnd(QWidget* parent = nullptr);

  bool build();
  // Initialisation: the languages with the current one selected, the
  // entries, and the version list with its status.
  void init(const std::vector<LanguageEntry>& languages, int current_language, std::vector<UpdateEntry> entries);

  // Status 0..4 of the window ("update_status_ring", "Update_Status_text",
  // "update_status_image").
  void set_status(int status);
  int status() const { return status_; }
  const std::vector<CUpdateInfoListItemUI*>& rows() const { return rows_; }

  // Message 3089 back from the main window: texts again in the new language.
  void language_changed();
  // A message another program sent on: the window has no current row for it.
  void forwarded(int wparam, int lparam);

 Q_SIGNALS:
  // The user chose language `index` (message 3089 to the main window).
  void language_chosen(int index);
  // Status 4 was shown (message 3094 to the main window).
  void up_to_date_shown();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void route(const Notification& n);
  void on_row_check_changed();
  void update_ok();
  void show_status_text();

  EventDispatch dispatch_;
  QComboBox* language_combo_ = nullptr;
  QVBoxLayout* list_layout_ = nullptr;
  QLabel* status_text_ = nullptr;
  QWidget* status_ring_ = nullptr;
  QWidget* status_image_ = nullptr;
  QWidget* update_button_ = nullptr;
  QStackedWidget* tab_layout_ = nullptr;
  std::vector<LanguageEntry> languages_;
  std::vector<CUpdateInfoListItemUI*> rows_;
  QString check_date_;
  int status_ = -1;
};

}  // namespace corvane
