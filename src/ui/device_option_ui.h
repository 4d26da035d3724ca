// A device's entry in the device list: its picture and name on an option
// ("device_select") that selects the device's page. Built from
// "XML\CustomControlXML\DeviceOption.xml"; it starts hidden.
#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace corvane {

struct DeviceEntry;

class CDeviceOptionUI : public QWidget {
  Q_OBJECT
 public:
  explicit CDeviceOptionUI(QWidget* parent = nullptr);

  void bind();
  // The icon set ("kb", "ms", "hard_mp", ...) names the entry's pictures
  // "common/device_ico/<set>_device_normal.png" and "..._select.png".
  void set_icon_set(const QString& set);
  // The kind name shown as the entry's title, translated by the key
  // "device_kind_" + name.
  void set_kind_name(const QString& name);
  void set_selected(bool selected);
  bool selected() const { return selected_; }
  void retranslate();

  // The core's entry this control stands for, and the tab indexes of its
  // page in "device_switch" and of its power panel in "device_power_switch".
  DeviceEntry* entry = nullptr;
  int page_index = 0;
  int power_index = 0;

  QAbstractButton* option() const { return option_; }

 private:
  void show_icon();

  QAbstractButton* option_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* name_ = nullptr;
  QString icon_set_;
  QString kind_name_;
  bool selected_ = false;
};

}  // namespace corvane
