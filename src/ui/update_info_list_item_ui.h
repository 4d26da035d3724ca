// One row of the settings window's version list: the row name on a check
// box, the installed and the new version, and the update state with its
// text, progress and ok mark. Built from
// "XML\CustomControlXML\device_Update_list_item.xml", 50 units high.
#pragma once

#include <QWidget>

#include <array>
#include <string_view>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace corvane {

struct UpdateStateRow {
  int state;
  std::string_view text_key;
  bool progress;
  bool ok_mark;
  bool check_enabled;
  bool grey;
};

// States 0..8 of a row.
inline constexpr std::array<UpdateStateRow, 9> kUpdateStates = {{
    {0, "LessUpdateText", false, false, false, true},
    {1, "NeedUpdateText", false, false, true, false},
    {2, "NeedUpdateText", false, false, true, false},
    {3, "DownloadWaitText", false, false, false, false},
    {4, "DownloadIngText", true, false, false, false},
    {5, "DownloadOkText", false, true, false, false},
    {6, "UpdateIngText", true, false, false, false},
    {7, "UpdateOkText", false, false, false, true},
    {8, "UpdateFailText", false, false, true, false},
}};

class CUpdateInfoListItemUI : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 50;

  explicit CUpdateInfoListItemUI(QWidget* parent = nullptr);

  bool build();
  void set_row(const QString& name, const QString& installed, const QString& available);
  // The check box shows the text of this language key instead of the name
  // (and follows the language); an empty key keeps the name.
  void set_name_key(const QString& key);
  QString name() const { return name_; }
  int state() const { return state_; }
  // Setting the state the row already has does nothing; unknown states are ignored.
  void set_state(int state);
  void set_progress(int percent);
  QCheckBox* check() const { return check_; }
  void retranslate();

 Q_SIGNALS:
  void check_changed();

 private:
  QString name_;
  QString name_key_;
  int state_ = -1;
  QCheckBox* check_ = nullptr;
  QLabel* old_rev_ = nullptr;
  QLabel* new_rev_ = nullptr;
  QLabel* status_text_ = nullptr;
  QWidget* status_ing_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QWidget* ok_ = nullptr;
};

}  // namespace corvane
