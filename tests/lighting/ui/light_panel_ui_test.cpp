// The lighting tab of the keyboard and mouse pages, clicked by control name:
// what the simulated devices' settings blocks and the profile files hold
// afterwards, and which controls each mode offers.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/language.h"
#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "lighting/light_change.h"
#include "profile/json_file.h"
#include "ui/device_page_ui.h"
#include "ui/key_lights_ui.h"
#include "lighting/lighting_thread.h"
#include "ui/lighting/light_control_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::WindowRig;

// Operates the lighting tab by widget name and checks each action at up to three places: the
// simulated device's settings block, the LightInfo object in the profile file, and the widgets
// themselves. SetUp plugs in a keyboard only; tests that need a mouse or a pad plug it in
// themselves. Slider writes wait on the rig's loop, so a test has to advance that loop before it
// looks for the settled value. The helpers search the keyboard's page unless they are given
// another one.
class LightPanelTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests use page and panel
  // without checking them again.
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    keyboard_locator = rig.plug(sim_keyboard_spec());
    keyboard = rig.sim.device_of(keyboard_locator);
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
    panel = page->findChild<CLightControlUI*>();
    ASSERT_NE(panel, nullptr) << "the keyboard's lighting tab holds the panel";
  }
  // Uses EXPECT because ASSERT cannot return from a function with a result; the failure names the
  // control, and the null pointer still goes back to the caller.
  template <typename T = QWidget>
  T* find(const QString& name, QWidget* within = nullptr) {
    T* w = (within ? within : page)->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // QComboBox signals a change only when the index differs, so choosing the current mode again
  // triggers nothing.
  void choose_mode(int position, QWidget* within = nullptr) {
    find<QComboBox>(QStringLiteral("light_combo_modeSelect"), within)->setCurrentIndex(position);
    QApplication::processEvents();
  }
  // Sends real key events, so the text passes through the edit's own input handling, and Return
  // confirms it as a user would.
  void confirm(const QString& edit_name, const QString& text) {
    auto* edit = find<QLineEdit>(edit_name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Reads the device's memory anew on each call. Offsets used below: 1 mode, 3 speed, 4 direction,
  // 5 multicolour, 6 to 8 red, green and blue, 18 the extra choice of mode 17.
  uint8_t block(size_t byte) const { return rig.sim.region(keyboard, SimRegion::config).at(byte); }
  // Parses the file again on each call, so it shows what was saved and not what the page holds in
  // memory.
  Json::Value light_info() const {
    return JsonFile::Read(panel->device().profile().ProfilePath())["Device"][0]["LightInfo"];
  }
  // isVisible() would be false for every control while the window is not shown; isHidden() tells
  // whether the control itself was hidden.
  bool shown(const char* name) { return !find<QWidget>(QString::fromLatin1(name))->isHidden(); }
  // Also false when a parent is disabled, since Qt passes the disabled state down to children.
  bool enabled(const char* name) { return find<QWidget>(QString::fromLatin1(name))->isEnabled(); }

  WindowRig rig;
  std::string keyboard_locator;
  SimDeviceId keyboard = kNoSimDevice;
  CDevicePageUI* page = nullptr;
  CLightControlUI* panel = nullptr;
};

TEST_F(LightPanelTest, AModeAndAColourChosenOnTheTabReachTheKeyboardAndTheProfileFile) {
  auto* modes = find<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  ASSERT_EQ(modes->count(), 31) << "the keyboard's mode list";
  EXPECT_EQ(modes->itemData(1).toString(), QStringLiteral("light_mode_static"));
  EXPECT_NE(modes->itemText(1), QStringLiteral("light_mode_static")) << "names come from the language file";
  EXPECT_EQ(find<QSlider>(QStringLiteral("deng_light_slider"))->maximum(), 5);

  choose_mode(9);
  EXPECT_EQ(block(1), 9);
  EXPECT_EQ(light_info()["SelectItem"].asInt(), 9);

  panel->set_colour_chooser([](const QColor&) { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); });
  auto* multicolour = find<QAbstractButton>(QStringLiteral("deng_7color_check"));
  // The starting value is not assumed: from 1 the click must give 0, from 0 it must give 1.
  const uint8_t was = block(5);
  multicolour->click();
  EXPECT_EQ(block(5), was ? 0 : 1) << "the check toggles the keyboard's multicolour";
  // Multicolour has to be on before the colour is picked, or the 0 expected in byte 5 would prove
  // nothing.
  if (block(5) == 0) multicolour->click();
  ASSERT_EQ(block(5), 1);
  find<QAbstractButton>(QStringLiteral("deng_colordp_btn"))->click();
  EXPECT_EQ(std::vector<uint8_t>({block(5), block(6), block(7), block(8)}), (std::vector<uint8_t>{0, 0x12, 0x34, 0x56}))
      << "a chosen colour turns multicolour off";
  const Json::Value info = light_info();
  EXPECT_EQ(info["Red"].asInt(), 0x12);
  EXPECT_EQ(info["Blue"].asInt(), 0x56);
  EXPECT_EQ(info["MultiColor"].asInt(), 0);
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("deng_7color_check"))->isChecked());
  // The edit shows decimal: 0x34 is 52.
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("deng_edit_G"))->text(), QStringLiteral("52"));

  // An empty optional stands for a cancelled choice; red must stay 0x12.
  panel->set_colour_chooser([](const QColor&) { return std::nullopt; });
  find<QAbstractButton>(QStringLiteral("deng_colordp_btn"))->click();
  EXPECT_EQ(block(6), 0x12) << "a cancelled chooser changes nothing";
}

TEST_F(LightPanelTest, ColourEditsClampNumbersAndKeepTheColourForText) {
  choose_mode(1);
  // 999 is held to 255, -5 to 0, and 40 passes unchanged.
  confirm(QStringLiteral("deng_edit_R"), QStringLiteral("999"));
  confirm(QStringLiteral("deng_edit_G"), QStringLiteral("-5"));
  confirm(QStringLiteral("deng_edit_B"), QStringLiteral("40"));
  EXPECT_EQ(std::vector<uint8_t>({block(6), block(7), block(8)}), (std::vector<uint8_t>{255, 0, 40}));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("deng_edit_R"))->text(), QStringLiteral("255"));
  confirm(QStringLiteral("deng_edit_B"), QStringLiteral("blue"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("deng_edit_B"))->text(), QStringLiteral("40")) << "text is refused";
  EXPECT_EQ(block(8), 40);
  // The refused text in the blue edit leaves the saved red alone.
  EXPECT_EQ(light_info()["Red"].asInt(), 255);
}

TEST_F(LightPanelTest, ASliderShowsItsValueAndTheKeyboardGetsTheSettledValueOnce) {
  choose_mode(2);
  auto* slider = find<QSlider>(QStringLiteral("deng_speed_slider"));
  // Taken after the mode change, which may itself write the block.
  const uint8_t before = block(3);
  // The loop is not advanced between the steps, so the settle time cannot run out among them.
  for (int v : {1, 2, 3}) slider->setValue(v);
  EXPECT_EQ(find<QLabel>(QStringLiteral("deng_speed_value"))->text(), QStringLiteral("3 / 5"));
  EXPECT_EQ(panel->device().lighting().record().speed, 3) << "the page's picture follows at once";
  EXPECT_EQ(block(3), before) << "no block write while the value moves";
  rig.loop.advance(lighting::kLightSettleTime);
  // The block counts speed the other way round: slider value 3 is stored as 5 - 3 = 2, while the
  // profile keeps 3.
  EXPECT_EQ(block(3), 5 - 3);
  EXPECT_EQ(light_info()["Speed"].asInt(), 3);
}

TEST_F(LightPanelTest, EachModeShowsAndEnablesTheControlsItUses) {
  choose_mode(17);
  EXPECT_TRUE(shown("light_combo_ZZCCmodeSelectLayout"));
  EXPECT_FALSE(shown("deng_speed_layout"));
  EXPECT_FALSE(enabled("light_color_layout"));
  // The position in this second list goes into byte 18 as it is.
  find<QComboBox>(QStringLiteral("light_combo_ZZCCmodeSelect"))->setCurrentIndex(2);
  EXPECT_EQ(block(18), 2);

  choose_mode(19);
  EXPECT_TRUE(shown("lightcustom_layout"));
  EXPECT_FALSE(shown("light_combo_ZZCCmodeSelectLayout"));
  // Mode 19 takes one chosen colour, so the colour controls are usable but the multicolour check
  // is not.
  EXPECT_TRUE(enabled("deng_color_layout"));
  EXPECT_FALSE(enabled("deng_7color_check"));

  choose_mode(13);
  EXPECT_TRUE(shown("deng_speed_layout"));
  EXPECT_TRUE(enabled("deng_fx_layout"));
  // Compares the text key and not the shown text, so the check does not depend on the current
  // language.
  EXPECT_EQ(find<QAbstractButton>(QStringLiteral("deng_FXL_check"))->property("textKey").toString(),
            QStringLiteral("light_set_clockwise_text"));
  find<QAbstractButton>(QStringLiteral("deng_FXR_check"))->click();
  EXPECT_EQ(block(4), 0);

  choose_mode(22);
  // Position 22 is not written as 22; compare mode 9, where byte 1 equals the position.
  EXPECT_EQ(block(1), 0xFE) << "the screen-colour mode is the program's";
  EXPECT_EQ(find<QLabel>(QStringLiteral("light_mode_source_label"))->text(), tr_key(QStringLiteral("light_mode_host_text")));
  // Back to a mode the device runs itself, to see the source label change again.
  choose_mode(3);
  EXPECT_EQ(find<QLabel>(QStringLiteral("light_mode_source_label"))->text(),
            tr_key(QStringLiteral("light_mode_device_text")));
  EXPECT_FALSE(enabled("colorpallet_layout"));
}

TEST_F(LightPanelTest, SameModeShowsWithTwoDevicesInModesThatOfferItButNotForMouseMode6) {
  choose_mode(1);
  EXPECT_FALSE(shown("deng_same_mode")) << "one device alone";
  // The mode stays at 1, so the button has to appear because of the second device alone.
  rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
  EXPECT_TRUE(shown("deng_same_mode"));
  // Only the request is counted here; the copy itself is not checked.
  QSignalSpy asked(panel, &CLightControlUI::sameModeRequested);
  find<QAbstractButton>(QStringLiteral("deng_same_mode"))->click();
  EXPECT_EQ(asked.count(), 1);
  choose_mode(5);
  EXPECT_FALSE(shown("deng_same_mode"));

  CDevicePageUI* mouse_page = rig.window->page_of(rig.entry(kMouseKind));
  ASSERT_NE(mouse_page, nullptr);
  auto* mouse_panel = mouse_page->findChild<CLightControlUI*>();
  ASSERT_NE(mouse_panel, nullptr);
  // Both pages have a control of this name, so the mouse's is searched for below its own page.
  auto* same = mouse_page->findChild<QWidget*>(QStringLiteral("deng_same_mode"));
  choose_mode(4, mouse_page);
  // Shown in mode 4 first, so its absence in mode 6 is due to the mode.
  EXPECT_FALSE(same->isHidden());
  choose_mode(6, mouse_page);
  EXPECT_TRUE(same->isHidden()) << "mouse mode 6 has nothing to copy";
  // The mouse's brightness ends at 4, the keyboard's at 5.
  EXPECT_EQ(mouse_page->findChild<QSlider*>(QStringLiteral("deng_light_slider"))->maximum(), 4);
}

TEST_F(LightPanelTest, EveryLanguageNamesEveryModeAndControlOfThePanel) {
  // Listed by hand, because the widget scan below finds only keys that a textKey property holds at
  // that moment.
  QStringList keys = {QStringLiteral("light_mode_host_text"), QStringLiteral("light_mode_device_text"),
                      QStringLiteral("light_mode_host_tag"), QStringLiteral("light_custom_group_item")};
  for (int m = 0; m < 4; ++m) keys << QStringLiteral("light_zzcc_mode_%1").arg(m);
  for (int m = 0; m < 7; ++m) keys << QStringLiteral("light_music_style_%1").arg(m);
  keys << QStringLiteral("music_window_title") << QStringLiteral("music_ok_text") << QStringLiteral("music_close_text");
  // The direction buttons carry only the current mode's texts, so all eight names are spelled out.
  for (const char* d : {"clockwise", "anticlockwise", "down_to_up", "up_to_down", "outside_to_inside",
                        "inside_to_outside", "right_to_left", "left_to_right"})
    keys << QStringLiteral("light_set_%1_text").arg(QLatin1String(d));
  for (QWidget* w : panel->findChildren<QWidget*>())
    if (const QVariant k = w->property("textKey"); k.isValid()) keys << k.toString();
  // Every kind's mode list: the mouse and the pad name modes the keyboard has not.
  rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
  rig.plug(sim_mouse_pad_spec());
  // A kind's page exists only once its device is plugged in, hence the two plugs before this loop.
  for (size_t kind : {kKeyboardKind, kMouseKind, kMousePadKind}) {
    CDevicePageUI* p = rig.window->page_of(rig.entry(kind));
    ASSERT_NE(p, nullptr);
    auto* modes = p->findChild<QComboBox*>(QStringLiteral("light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    ASSERT_GT(modes->count(), 0);
    for (int i = 0; i < modes->count(); ++i) keys << modes->itemData(i).toString();
  }
  // Modes shared between kinds would otherwise report the same missing key several times per
  // language.
  keys.removeDuplicates();
  const auto languages = read_language_list(language_config_path());
  ASSERT_FALSE(languages.empty());
  for (const LanguageEntry& language : languages) {
    // A new object for each language, so texts loaded for the previous one cannot hide a gap.
    TextResource texts;
    ASSERT_TRUE(texts.load(language_file_path(language)));
    for (const QString& key : keys)
      EXPECT_TRUE(texts.has(key)) << language.file.toStdString() << " lacks " << key.toStdString();
  }
}

TEST_F(LightPanelTest, AColourChosenInAnotherWindowShowsOnTheKeysWhenTheWindowIsActiveAgain) {
  rig.window->show();
  rig.window->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(rig.window->isActiveWindow());
  CKeyLightsUI* lights = page->key_lights();
  ASSERT_NE(lights, nullptr);
  choose_mode(1);  // static: every key in the chosen colour
  find<QAbstractButton>(QStringLiteral("color_option_0"))->click();
  // One round of lighting: the pass works out the colours, then 50 ms on the rig's loop and the
  // pending events let the page paint them.
  const auto show_frames = [&] {
    panel->device().LightingPass(lighting::steady_ms(), 100);  // the effect steps
    rig.loop.advance(std::chrono::milliseconds(50));
    QApplication::processEvents();
  };
  show_frames();
  const QColor first = QColor::fromRgba(panel->swatch_colour(0));
  // Confirms that the keys follow the swatch while the window is active; without this the last
  // check would show less. One key is enough, as the static mode gives them all the same colour.
  ASSERT_EQ(QColor(lights->colours()[0].red, lights->colours()[0].green, lights->colours()[0].blue), first);

  // The colour window takes the activation while the user chooses.
  QWidget colour_window;
  // A plain top-level widget is enough to take the activation away from the main window.
  colour_window.show();
  colour_window.activateWindow();
  QApplication::processEvents();
  ASSERT_FALSE(rig.window->isActiveWindow());
  show_frames();  // nothing is painted meanwhile
  // click() needs no active window, so the choice is made while the keys are not being painted.
  find<QAbstractButton>(QStringLiteral("color_option_2"))->click();
  const QColor chosen = QColor::fromRgba(panel->swatch_colour(2));
  // With two equal swatches the final check would pass even if the keys had kept the old colour.
  ASSERT_NE(chosen, first);
  colour_window.close();
  rig.window->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(rig.window->isActiveWindow());
  show_frames();
  EXPECT_EQ(QColor(lights->colours()[0].red, lights->colours()[0].green, lights->colours()[0].blue), chosen)
      << "the keys follow as soon as the window is active again";
}

TEST_F(LightPanelTest, ALanguageSwitchRenamesTheModesAndMusicStyles) {
  const auto languages = read_language_list(language_config_path());
  // With a single language no switch would take place.
  ASSERT_GE(languages.size(), 2u);
  auto* modes = find<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  auto* styles = find<QComboBox>(QStringLiteral("light_combo_audiomodeSelect"));
  // Not the first entry, so a list that is refilled and falls back to position 0 is noticed.
  choose_mode(5);
  for (const LanguageEntry& language : languages) {
    SCOPED_TRACE(language.file.toStdString());
    rig.window->set_language(language.id);
    TextResource texts;
    ASSERT_TRUE(texts.load(language_file_path(language)));
    // The item's data keeps the text key through the switch; the expected name is looked up in a
    // separately loaded copy of the language file.
    EXPECT_EQ(modes->itemText(5), texts.text(modes->itemData(5).toString()));
    EXPECT_EQ(styles->itemText(3), texts.text(QStringLiteral("light_music_style_3")));
    EXPECT_EQ(modes->currentIndex(), 5) << "the chosen mode stays";
  }
}

}  // namespace
}  // namespace corvane
