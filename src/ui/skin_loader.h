// Builds widgets from the skin's layout files. The class-name callback is a
// table: class names the layouts use for the program's own controls (compared
// without regard to case) map to creators; every other class is Qt's.
#pragma once

#include <QHash>
#include <QUiLoader>

#include <functional>
#include <string_view>

namespace corvane {

class SkinLoader : public QUiLoader {
 public:
  using Creator = std::function<QWidget*(QWidget* parent)>;

  explicit SkinLoader(QObject* parent = nullptr);

  // Registers (or replaces) the creator of a class name.
  void register_class(const QString& class_name, Creator creator);
  bool knows(const QString& class_name) const;

  // The layout's widget tree under `parent`, or nullptr with a warning when
  // the file is missing or not a layout.
  QWidget* load_layout(std::string_view layout_name, QWidget* parent = nullptr);

  QWidget* createWidget(const QString& class_name, QWidget* parent, const QString& name) override;

 private:
  QHash<QString, Creator> creators_;  // keys lower-case
};

// The program's own controls every layout may use: "CircleProgress",
// "MpDevicePower", "DeviceOption", "DeviceProfile", "UpdateInfoListItem" ...
void register_program_controls(SkinLoader& loader);

// Styles a control again after a property the style sheet looks at changed.
void restyle(QWidget* w);

// A sub-tree built from its own layout into `host` (the controls that stand
// for a whole layout of their own, like the profile bar). False with a
// warning when the layout cannot be loaded.
bool load_into(QWidget* host, std::string_view layout_name);

}  // namespace corvane
