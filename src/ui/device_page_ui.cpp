/*
 * Connects a device object to the widgets of its page. bind() finds the widgets by name and comes
 * before attach(), which registers the page as the device's view, adds the key lights and fills
 * the summary. The device then calls back through the view methods; those that change the summary,
 * the on-board label or the power panel move to the page's thread first. In return the page
 * requests a lighting tick when it is shown, activated or switched to another function, since
 * key_colours_visible() may then answer differently.
 */
#include "ui/device_page_ui.h"

#include <QEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThread>

#include "device/usb_device.h"
#include "ui/device_profile_ui.h"
#include "ui/function_tabs.h"
#include "ui/key_lights_ui.h"
#include "ui/mp_device_power_ui.h"
#include "ui/text_resource.h"
#include "ui/vertical_scroll_area.h"

namespace corvane {

CDevicePageUI::CDevicePageUI(const QString& device_class, QWidget* parent)
    : QWidget(parent), device_class_(device_class) {}

void CDevicePageUI::bind() {
  profile_ = findChild<CDeviceProfileUI*>();
  function_switch_ = findChild<QStackedWidget*>(QStringLiteral("device_function_switch"));
  key_function_switch_ = findChild<QStackedWidget*>(QStringLiteral("device_key_function_switch"));
  info_link_ = findChild<QLabel*>(QStringLiteral("device_info_link"));
  info_version_ = findChild<QLabel*>(QStringLiteral("device_info_version"));
  // The lighting tab is taller than the room the window leaves it on a small
  // screen with the profile menu unfolded: it scrolls up and down instead of
  // being cut.
  auto* lighting = findChild<QWidget*>(QStringLiteral("lighting_panel"));
  // Once wrapped, the panel's parent is the scroll area's viewport, so a second bind() finds no
  // stack here and doesn't wrap it again.
  auto* stack = lighting != nullptr ? qobject_cast<QStackedWidget*>(lighting->parentWidget()) : nullptr;
  if (stack != nullptr) {
    auto* scroll = vertical_scroll_area(QStringLiteral("lighting_panel_scroll"), stack);
    // The scroll area goes in at the panel's index before setWidget() takes the panel out of the
    // stack. With the panel at 2, the scroll area gets 2, the panel moves to 3 and then leaves, so
    // later pages keep the indexes show_function() uses.
    stack->insertWidget(stack->indexOf(lighting), scroll);
    scroll->setWidget(lighting);
  }
}

void CDevicePageUI::attach(CTarnUSBDevice* device, CMpDevicePowerUI* power) {
  device_ = device;
  power_ = power;
  if (device_ != nullptr) device_->set_view(this);
  // Needs device_ set, because the device's kind decides which lights are made.
  add_key_lights();
  show_summary();
}

void CDevicePageUI::add_key_lights() {
  auto* panel = findChild<QWidget*>(QStringLiteral("lighting_panel"));
  // Lights made by an earlier attach() stay, so a repeated call doesn't add a second set to the
  // panel.
  if (device_ == nullptr || panel == nullptr || lights_ != nullptr || panel->layout() == nullptr) return;
  // Headset is the fallback for a kind that none of the tests below match.
  lighting::LightKind kind = lighting::LightKind::headset;
  if (device_->kind_row() == kKeyboardKind) kind = lighting::LightKind::keyboard;
  if (device_->kind_row() == kMouseKind) kind = lighting::LightKind::mouse;
  if (device_->kind_row() == kMousePadKind) kind = lighting::LightKind::pad;
  lights_ = new CKeyLightsUI(kind, panel);
  panel->layout()->addWidget(lights_);
}

bool CDevicePageUI::key_colours_visible(const CTarnUSBDevice&) const {
  // A page in view still answers false while its window is inactive, and activation then asks for
  // a new tick in event().
  return lights_ != nullptr && lights_->isVisible() && window()->isActiveWindow();
}

void CDevicePageUI::show_key_colours(CTarnUSBDevice&, std::span<const LedColour> colours) {
  if (lights_ != nullptr) lights_->set_colours(colours);
}

void CDevicePageUI::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (device_ != nullptr) device_->request_lighting_tick();
}

bool CDevicePageUI::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  const QEvent::Type type = event->type();
  // ActivationChange also arrives when the window loses activation; isActiveWindow() filters that
  // case out.
  if ((type == QEvent::WindowActivate || type == QEvent::ActivationChange) && device_ != nullptr && isActiveWindow())
    device_->request_lighting_tick();
  return handled;
}

void CDevicePageUI::show_function(int type) {
  if (function_switch_ == nullptr || key_function_switch_ == nullptr) return;
  // A page without a device counts as neither keyboard nor mouse when its function pages are
  // looked up.
  bool keyboard_or_mouse = false;
  if (device_ != nullptr) {
    const DeviceType t = device_->type();
    keyboard_or_mouse = t == DeviceType::keyboard || t == DeviceType::mouse;
  }
  const FunctionPages pages = function_pages(type, keyboard_or_mouse);
  function_switch_->setCurrentIndex(pages.function_page);
  // A function without a key function page leaves the second stack on the page it had.
  if (pages.key_function_page) key_function_switch_->setCurrentIndex(*pages.key_function_page);
  if (device_ != nullptr) device_->request_lighting_tick();
  if (device_ != nullptr && device_->kind_row() == kMouseKind) {
    if (auto* tip = findChild<QWidget*>(QStringLiteral("device_tishi_info"))) tip->setVisible(false);
  }
}

int CDevicePageUI::function_page() const { return function_switch_ ? function_switch_->currentIndex() : -1; }
int CDevicePageUI::key_function_page() const { return key_function_switch_ ? key_function_switch_->currentIndex() : -1; }

void CDevicePageUI::refresh_page(CTarnUSBDevice&) {
  if (QThread::currentThread() != thread()) {
    // Widgets may be touched only on their own thread. With this page as the context object, Qt
    // drops the queued call if the page is destroyed first. The device argument isn't captured;
    // show_summary() reads device_ when the call runs.
    QMetaObject::invokeMethod(this, [this] {
      show_summary();
      Q_EMIT pageRefreshed();
    }, Qt::QueuedConnection);
    return;
  }
  show_summary();
  Q_EMIT pageRefreshed();
}

void CDevicePageUI::show_onboard_profile(int profile) {
  if (QThread::currentThread() != thread()) {
    // The queued call enters this method again on the page's thread, where the test above no
    // longer holds.
    QMetaObject::invokeMethod(this, [this, profile] { show_onboard_profile(profile); }, Qt::QueuedConnection);
    return;
  }
  // The label is made on the first call that finds the link label, placed just before it and
  // reused afterwards.
  if (onboard_ == nullptr && info_link_ != nullptr && info_link_->parentWidget() != nullptr) {
    onboard_ = new QLabel(info_link_->parentWidget());
    onboard_->setObjectName(QStringLiteral("device_info_onboard"));
    if (auto* row = qobject_cast<QBoxLayout*>(info_link_->parentWidget()->layout()))
      row->insertWidget(row->indexOf(info_link_), onboard_);
  }
  if (onboard_ == nullptr) return;
  // The property keeps the 0-based number while the text counts from 1: profile 0 reads as 1.
  onboard_->setProperty("onboardProfile", profile);
  onboard_->setText(TextResource::instance().format(QStringLiteral("onboard_profile_text"), profile + 1));
}

void CDevicePageUI::show_power_status(CTarnUSBDevice&, const std::array<uint8_t, 6>& status) {
  if (QThread::currentThread() != thread()) {
    // The status is captured by value because the caller's array may be gone when the call runs;
    // power_ is tested at that later moment too.
    QMetaObject::invokeMethod(this, [this, status] { if (power_) power_->ShowStatus(status); }, Qt::QueuedConnection);
    return;
  }
  if (power_ != nullptr) power_->ShowStatus(status);
}

void CDevicePageUI::show_summary() {
  if (device_ == nullptr) return;
  DeviceLink& link = device_->command_link();
  if (info_link_ != nullptr) {
    const char* key = !link.connected() ? "device_link_none" : link.on_receiver() ? "device_link_receiver" : "device_link_cable";
    info_link_->setText(tr_key(QString::fromLatin1(key)));
  }
  if (info_version_ != nullptr) {
    // The active link is asked for its version only while connected; 0 stands for no version and
    // leaves the label empty.
    const uint16_t version = link.connected() ? link.active().version() : 0;
    // The version is padded to four hexadecimal digits, so 0x1a2 reads V01A2. Only that part is
    // put in capitals, not the translated text.
    info_version_->setText(version == 0 ? QString()
                                        : tr_key(QStringLiteral("device_firmware_text")) +
                                              QStringLiteral(" V%1").arg(version, 4, 16, QLatin1Char('0')).toUpper());
  }
}

void CDevicePageUI::retranslate() {
  // The summary's texts are translated as they are built, so building them again switches the
  // language.
  show_summary();
  if (power_ != nullptr) power_->retranslate();
}

}  // namespace corvane
