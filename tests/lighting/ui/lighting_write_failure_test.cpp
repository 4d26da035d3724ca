// Lighting writes a device does not take, from the keyboard's and the pad's
// lighting tab, a same-mode copy and a game event: the user is asked whether
// to write again; "no" puts the page, the profile, the device object and the
// device back to the lighting the device had, "yes" writes it again.
#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "lighting/lit_device.h"
#include "profile/json_file.h"
#include "sim_fault_table.h"
#include "ui/device_page_ui.h"
#include "ui/lighting/light_control_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

class LightingWriteFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    locators[kKeyboardKind] = rig.plug(sim_keyboard_spec());
    locators[kMousePadKind] = rig.plug(sim_mouse_pad_spec());
    for (size_t kind : {kKeyboardKind, kMousePadKind}) {
      ASSERT_NE(device(kind), nullptr);
      ASSERT_NE(combo(kind), nullptr);
    }
  }
  LitDevice* device(size_t kind) const { return dynamic_cast<LitDevice*>(rig.entry(kind)->device.get()); }
  QComboBox* combo(size_t kind) const {
    CDevicePageUI* page = rig.window->page_of(rig.entry(kind));
    return page ? page->findChild<QComboBox*>(QStringLiteral("light_combo_modeSelect")) : nullptr;
  }
  void choose_mode(size_t kind, int position) {
    combo(kind)->setCurrentIndex(position);
    QApplication::processEvents();
  }
  // The settings memory; a keyboard's without its clock, which every write
  // (the undo's write back included) sets anew.
  std::vector<uint8_t> config(size_t kind) const {
    std::vector<uint8_t> memory = rig.sim.region(rig.sim.device_of(locators.at(kind)), SimRegion::config);
    return kind == kKeyboardKind ? test::without_keyboard_clock(std::move(memory)) : memory;
  }
  int saved_mode(size_t kind) const {
    return JsonFile::Read(device(kind)->profile().ProfilePath())["Device"][0]["LightInfo"]["SelectItem"].asInt();
  }
  // The device refuses its settings block once (its begin or the block itself).
  void refuse_next_write(size_t kind, int frame) {
    rig.sim.add_fault(locators.at(kind), SimFault{.kind = SimFault::Kind::status, .frame = frame});
  }
  // What the page, the device object and the profile file show.
  void expect_mode(size_t kind, int mode) {
    EXPECT_EQ(combo(kind)->currentIndex(), mode) << "the page";
    EXPECT_EQ(device(kind)->GetLightParams().mode, mode) << "the device object";
    EXPECT_EQ(saved_mode(kind), mode) << "the profile file";
  }

  const QString told = TextResource::instance().text(QStringLiteral("device_write_failed_text"));
  WindowRig rig;
  std::map<size_t, std::string> locators;
};

TEST_F(LightingWriteFailureTest, ATabChangeTheDeviceRefusesIsToldAndThePageShowsWhatTheDeviceKept) {
  struct Case {
    size_t kind;
    int kept, refused;  // mode positions
  };
  for (const Case& c : {Case{kKeyboardKind, 9, 1}, Case{kMousePadKind, 3, 2}}) {
    for (int frame : {1, 2}) {
      SCOPED_TRACE(std::string(kDeviceKinds[c.kind].name) + " refuses frame " + std::to_string(frame));
      {
        DialogAnswerer none(true);
        choose_mode(c.kind, c.kept);
        ASSERT_TRUE(none.texts.isEmpty()) << "a write that succeeds asks nothing";
      }
      const std::vector<uint8_t> kept = config(c.kind);
      refuse_next_write(c.kind, frame);
      {
        DialogAnswerer no(false);
        choose_mode(c.kind, c.refused);
        EXPECT_EQ(no.texts, QStringList{told});
      }
      expect_mode(c.kind, c.kept);
      EXPECT_EQ(config(c.kind), kept) << "the device kept its block";

      refuse_next_write(c.kind, frame);
      {
        DialogAnswerer yes(true);
        choose_mode(c.kind, c.refused);
        EXPECT_EQ(yes.texts, QStringList{told}) << "asked once; the second write succeeds";
      }
      expect_mode(c.kind, c.refused);
      EXPECT_NE(config(c.kind), kept) << "written again";
    }
  }
}

TEST_F(LightingWriteFailureTest, AGameEventTheKeyboardRefusesIsToldAndUndone) {
  ASSERT_EQ(rig.window->devices().selected(), rig.entry(kKeyboardKind));
  {
    DialogAnswerer none(true);
    choose_mode(kKeyboardKind, 9);
  }
  const std::vector<uint8_t> kept = config(kKeyboardKind);
  refuse_next_write(kKeyboardKind, 2);
  {
    DialogAnswerer no(false);
    EXPECT_EQ(rig.window->game_event(QStringLiteral("Game_Start"), 1, 5), QString());
    QApplication::processEvents();
    EXPECT_EQ(no.texts, QStringList{told});
  }
  expect_mode(kKeyboardKind, 9);
  EXPECT_EQ(config(kKeyboardKind), kept);
}

TEST_F(LightingWriteFailureTest, ASameModeCopyAPadRefusesIsToldOnThePadAndUndoneThere) {
  {
    DialogAnswerer none(true);
    choose_mode(kMousePadKind, 3);
    choose_mode(kKeyboardKind, 23);  // blink: the pad's blink is its mode 4
  }
  const std::vector<uint8_t> pad_kept = config(kMousePadKind);
  refuse_next_write(kMousePadKind, 2);
  std::optional<int> copied;
  {
    DialogAnswerer no(false);
    ASSERT_TRUE(rig.window->copy_lighting_to_all([&copied](int r) { copied = r; }));
    rig.loop.run_pending();
    QApplication::processEvents();
    EXPECT_EQ(no.texts, QStringList{told}) << "only the pad failed";
  }
  ASSERT_TRUE(copied.has_value());
  EXPECT_NE(*copied, 1) << "the copy's result says a device failed";
  expect_mode(kMousePadKind, 3);
  EXPECT_EQ(config(kMousePadKind), pad_kept);
  EXPECT_EQ(device(kMousePadKind)->command_link().same_mode(), 0u) << "the pad shows its own lighting";
  EXPECT_EQ(device(kKeyboardKind)->command_link().same_mode(), 1u) << "the keyboard took the copy";
  expect_mode(kKeyboardKind, 23);
}

}  // namespace
}  // namespace corvane
