/*
 * Turns a device's six status bytes into texts, pictures and a ring value through power_display
 * and spreads them over child widgets found by name. bind has to run once the children exist, and
 * the kind code has to be set before ShowStatus, which passes it on. The translation keys are kept
 * from one report to the next, so retranslate can renew the texts without a new one.
 */
#include "ui/mp_device_power_ui.h"

#include <QLabel>

#include "ui/circle_progress_ui.h"
#include "device/power_status.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {

CMpDevicePowerUI::CMpDevicePowerUI(QWidget* parent) : QWidget(parent) {}

// A child that is not found stays null, and the other methods check for that, so a layout may
// leave some out.
void CMpDevicePowerUI::bind() {
  title_ = findChild<QLabel*>(QStringLiteral("device_power_title"));
  value_ = findChild<QLabel*>(QStringLiteral("device_power_value"));
  ring_ = findChild<CCircleProgressUI*>(QStringLiteral("device_Power_progress"));
  status_ = findChild<QLabel*>(QStringLiteral("device_power_status"));
  phone_ = findChild<QLabel*>(QStringLiteral("device_phone_type"));
  phone_picture_ = findChild<QLabel*>(QStringLiteral("device_phone_picture"));
  wireless_ = findChild<QWidget*>(QStringLiteral("device_wuxian_logo"));
  container_ = findChild<QWidget*>(QStringLiteral("device_power_Layout"));
  if (container_ != nullptr) container_->setVisible(false);
  if (phone_ != nullptr) phone_->setVisible(false);
  if (phone_picture_ != nullptr) phone_picture_->setVisible(false);
  if (wireless_ != nullptr) wireless_->setVisible(false);
  // The mark is looked up as a plain QWidget and gets its picture only if it is a label; the cast
  // also yields null for a null pointer.
  if (auto* logo = qobject_cast<QLabel*>(wireless_)) logo->setPixmap(skin::pixmap(QStringLiteral("power/wireless.png")));
}

// Optional parts that a report lacks leave the display and the stored keys as the previous report
// set them.
void CMpDevicePowerUI::ShowStatus(const std::array<uint8_t, 6>& status) {
  const PowerDisplay shown = power_display(status, kind_code_);
  has_status_ = true;
  if (container_ != nullptr) container_->setVisible(true);
  if (value_ != nullptr) value_->setText(QString::fromStdString(shown.value_text));
  title_key_ = QString::fromStdString(shown.title_key);
  tooltip_key_ = QString::fromStdString(shown.tooltip_key);
  if (shown.status_text_key) status_key_ = QString::fromStdString(*shown.status_text_key);
  // Needs the keys stored just above. The phone's key may change further down, so its text is set
  // there separately.
  retranslate();
  if (ring_ != nullptr) {
    ring_->set_value(shown.ring_value);
    ring_->setVisible(true);
  }
  if (shown.wireless_logo && wireless_ != nullptr) wireless_->setVisible(*shown.wireless_logo);
  if (shown.status_image) {
    status_image_ = QString::fromStdString(*shown.status_image);
    if (status_ != nullptr) status_->setPixmap(skin::pixmap(status_image_));
  }
  // A phone text key must come with a phone image, which is read on the strength of this check.
  if (shown.phone_text_key) {
    phone_key_ = QString::fromStdString(*shown.phone_text_key);
    phone_image_ = QString::fromStdString(*shown.phone_image);
    if (phone_ != nullptr) {
      phone_->setText(tr_key(phone_key_));
      phone_->setVisible(true);
    }
    if (phone_picture_ != nullptr) {
      phone_picture_->setPixmap(skin::pixmap(phone_image_));
      phone_picture_->setVisible(true);
    }
  }
}

// Keys are empty until a report has supplied them, and the empty ones are skipped.
void CMpDevicePowerUI::retranslate() {
  if (phone_ != nullptr && !phone_key_.isEmpty()) phone_->setText(tr_key(phone_key_));
  if (title_ != nullptr && !title_key_.isEmpty()) title_->setText(tr_key(title_key_));
  if (container_ != nullptr && !tooltip_key_.isEmpty()) container_->setToolTip(tr_key(tooltip_key_));
  if (status_ != nullptr && !status_key_.isEmpty()) status_->setToolTip(tr_key(status_key_));
}

}  // namespace corvane
