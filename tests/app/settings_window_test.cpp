// The settings window: its language combo, its version rows and status, the
// stored first check date, and the main window's language switch through it.
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>

#include <map>

#include <gtest/gtest.h>

#include "app/set_wnd.h"
#include "app/update_entries.h"
#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "platform/paths.h"
#include "profile/json_file.h"
#include "ui/text_resource.h"
#include "ui/update_info_list_item_ui.h"

namespace corvane {
namespace {

using testing::WindowRig;

// With nothing plugged and the program's version given as "0", no entry is built at all, not even
// the program's own. With a keyboard and "1.0.5", the device row comes first and the program's row
// after it, so the checks below index the rows by position.
TEST(VersionList, ConnectedDevicesAndTheProgramGetOneRowEach) {
  WindowRig rig;
  ASSERT_TRUE(rig.init());
  EXPECT_EQ(build_update_entries(rig.window->devices(), QStringLiteral("0")).size(), 0u);
  SimDeviceSpec keyboard = sim_keyboard_spec();
  // The version's hex digits are what the row shows: 0x0204 is expected as "V0204", leading zero
  // included.
  keyboard.cable_version = 0x0204;
  rig.plug(keyboard);
  const auto entries = build_update_entries(rig.window->devices(), QStringLiteral("1.0.5"));
  const auto rows = version_rows(entries);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, QStringLiteral("KB"));
  EXPECT_EQ(rows[0].name_key, QStringLiteral("device_kind_keyboard"));
  EXPECT_EQ(rows[0].installed, QStringLiteral("V0204"));
  EXPECT_EQ(rows[1].name, QStringLiteral("AP"));
  EXPECT_EQ(rows[1].name_key, QStringLiteral("app_title"));
  EXPECT_EQ(rows[1].installed, QStringLiteral("V1.0.5"));
  // As a number the program's version is its digits without the dots: "1.0.5" gives 105.
  EXPECT_EQ(entries[1].version, 105u);
  // The status sums up the whole list: 4 for these freshly built rows, 2 for an empty list, and 1
  // as soon as a row carries 1 in its fourth field.
  EXPECT_EQ(version_list_status(rows), 4);
  EXPECT_EQ(version_list_status({}), 2);
  EXPECT_EQ(version_list_status({UpdateRow{QStringLiteral("KB"), {}, {}, 1, {}}}), 1);
}

// Every connected kind that reports a version has its row: the pad and the
// headset too, each under its own name.
TEST(VersionList, ThePadAndTheHeadsetAreListed) {
  WindowRig rig(WindowRig::Devices::demo);
  ASSERT_TRUE(rig.init());
  rig.plug_demo_devices();
  // Collecting the rows in a map by name makes the comparison independent of the order in which
  // the devices were attached.
  std::map<QString, QString> keys;
  for (const UpdateRow& row : version_rows(build_update_entries(rig.window->devices(), QStringLiteral("1.0.5"))))
    keys[row.name] = row.name_key;
  const std::map<QString, QString> expected = {{QStringLiteral("MS"), QStringLiteral("device_kind_mouse")},
                                               {QStringLiteral("KB"), QStringLiteral("device_kind_keyboard")},
                                               {QStringLiteral("MP"), QStringLiteral("device_kind_MousePad")},
                                               {QStringLiteral("HD"), QStringLiteral("device_kind_HD")},
                                               {QStringLiteral("AP"), QStringLiteral("app_title")}};
  EXPECT_EQ(keys, expected);
}

// The first call stores the given day and returns it; a later call with another day returns the
// stored one. Month and day are written without padding, so 5 March 2024 is "2024-3-5".
TEST(CheckDate, IsWrittenOnceAndThenKept) {
  QTemporaryDir dir;
  const auto file = std::filesystem::path(dir.filePath(QStringLiteral("updatetime.config")).toStdString());
  EXPECT_EQ(read_or_create_check_date(file, QDate(2024, 3, 5)), QStringLiteral("2024-3-5"));
  EXPECT_EQ(JsonFile::Read(file)["updatelasttime"]["value"].asString(), "2024-3-5");
  EXPECT_EQ(read_or_create_check_date(file, QDate(2025, 12, 31)), QStringLiteral("2024-3-5"));
  // A malformed file is replaced by today's date rather than read as garbage.
  QFile broken(QString::fromStdString(file.string()));
  // WriteOnly on its own truncates, so the date stored above is gone. The new text is valid JSON
  // with the right keys, but its value is the number 7 where a string is needed, and that counts
  // as malformed.
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("{\"updatelasttime\": {\"value\": 7}}");
  // Closing flushes the buffered bytes to disk before the next call reads the file by its path.
  broken.close();
  EXPECT_EQ(read_or_create_check_date(file, QDate(2025, 1, 2)), QStringLiteral("2025-1-2"));
}

// Gives each test a built but still empty settings window on its own rig; the test then calls
// init() with the languages, the current language and the entries it needs.
class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here leaves SetUp at once, and the framework then skips the test body, so
    // no test runs with a null window.
    ASSERT_TRUE(rig.init());
    wnd = std::make_unique<CSetWnd>(rig.window.get());
    ASSERT_TRUE(wnd->build());
  }
  // Members are destroyed in reverse order: the settings window goes before the rig whose main
  // window it was given, so these two must stay in this order.
  WindowRig rig;
  std::unique_ptr<CSetWnd> wnd;
};

TEST_F(SettingsWindowTest, AnEmptyListSaysSoAndRowsAreUpToDate) {
  wnd->init(rig.window->languages(), 0, {});
  EXPECT_EQ(wnd->status(), 2);
  EXPECT_EQ(rig.find<QLabel>("Update_Status_text", wnd.get())->text(), tr_key(QStringLiteral("NoUpdateInfoText")));

  CSetWnd second(rig.window.get());
  ASSERT_TRUE(second.build());
  second.init(rig.window->languages(), 0,
              {UpdateEntry{1, 0, 0x0204, {}, QStringLiteral("511B"), QStringLiteral("KB"), QStringLiteral("KB"), {}}});
  ASSERT_EQ(second.rows().size(), 1u);
  // An entry that comes from a device alone opens its row in state 7 with the check box disabled,
  // so it cannot be picked for an update.
  EXPECT_EQ(second.rows()[0]->state(), 7);
  EXPECT_FALSE(second.rows()[0]->check()->isEnabled());
  EXPECT_EQ(second.status(), 4);
  // init() has left a first check date in the rig's scratch user folder; its value depends on the
  // day of the run, so the test looks only for a date that is not empty.
  const QString date = QString::fromStdString(
      JsonFile::Read(paths::user_folder() / "updatetime.config")["updatelasttime"]["value"].asString());
  EXPECT_FALSE(date.isEmpty());
  // Nothing was checked: the status does not claim "up to date".
  EXPECT_EQ(rig.find<QLabel>("Update_Status_text", &second)->text(), tr_key(QStringLiteral("update_not_checked_text")));
  EXPECT_NE(rig.find<QLabel>("Update_Status_text", &second)->text(), tr_key(QStringLiteral("UpdateIsLastText")) + date);
  // isHidden() reads the widget's own flag. isVisible() would be false here in either case, as the
  // window is never shown.
  EXPECT_TRUE(rig.find<QWidget>("update_fw_and_ap", &second)->isHidden());
}

TEST_F(SettingsWindowTest, TheLanguageComboListsTheLanguagesAndSwitchesTheProgram) {
  const auto& languages = rig.window->languages();
  ASSERT_GE(languages.size(), 2u);
  wnd->init(languages, rig.window->language(), {});
  auto* combo = rig.find<QComboBox>("Language_combox_info", wnd.get());
  ASSERT_EQ(combo->count(), static_cast<int>(languages.size()));
  EXPECT_EQ(combo->currentIndex(), rig.window->language());
  // The combo's choice leaves the settings window as a signal, and this connection is what turns
  // it into a switch of the main window.
  QObject::connect(wnd.get(), &CSetWnd::language_chosen, rig.window.get(), &CMainWnd::set_language);
  const int other = rig.window->language() == 1 ? 0 : 1;
  // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
  // the test emits it by hand to stand for a click.
  combo->setCurrentIndex(other);
  Q_EMIT combo->activated(other);
  EXPECT_EQ(rig.window->language(), other);
  // The settings window renews its texts when told to, after the switch: tr_key() looks words up
  // in the language that is current at that moment.
  wnd->language_changed();
  EXPECT_EQ(combo->itemText(other), tr_key(languages[static_cast<size_t>(other)].text_key));
}

// The window has a title, and its rows name the devices in the language.
TEST_F(SettingsWindowTest, TitleAndRowsReadInTheLanguage) {
  const auto& languages = rig.window->languages();
  // The rows keep the order of these entries: mouse, keyboard, program. The keys array below
  // relies on it, pairing rows()[i] with keys[i].
  wnd->init(languages, rig.window->language(),
            {UpdateEntry{2, 0, 0x0103, {}, QStringLiteral("221C"), QStringLiteral("MS"), QStringLiteral("MS"), {}},
             UpdateEntry{1, 0, 0x0204, {}, QStringLiteral("511B"), QStringLiteral("KB"), QStringLiteral("KB"), {}},
             UpdateEntry{0, 0, 105, {}, QStringLiteral("ALL"), QStringLiteral("AP"), QStringLiteral("AP"),
                         QStringLiteral("V1.0.5")}});
  ASSERT_EQ(wnd->rows().size(), 3u);
  for (int id = 0; id < static_cast<int>(languages.size()); ++id) {
    rig.window->set_language(id);
    wnd->language_changed();
    // Checked apart from the comparison below, which would also hold if the title and the
    // looked-up text were both empty.
    EXPECT_FALSE(wnd->windowTitle().isEmpty());
    EXPECT_EQ(wnd->windowTitle(), tr_key(QStringLiteral("setwnd_title")));
    const char* keys[] = {"device_kind_mouse", "device_kind_keyboard", "app_title"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(wnd->rows()[i]->check()->text(), tr_key(QString::fromLatin1(keys[i]))) << "language " << id;
      // The short internal names must not show through in any language, as they would if a row
      // fell back to its entry's name.
      for (const char* label : {"MS", "KB", "AP"}) EXPECT_NE(wnd->rows()[i]->check()->text(), QLatin1String(label));
    }
  }
}

// The size of every control's font, by object name (the unnamed ones by
// their place among their parent's children).
std::map<QString, qreal> font_sizes(QWidget* root) {
  std::map<QString, qreal> sizes;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    QString path;
    // Climbs from the widget to the root and puts each step in front. An unnamed widget that is
    // the third child of "panel", itself the root's first child, gets "panel#0/#2/". The index is
    // added for named widgets too, so siblings that share a name keep separate entries.
    for (QObject* o = w; o != nullptr && o != root; o = o->parent())
      path.prepend(o->objectName() + QLatin1Char('#') +
                   QString::number(o->parent() != nullptr ? o->parent()->children().indexOf(o) : 0) + QLatin1Char('/'));
    // QFontInfo describes the font really used after matching, and gives its size in pixels even
    // where the font was set in points.
    const QFontInfo info(w->font());
    sizes[path] = info.pixelSize();
  }
  return sizes;
}

TEST_F(SettingsWindowTest, FontsKeepTheirSizesThroughALiveLanguageSwitch) {
  rig.plug(sim_keyboard_spec());
  const auto& languages = rig.window->languages();
  ASSERT_GE(languages.size(), 2u);
  wnd->init(languages, rig.window->language(), {});
  const int start = rig.window->language();
  const auto window_before = font_sizes(rig.window.get());
  // Each round goes to another language and back to the first, so both measurements are taken in
  // the same language and a difference is a size that the trip failed to restore.
  for (int id = 0; id < static_cast<int>(languages.size()); ++id) {
    if (id == start) continue;
    rig.window->set_language(id);
    wnd->language_changed();
    rig.window->set_language(start);
    wnd->language_changed();
    const auto window_after = font_sizes(rig.window.get());
    // The sizes are compared by path, and at() throws for a path that is gone, so a changed number
    // of widgets ends the test here first.
    ASSERT_EQ(window_after.size(), window_before.size());
    int changed = 0;
    for (const auto& [path, size] : window_before) {
      // The counter moves only when a size differs, as && skips it otherwise. It goes on past
      // five, so the total below is complete while the log names the first five.
      if (window_after.at(path) != size && ++changed <= 5)
        ADD_FAILURE() << path.toStdString() << ": " << size << " px, after language " << id << ": "
                      << window_after.at(path) << " px";
    }
    EXPECT_EQ(changed, 0);
  }
}

TEST_F(SettingsWindowTest, ClosingIsRefusedWhileARowIsBusy) {
  wnd->init(rig.window->languages(), 0,
            {UpdateEntry{1, 0, 0x0204, {}, QStringLiteral("511B"), QStringLiteral("KB"), QStringLiteral("KB"), {}}});
  wnd->show();
  // State 4 stands for a row at work: close() returns false because the window turns the close
  // event down. Back in state 7 the same call succeeds.
  wnd->rows()[0]->set_state(4);
  EXPECT_FALSE(wnd->close());
  wnd->rows()[0]->set_state(7);
  EXPECT_TRUE(wnd->close());
}

TEST_F(SettingsWindowTest, UpdateOkQueuesTheCheckedRowsAndDisablesTheOthers) {
  wnd->init(rig.window->languages(), 0,
            {UpdateEntry{1, 0, 0x0204, {}, {}, QStringLiteral("KB"), QStringLiteral("KB"), {}},
             UpdateEntry{2, 0, 0x0103, {}, {}, QStringLiteral("MS"), QStringLiteral("MS"), {}}});
  auto rows = wnd->rows();
  rows[0]->set_state(1);
  rows[1]->set_state(2);
  // Both boxes are enabled by hand, whatever the states above left, so that the disabled box found
  // after the click is the button's doing.
  rows[0]->check()->setEnabled(true);
  rows[1]->check()->setEnabled(true);
  // Checking one row is enough to bring up the panel, which stays hidden while no row is checked.
  rows[0]->check()->setChecked(true);
  EXPECT_FALSE(rig.find<QWidget>("update_fw_and_ap", wnd.get())->isHidden());  // a row is checked
  rig.find<QAbstractButton>("update_OK_btn", wnd.get())->click();
  // The checked row moves from state 1 to 3, which queues it. The other keeps state 2 and merely
  // loses its check box, so the selection cannot change once the update has been accepted.
  EXPECT_EQ(rows[0]->state(), 3);
  EXPECT_EQ(rows[1]->state(), 2);
  EXPECT_FALSE(rows[1]->check()->isEnabled());
  EXPECT_FALSE(rig.find<QWidget>("update_fw_and_ap", wnd.get())->isEnabled());
}

}  // namespace
}  // namespace corvane
