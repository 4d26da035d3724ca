// The skin as data: every layout builds with the program's own controls,
// every text key a layout or the program names has a text in every language
// the language list offers, and every picture the program names exists.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/language.h"
#include "device/device_kinds.h"
#include "ui/circle_progress_ui.h"
#include "ui/device_option_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/font_table.h"
#include "ui/mp_device_power_ui.h"
#include "ui/skin_loader.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

// Collects the full paths of the .ui files under the skin's XML folder, subfolders included, in no
// sorted order. A folder that does not exist gives an empty list and no error.
QStringList all_layouts() {
  QStringList out;
  QDirIterator it(skin::folder() + QStringLiteral("/XML"), {QStringLiteral("*.ui")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

// A file that cannot be opened reads as an empty string, so a search through it simply finds no
// keys.
QString read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(Skin, EveryLayoutBuilds) {
  const QStringList layouts = all_layouts();
  // With a wrong skin folder the list would be empty and the loop below would pass without
  // checking a layout, so a minimum count is required first.
  ASSERT_GE(layouts.size(), 10);
  SkinLoader loader;
  // Layouts may name these four device classes. Plain widgets are registered under the names, so
  // the test needs none of the real device pages.
  loader.register_class(QStringLiteral("TarnKeyboardDevice"), [](QWidget* p) { return new QWidget(p); });
  loader.register_class(QStringLiteral("TarnMouseDevice"), [](QWidget* p) { return new QWidget(p); });
  loader.register_class(QStringLiteral("TarnMousePadDevice"), [](QWidget* p) { return new QWidget(p); });
  loader.register_class(QStringLiteral("TarnHS6533Device"), [](QWidget* p) { return new QWidget(p); });
  for (const QString& path : layouts) {
    // load_layout is given the path relative to the skin folder here, such as "XML/main.ui", while
    // other tests pass a layout's symbolic name.
    const QString rel = QDir(skin::folder()).relativeFilePath(path);
    std::unique_ptr<QWidget> w(loader.load_layout(rel.toStdString()));
    // EXPECT rather than ASSERT, so one run names each layout that fails to build.
    EXPECT_NE(w, nullptr) << rel.toStdString();
  }
}

TEST(Skin, ControlsKeepTheirFontEntryThroughTheStyleSheet) {
  // The sheet belongs to the application object that the tests share, so the old one is kept to be
  // put back after the block.
  const QString old_sheet = qApp->styleSheet();
  qApp->setStyleSheet(skin::style_sheet());
  {
    SkinLoader loader;
    QWidget top;
    QWidget* root = loader.load_layout("XML_MAIN", &top);
    ASSERT_NE(root, nullptr);
    auto* title = root->findChild<QLabel*>(QStringLiteral("app_title"));  // font 5: 20 pixels
    auto* lighting = root->findChild<QWidget*>(QStringLiteral("control_light_status"));  // font 8: 12 pixels
    apply_window_fonts(&top, {QStringLiteral("Noto Sans")});
    lighting->setProperty("on", false);
    // Qt does not evaluate style sheet rules again when a dynamic property changes, so the control
    // is restyled explicitly. That is the step after which its font entry must still hold.
    restyle(lighting);
    top.show();
    // Showing the window and handling its events lets Qt polish the controls, which is when sheet
    // fonts take effect. Sizes read before that could miss an override.
    QApplication::processEvents();
    EXPECT_EQ(title->font().pixelSize(), 20);
    EXPECT_EQ(lighting->font().pixelSize(), 12);
  }
  // The block has ended, so the window is already destroyed and is not restyled by this change.
  qApp->setStyleSheet(old_sheet);
}

TEST(Skin, TheClassNameCallbackIgnoresCaseAndMakesTheProgramsControls) {
  SkinLoader loader;
  // Created without a parent, the widget belongs to the caller, hence the unique_ptr. The
  // lower-case name must still find the class.
  std::unique_ptr<QWidget> ring(loader.createWidget(QStringLiteral("circleprogress"), nullptr, QStringLiteral("r")));
  EXPECT_NE(qobject_cast<CCircleProgressUI*>(ring.get()), nullptr);
  EXPECT_EQ(ring->objectName(), QStringLiteral("r"));
  std::unique_ptr<QWidget> power(loader.createWidget(QStringLiteral("MPDEVICEPOWER"), nullptr, QString()));
  EXPECT_NE(qobject_cast<CMpDevicePowerUI*>(power.get()), nullptr);
  std::unique_ptr<QWidget> bar(loader.createWidget(QStringLiteral("DeviceProfileUI"), nullptr, QString()));
  auto* profile = qobject_cast<CDeviceProfileUI*>(bar.get());
  ASSERT_NE(profile, nullptr);
  EXPECT_NE(profile->combo(), nullptr);  // built with its sub-tree
  // A standard Qt class name must still give the ordinary widget, next to the program's own
  // classes.
  std::unique_ptr<QWidget> plain(loader.createWidget(QStringLiteral("QLabel"), nullptr, QString()));
  EXPECT_NE(qobject_cast<QLabel*>(plain.get()), nullptr);
}

TEST(Skin, AMissingOrBrokenLayoutIsRefusedWithoutAWidget) {
  SkinLoader loader;
  EXPECT_EQ(loader.load_layout("XML\\no_such_layout.xml"), nullptr);
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("XML")));
  QFile broken(dir.filePath(QStringLiteral("XML/broken.ui")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // Neither element is closed, so the XML ends in the middle of the widget and the parser has to
  // report an error.
  broken.write("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"x\">");
  broken.close();
  // Points the skin at the temporary folder, where "XML\broken.xml" maps to XML/broken.ui. The
  // file exists, so the null result comes from its content and not from a missing file. The
  // variable is unset afterwards so that later tests load the usual skin.
  qputenv("CORVANE_SKIN", dir.path().toUtf8());
  EXPECT_EQ(loader.load_layout("XML\\broken.xml"), nullptr);
  qunsetenv("CORVANE_SKIN");
}

TEST(Skin, LayoutNamesMapOntoTheSkinsFiles) {
  // Layouts are found by symbolic name or by file name: "setwnd.xml" becomes XML/setwnd.ui, with
  // the folder added and the extension replaced. For pictures, the path is taken out of the
  // file='...' form.
  EXPECT_EQ(skin::layout_path(kEntryLayout), skin::folder() + QStringLiteral("/XML/CustomControlXML/DeviceOption.ui"));
  EXPECT_EQ(skin::layout_path("XML_MAIN"), skin::folder() + QStringLiteral("/XML/main.ui"));
  EXPECT_EQ(skin::layout_path("setwnd.xml"), skin::folder() + QStringLiteral("/XML/setwnd.ui"));
  EXPECT_EQ(skin::image_path(QStringLiteral("file='power/powered.png'")),
            skin::folder() + QStringLiteral("/power/powered.png"));
}

// Keys the program names in code rather than in a layout.
const char* const kCodeKeys[] = {
    "control_light_on_text", "control_light_off_text", "device_no_permission_text", "device_link_none",
    "device_link_receiver", "device_link_cable", "device_firmware_text", "message_text_27", "message_text_28",
    "message_text_30", "message_text_22", "message_text_32", "message_text_25", "message_text_5", "message_text_7",
    "message_text_16", "profile_default_missing_text", "Phone_type_iphone", "Phone_type_samsung", "Phone_type_other",
    "Phone_type_no_device", "LessUpdateText", "NeedUpdateText", "DownloadWaitText", "DownloadIngText",
    "DownloadOkText", "UpdateIngText", "UpdateOkText", "UpdateFailText", "GetUpdateInfoText", "HaveUpdateInfoText",
    "NoUpdateInfoText", "ISUpdateINGText", "UpdateIsLastText", "show_menu", "setwnd_menu", "autostart_menu", "exit"};

// Gathers keys from the code list, the device kinds, the layouts and the language list itself,
// then looks each one up in each language's file. A new key from any of these sources therefore
// needs a text in all the languages.
TEST(Skin, EveryLanguageHasEveryText) {
  QStringList keys;
  for (const char* k : kCodeKeys) keys << QString::fromLatin1(k);
  for (const auto& kind : kDeviceKinds) keys << QStringLiteral("device_kind_") + QString::fromLatin1(kind.name);
  // Group 1 is the text of the string element that follows one of the three key properties:
  // name="textKey"><string>exit</string> gives "exit". An empty string element does not match. The
  // raw string needs its own delimiter because the pattern itself contains a parenthesis followed
  // by a quote.
  const QRegularExpression key_property(
      QString::fromUtf8(R"re(name="(?:textKey|toolTipKey|placeholderKey)"[^>]*>\s*<string>([^<]+)</string>)re"));
  for (const QString& path : all_layouts()) {
    auto matches = key_property.globalMatch(read_all(path));
    while (matches.hasNext()) keys << matches.next().captured(1);
  }
  const auto languages = read_language_list(language_config_path());
  ASSERT_FALSE(languages.empty());
  for (const LanguageEntry& language : languages) keys << language.text_key;
  // Layouts can share keys; without this a missing text would be reported once for each use.
  keys.removeDuplicates();
  for (const LanguageEntry& language : languages) {
    TextResource texts;
    ASSERT_TRUE(texts.load(language_file_path(language))) << language.file.toStdString();
    for (const QString& key : keys)
      EXPECT_TRUE(texts.has(key)) << language.file.toStdString() << " lacks " << key.toStdString();
  }
}

TEST(Skin, EveryPictureTheProgramNamesExists) {
  QStringList pictures = {QStringLiteral("power/powered.png"), QStringLiteral("power/powering.png"),
                          QStringLiteral("power/power.png"), QStringLiteral("power/wireless.png"),
                          QStringLiteral("common/corvane.png")};
  for (const char* phone : {"iphone", "samsung", "other", "no_device"})
    pictures << QStringLiteral("power/Phone_type_%1.png").arg(QLatin1String(phone));
  // Two pictures per device kind, one for each state. The file name is built from the kind's
  // icon_set, not from its name.
  for (const auto& kind : kDeviceKinds)
    for (const char* state : {"normal", "select"})
      pictures << QStringLiteral("common/device_ico/%1_device_%2.png").arg(QLatin1String(kind.icon_set), QLatin1String(state));
  // A null pixmap means the file is missing or could not be decoded, so a damaged picture fails
  // too.
  for (const QString& p : pictures) EXPECT_FALSE(skin::pixmap(p).isNull()) << p.toStdString();
}

}  // namespace
}  // namespace corvane
