// The recoil editor: four guns, thirty bullets, per bullet the horizontal
// and vertical correction and the delay. The files are the core editor's;
// this control shows them and takes what the user types.
#pragma once

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>

#include "mouse/recoil_editor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace corvane {

class CShootControlUI : public QWidget {
  Q_OBJECT
 public:
  CShootControlUI(std::filesystem::path device_folder, std::filesystem::path default_folder, QWidget* parent = nullptr);

  // A notification of one of its controls; false when it has none for it.
  // "shootdate_save_btn" (the upload) belongs to the mouse page.
  bool notify(const QString& type, const QString& name, int number, bool checked);
  RecoilEditor& editor() { return editor_; }
  // Import and export ask for a file; tests answer themselves.
  using FileChooser = std::function<QString(bool save)>;
  void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }
  void show_bullet();
  void retranslate();

 private:
  void save_bullet();
  void label_directions();

  RecoilEditor editor_;
  FileChooser choose_file_;
  std::array<QRadioButton*, kRecoilGuns> guns_{};
  std::array<QRadioButton*, kRecoilBullets> bullets_{};
  QStackedWidget* pictures_ = nullptr;
  QLabel* index_ = nullptr;
  QCheckBox* x_check_ = nullptr;
  QCheckBox* y_check_ = nullptr;
  QLineEdit* x_edit_ = nullptr;
  QLineEdit* y_edit_ = nullptr;
  QLineEdit* delay_edit_ = nullptr;
};

}  // namespace corvane
