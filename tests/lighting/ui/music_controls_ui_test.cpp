// The music controls of the keyboard's lighting tab (mode 21), clicked by
// control name on the simulated keyboard: what the profile file's
// "AudioLightInfo" and the running effect hold afterwards, and that the
// keyboard's settings block is left alone.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "lighting/effect_engine.h"
#include "lighting/lit_device.h"
#include "profile/json_file.h"
#include "ui/device_page_ui.h"
#include "ui/lighting/light_control_ui.h"
#include "ui/lighting/music_controls_ui.h"

namespace corvane {
namespace {

using testing::WindowRig;

// Clicks and types into the music colour controls, then compares places that could hold the
// result: the profile file on disk, the effect engine's record and the simulated keyboard's config
// region. SetUp plugs in a keyboard and finds its page and lighting panel, and the helpers look
// widgets up by name under that page. The table test resets the profile, reloads the panel,
// chooses the music mode, runs one action and compares. The other tests cover which controls show,
// which are enabled, and how stored records are displayed.
constexpr int kMusicMode = 21;

// The members are public because the lambdas in the case table are not members of the fixture and
// reach the helpers through a reference to it.
class MusicControlsTest : public ::testing::Test {
 public:
  // A failed ASSERT here keeps the test body from running, so the tests can use page and panel
  // without checking them for null.
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    keyboard = rig.sim.device_of(rig.plug(sim_keyboard_spec()));
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
    panel = page->findChild<CLightControlUI*>();
    ASSERT_NE(panel, nullptr);
  }
  template <typename T = QWidget>
  T* find(const char* name) {
    // Searches the whole tree below the page. EXPECT is used because ASSERT needs a void function;
    // a wrong name is reported and null is returned, so callers must pass a name that exists with
    // type T.
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The mode number doubles as the row index of the combo box. Pending events are run before
  // returning, so queued updates are done when the caller looks.
  void choose_mode(int mode) {
    find<QComboBox>("light_combo_modeSelect")->setCurrentIndex(mode);
    QApplication::processEvents();
  }
  // Typing through key events passes the field's own input handling, which setText would skip. The
  // field is cleared first so the text replaces the old value, and Return commits it; an empty
  // text sends just the Return.
  void confirm(const char* edit_name, const QString& text) {
    auto* edit = find<QLineEdit>(edit_name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  void click(const char* name) { find<QAbstractButton>(name)->click(); }
  std::vector<uint8_t> block() const { return rig.sim.region(keyboard, SimRegion::config); }
  // The profile file's music block as the 9 record bytes.
  std::vector<int> saved() const {
    // The file is read again on each call, so changes that were not saved do not show up here.
    const Json::Value a = JsonFile::Read(panel->device().profile().ProfilePath())["Device"][0]["AudioLightInfo"];
    std::vector<int> v;
    // The order is that of MusicCase::expected, so index 0 is the style and index 7 the wheel
    // flag. A missing key gives -1, which differs from a stored 0.
    for (const char* k : {"AudioMode", "BkColorR", "BkColorG", "BkColorB", "FgColorR", "FgColorG", "FgColorB",
                          "7ColorFlags", "ColorTypeFlags"})
      v.push_back(a.isMember(k) ? a[k].asInt() : -1);
    return v;
  }
  AudioLightInfoRecord running() {
    return panel->device().lighting().with_engine([](lighting::EffectEngine& e) { return e.audio_record(); });
  }

  WindowRig rig;
  SimDeviceId keyboard = kNoSimDevice;
  CDevicePageUI* page = nullptr;
  CLightControlUI* panel = nullptr;
};

TEST_F(MusicControlsTest, TheMusicControlsShowOnlyInTheMusicModeInPlaceOfTheEffectColours) {
  // Mode 2 comes after the music mode so that leaving it is checked as well as entering it.
  for (int mode : {1, 19, kMusicMode, 2}) {
    choose_mode(mode);
    const bool music = mode == kMusicMode;
    // isHidden reports the widget's own state, whereas isVisible would also be false when a parent
    // is not shown.
    EXPECT_EQ(!find("light_combo_AudiomodeSelectLayout")->isHidden(), music) << "mode " << mode;
    EXPECT_EQ(!find("light_color_layout")->isHidden(), !music) << "mode " << mode;
  }
}

// Each row: what the user does after choosing the music mode (the panel
// opens editing the foreground), and the record bytes saved and running
// afterwards: style, background RGB, foreground RGB, wheel, edited colour.
struct MusicCase {
  const char* what;
  std::function<void(MusicControlsTest&)> act;
  // Nine numbers in the order of saved(); the last is 1 when the foreground is being edited and 0
  // for the background.
  std::vector<int> expected;
};

TEST_F(MusicControlsTest, EachControlChangesTheMusicRecordInTheProfileAndTheRunningEffectButNotTheBlock) {
  const std::vector<MusicCase> cases = {
      {"style", [](MusicControlsTest& t) { t.find<QComboBox>("light_combo_audiomodeSelect")->setCurrentIndex(4); },
       {4, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"swatch into the foreground",
       [](MusicControlsTest& t) { t.click("audiocolor_option_1"); },
       {0, 0, 0, 0, 0xFF, 0x80, 0x00, 0, 1}},
      {"wheel on, then a swatch turns it off",
       [](MusicControlsTest& t) {
         t.click("deng_7audiocolor_check");
         // Checked midway, so the final 0 is known to come from the swatch and not from a wheel
         // that was never on.
         EXPECT_EQ(t.saved()[7], 1);
         t.click("audiocolor_option_5");
       },
       {0, 0, 0, 0, 0, 0, 0xFF, 0, 1}},
      {"wheel on stays with a background colour",
       [](MusicControlsTest& t) {
         t.click("deng_7audiocolor_check");
         t.click("audio_BkColor_check");
         EXPECT_FALSE(t.find("deng_7audiocolor_check")->isEnabled()) << "the wheel is the foreground's";
         // With the background chosen the swatch lands in bytes 1 to 3 (0, 0xFF, 0), and the wheel
         // flag stays 1.
         t.click("audiocolor_option_3");
       },
       {0, 0, 0xFF, 0, 0, 0, 0, 1, 0}},
      {"background edits clamp; empty is 0",
       [](MusicControlsTest& t) {
         t.click("audio_BkColor_check");
         t.confirm("deng_audioedit_R", QStringLiteral("999"));
         t.confirm("deng_audioedit_G", QStringLiteral("17"));
         // Green holds 17 by now, so the expected 0 shows that an empty field is stored as 0
         // instead of leaving the old value.
         t.confirm("deng_audioedit_G", QStringLiteral(""));
         t.confirm("deng_audioedit_B", QStringLiteral("40"));
       },
       {0, 255, 0, 40, 0, 0, 0, 0, 0}},
      {"foreground edits turn the wheel off; text is refused",
       [](MusicControlsTest& t) {
         t.click("deng_7audiocolor_check");
         t.confirm("deng_audioedit_G", QStringLiteral("200"));
         t.confirm("deng_audioedit_B", QStringLiteral("blue"));
         EXPECT_EQ(t.find<QLineEdit>("deng_audioedit_B")->text(), QStringLiteral("0"));
       },
       {0, 0, 0, 0, 0, 200, 0, 0, 1}},
      {"chosen colour",
       [](MusicControlsTest& t) {
         // The replacement chooser answers at once with a fixed colour, so no dialog waits for
         // input.
         t.panel->set_colour_chooser([](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
         t.click("deng_audiocolordp_btn");
       },
       {0, 0, 0, 0, 1, 2, 3, 0, 1}},
  };
  for (const MusicCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a clean music record.
    panel->device().profile().WriteAudioLightInfo(AudioLightInfoRecord{.color_type = 1});
    // saved() reads the file, so the reset record has to reach the disk as well as the profile in
    // memory.
    panel->device().SaveProfile();
    // Reloads the controls from the reset record; otherwise they would still show what the
    // previous case left, such as a checked wheel.
    panel->refresh_from_device();
    choose_mode(kMusicMode);
    // Taken after the mode is chosen, so whatever that choice writes to the block is not counted
    // against the action.
    const std::vector<uint8_t> before = block();
    c.act(*this);
    EXPECT_EQ(saved(), c.expected);
    const AudioLightInfoRecord r = running();
    // Compares eight values: the edited colour, last in the row, is left out, hence the end() - 1
    // below.
    EXPECT_EQ((std::vector<int>{r.audio_mode, r.bk_red, r.bk_green, r.bk_blue, r.fg_red, r.fg_green, r.fg_blue,
                                r.seven_color}),
              std::vector<int>(c.expected.begin(), c.expected.end() - 1))
        << "the running effect has the new record";
    EXPECT_EQ(block(), before) << "the music record is not in the settings block";
  }
}

TEST_F(MusicControlsTest, StyleThreeDisablesTheColoursAndAReloadShowsTheSavedRecord) {
  choose_mode(kMusicMode);
  auto* style = find<QComboBox>("light_combo_audiomodeSelect");
  ASSERT_EQ(style->count(), 7);
  // Going 2, 3, 6 shows the colours being disabled and enabled again, and leaves them usable for
  // the clicks that follow.
  for (int s : {2, 3, 6}) {
    style->setCurrentIndex(s);
    EXPECT_EQ(find("light_audiocolor_layout")->isEnabled(), s != 3) << "style " << s;
    EXPECT_EQ(find("audiocolorpallet_layout")->isEnabled(), s != 3) << "style " << s;
  }
  click("audio_FgColor_check");
  click("audiocolor_option_2");
  style->setCurrentIndex(5);
  panel->refresh_from_device();
  EXPECT_EQ(style->currentIndex(), 5);
  EXPECT_EQ(find<QLineEdit>("deng_audioedit_G")->text(), QStringLiteral("255"));
  EXPECT_TRUE(find<QAbstractButton>("audio_FgColor_check")->isChecked());
}

TEST_F(MusicControlsTest, AStoredStyleOutsideTheListShowsNoneAndIsKeptUntilAChoice) {
  // The list has seven styles, 0 to 6, so 9 matches no row; the combo box then has no current
  // item, which Qt reports as -1.
  panel->device().profile().WriteAudioLightInfo(AudioLightInfoRecord{.audio_mode = 9, .color_type = 1});
  panel->refresh_from_device();
  choose_mode(kMusicMode);
  EXPECT_EQ(find<QComboBox>("light_combo_audiomodeSelect")->currentIndex(), -1);
  find<QComboBox>("light_combo_audiomodeSelect")->setCurrentIndex(1);
  EXPECT_EQ(saved()[0], 1);
}

}  // namespace
}  // namespace corvane
