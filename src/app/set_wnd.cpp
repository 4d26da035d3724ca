/*
 * Builds a dialog from its layout and fills it with the languages and the version rows. build must
 * succeed before init, since it finds the controls and registers the handlers; a control the
 * layout lacks stays null and is tested before use. init makes the rows and derives the window's
 * status from their states. After that the check boxes decide whether the update button shows, and
 * the row states decide whether a close event is accepted.
 */
#include "app/set_wnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/log.h"
#include "platform/paths.h"
#include "ui/skin_loader.h"
#include "ui/text_resource.h"
#include "ui/update_info_list_item_ui.h"

namespace corvane {

CSetWnd::CSetWnd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetWnd"));
  resize(kWidth, kHeight);
}

bool CSetWnd::build() {
  // On failure the control pointers stay null and no handler has been registered.
  if (!load_into(this, "setwnd.xml")) return false;
  language_combo_ = findChild<QComboBox*>(QStringLiteral("Language_combox_info"));
  if (auto* list = findChild<QWidget*>(QStringLiteral("device_update_list_info"))) {
    list_layout_ = qobject_cast<QVBoxLayout*>(list->layout());
    if (list_layout_ == nullptr) {
      list_layout_ = new QVBoxLayout(list);
      list_layout_->setContentsMargins(0, 0, 0, 0);
    }
  }
  status_text_ = findChild<QLabel*>(QStringLiteral("Update_Status_text"));
  status_ring_ = findChild<QWidget*>(QStringLiteral("update_status_ring"));
  status_image_ = findChild<QWidget*>(QStringLiteral("update_status_image"));
  update_button_ = findChild<QWidget*>(QStringLiteral("update_fw_and_ap"));
  tab_layout_ = findChild<QStackedWidget*>(QStringLiteral("get_update_tab_layout"));
  if (update_button_ != nullptr) {
    // Hidden until there is something to update: init shows it for a row that can be updated, and
    // on_row_check_changed follows the check marks from then on.
    update_button_->setEnabled(false);
    update_button_->setVisible(false);
  }

  dispatch_.on(QStringLiteral("click"), QStringLiteral("closebtn"), [this](const Notification&) { reject(); });
  dispatch_.on(QStringLiteral("click"), QStringLiteral("laterbtn"), [this](const Notification&) { reject(); });
  dispatch_.on(QStringLiteral("click"), QStringLiteral("minbtn"), [this](const Notification&) { showMinimized(); });
  dispatch_.on(QStringLiteral("click"), QStringLiteral("homepage_btn"), [](const Notification&) {});
  dispatch_.on(QStringLiteral("click"), QStringLiteral("set_in_update_wnd_btn"), [this](const Notification&) {
    if (auto* tip = findChild<QWidget*>(QStringLiteral("update_tishi_layout"))) tip->setVisible(false);
    resize(kWidth, kHeight);
  });
  dispatch_.on(QStringLiteral("click"), QStringLiteral("update_fw_and_ap"), [this](const Notification&) {
    if (tab_layout_ != nullptr) tab_layout_->setCurrentIndex(1);
  });
  dispatch_.on(QStringLiteral("click"), QStringLiteral("update_OK_btn"), [this](const Notification&) { update_ok(); });
  dispatch_.on(QStringLiteral("itemselect"), QStringLiteral("Language_combox_info"), [this](const Notification&) {
    // The index is a position in the list given to init, because the items are added in that
    // order.
    if (language_combo_ != nullptr) Q_EMIT language_chosen(language_combo_->currentIndex());
  });
  connect_notifications(this, [this](const Notification& n) { route(n); });
  TextResource::instance().apply(this);
  setWindowTitle(tr_key(QStringLiteral("setwnd_title")));
  return true;
}

void CSetWnd::route(const Notification& n) { dispatch_.route(n); }

void CSetWnd::init(const std::vector<LanguageEntry>& languages, int current_language, std::vector<UpdateEntry> entries) {
  languages_ = languages;
  if (language_combo_ != nullptr) {
    // Filling the box must not pass for a user's choice, which would emit language_chosen. The
    // earlier blocking state is put back afterwards rather than simply switched off.
    const bool blocked = language_combo_->blockSignals(true);
    language_combo_->clear();
    // The text key is stored as the item's data, so language_changed can translate the items in
    // place.
    for (const LanguageEntry& e : languages_) language_combo_->addItem(tr_key(e.text_key), e.text_key);
    language_combo_->setCurrentIndex(current_language);
    language_combo_->blockSignals(blocked);
  }
  check_date_ = read_or_create_check_date(paths::user_folder() / "updatetime.config", QDate::currentDate());

  // The version check: every row is built up to date; there is no source of
  // newer versions to ask.
  set_status(0);
  bool updatable = false;
  for (const UpdateRow& r : version_rows(entries)) {
    // The window is the parent and deletes the rows; rows_ only points to them. Rows are added
    // without clearing earlier ones, so init is for one call per window.
    auto* row = new CUpdateInfoListItemUI(this);
    row->build();
    row->set_row(r.name, r.installed, r.available);
    row->set_name_key(r.name_key);
    row->set_state(r.state);
    if (list_layout_ != nullptr) list_layout_->addWidget(row);
    connect(row, &CUpdateInfoListItemUI::check_changed, this, &CSetWnd::on_row_check_changed);
    // The row joins rows_ before its box is checked below, so on_row_check_changed counts it if
    // that change is signalled.
    rows_.push_back(row);
    // A row without a check box cannot make the window updatable, whatever its state.
    if (row->check() == nullptr) continue;
    // In states 0 and 7 the box is disabled. Any other state offers the row already checked and
    // leads to window status 1.
    if (r.state != 7 && r.state != 0) {
      row->check()->setEnabled(true);
      row->check()->setChecked(true);
      updatable = true;
      if (update_button_ != nullptr) {
        update_button_->setEnabled(true);
        update_button_->setVisible(true);
      }
    } else {
      row->check()->setEnabled(false);
    }
  }
  // The stretch takes the spare height below the last row, which keeps a short list at the top.
  if (list_layout_ != nullptr) list_layout_->addStretch(1);
  // One updatable row is enough for 1, no rows at all give 2, and rows with nothing to update give
  // 4. Three rows all in state 7, for example, end at 4.
  set_status(updatable ? 1 : rows_.empty() ? 2 : 4);
}

// The status is stored first because show_status_text reads it. The ring shows for 0 only, the
// image for every other value, and a value outside 0 to 4 leaves the former text standing. Each
// call with 4 emits the signal, even when the status was 4 already.
void CSetWnd::set_status(int status) {
  status_ = status;
  if (status_ring_ != nullptr) status_ring_->setVisible(status == 0);
  if (status_image_ != nullptr) status_image_->setVisible(status != 0);
  show_status_text();
  if (status == 4) Q_EMIT up_to_date_shown();
}

void CSetWnd::show_status_text() {
  if (status_text_ == nullptr) return;
  switch (status_) {
    case 0:
      status_text_->setText(tr_key(QStringLiteral("GetUpdateInfoText")));
      break;
    case 1:
      status_text_->setText(tr_key(QStringLiteral("HaveUpdateInfoText")));
      break;
    case 2:
      status_text_->setText(tr_key(QStringLiteral("NoUpdateInfoText")));
      break;
    case 3:
      status_text_->setText(tr_key(QStringLiteral("ISUpdateINGText")));
      break;
    case 4:
      // Nothing asks anywhere for newer versions, so "up to date" would claim
      // a check that was never made: the list shows what is installed.
      status_text_->setText(tr_key(QStringLiteral("update_not_checked_text")));
      break;
    default:
      break;
  }
}

void CSetWnd::on_row_check_changed() {
  bool any = false;
  // A row may have no check box, so the null test comes first. One checked box in any row keeps
  // the button on show.
  for (auto* row : rows_) any |= row->check() != nullptr && row->check()->isChecked();
  if (update_button_ != nullptr) {
    update_button_->setEnabled(any);
    update_button_->setVisible(any);
  }
}

// Only rows in state 1 or 2 take part: a checked one moves to state 3, an unchecked one has its
// box locked. A row in state 3 then makes closeEvent refuse.
void CSetWnd::update_ok() {
  for (auto* row : rows_) {
    if (row->state() != 1 && row->state() != 2) continue;
    if (row->check() != nullptr && row->check()->isChecked()) {
      row->set_state(3);
    } else if (row->check() != nullptr) {
      row->check()->setEnabled(false);
    }
  }
  if (update_button_ != nullptr) update_button_->setEnabled(false);
  // Undoes the switch to index 1 made by the click on update_fw_and_ap.
  if (tab_layout_ != nullptr) tab_layout_->setCurrentIndex(0);
}

void CSetWnd::language_changed() {
  TextResource::instance().apply(this);
  setWindowTitle(tr_key(QStringLiteral("setwnd_title")));
  if (language_combo_ != nullptr) {
    // Only the texts change; the items and the selection stay, so the list need not be filled
    // again.
    for (int i = 0; i < language_combo_->count(); ++i)
      language_combo_->setItemText(i, tr_key(language_combo_->itemData(i).toString()));
  }
  for (auto* row : rows_) row->retranslate();
  // Chosen by status_, so the text is looked up again for the status now showing.
  show_status_text();
}

void CSetWnd::forwarded(int wparam, int lparam) {
  log::debug("settings window: forwarded message " + std::to_string(wparam) + "," + std::to_string(lparam) +
             " has no row to act on");
}

// A single row in state 0, 3, 4, 5 or 6 refuses the close. With no rows, or with all of them in
// other states such as 1, 2 or 7, the event goes on to QDialog.
void CSetWnd::closeEvent(QCloseEvent* event) {
  for (auto* row : rows_) {
    const int s = row->state();
    if (s == 0 || s == 3 || s == 4 || s == 5 || s == 6) {
      event->ignore();
      return;
    }
  }
  QDialog::closeEvent(event);
}

}  // namespace corvane
