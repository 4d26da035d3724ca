// The page of one device kind: its root is named by the device class in the
// page layout ("TarnKeyboardDevice", ...). It shows what the core's device
// object tells its view, holds the profile bar and switches the function
// tab layouts.
#pragma once

#include <QString>
#include <QWidget>

#include "device/device_view.h"

class QLabel;
class QStackedWidget;

namespace corvane {

class CDeviceProfileUI;
class CKeyLightsUI;
class CMpDevicePowerUI;
class CTarnUSBDevice;

class CDevicePageUI : public QWidget, public DeviceView {
  Q_OBJECT
 public:
  CDevicePageUI(const QString& device_class, QWidget* parent = nullptr);

  // The class name the layout gave (the device object's class).
  const QString& device_class() const { return device_class_; }

  void bind();
  void attach(CTarnUSBDevice* device, CMpDevicePowerUI* power);
  CTarnUSBDevice* device() const { return device_; }
  CMpDevicePowerUI* power_panel() const { return power_; }
  CDeviceProfileUI* profile_bar() const { return profile_; }

  // Shows the pages of function type t in the two tab layouts (nothing when
  // the page lacks either); a mouse page also hides its "device_tishi_info".
  void show_function(int type);
  int function_page() const;
  int key_function_page() const;

  // DeviceView: main thread only; calls from another thread are queued.
  void refresh_page(CTarnUSBDevice& device) override;
  void show_power_status(CTarnUSBDevice& device, const std::array<uint8_t, 6>& status) override;
  // The info row names the on-board profile (0-based) the device uses.
  void show_onboard_profile(int profile);
  bool key_colours_visible(const CTarnUSBDevice& device) const override;
  void show_key_colours(CTarnUSBDevice& device, std::span<const LedColour> colours) override;
  CKeyLightsUI* key_lights() const { return lights_; }

  void retranslate();

 Q_SIGNALS:
  // The device asked for its page to show its values again (a profile was
  // chosen, the device reported its settings).
  void pageRefreshed();

 protected:
  // Shown, or the window became active: the lighting tick may have keys to
  // paint again. A page is a child of the window: Qt tells it of the
  // window's activation by WindowActivate, not ActivationChange.
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void show_summary();
  void add_key_lights();

  QString device_class_;
  CTarnUSBDevice* device_ = nullptr;
  CMpDevicePowerUI* power_ = nullptr;
  CDeviceProfileUI* profile_ = nullptr;
  QStackedWidget* function_switch_ = nullptr;
  QStackedWidget* key_function_switch_ = nullptr;
  QLabel* info_link_ = nullptr;
  QLabel* onboard_ = nullptr;
  QLabel* info_version_ = nullptr;
  CKeyLightsUI* lights_ = nullptr;
};

}  // namespace corvane
