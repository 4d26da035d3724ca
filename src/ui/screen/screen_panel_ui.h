// The keyboard page's screen tab: the strip of frames ("screen_view_tab",
// one "frame_option_N" per frame), the pixel editor of the selected frame, the
// editing buttons, and the upload with its progress bar and cancel button.
// It works on the keyboard's KeyboardScreen and handles the notifications of
// its controls by name (screen_routes.h).
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

class CDevicePageUI;
class CTarnKeyboardDevice;
class CTarnUSBDevice;
class CScreenEditorUI;
class KeyboardScreen;
struct ScreenOutcome;

class CScreenPanelUI : public QWidget {
  Q_OBJECT
 public:
  using MessageSink = std::function<void(const QString& key, std::optional<int> number)>;
  using Question = std::function<bool(const QString& key)>;
  // A file to open or to save: (dialog title key, filter, save) -> path, empty when cancelled.
  using FileChooser = std::function<QString(const QString& title_key, const QString& filter, bool save)>;
  using ColourChooser = std::function<std::optional<QColor>(const QColor& current)>;

  // Builds the panel into the page's "screen_panel" for a keyboard; nullptr otherwise.
  static CScreenPanelUI* build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message,
                                   Question ask);
  static CScreenPanelUI* of_control(QObject* control);

  bool notify(const QString& type, const QString& name, int number, bool checked);
  // Leaving the screen tab: asks "message_text_33" when an import or strokes
  // are unsaved; false when the user keeps the tab. The frames are dropped on leaving.
  bool leave();

  void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }
  void set_colour_chooser(ColourChooser chooser) { choose_colour_ = std::move(chooser); }

  KeyboardScreen& screen() const;
  CScreenEditorUI* editor() const { return editor_; }
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CScreenPanelUI(CTarnKeyboardDevice& device, MessageSink show_message, Question ask, QWidget* parent);
  void build();
  void rebuild_strip();
  void update_frame_option(int index);
  void select(int index);
  void show_outcome(const ScreenOutcome& outcome);
  void import(bool animation);
  void export_file(bool animation);
  void pick_colour(bool pen);
  void upload(bool all);
  void upload_finished(int result);
  void set_uploading(bool on);

  CTarnKeyboardDevice& device_;
  MessageSink show_message_;
  Question ask_;
  FileChooser choose_file_;
  ColourChooser choose_colour_;
  CScreenEditorUI* editor_ = nullptr;
  bool long_wait_set_ = false;
};

}  // namespace corvane
