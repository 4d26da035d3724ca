/*
 * Draws a device entry from three pieces of state: the icon set, the kind name and whether it is
 * selected. bind() finds the child widgets by name, so it has to run after the layout has made
 * them. Values set earlier are stored but not drawn on the children, and bind() doesn't draw them
 * either; a later setter or retranslate() does.
 */
#include "ui/device_option_ui.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>

#include "ui/skin_loader.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {

CDeviceOptionUI::CDeviceOptionUI(QWidget* parent) : QWidget(parent) {}

void CDeviceOptionUI::bind() {
  option_ = findChild<QAbstractButton*>(QStringLiteral("device_select"));
  picture_ = findChild<QLabel*>(QStringLiteral("device_select_picture"));
  name_ = findChild<QLabel*>(QStringLiteral("device_select_name"));
  if (option_ != nullptr) option_->setCheckable(true);
}

void CDeviceOptionUI::set_icon_set(const QString& set) {
  icon_set_ = set;
  show_icon();
}

void CDeviceOptionUI::set_kind_name(const QString& name) {
  kind_name_ = name;
  retranslate();
}

void CDeviceOptionUI::set_selected(bool selected) {
  selected_ = selected;
  if (option_ != nullptr) {
    // Keeps a selection made by code from emitting toggled. Putting the earlier state back,
    // instead of plainly unblocking, respects a block set by a caller.
    const bool blocked = option_->blockSignals(true);
    option_->setChecked(selected);
    option_->blockSignals(blocked);
  }
  setProperty("selected", selected);
  // The style sheet draws selected entries differently.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(option_)}) {
    if (w == nullptr) continue;
    w->setProperty("selected", selected);
    restyle(w);
  }
  show_icon();
}

void CDeviceOptionUI::show_icon() {
  if (picture_ == nullptr || icon_set_.isEmpty()) return;
  const QString state = selected_ ? QStringLiteral("select") : QStringLiteral("normal");
  // The set "kb" on a selected entry gives common/device_ico/kb_device_select.png.
  picture_->setPixmap(skin::pixmap(QStringLiteral("common/device_ico/%1_device_%2.png").arg(icon_set_, state)));
}

void CDeviceOptionUI::retranslate() {
  if (name_ != nullptr && !kind_name_.isEmpty()) name_->setText(tr_key(QStringLiteral("device_kind_") + kind_name_));
}

}  // namespace corvane
