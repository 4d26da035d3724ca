#include "ui/skin_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/log.h"
#include "ui/circle_progress_ui.h"
#include "ui/device_option_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/font_table.h"
#include "ui/mp_device_power_ui.h"
#include "ui/skin_paths.h"
#include "ui/update_info_list_item_ui.h"

namespace corvane {

SkinLoader::SkinLoader(QObject* parent) : QUiLoader(parent) {
  // The skin uses Qt's widgets and our own controls only. Qt Designer's
  // widget plug-ins would otherwise be loaded with every loader, and one of
  // them maps Qt Quick and QML, which the program never uses.
  clearPluginPaths();
  register_program_controls(*this);
}

void SkinLoader::register_class(const QString& class_name, Creator creator) {
  creators_.insert(class_name.toLower(), std::move(creator));
}

bool SkinLoader::knows(const QString& class_name) const { return creators_.contains(class_name.toLower()); }

QWidget* SkinLoader::createWidget(const QString& class_name, QWidget* parent, const QString& name) {
  auto it = creators_.constFind(class_name.toLower());
  if (it == creators_.constEnd()) return QUiLoader::createWidget(class_name, parent, name);
  QWidget* w = (*it)(parent);
  if (w != nullptr) w->setObjectName(name);
  return w;
}

QWidget* SkinLoader::load_layout(std::string_view layout_name, QWidget* parent) {
  const QString path = skin::layout_path(layout_name);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log::warning(log::Fault::file, "layout file missing: " + path.toStdString());
    return nullptr;
  }
  // Pictures named in a layout are relative to the skin folder.
  setWorkingDirectory(QDir(skin::folder()));
  QWidget* root = load(&file, parent);
  if (root == nullptr) {
    log::warning(log::Fault::file,
                 "layout file cannot be built: " + path.toStdString() + " (" + errorString().toStdString() + ")");
    return nullptr;
  }
  // The style sheet picks controls by the layout's dynamic properties, which
  // the builder sets after it made the control: style them again.
  const auto widgets = root->findChildren<QWidget*>();
  for (QWidget* w : widgets)
    if (!w->dynamicPropertyNames().isEmpty()) restyle(w);
  return root;
}

void restyle(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
  // The style's own follow-up events, now: handled later they would put back
  // the font the control had at this moment over one set in between.
  QCoreApplication::sendPostedEvents(w, 0);
  // Unpolishing gave the control back the font it had before it was first
  // styled; it takes its entry of the font table again.
  apply_window_font(w);
}

void register_program_controls(SkinLoader& loader) {
  loader.register_class(QStringLiteral("CircleProgress"), [](QWidget* p) { return new CCircleProgressUI(p); });
  loader.register_class(QStringLiteral("CCircleProgressUI"), [](QWidget* p) { return new CCircleProgressUI(p); });
  loader.register_class(QStringLiteral("MpDevicePower"), [](QWidget* p) { return new CMpDevicePowerUI(p); });
  loader.register_class(QStringLiteral("CMpDevicePowerUI"), [](QWidget* p) { return new CMpDevicePowerUI(p); });
  loader.register_class(QStringLiteral("DeviceOption"), [](QWidget* p) { return new CDeviceOptionUI(p); });
  loader.register_class(QStringLiteral("CDeviceOptionUI"), [](QWidget* p) { return new CDeviceOptionUI(p); });
  loader.register_class(QStringLiteral("UpdateInfoListItem"), [](QWidget* p) { return new CUpdateInfoListItemUI(p); });
  loader.register_class(QStringLiteral("CUpdateInfoListItemUI"),
                        [](QWidget* p) { return new CUpdateInfoListItemUI(p); });
  // "DeviceProfile" is the control; "DeviceProfileUI" the same control built
  // with its sub-tree from "XML\CustomControlXML\DeviceProfile.xml".
  loader.register_class(QStringLiteral("DeviceProfile"), [](QWidget* p) { return new CDeviceProfileUI(p); });
  loader.register_class(QStringLiteral("CDeviceProfileUI"), [](QWidget* p) { return new CDeviceProfileUI(p); });
  loader.register_class(QStringLiteral("DeviceProfileUI"), [](QWidget* p) {
    auto* bar = new CDeviceProfileUI(p);
    bar->build();
    return bar;
  });
}

bool load_into(QWidget* host, std::string_view layout_name) {
  SkinLoader loader;
  QWidget* tree = loader.load_layout(layout_name, host);
  if (tree == nullptr) return false;
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tree);
  return true;
}

}  // namespace corvane
