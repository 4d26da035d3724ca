/*
 * Shows one item's name, versions and update progress in widgets that come from a layout file.
 * build() loads the layout and keeps pointers to its named children, so it has to run before the
 * setters; they skip a child the layout lacks. set_state() looks up in kUpdateStates what is
 * visible and enabled, and retranslate() writes the texts that depend on the language.
 */
#include "ui/update_info_list_item_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>

#include "ui/skin_loader.h"
#include "ui/text_resource.h"

namespace corvane {

CUpdateInfoListItemUI::CUpdateInfoListItemUI(QWidget* parent) : QWidget(parent) { setFixedHeight(kRowHeight); }

bool CUpdateInfoListItemUI::build() {
  if (!load_into(this, "XML\\CustomControlXML\\device_Update_list_item.xml")) return false;
  check_ = findChild<QCheckBox*>(QStringLiteral("check_name_select"));
  old_rev_ = findChild<QLabel*>(QStringLiteral("OldRev"));
  new_rev_ = findChild<QLabel*>(QStringLiteral("updateRev"));
  status_text_ = findChild<QLabel*>(QStringLiteral("update_status_text"));
  status_ing_ = findChild<QWidget*>(QStringLiteral("update_status_ing"));
  progress_ = findChild<QProgressBar*>(QStringLiteral("update_progress_value"));
  ok_ = findChild<QWidget*>(QStringLiteral("update_status_ok"));
  // toggled is also emitted when code changes the check mark, so check_changed does not prove a
  // click.
  if (check_ != nullptr) connect(check_, &QCheckBox::toggled, this, &CUpdateInfoListItemUI::check_changed);
  return true;
}

void CUpdateInfoListItemUI::set_row(const QString& name, const QString& installed, const QString& available) {
  name_ = name;
  // This writes the plain name even when a name key is set, so set_name_key() or retranslate() has
  // to come after it.
  if (check_ != nullptr) check_->setText(name);
  if (old_rev_ != nullptr) old_rev_->setText(installed);
  if (new_rev_ != nullptr) {
    new_rev_->setText(available);
    new_rev_->setVisible(!available.isEmpty());
  }
}

void CUpdateInfoListItemUI::set_state(int state) {
  // The state is used as an index, so the rows of kUpdateStates must stay in the order of their
  // state numbers.
  if (state == state_ || state < 0 || state >= static_cast<int>(kUpdateStates.size())) return;
  state_ = state;
  const UpdateStateRow& row = kUpdateStates[static_cast<size_t>(state)];
  retranslate();
  if (status_ing_ != nullptr) status_ing_->setVisible(row.progress);
  if (progress_ != nullptr) progress_->setVisible(row.progress);
  if (ok_ != nullptr) ok_->setVisible(row.ok_mark);
  if (check_ != nullptr) {
    check_->setEnabled(row.check_enabled);
    check_->setProperty("grey", row.grey);
    // Qt does not evaluate style sheet selectors again when a dynamic property changes, so the new
    // "grey" shows only after this.
    restyle(check_);
  }
}

void CUpdateInfoListItemUI::set_progress(int percent) {
  if (progress_ == nullptr) return;
  progress_->setValue(percent);
  // arg() fills in "%1" and leaves the last percent sign: 40 gives "40%".
  progress_->setFormat(QStringLiteral("%1%").arg(percent));
}

void CUpdateInfoListItemUI::set_name_key(const QString& key) {
  name_key_ = key;
  if (check_ != nullptr) check_->setText(key.isEmpty() ? name_ : tr_key(key));
}

void CUpdateInfoListItemUI::retranslate() {
  if (check_ != nullptr && !name_key_.isEmpty()) check_->setText(tr_key(name_key_));
  // state_ is -1 until the first valid set_state(), and must not reach the array as an index.
  if (status_text_ == nullptr || state_ < 0) return;
  const auto key = kUpdateStates[static_cast<size_t>(state_)].text_key;
  status_text_->setText(tr_key(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()))));
}

}  // namespace corvane
