// The main window on the simulated devices: entries appear and vanish with
// plugs, selection, function tabs, the profile bar with its questions,
// languages, host lighting control and devices this user may not open.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "app/language.h"
#include "app/qt_main_loop.h"
#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "platform/paths.h"
#include "keyboard/keyboard_device.h"
#include "profile/json_file.h"
#include "profile/profile_kind.h"
#include "ui/device_option_ui.h"
#include "ui/device_page_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

// Runs the whole main window against simulated devices and checks what a user would see, what
// reaches a device and what is kept for the next start. The rig holds the simulator, the loop and
// the window; a test plugs a device by its spec, acts through clicks, signals or direct calls,
// then reads back widgets, profile files, frames or regions. Tests that compare several starts, or
// start the window in steps, build rigs of their own. The thread test wires up the window itself,
// so that the grab thread runs.
class MainWindowTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests may use rig.window
  // without checking it.
  void SetUp() override { ASSERT_TRUE(rig.init()); }

  // Asks isHidden() and not isVisible(): a widget counts as visible only when its window is shown,
  // and most tests never show it. A kind that has no option yet counts as not shown.
  bool entry_shown(size_t kind_row) {
    CDeviceOptionUI* option = rig.window->option_of(rig.entry(kind_row));
    return option != nullptr && !option->isHidden();
  }
  QStackedWidget* stack(const char* name) { return rig.find<QStackedWidget>(name, rig.window.get()); }
  CDevicePageUI* page(size_t kind_row) { return rig.window->page_of(rig.entry(kind_row)); }
  // The page is used without a null check, so the kind must already have one; for the mouse pad
  // that means after its first plug.
  CDeviceProfileUI* bar(size_t kind_row) { return page(kind_row)->profile_bar(); }
  // The search starts at w because the pages and options repeat the same object names:
  // "key_Op_tab" is on the keyboard's page and on the pad's.
  QAbstractButton* button_in(QWidget* w, const char* name) { return rig.find<QAbstractButton>(name, w); }

  WindowRig rig;
};

TEST_F(MainWindowTest, WithNothingPluggedInTheWindowSaysSo) {
  // Discovery runs with nothing plugged, so what follows is the window's answer to an empty search
  // and not just its state before one.
  rig.discover();
  EXPECT_FALSE(rig.control("No_device_Link")->isHidden());
  EXPECT_TRUE(stack("device_switch")->isHidden());
  EXPECT_EQ(stack("device_switch")->currentIndex(), 0);
  EXPECT_EQ(stack("device_power_switch")->currentIndex(), 0);
  EXPECT_FALSE(entry_shown(kMouseKind));
  EXPECT_FALSE(entry_shown(kKeyboardKind));
  // The mouse and keyboard pages exist before their devices come.
  EXPECT_NE(page(kMouseKind), nullptr);
  EXPECT_NE(page(kKeyboardKind), nullptr);
}

TEST_F(MainWindowTest, EntriesAppearAndVanishWithTheirDevices) {
  // Both spies are attached before the first plug, since a QSignalSpy records only what is emitted
  // after it is made.
  QSignalSpy added(rig.window.get(), &CMainWnd::deviceAdded);
  QSignalSpy lost(rig.window.get(), &CMainWnd::deviceLost);
  const std::string keyboard = rig.plug(sim_keyboard_spec());
  EXPECT_TRUE(entry_shown(kKeyboardKind));
  EXPECT_TRUE(rig.control("No_device_Link")->isHidden());
  EXPECT_EQ(stack("device_switch")->currentWidget(), page(kKeyboardKind));
  ASSERT_EQ(added.count(), 1);
  EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("keyboard"));

  // A second device must not take the selection away from the first; only the unplugging of the
  // selected keyboard moves it, to the mouse.
  rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
  EXPECT_TRUE(entry_shown(kMouseKind));
  EXPECT_EQ(stack("device_switch")->currentWidget(), page(kKeyboardKind));  // the selection stays

  rig.unplug(keyboard);
  EXPECT_FALSE(entry_shown(kKeyboardKind));
  EXPECT_EQ(stack("device_switch")->currentWidget(), page(kMouseKind));  // the next visible entry
  ASSERT_EQ(lost.count(), 1);
  EXPECT_EQ(lost.at(0).at(0).toString(), QStringLiteral("keyboard"));
}

TEST_F(MainWindowTest, ThePadAppearsOnItsFirstPlugWithAPageOfItsOwn) {
  rig.plug(sim_mouse_pad_spec());
  // The mouse and keyboard entries exist from the start, but this one is made by the plug. It is
  // asserted because page() below needs it.
  ASSERT_NE(rig.entry(kMousePadKind), nullptr);
  EXPECT_TRUE(entry_shown(kMousePadKind));
  EXPECT_EQ(stack("device_switch")->currentWidget(), page(kMousePadKind));
  // The pad offers lighting only.
  EXPECT_TRUE(button_in(page(kMousePadKind), "key_Op_tab")->isHidden());
  EXPECT_FALSE(button_in(page(kMousePadKind), "deng_Op_tab")->isHidden());
}

TEST_F(MainWindowTest, PreviousAndNextWalkTheVisibleEntries) {
  rig.plug(sim_keyboard_spec());
  rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
  rig.plug(sim_mouse_pad_spec());
  auto* next = qobject_cast<QAbstractButton*>(rig.control("device_select_next"));
  auto* prev = qobject_cast<QAbstractButton*>(rig.control("device_select_prev"));
  // Starts the walk at a known entry. The order is mouse, keyboard, pad, although the keyboard was
  // plugged first, so three steps forward come back to the mouse and one step back from there
  // wraps to the pad.
  button_in(rig.window->option_of(rig.entry(kMouseKind)), "device_select")->click();
  next->click();
  EXPECT_EQ(rig.window->devices().selected(), rig.entry(kKeyboardKind));
  next->click();
  EXPECT_EQ(rig.window->devices().selected(), rig.entry(kMousePadKind));
  next->click();
  EXPECT_EQ(rig.window->devices().selected(), rig.entry(kMouseKind));  // round again
  prev->click();
  EXPECT_EQ(rig.window->devices().selected(), rig.entry(kMousePadKind));
  EXPECT_EQ(stack("device_switch")->currentWidget(), page(kMousePadKind));
}

// The list shows every device at once, even at the window's smallest: the
// arrows, which would only repeat a click on an entry, are not shown.
TEST(MainWindowArrows, AreHiddenWhileEveryEntryIsInView) {
  WindowRig rig(WindowRig::Devices::demo);
  ASSERT_TRUE(rig.init());
  rig.plug_demo_devices();
  // The window has to be shown for isVisible() to mean anything here: in a window that is not
  // shown, the arrows at the end would pass whatever their own state. Processing the events lets
  // the layout settle at the minimum size before positions are read.
  rig.window->show();
  rig.window->resize(rig.window->minimumSize());
  QApplication::processEvents();
  QWidget* list = rig.control("device_select_layout");
  ASSERT_NE(list, nullptr);
  for (size_t kind : {kMouseKind, kKeyboardKind, kMousePadKind, kHeadsetKind}) {
    CDeviceOptionUI* option = rig.window->option_of(rig.entry(kind));
    ASSERT_NE(option, nullptr) << "entry " << kind << (rig.entry(kind) ? " exists" : " is missing");
    EXPECT_TRUE(option->isVisible());
    // geometry() is given in the coordinates of the option's parent, so the comparison holds as
    // long as the options are direct children of this list.
    EXPECT_TRUE(list->rect().contains(option->geometry())) << "entry " << kind << " is in view";
  }
  EXPECT_FALSE(rig.control("device_select_prev")->isVisible());
  EXPECT_FALSE(rig.control("device_select_next")->isVisible());
}

TEST_F(MainWindowTest, ClickingAnEntrySelectsItsDeviceAndClickingItAgainKeepsIt) {
  rig.plug(sim_keyboard_spec());
  rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
  auto* mouse_option = button_in(rig.window->option_of(rig.entry(kMouseKind)), "device_select");
  mouse_option->click();
  EXPECT_EQ(rig.window->devices().selected(), rig.entry(kMouseKind));
  EXPECT_EQ(stack("device_switch")->currentWidget(), page(kMouseKind));
  mouse_option->click();  // an option is not unselected by a second click
  EXPECT_TRUE(mouse_option->isChecked());
  // Selecting one entry has to release the other, so exactly the mouse's option is checked after
  // both clicks.
  EXPECT_FALSE(button_in(rig.window->option_of(rig.entry(kKeyboardKind)), "device_select")->isChecked());
}

TEST_F(MainWindowTest, FunctionTabsSwitchTheSelectedDevicesPages) {
  rig.plug(sim_keyboard_spec());
  CDevicePageUI* keyboard = page(kKeyboardKind);
  EXPECT_TRUE(button_in(keyboard, "cursor_Op_tab")->isHidden());  // keyboards have no DPI tab
  EXPECT_FALSE(button_in(keyboard, "screen_Op_tab")->isHidden());  // the keyboard's page asks for its screen tab
  button_in(keyboard, "key_Op_tab")->click();
  EXPECT_EQ(rig.entry(kKeyboardKind)->device->FunctionType(), 2);
  // Lighting and keys share function page 0 and differ in the inner page, 0 for lighting and 1 for
  // keys. System has page 3 and leaves the inner page alone, so a click on lighting from there has
  // to set both: 3 and 1 become 0 and 0.
  EXPECT_EQ(keyboard->function_page(), 0);
  EXPECT_EQ(keyboard->key_function_page(), 1);
  EXPECT_TRUE(button_in(keyboard, "key_Op_tab")->isChecked());
  EXPECT_FALSE(button_in(keyboard, "deng_Op_tab")->isChecked());
  button_in(keyboard, "system_Op_tab")->click();
  EXPECT_EQ(keyboard->function_page(), 3);
  EXPECT_EQ(keyboard->key_function_page(), 1);  // left as it was
  button_in(keyboard, "deng_Op_tab")->click();
  EXPECT_EQ(keyboard->function_page(), 0);
  EXPECT_EQ(keyboard->key_function_page(), 0);
}

TEST_F(MainWindowTest, NewAsksFirstAndAddsAProfileOnlyWhenConfirmed) {
  rig.plug(sim_keyboard_spec());
  CDeviceProfileUI* profiles = bar(kKeyboardKind);
  ASSERT_EQ(profiles->combo()->count(), 1);
  {
    // Answers the window's question with no and keeps its text. The braces end its life before the
    // next answerer, with the opposite answer, is made.
    DialogAnswerer no(false);
    button_in(page(kKeyboardKind), "device_add_btn")->click();
    ASSERT_EQ(no.texts.size(), 1);
    EXPECT_EQ(no.texts[0], tr_key(QStringLiteral("message_text_27")));
  }
  EXPECT_EQ(profiles->combo()->count(), 1);
  {
    DialogAnswerer yes(true);
    button_in(page(kKeyboardKind), "device_add_btn")->click();
  }
  ASSERT_EQ(profiles->combo()->count(), 2);
  EXPECT_EQ(profiles->combo()->itemText(1), QStringLiteral("profile2"));
  // The new profile is the selected one everywhere: combo box, list file, device.
  EXPECT_EQ(profiles->combo()->currentIndex(), 1);
  EXPECT_EQ(profiles->list()->SelectedIndex(), 1);
  // Read from the file on disk, so a selection that was changed only in memory would fail here.
  EXPECT_EQ(JsonFile::Read(profiles->list()->ListPath())["profileselect"].asInt(), 1);
  EXPECT_EQ(rig.entry(kKeyboardKind)->device->ProfileName(), profiles->list()->SelectedIdentifier());
  // The profile's file is named after its identifier, not after the name the combo box shows.
  EXPECT_EQ(rig.entry(kKeyboardKind)->device->profile().ProfilePath().filename().string(),
            profiles->list()->SelectedIdentifier() + ".Json");
}

TEST_F(MainWindowTest, DefaultButtonIsTheDevicesOwnResetAndReachesTheKeyboard) {
  const std::string locator = rig.plug(sim_keyboard_spec());
  // A cast to a reference throws std::bad_cast if the entry holds another type of device, which
  // fails the test at once.
  auto& kb = dynamic_cast<CTarnKeyboardDevice&>(*rig.entry(kKeyboardKind)->device);
  // The expected value comes from the default profile file, so the test keeps working when the
  // shipped setting changes.
  const int shipped =
      JsonFile::Read(DefaultProfilePathOf(ProfileKind::keyboard))["Device"][0]["SystemStages"]["KeyShake"].asInt();
  // The value must first differ from the shipped one, or the checks after the reset would pass
  // without any reset.
  ASSERT_TRUE(kb.ApplySystemControl("key_shake_slider", {false, shipped + 7, ""}));
  auto* interval = rig.find<QLineEdit>("keyset_mousefire_interval_edit", page(kKeyboardKind));
  // A marker: the other reset would empty this field, so finding 99 in it afterwards shows which
  // of the two ran.
  interval->setText(QStringLiteral("99"));
  {
    DialogAnswerer yes(true);
    rig.window->notify(Notification{QStringLiteral("click"), QStringLiteral("default_btn")});
    EXPECT_EQ(yes.texts, QStringList{tr_key(QStringLiteral("message_text_22"))});
  }
  const SimDeviceId device = rig.sim.device_of(locator);
  // The region belongs to the simulated keyboard, so this shows that the value arrived at the
  // device and not only in the profile file checked next.
  EXPECT_EQ(rig.sim.region(device, SimRegion::config)[45], shipped) << "the settings block was written";
  EXPECT_EQ(JsonFile::Read(kb.profile().ProfilePath())["Device"][0]["SystemStages"]["KeyShake"].asInt(), shipped);
  EXPECT_EQ(interval->text(), QStringLiteral("99")) << "not the profile bar's reset, which empties the key panel";
}

TEST_F(MainWindowTest, CopyAndDeleteAskAndDeleteOfTheOnlyProfileDoesNothing) {
  rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
  CDeviceProfileUI* profiles = bar(kMouseKind);
  {
    // One answerer covers both clicks. Since the delete of the only profile asks nothing, the
    // single text found after the copy must be the copy's question.
    DialogAnswerer yes(true);
    button_in(page(kMouseKind), "device_sub_btn")->click();
    EXPECT_TRUE(yes.texts.isEmpty());  // one profile: not even asked
    button_in(page(kMouseKind), "device_copy_btn")->click();
    ASSERT_EQ(yes.texts.size(), 1);
    EXPECT_EQ(yes.texts[0], tr_key(QStringLiteral("message_text_28")));
  }
  ASSERT_EQ(profiles->combo()->count(), 2);
  EXPECT_EQ(profiles->combo()->itemText(1), QStringLiteral("profile1 copy"));
  {
    DialogAnswerer yes(true);
    // Setting the index from code does not emit activated(), so the combo box alone would not
    // switch the profile; the list is set to the copy by hand as well.
    profiles->combo()->setCurrentIndex(1);
    profiles->list()->SetSelectedIndex(1);
    button_in(page(kMouseKind), "device_sub_btn")->click();
    // value(0) gives an empty string when no question was asked, so that case fails as a mismatch
    // instead of reading past the end of the list.
    EXPECT_EQ(yes.texts.value(0), tr_key(QStringLiteral("message_text_30")).arg(QStringLiteral("profile1 copy")))
        << "the question names the profile";
  }
  EXPECT_EQ(profiles->combo()->count(), 1);
}

TEST_F(MainWindowTest, RenameRefusesBlankAndTakenNamesWithTheirMessages) {
  rig.plug(sim_keyboard_spec());
  CDeviceProfileUI* profiles = bar(kKeyboardKind);
  {
    DialogAnswerer yes(true);
    // A second profile is needed so that there is another name to collide with.
    button_in(page(kKeyboardKind), "device_add_btn")->click();
  }
  QSignalSpy changed(rig.window.get(), &CMainWnd::profileChanged);
  // Returns the messages shown during one attempt; an empty list means that the name was accepted
  // without a word. The tries below are three blanks, "PROFILE1", which collides with "profile1"
  // because case does not count, and the free name "Games".
  auto rename = [&](const QString& name) {
    DialogAnswerer ok(true);
    profiles->name_edit()->setText(name);
    button_in(page(kKeyboardKind), "device_profile_edit_save_btn")->click();
    return ok.texts;
  };
  EXPECT_EQ(rename(QStringLiteral("   ")), QStringList{tr_key(QStringLiteral("message_text_25"))});
  // The new profile is the selected one; the first one's name is taken.
  EXPECT_EQ(rename(QStringLiteral("PROFILE1")), QStringList{tr_key(QStringLiteral("message_text_5"))});
  EXPECT_TRUE(rename(QStringLiteral("Games")).isEmpty());
  EXPECT_EQ(profiles->combo()->itemText(1), QStringLiteral("Games"));
  // One signal for three attempts: the two refused ones must not announce a change. Argument 1
  // carries the new name.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(1).toString(), QStringLiteral("Games"));
}

TEST_F(MainWindowTest, AChosenProfileIsSwitchedTo400MillisecondsLater) {
  rig.plug(sim_keyboard_spec());
  CDeviceProfileUI* profiles = bar(kKeyboardKind);
  {
    DialogAnswerer yes(true);
    button_in(page(kKeyboardKind), "device_add_btn")->click();
  }
  QSignalSpy changed(rig.window.get(), &CMainWnd::profileChanged);
  // QComboBox emits activated() only for a choice by the user, so the test sets the index and then
  // emits the signal itself.
  profiles->combo()->setCurrentIndex(0);
  Q_EMIT profiles->combo()->activated(0);  // the user's choice
  EXPECT_TRUE(rig.loop.timer_active(rig.window.get(), window_timer::kProfileSwitch));
  // The rig's loop is moved on by hand, so no real time is spent waiting. At 399 ms the combo box
  // already shows entry 0 while the list still has 1 selected; the last millisecond makes the
  // switch.
  rig.loop.advance(std::chrono::milliseconds(399));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(profiles->list()->SelectedIndex(), 1);
  rig.loop.advance(std::chrono::milliseconds(1));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(profiles->list()->SelectedIndex(), 0);
  EXPECT_EQ(rig.entry(kKeyboardKind)->device->ProfileName(), profiles->list()->SelectedIdentifier());
  EXPECT_EQ(profiles->name_edit()->text(), QStringLiteral("profile1"));
}

TEST_F(MainWindowTest, ImportAndExportGoThroughTheChosenFiles) {
  rig.plug(sim_keyboard_spec());
  QTemporaryDir dir;
  const QString exported = dir.filePath(QStringLiteral("mine.json"));
  // Takes the place of the file dialog and names the same file for the export and the import. It
  // captures the local path by reference, so it may be called only while this test body runs.
  rig.window->choose_profile_file = [&](bool, const QString&) { return exported; };
  button_in(page(kKeyboardKind), "device_export_btn")->click();
  ASSERT_TRUE(QFile::exists(exported));
  button_in(page(kKeyboardKind), "device_import_btn")->click();
  ASSERT_EQ(bar(kKeyboardKind)->combo()->count(), 2);
  // The imported profile takes its name from the file, "mine.json" without the suffix, not from
  // the profile that was exported.
  EXPECT_EQ(bar(kKeyboardKind)->combo()->itemText(1), QStringLiteral("mine"));
  // An empty path stands for a cancelled dialog and must leave the profile count at 2.
  rig.window->choose_profile_file = [](bool, const QString&) { return QString(); };  // the user cancelled
  button_in(page(kKeyboardKind), "device_import_btn")->click();
  EXPECT_EQ(bar(kKeyboardKind)->combo()->count(), 2);
}

TEST_F(MainWindowTest, TheProfileMenuFoldsOutAndIn) {
  rig.plug(sim_keyboard_spec());
  auto* spread = button_in(page(kKeyboardKind), "profile_fun_spread_btn");
  EXPECT_FALSE(bar(kKeyboardKind)->menu_shown());
  spread->click();
  EXPECT_TRUE(bar(kKeyboardKind)->menu_shown());
  spread->click();
  EXPECT_FALSE(bar(kKeyboardKind)->menu_shown());
}

TEST_F(MainWindowTest, TheLanguageSwitchRenamesEverythingAndIsStored) {
  rig.plug(sim_keyboard_spec());
  const auto& languages = rig.window->languages();
  ASSERT_GE(languages.size(), 2u);
  // These two pointers are kept across both switches, so the texts must change on the existing
  // widgets; pages rebuilt by a switch would leave them dangling.
  auto* name = rig.find<QLabel>("device_select_name", rig.window->option_of(rig.entry(kKeyboardKind)));
  auto* tab = button_in(page(kKeyboardKind), "deng_Op_tab");
  // Searched by name because set_language takes a position. Both "en" and "zh_CN" have to be in
  // the list; a failed search would give its size, which is no valid position.
  const int english = static_cast<int>(std::find_if(languages.begin(), languages.end(),
                                                    [](const LanguageEntry& e) { return e.name == "en"; }) -
                                       languages.begin());
  const int chinese = static_cast<int>(std::find_if(languages.begin(), languages.end(),
                                                    [](const LanguageEntry& e) { return e.name == "zh_CN"; }) -
                                       languages.begin());
  rig.window->set_language(english);
  EXPECT_EQ(name->text(), QStringLiteral("Keyboard"));
  EXPECT_EQ(tab->text(), QStringLiteral("Lighting"));
  // What is stored is the entry's id, not the position passed in. The last check goes the other
  // way, from the stored id back to the position.
  EXPECT_EQ(stored_language(), languages[static_cast<size_t>(english)].id);
  rig.window->set_language(chinese);
  EXPECT_EQ(name->text(), QString::fromUtf8("键盘"));
  EXPECT_EQ(tab->text(), QString::fromUtf8("灯光"));
  EXPECT_EQ(stored_language(), languages[static_cast<size_t>(chinese)].id);
  EXPECT_EQ(start_language(languages, stored_language()), chinese);
}

TEST(MainWindowLanguage, WithNoStoredChoiceTheSystemLocaleChoosesAtEveryStart) {
  const QString product = QString::fromUtf8(paths::kProductName.data(), static_cast<qsizetype>(paths::kProductName.size()));
  const QByteArray saved_lang = qgetenv("LANG");
  const QByteArray saved_all = qgetenv("LC_ALL");
  const QByteArray saved_messages = qgetenv("LC_MESSAGES");
  // LC_ALL and LC_MESSAGES take precedence over LANG, so with either of them set the changes to
  // LANG below would have no effect.
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  const auto tab_text = [](WindowRig& rig) {
    return rig.find<QAbstractButton>("deng_Op_tab", rig.window->page_of(rig.entry(kKeyboardKind)))->text();
  };
  // A choice left by an earlier test would win over the locale, so it is removed before the first
  // start.
  QSettings(QSettings::IniFormat, QSettings::UserScope, product, QStringLiteral("corvane")).remove(QStringLiteral("LANGUAGE"));
  // One start after the other, the locale changed in between: the program's
  // own choice is not stored, so each start follows the locale.
  for (const auto& [lang, text] : {std::pair{"C.UTF-8", "Lighting"}, std::pair{"zh_CN.UTF-8", "灯光"},
                                   std::pair{"en_US.UTF-8", "Lighting"}, std::pair{"zh_CN.UTF-8", "灯光"}}) {
    // Has to be set before the rig is made and initialised, because the locale is consulted at the
    // start.
    qputenv("LANG", lang);
    WindowRig rig;
    ASSERT_TRUE(rig.init());
    EXPECT_EQ(tab_text(rig), QString::fromUtf8(text)) << lang;
    EXPECT_FALSE(stored_language()) << lang << ": nothing the user chose";
  }
  {
    // The user's choice, even of the language already shown, outlives a change of locale.
    WindowRig rig;
    ASSERT_TRUE(rig.init());
    // LANG is still zh_CN.UTF-8 from the last round of the loop, so this stores Chinese. The next
    // start, under en_US.UTF-8, must therefore still show the Chinese text.
    rig.window->set_language(rig.window->language());
    EXPECT_TRUE(stored_language());
  }
  qputenv("LANG", "en_US.UTF-8");
  {
    WindowRig rig;
    ASSERT_TRUE(rig.init());
    EXPECT_EQ(tab_text(rig), QString::fromUtf8("灯光"));
  }
  // Leaves no stored language behind, since later tests in this process read the same settings.
  QSettings(QSettings::IniFormat, QSettings::UserScope, product, QStringLiteral("corvane")).remove(QStringLiteral("LANGUAGE"));
  qputenv("LANG", saved_lang);
  // qgetenv gives an empty value for a variable that was not set, so these two are put back only
  // if they held something.
  if (!saved_all.isEmpty()) qputenv("LC_ALL", saved_all);
  if (!saved_messages.isEmpty()) qputenv("LC_MESSAGES", saved_messages);
}

TEST(MainWindowStart, OpensOnTheFirstDeviceThenOnTheUsersLastChoice) {
  const QString product = QString::fromUtf8(paths::kProductName.data(), static_cast<qsizetype>(paths::kProductName.size()));
  // Forgets the device remembered by earlier tests, so that the first start below has no last
  // choice to follow.
  QSettings(QSettings::IniFormat, QSettings::UserScope, product, QStringLiteral("corvane")).remove(QStringLiteral("DEVICE"));
  const auto start = [](WindowRig& rig) {
    EXPECT_TRUE(rig.init());
    rig.plug(sim_keyboard_spec());
    rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
    rig.plug(sim_mouse_pad_spec());  // attached last, as the demo devices are
  };
  {
    WindowRig rig;
    start(rig);
    EXPECT_EQ(rig.window->devices().selected(), rig.entry(kKeyboardKind)) << "the keyboard comes first";
    // The click is what gets remembered. The block then ends and destroys this rig, so the second
    // start learns of the mouse only from what was stored.
    rig.find<QAbstractButton>("device_select", rig.window->option_of(rig.entry(kMouseKind)))->click();
    ASSERT_EQ(rig.window->devices().selected(), rig.entry(kMouseKind));
  }
  WindowRig rig;
  start(rig);
  // The keyboard is attached before the mouse here too, so the remembered mouse has to take over
  // the selection when it arrives and keep it when the pad follows.
  EXPECT_EQ(rig.window->devices().selected(), rig.entry(kMouseKind)) << "the user's last choice";
}

TEST_F(MainWindowTest, HostLightingControlTogglesAndTellsTheKeyboard) {
  const std::string keyboard = rig.plug(sim_keyboard_spec());
  QSignalSpy broadcast(rig.window.get(), &CMainWnd::lightingControlChanged);
  auto* label = qobject_cast<QAbstractButton*>(rig.control("control_light_status"));
  // Drops the frames written while the keyboard was attached, so that only those caused by the
  // clicks are searched.
  rig.sim.clear_traffic();
  label->click();
  EXPECT_FALSE(rig.window->host_lighting());
  EXPECT_FALSE(rig.entry(kKeyboardKind)->device->host_lighting_control());
  EXPECT_EQ(label->text(), tr_key(QStringLiteral("control_light_off_text")));
  // Looks at byte 3 of each frame written since the traffic was cleared. The first click,
  // switching off, must send no 0x1C; as the search was still empty then, a hit after the second
  // click can come only from switching on.
  auto sent_0x1c = [&] {
    for (const auto& frame : rig.sim.frames_written(keyboard))
      if (frame[3] == 0x1C) return true;
    return false;
  };
  EXPECT_FALSE(sent_0x1c());
  label->click();
  EXPECT_TRUE(rig.window->host_lighting());
  EXPECT_TRUE(sent_0x1c());
  ASSERT_EQ(broadcast.count(), 2);
  // The second argument is the new state, 0 for off and 1 for on, in the order of the two clicks.
  EXPECT_EQ(broadcast.at(0), (QList<QVariant>{1, 0}));
  EXPECT_EQ(broadcast.at(1), (QList<QVariant>{1, 1}));
}

TEST_F(MainWindowTest, LightingMessagesFromOtherProgramsAreChecked) {
  rig.plug(sim_keyboard_spec());
  EXPECT_TRUE(rig.window->lighting_control_message(0, 0));  // wParam 0 is ignored
  EXPECT_TRUE(rig.window->host_lighting());
  // A state other than 0 or 1 is turned down with false, whereas the message with a first argument
  // of 0 is answered with true and changes nothing.
  EXPECT_FALSE(rig.window->lighting_control_message(1, 7));
  EXPECT_TRUE(rig.window->host_lighting());
  EXPECT_TRUE(rig.window->lighting_control_message(1, 0));
  EXPECT_FALSE(rig.window->host_lighting());
  // Suspended, the window ignores it; resuming applies the window's setting again.
  rig.window->set_system_suspended(true);
  // Answered with true although it has no effect, so the return value does not tell whether the
  // state changed.
  EXPECT_TRUE(rig.window->lighting_control_message(1, 1));
  EXPECT_FALSE(rig.window->host_lighting());
  rig.window->set_system_suspended(false);
  // The setting was off before the suspension, and resuming must not turn it on.
  EXPECT_FALSE(rig.entry(kKeyboardKind)->device->host_lighting_control());
}

TEST_F(MainWindowTest, ResumeSwitchesTheKeyboardsLightingControlOnAgain) {
  const std::string keyboard = rig.plug(sim_keyboard_spec());
  rig.window->set_system_suspended(true);
  // Suspending switches the control off at the device. The traffic is cleared only after that, so
  // a 0x1C frame found below was sent by the resume.
  EXPECT_FALSE(rig.entry(kKeyboardKind)->device->host_lighting_control());
  rig.sim.clear_traffic();
  rig.window->set_system_suspended(false);
  EXPECT_TRUE(rig.entry(kKeyboardKind)->device->host_lighting_control());
  bool sent = false;
  for (const auto& frame : rig.sim.frames_written(keyboard)) sent |= frame[3] == 0x1C;
  EXPECT_TRUE(sent);
}

TEST_F(MainWindowTest, ADeviceThatCannotBeOpenedIsNamedWithTheFix) {
  // Plugged into the simulator directly and not through the rig, so that access can be withdrawn
  // before the first discovery sees the mouse.
  const std::string mouse = rig.sim.plug(sim_mouse_spec(), SimLinkKind::cable);
  rig.sim.set_accessible(mouse, false);
  rig.discover();
  rig.window->check_device_access();
  EXPECT_EQ(rig.window->inaccessible_kinds(), QStringList{QStringLiteral("mouse")});
  auto* tip = rig.find<QLabel>("device_access_tip", rig.window.get());
  EXPECT_FALSE(tip->isHidden());
  EXPECT_TRUE(tip->text().contains(tr_key(QStringLiteral("device_kind_mouse"))));
  EXPECT_TRUE(tip->text().contains(QStringLiteral("udevadm")));
  // Giving access back changes nothing on screen by itself; the tip goes away at the next check.
  rig.sim.set_accessible(mouse, true);
  rig.window->check_device_access();
  EXPECT_TRUE(tip->isHidden());
}

TEST_F(MainWindowTest, TheDeviceReportListsTheKinds) {
  const QByteArray report = CMainWnd::device_report();
  ASSERT_EQ(report.size(), 1024);
  // Reads the i-th 32-bit word, lowest byte first in the report, by starting at byte 3 and
  // shifting down to byte 0. Word 5 lies at bytes 20 to 23: 0F 32 00 00 gives 0x320F. The cast to
  // uint8_t keeps a byte of 0x80 or more from being sign-extended into the upper bits.
  auto at = [&](int i) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(report[i * 4 + b]);
    return v;
  };
  const std::vector<uint32_t> head = {2, 3, 0, 2, 4, 0x320F, 0x221C, 2, 0x320F, 0x511B, 1, 0x320F, 0x1004, 3, 0, 0, 7, 0};
  // Compares the first 18 of the 256 words; the rest of the report is not checked here.
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(at(static_cast<int>(i)), head[i]) << i;
}

TEST_F(MainWindowTest, CloseHidesTheWindowAndTheDevicesStayAttached) {
  rig.plug(sim_keyboard_spec());
  rig.window->bring_to_front();
  ASSERT_TRUE(rig.window->isVisible());
  qobject_cast<QAbstractButton*>(rig.control("setbtn"));  // present
  rig.window->hide_to_tray();
  EXPECT_FALSE(rig.window->isVisible());
  // Hiding keeps the command link open and only sets the device's power_suspended state, which
  // showing the window again must lift.
  EXPECT_TRUE(rig.entry(kKeyboardKind)->device->command_link().connected());
  EXPECT_TRUE(rig.entry(kKeyboardKind)->device->power_suspended());
  rig.window->toggle_shown();
  EXPECT_TRUE(rig.window->isVisible());
  EXPECT_FALSE(rig.entry(kKeyboardKind)->device->power_suspended());
}

// Threads of this process that are not Qt's own: Qt names its threads
// ("QDBusConnection", "Thread (pooled)"); ours carry the program's name.
QStringList thread_names() {
  QStringList names;
  // Linux keeps one directory per thread of the process here, named by the thread's id.
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    // A thread may end between the listing and this read; its file then fails to open and it is
    // left out. The kernel ends the name with a newline, which trimmed() removes.
    if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
  }
  return names;
}

// Counts the threads that bear the main thread's name. A Linux thread starts with the name of the
// one that created it, so threads that set no name of their own are counted, and Qt's renamed ones
// are not.
int thread_count() {
  const QString program = thread_names().value(0);  // the main thread comes first
  return static_cast<int>(thread_names().count(program));
}

TEST(MainWindowThreads, StartAndShutdownWithDevicesLeaveNoThreadRunning) {
  // Declared before the window, and so destroyed after it: the directory, the simulator and the
  // loop all outlive the window that uses them.
  QTemporaryDir data;
  qputenv("CORVANE_DATA_HOME", data.path().toUtf8());
  SimBackend sim;
  sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
  sim.plug(sim_mouse_spec(), SimLinkKind::receiver);
  sim.plug(sim_mouse_pad_spec(), SimLinkKind::cable);
  QtMainLoop loop;
  // Taken once the simulator and the loop exist, so that the difference later is due to the window
  // alone.
  const int before = thread_count();
  CMainWnd window(sim, loop);
  ASSERT_TRUE(window.init(/*run_grab_thread=*/true));
  auto visible = [&] {
    int n = 0;
    for (const auto& e : window.devices().entries()) n += e->visible ? 1 : 0;
    return n;
  };
  // The grab thread finds the devices by itself; the mouse shows after its first read.
  QSignalSpy changed(&window, &CMainWnd::entriesChanged);
  // The condition is tested before each wait, so devices that are already visible cost no waiting.
  // If 20 seconds pass without a change, wait() returns false and the loop ends, and the check
  // below fails instead of the test hanging.
  while (visible() < 3 && changed.wait(20000)) {
  }
  EXPECT_EQ(visible(), 3);
  EXPECT_GT(thread_count(), before);  // the grab thread and the sync threads
  EXPECT_TRUE(window.shutdown());
  // Counted straight after shutdown() returns, so it has to wait for its threads to end and not
  // merely tell them to. On failure the remaining names are printed.
  EXPECT_EQ(thread_count(), before) << thread_names().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A start shows the window first and builds the device pages and starts the
// device threads after it (init_window, then start_devices).
TEST(MainWindowDeferredStart, DevicePagesComeWithStartDevicesOnlyOnce) {
  testing::WindowRig rig;
  ASSERT_TRUE(rig.window->init_window());
  EXPECT_TRUE(rig.window->devices().entries().empty()) << "no device page before the devices start";
  // Plugged into the simulator only; the window learns of it from the discovery further down,
  // since no grab thread is started.
  rig.sim.plug(sim_keyboard_spec());
  rig.window->start_devices(/*run_grab_thread=*/false);
  ASSERT_NE(rig.entry(kMouseKind), nullptr);
  ASSERT_NE(rig.entry(kKeyboardKind), nullptr);
  rig.window->start_devices(false);
  // The two are the mouse and the keyboard, which get their entries whether or not a device is
  // plugged.
  EXPECT_EQ(rig.window->devices().entries().size(), 2u) << "a second call builds nothing more";
  rig.discover();
  CDeviceOptionUI* option = rig.window->option_of(rig.entry(kKeyboardKind));
  ASSERT_NE(option, nullptr);
  EXPECT_FALSE(option->isHidden()) << "a keyboard plugged before the start is found";
}

TEST(MainWindowDeferredStart, QuittingBeforeTheDevicesStartLeavesThemUnstarted) {
  testing::WindowRig rig;
  ASSERT_TRUE(rig.window->init_window());
  // Shutting down has to succeed even though no device thread was ever started.
  EXPECT_TRUE(rig.window->shutdown());
  rig.window->start_devices(false);  // a start posted before the quit, run after it
  EXPECT_TRUE(rig.window->devices().entries().empty());
}

}  // namespace
}  // namespace corvane
