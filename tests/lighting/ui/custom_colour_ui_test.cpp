// Mode 19 on the keyboard's lighting tab: the two fill buttons and a clicked
// key's colour, checked in the simulated keyboard's per-key colours and the
// selected group's colours in the profile.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "keyboard/keyboard_device.h"
#include "ui/device_page_ui.h"
#include "ui/lighting/light_control_ui.h"

namespace corvane {
namespace {

using testing::WindowRig;

// Each test acts through the page's own widgets or the keyboard's WriteKeyColours, then compares
// two results: the colour bytes the simulated keyboard holds and the colours stored for the
// selected group. SetUp picks mode 19 first and then a colour, because the fills and key writes
// that follow use that colour. The tests start with the off button, so both counts begin at zero
// and a single painted key shows up as exactly one.
constexpr int kCustomMode = 19;
// Three different non-zero channels, so swapped channels fail the comparison and a coloured LED
// always counts as lit too.
constexpr std::array<uint8_t, 3> kColour = {0x12, 0x34, 0x56};

class CustomColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    sim_id = rig.sim.device_of(rig.plug(sim_keyboard_spec()));
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
    keyboard = dynamic_cast<CTarnKeyboardDevice*>(rig.entry(kKeyboardKind)->device.get());
    ASSERT_NE(keyboard, nullptr);
    auto* panel = page->findChild<CLightControlUI*>();
    ASSERT_NE(panel, nullptr);
    page->findChild<QComboBox*>(QStringLiteral("light_combo_modeSelect"))->setCurrentIndex(kCustomMode);
    // Answers for the user, so it must be set before the click that asks for a colour.
    panel->set_colour_chooser([](const QColor&) { return std::optional<QColor>(QColor(kColour[0], kColour[1], kColour[2])); });
    page->findChild<QAbstractButton*>(QStringLiteral("deng_colordp_btn"))->click();
    QApplication::processEvents();
  }
  // ASSERT_NE returns from this helper only; after a missing button the calling test still runs
  // on.
  void click(const char* name) {
    auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // How many LEDs of the keyboard show the colour, and how many are lit at all.
  std::pair<int, int> leds() const {
    // Three bytes per LED; the bound skips an incomplete last one: 7 bytes give i = 0 and 3, and 6
    // fails as 8 < 7 is false.
    const std::vector<uint8_t> c = rig.sim.region(sim_id, SimRegion::colours);
    int coloured = 0, lit = 0;
    for (size_t i = 0; i + 2 < c.size(); i += 3) {
      coloured += c[i] == kColour[0] && c[i + 1] == kColour[1] && c[i + 2] == kColour[2];
      lit += c[i] != 0 || c[i + 1] != 0 || c[i + 2] != 0;
    }
    return {coloured, lit};
  }
  // Keys of the selected group stored in the profile in the colour.
  int stored_keys() {
    // Asked anew on each call, so the count follows the group selected at that moment.
    const int group = keyboard->GetLightParams().custom_group;
    int n = 0;
    for (const Rgba& c : keyboard->keyboard_profile().ReadCustomLightColours(group, keyboard->lighting().buffer_length()))
      n += c.red == kColour[0] && c.green == kColour[1] && c.blue == kColour[2];
    return n;
  }

  WindowRig rig;
  SimDeviceId sim_id = kNoSimDevice;
  CDevicePageUI* page = nullptr;
  CTarnKeyboardDevice* keyboard = nullptr;
};

TEST_F(CustomColourTest, FillButtonsAndAClickedKeyReachTheKeyboardAndTheSelectedGroup) {
  click("custom_off_color_btn");
  EXPECT_EQ(leds(), std::make_pair(0, 0)) << "every key off";
  EXPECT_EQ(stored_keys(), 0);

  EXPECT_EQ(keyboard->WriteKeyColours(5), 1) << "stored and sent";
  EXPECT_EQ(leds(), std::make_pair(1, 1)) << "one key in the colour";
  EXPECT_EQ(stored_keys(), 1);
  EXPECT_EQ(keyboard->WriteKeyColours(6), 1) << "a second key";
  EXPECT_EQ(leds(), std::make_pair(2, 2));

  click("custom_bright_color_btn");
  const auto [coloured, lit] = leds();
  EXPECT_GT(coloured, 50) << "every key in the colour";
  // Equal counts mean that no LED is lit in another colour.
  EXPECT_EQ(coloured, lit);
  EXPECT_EQ(static_cast<size_t>(stored_keys()), keyboard->lighting().buffer_length());
}

TEST_F(CustomColourTest, AKeyOutsideTheBufferOrOutsideMode19ChangesNothing) {
  click("custom_off_color_btn");
  const int length = static_cast<int>(keyboard->lighting().buffer_length());
  // Just before the first position, the first one past the end, and one far past it.
  for (int position : {-1, length, length + 40}) EXPECT_EQ(keyboard->WriteKeyColours(position), 0) << position;
  page->findChild<QComboBox*>(QStringLiteral("light_combo_modeSelect"))->setCurrentIndex(1);
  QApplication::processEvents();
  // Position 5 is accepted in mode 19, so the 0 here comes from the mode and not from the
  // position.
  EXPECT_EQ(keyboard->WriteKeyColours(5), 0) << "mode 1";
  EXPECT_EQ(stored_keys(), 0);
}

TEST_F(CustomColourTest, OnTheLightingTabAClickedKeyTakesTheColourAndOnTheKeyTabItIsChosen) {
  click("custom_off_color_btn");
  page->show_function(1);
  click("key_5");
  EXPECT_EQ(leds(), std::make_pair(1, 1)) << "the clicked key in the colour";
  EXPECT_EQ(stored_keys(), 1);

  page->show_function(2);
  click("key_6");
  // Still the one LED from key_5; painting key_6 as well would give 2 and 2.
  EXPECT_EQ(leds(), std::make_pair(1, 1)) << "on the key tab a click paints nothing";
  // Shows that the click did arrive and was taken as a selection.
  EXPECT_EQ(keyboard->selected_key(), 6);
}

}  // namespace
}  // namespace corvane
