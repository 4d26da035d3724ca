// The keyboard's part of its device page: the system tab and the key tab
// (the key grid and the key assignment panel), built into the page's
// "system_panel" and "keys_panel". It is the keyboard device's KeyboardView
// and handles the notifications of its controls by name (keyboard_routes.h).
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "keyboard/keyboard_device.h"

namespace corvane {

class CDevicePageUI;
class CKeyGridUI;
class CKeyboardSystemUI;
class CKeySetControlUI;
class CMacroControlUI;

class CKeyboardPageUI : public QObject, public KeyboardView {
  Q_OBJECT
 public:
  // Shows a message window: a language key, and the number for a key whose text is a format.
  using MessageSink = std::function<void(const QString& key, std::optional<int> number)>;
  // Asks a question by its language key; true for OK.
  using AskSink = std::function<bool(const QString& key)>;

  // Builds the keyboard's tabs into `page` for `device`; nullptr when the
  // device is no keyboard or the page lacks its panels.
  static CKeyboardPageUI* build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message,
                                    AskSink ask = {});
  // Asks a question by language key: 1 when the user says yes.
  using QuestionSink = std::function<int(const QString& key)>;
  // Where the page asks whether to write again a change the keyboard did not take.
  void set_question_sink(QuestionSink ask) { ask_ = std::move(ask); }
  // The keyboard page that a control belongs to, or nullptr.
  static CKeyboardPageUI* of_control(QObject* control);

  // A notification of one of the page's controls ("click", "selectchanged",
  // "valuechanged", "itemselect", "killfocus"); `number` is the number after a
  // routed prefix, -1 without one. False when the page has no action for it.
  bool notify(const QString& type, const QString& name, int number, bool checked);

  // KeyboardView
  void refresh_keyboard(CTarnKeyboardDevice& device, bool after_reset) override;
  void refresh_key_buttons(CTarnKeyboardDevice& device) override;

  void retranslate();

  CTarnKeyboardDevice& device() const { return device_; }
  CKeyGridUI* key_grid() const { return grid_; }
  CKeySetControlUI* key_panel() const { return panel_; }
  CKeyboardSystemUI* system_tab() const { return system_; }
  CMacroControlUI* macro_editor() const { return macro_; }

 private:
  CKeyboardPageUI(CDevicePageUI* page, CTarnKeyboardDevice& device, MessageSink show_message);
  void build_key_tab(QWidget* panel);
  void build_system_tab(QWidget* panel);
  void build_macro_tab(QWidget* panel, AskSink ask);
  void select_key(int position);
  void show_system();
  void apply_keys();
  bool system_control(const QString& name, bool checked);

  CDevicePageUI* page_;
  CTarnKeyboardDevice& device_;
  MessageSink show_message_;
  QuestionSink ask_;
  CKeyGridUI* grid_ = nullptr;
  CKeySetControlUI* panel_ = nullptr;
  CKeyboardSystemUI* system_ = nullptr;
  CMacroControlUI* macro_ = nullptr;
  // The key list as the keyboard last took it (or the profile load gave it):
  // Apply is lit only while the device's list differs from it.
  std::vector<KeyAssignRecord> written_keys_;
  std::vector<KeyAssignRecord> saved_keys_;  // the list after the last save
};

}  // namespace corvane
