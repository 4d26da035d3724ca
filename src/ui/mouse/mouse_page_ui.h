// The mouse's part of its device page: the DPI tab (five stages with their
// check, slider, figure and colour; the report rate), the pointer settings
// on the system tab and the button tab with the key assignment panel. It is
// the mouse device's MouseView and handles its controls' notifications by
// name (mouse_routes.h).
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

#include "mouse/mouse_device.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace corvane {

class CDevicePageUI;
class CDpiSliderUI;
class CKeySetControlUI;
class CMacroControlUI;
class CMouseDrawingUI;
class CShootControlUI;

class CMousePageUI : public QObject, public MouseView {
  Q_OBJECT
 public:
  using MessageSink = std::function<void(const QString& key, std::optional<int> number)>;
  using AskSink = std::function<bool(const QString& key)>;
  // Picks a colour for a stage; nullopt when the user cancels.
  using ColourPicker = std::function<std::optional<QColor>(const QColor& current)>;

  // `ask` answers the macro editor's questions (yes = true); without one
  // every question is answered no.
  static CMousePageUI* build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message,
                                 AskSink ask = {});
  static CMousePageUI* of_control(QObject* control);

  bool notify(const QString& type, const QString& name, int number, bool checked);
  void refresh_mouse(CTarnMouseDevice& device) override;
  void retranslate();
  // The result of a write (the page's own, or its lighting tab's): a
  // sleeping mouse is said plainly.
  void report(int result);

  CTarnMouseDevice& device() const { return device_; }
  CKeySetControlUI* key_panel() const { return panel_; }
  CMouseDrawingUI* drawing() const { return drawing_; }
  CShootControlUI* recoil_editor() const { return shoot_; }
  CMacroControlUI* macro_editor() const { return macro_; }
  // Tests answer the colour picker themselves.
  void set_colour_picker(ColourPicker picker) { pick_colour_ = std::move(picker); }

 private:
  struct StageRow {
    QWidget* layout = nullptr;
    QCheckBox* enable = nullptr;
    QRadioButton* select = nullptr;
    CDpiSliderUI* slider = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* colour = nullptr;
  };

  CMousePageUI(CDevicePageUI* page, CTarnMouseDevice& device, MessageSink show_message);
  void build_dpi_tab(QWidget* panel);
  void build_pointer_tab(QWidget* panel);
  void build_key_tab(QWidget* panel);
  void build_macro_tab(QWidget* panel, AskSink ask);
  void show_stages();
  void show_pointer();
  void show_buttons();
  void select_button(int button);
  void store_pointer();
  void pick_stage_colour(int stage);
  void upload_recoil();
  // A stored change goes to the mouse on its worker (the page shows the
  // device busy meanwhile); the result is reported when it arrives. A
  // refused change is reported at once.
  void write_stored(int stored);
  // Runs `show` with a write's result on the main loop, unless the page is
  // gone by then.
  std::function<void(int)> later(std::function<void(int)> show);

  CDevicePageUI* page_;
  CTarnMouseDevice& device_;
  MessageSink show_message_;
  ColourPicker pick_colour_;
  bool picking_ = false;
  std::array<StageRow, kMouseDpiStages> stages_{};
  std::array<QRadioButton*, kMouseReportRates> rates_{};
  QButtonGroup* select_group_ = nullptr;
  QSlider* pointer_speed_ = nullptr;
  QSlider* scroll_speed_ = nullptr;
  QCheckBox* scroll_page_ = nullptr;
  QSlider* double_click_ = nullptr;
  QCheckBox* precision_ = nullptr;
  std::vector<QPushButton*> buttons_;
  CMouseDrawingUI* drawing_ = nullptr;
  CKeySetControlUI* panel_ = nullptr;
  // The button list as the mouse last took it: Apply is lit only while the
  // device's list differs from it.
  std::vector<KeyAssignRecord> written_keys_;
  std::vector<KeyAssignRecord> saved_keys_;  // the list after the last save
  CShootControlUI* shoot_ = nullptr;
  CMacroControlUI* macro_ = nullptr;
};

}  // namespace corvane
