// The power display of a device page: a title saying whose charge it is,
// charge text, the ring, the charging picture (its state in words as tooltip), the phone on a mouse pad and the wireless mark. Built from
// "XML\CustomControlXML\MpDevicePower.xml"; it stays hidden until the device
// has reported its power once.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;

namespace corvane {

class CCircleProgressUI;

class CMpDevicePowerUI : public QWidget {
  Q_OBJECT
 public:
  explicit CMpDevicePowerUI(QWidget* parent = nullptr);

  // Finds the named children once the layout has been built into this control.
  void bind();
  // The kind of the page it serves: 1 keyboard, 2 mouse, 3 mouse pad.
  void set_kind_code(int kind) { kind_code_ = kind; }
  int kind_code() const { return kind_code_; }

  void ShowStatus(const std::array<uint8_t, 6>& status);
  bool has_status() const { return has_status_; }
  // The picture names last shown (the skin's file names), for a reader of the page.
  const QString& status_image() const { return status_image_; }
  const QString& phone_image() const { return phone_image_; }
  const QString& phone_text_key() const { return phone_key_; }
  // Texts again after a language change.
  void retranslate();

 private:
  int kind_code_ = 0;
  bool has_status_ = false;
  QLabel* title_ = nullptr;
  QLabel* value_ = nullptr;
  CCircleProgressUI* ring_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* phone_ = nullptr;
  QLabel* phone_picture_ = nullptr;
  QWidget* wireless_ = nullptr;
  QWidget* container_ = nullptr;
  QString status_image_;
  QString phone_image_;
  QString phone_key_;
  QString title_key_;
  QString tooltip_key_;
  QString status_key_;
};

}  // namespace corvane
