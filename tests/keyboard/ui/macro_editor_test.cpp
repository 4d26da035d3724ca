// The macro tab of the keyboard page, offscreen on the demo keyboard: a
// recording of two keys, assigned to a key and saved, ends in the simulated
// keyboard's macro memory and key table.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "keyboard/assignment_tables.h"
#include "keyboard/keyboard_device.h"
#include "macro/macro_image.h"
#include "ui/device_page_ui.h"
#include "ui/keyboard/keyboard_page_ui.h"
#include "ui/macro/macro_control_ui.h"
#include "ui/macro/redio_macro_button_ui.h"

#include "keyboard/test_key_positions.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

// Records a macro through the editor, edits it, undoes the edit and assigns it to Esc, then looks
// for it in the simulated keyboard. Keys enter as window events with evdev codes, become macro
// events with USB HID usages in the editor's store, and reach the macro memory when the key tab
// applies the assignment. The order matters: a macro must be recorded before the key tab can offer
// it, and the recording must be stopped before that tab can be used again.
constexpr int kEvdevA = 30, kEvdevB = 48;

// Holds the rig and pointers into its widget tree, which SetUp finds and the window keeps
// ownership of. The test needs the editor besides the page, since the editor's store shows what
// was saved before the keyboard is written.
class MacroEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    locator = rig.plug(sim_keyboard_spec());
    device = rig.sim.device_of(locator);
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
    keyboard = page->findChild<CKeyboardPageUI*>();
    ASSERT_NE(keyboard, nullptr);
    editor = keyboard->macro_editor();
    ASSERT_NE(editor, nullptr) << "the keyboard page has its macro tab";
  }
  template <typename T = QWidget>
  T* find(const QString& name) {
    T* w = page->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void click(const QString& name) {
    if (auto* b = find<QAbstractButton>(name)) b->click();
    QApplication::processEvents();
  }
  // A key as the grab delivers it to the window while a recording runs.
  void key(int evdev, bool press, bool repeat = false) {
    // The key is given as unknown, so the scan code is what identifies it: evdev code plus 8, thus
    // 38 for A. The repeat flag marks the extra presses a held key produces.
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                static_cast<quint32>(evdev + 8), 0, 0, QString(), repeat);
    // Sent to the window and not to an edit, because that is where the recording receives its
    // keys.
    QApplication::sendEvent(rig.window.get(), &e);
  }

  WindowRig rig;
  std::string locator;
  SimDeviceId device = kNoSimDevice;
  CDevicePageUI* page = nullptr;
  CKeyboardPageUI* keyboard = nullptr;
  CMacroControlUI* editor = nullptr;
};

TEST_F(MacroEditorTest, RecordTwoKeysAssignTheMacroAndSave) {
  {
    // Stands ready while the add button is clicked, so that a question asked then is answered with
    // yes.
    DialogAnswerer yes(true);
    click(QStringLiteral("macro_btn_name_add"));
  }
  auto* names = find<QListWidget>(QStringLiteral("macro_name_list"));
  ASSERT_EQ(names->count(), 1);
  EXPECT_EQ(names->currentRow(), 0);
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("macro_edit_macroname"))->text(), QStringLiteral("macro_1"));

  // With the fixed time switched on, each event gets a delay of 40 however fast the test runs,
  // which makes the expected list exact.
  find<QAbstractButton>(QStringLiteral("macro_check_time"))->setChecked(true);
  find<QLineEdit>(QStringLiteral("macro_fixed_time_edit"))->setText(QStringLiteral("40"));
  click(QStringLiteral("macro_btn_starredio"));
  ASSERT_TRUE(editor->recording());
  EXPECT_FALSE(find(QStringLiteral("keys_panel"))->isEnabled()) << "the key tab waits for the recording";
  auto* stop = find<CRedioMacroButtonUI>(QStringLiteral("macro_btn_stopredio"));
  EXPECT_TRUE(stop->pulsing());
  std::vector<int> pulse;
  for (int tick = 0; tick < 20; ++tick) {
    // Steps the animation by hand without running the event loop, so no timer can add a step.
    // Opacity moves by 20 and turns at its limits: after 95 it stops at 80 rather than 75, and
    // after 240 at 255 rather than 260.
    stop->step();
    pulse.push_back(stop->opacity());
  }
  EXPECT_EQ(pulse, (std::vector<int>{235, 215, 195, 175, 155, 135, 115, 95, 80, 100, 120, 140, 160, 180, 200, 220,
                                     240, 255, 235, 215}));
  key(kEvdevA, true);
  key(kEvdevA, true, /*repeat=*/true);  // held: the keyboard repeats it
  key(kEvdevA, false);
  key(kEvdevB, true);
  key(kEvdevB, false);
  // Five key events were sent but four rows appear: the repeated press of the held A is left out.
  EXPECT_EQ(find<QListWidget>(QStringLiteral("macro_action_list"))->count(), 4) << "events show as they arrive";
  click(QStringLiteral("macro_btn_stopredio"));
  EXPECT_FALSE(editor->recording());
  // The panel has to be enabled again here, because a button inside a disabled panel ignores the
  // clicks that follow.
  EXPECT_TRUE(find(QStringLiteral("keys_panel"))->isEnabled());
  EXPECT_FALSE(stop->pulsing());

  // Usages 0x04 and 0x05 are A and B. Press and release are separate events, each with its own
  // delay.
  const std::vector<MacroEvent> recorded{{true, 0x04, macro_type::key, 40},
                                         {false, 0x04, macro_type::key, 40},
                                         {true, 0x05, macro_type::key, 40},
                                         {false, 0x05, macro_type::key, 40}};
  ASSERT_EQ(editor->store().ReadEvents(0), recorded) << "the stop saves the macro";

  // A delay typed into the last row's box is saved when the box is left.
  auto* rows = find<QListWidget>(QStringLiteral("macro_action_list"));
  auto* last_delay = rows->itemWidget(rows->item(3))->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
  ASSERT_NE(last_delay, nullptr);
  // setText does not report that editing has finished, so the signal is sent by hand. 70000 does
  // not fit in 16 bits and is stored as 65535.
  last_delay->setText(QStringLiteral("70000"));
  Q_EMIT last_delay->editingFinished();
  EXPECT_EQ(editor->store().ReadEvents(0)[3].delay, 65535);
  click(QStringLiteral("macro_btn_undo"));
  EXPECT_EQ(editor->store().ReadEvents(0), recorded) << "undo takes the last edit back";

  // Esc plays the macro once.
  click(QStringLiteral("key_%1").arg(kPositionEsc));
  auto* function = find<QComboBox>(QStringLiteral("keyset_function_combo"));
  const int macro_item = function->findData(kFunctionMacro);
  ASSERT_GE(macro_item, 0) << "the key tab offers macros";
  function->setCurrentIndex(macro_item);
  // Sent by hand because setCurrentIndex does not emit activated, the signal for a choice made by
  // the user.
  Q_EMIT function->activated(macro_item);
  auto* macros = find<QComboBox>(QStringLiteral("keyset_macro_combo"));
  ASSERT_EQ(macros->count(), 1) << "the new macro is in the key tab's choice";
  macros->setCurrentIndex(0);
  find<QComboBox>(QStringLiteral("keyset_macro_over_combo"))->setCurrentIndex(2);
  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));

  // The expected bytes come from the program's own image builder, so this checks that the image
  // arrives whole in macro memory, not how it is laid out.
  const std::vector<uint8_t> image = build_macro_image(MacroBlocks{recorded});
  const std::vector<uint8_t> memory = rig.sim.region(device, SimRegion::macro);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + static_cast<long>(image.size())), image);
  const std::vector<uint8_t> table = rig.sim.region(device, SimRegion::key_table);
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 3), (std::vector<uint8_t>{0x70, 0x00, 0x02}))
      << "Esc, the keyboard's first key, plays slot 0 once";
  click(QStringLiteral("macro_btn_save"));
  // The space before 38 keeps a longer number such as 138 from passing as a match.
  EXPECT_TRUE(find<QLabel>(QStringLiteral("macro_capacity_label"))->text().endsWith(QStringLiteral(" 38 / 4096")))
      << find<QLabel>(QStringLiteral("macro_capacity_label"))->text().toStdString();
}

}  // namespace
}  // namespace corvane
