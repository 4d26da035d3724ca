// The keyboard page on the demo keyboard, clicked by control name: what the
// simulated keyboard's memory and the profile file hold afterwards.
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "keyboard/assignment_tables.h"
#include "keyboard/key_code_table.h"
#include "keyboard/key_panel.h"
#include "keyboard/key_positions.h"
#include "keyboard/keyboard_device.h"
#include "profile/json_file.h"
#include "ui/device_page_ui.h"
#include "app/window_size.h"
#include "ui/keyboard/key_cap_label.h"
#include "ui/keyboard/key_grid_ui.h"
#include "ui/keyboard/key_set_control_ui.h"
#include "ui/keyboard/keyboard_page_ui.h"
#include "ui/text_resource.h"

#include "keyboard/test_key_positions.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

// Plugs a simulated keyboard into a window rig, then works the page's widgets the way a user would
// and compares four views of the result: the widgets, the device object, the simulated memory and
// the profile on disk. A key assignment moves in two steps, which the tests keep apart: the
// panel's save button puts it in the device object's key list, and the apply button sends it to
// the key table and the profile. System settings such as the debounce value have no apply step and
// are written once confirmed. SetUp must succeed before a helper is used, because the helpers
// search below the page it finds.
constexpr int kPositionSpace = 108;

// Each test gets a fresh fixture, so window, simulated keyboard and selected key start over. The
// helpers fall into two groups: find, click, choose, confirm and type_key act on widgets, while
// config, device_key and profile_block read back what arrived outside the user interface.
class KeyboardPageTest : public ::testing::Test {
 protected:
  // The steps depend on one another: the locator from plug leads to the simulated device, and the
  // entry leads to the page that holds the keyboard widget. A failed ASSERT here ends SetUp, and
  // GoogleTest then skips the test body, so tests may use page and keyboard without checking them.
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    locator = rig.plug(sim_keyboard_spec());
    device = rig.sim.device_of(locator);
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
    keyboard = page->findChild<CKeyboardPageUI*>();
    ASSERT_NE(keyboard, nullptr) << "the keyboard page has its tabs";
    // A fixed clock makes the time bytes of the settings block predictable. Without it the
    // timestamp comparison in the system tab test could not name exact bytes, and two reads of the
    // block could differ by the time alone.
    keyboard->device().set_clock([] { return LocalTime{2009, 12, 31, 23, 59, 58, 4}; });
  }

  // Searches the whole tree below the page by object name and type. A miss is recorded as a
  // failure but does not stop the test, and null is returned. The default type QWidget serves
  // callers that need just a property or the visibility of a control.
  template <typename T = QWidget>
  T* find(const QString& name) {
    T* w = page->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void click(const QString& name) {
    // click() works on a button that is not on screen, but a disabled button ignores it. The event
    // loop runs afterwards so that queued work is done before the caller checks results.
    if (auto* b = find<QAbstractButton>(name)) b->click();
    QApplication::processEvents();
  }
  // Picks an item by its user data, such as a function id, so the test does not depend on the
  // order of the list. The ASSERT leaves just this helper when the item is absent; the calling
  // test goes on with a recorded failure.
  void choose(const QString& combo_name, int user_data) {
    auto* combo = find<QComboBox>(combo_name);
    const int index = combo->findData(user_data);
    ASSERT_GE(index, 0) << combo_name.toStdString() << " has no item " << user_data;
    combo->setCurrentIndex(index);
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make this count as a user's choice.
    Q_EMIT combo->activated(index);
  }
  // Clears the old text first, because typed characters would otherwise be added to it. Return
  // then makes the line edit report that editing is finished, which is the moment the tests expect
  // the value to be stored.
  void confirm(const QString& edit_name, const QString& text) {
    auto* edit = find<QLineEdit>(edit_name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // A key pressed on the physical keyboard, by its evdev code.
  void type_key(QWidget* target, int evdev, Qt::Key key) {
    // X11 key codes are evdev codes plus 8, and Qt carries them as the native scan code: left
    // Shift, evdev 42, is sent as 50. The event has no text, so a line edit has no character to
    // insert by itself.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, static_cast<quint32>(evdev + 8), 0, 0);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, static_cast<quint32>(evdev + 8), 0, 0);
    QApplication::sendEvent(target, &release);
  }
  // Returns a copy of the settings block at the start of the config region. Later writes do not
  // change a copy already taken, which lets a test compare the block before and after an action.
  std::vector<uint8_t> config() const {
    const std::vector<uint8_t> memory = rig.sim.region(device, SimRegion::config);
    return {memory.begin(), memory.begin() + kKeyboardSettingsBlockSize};
  }
  // The 3 bytes of the device key that holds a position's factory code.
  std::vector<uint8_t> device_key(int position) const {
    // The key table is ordered by the device's own keys, not by grid position. The position's
    // factory code is therefore looked up in the factory list, and its index k gives the offset:
    // key 0 has bytes 0 to 2, key 1 has bytes 3 to 5.
    const KeyCode wanted = kKeyboardDefaults[static_cast<size_t>(position)];
    const auto& factory = sim_keyboard_spec().factory_keys;
    const std::vector<uint8_t> table = rig.sim.region(device, SimRegion::key_table);
    for (size_t k = 0; k < factory.size(); ++k)
      if (KeyCode{factory[k].kind, factory[k].byte1, factory[k].byte2} == wanted)
        return {table.begin() + static_cast<long>(3 * k), table.begin() + static_cast<long>(3 * k + 3)};
    // An empty result means that no device key has this factory code; compared with three expected
    // bytes it fails the test.
    return {};
  }
  // Reads the file again at each call, so a check sees what has reached the disk and not a value
  // held by the page.
  Json::Value profile_block() { return JsonFile::Read(keyboard->device().profile().ProfilePath())["Device"][0]; }

  // Declared first and therefore destroyed last, after the members that refer to what it holds.
  WindowRig rig;
  std::string locator;
  SimDeviceId device = kNoSimDevice;
  // Both pointers are set in SetUp and lead into the widget tree of the rig's window. The fixture
  // does not own them and must not delete them.
  CDevicePageUI* page = nullptr;
  CKeyboardPageUI* keyboard = nullptr;
};

TEST_F(KeyboardPageTest, SystemTabReachesTheKeyboardAndTheProfile) {
  click(QStringLiteral("system_Op_tab"));
  // The starting option must differ from the one clicked below; otherwise the click could change
  // nothing and the checks on the block would prove little.
  EXPECT_TRUE(find(QStringLiteral("polling_rate_option_3"))->property("checked").toBool())
      << "the shipped profile's polling rate";

  click(QStringLiteral("polling_rate_option_1"));
  click(QStringLiteral("winlockflag_option"));
  click(QStringLiteral("6flag_option"));
  confirm(QStringLiteral("key_shake_edit"), QStringLiteral("250"));
  std::vector<uint8_t> block = config();
  EXPECT_EQ(block[22], 1);
  EXPECT_EQ(block[21], 1);
  EXPECT_EQ(block[20], 1);
  EXPECT_EQ(block[19], 0);
  EXPECT_EQ(block[45], 250);
  // The clock set in SetUp, mostly in binary-coded decimal and smallest unit first: second 58 is
  // 0x58, minute 59 is 0x59, hour 23 is 0x23, then weekday 4, day 0x31, month 0x12 and the year's
  // last two digits, 0x09.
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 35, block.begin() + 42),
            (std::vector<uint8_t>{0x58, 0x59, 0x23, 4, 0x31, 0x12, 0x09}));
  // The label shows three times the stored value plus three: 250 gives 3 × 250 + 3 = 753 ms.
  EXPECT_EQ(find<QLabel>(QStringLiteral("key_shake_text"))->text(), QStringLiteral("753 ms"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("key_shake_edit"))->text(), QStringLiteral("250"));

  // Repeat settings stay in the program.
  const std::vector<uint8_t> before = config();
  // Option 2 stands for the 750 ms the label shows, yet the profile stores the option's number.
  // The rate likewise goes into the profile as the slider's 25.
  click(QStringLiteral("repeat_delay_check_2"));
  find<QSlider>(QStringLiteral("repeat_rate_slider"))->setValue(25);
  QApplication::processEvents();
  EXPECT_EQ(config(), before) << "the keyboard is not written";
  EXPECT_TRUE(find<QLabel>(QStringLiteral("repeat_delay_time_label1"))->text().endsWith(QStringLiteral("750ms")));

  // What a user may type into the debounce box.
  confirm(QStringLiteral("key_shake_edit"), QStringLiteral("-7"));
  EXPECT_EQ(config()[45], 0);
  confirm(QStringLiteral("key_shake_edit"), QStringLiteral("9999"));
  EXPECT_EQ(config()[45], 255);
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("key_shake_edit"))->text(), QStringLiteral("255"));

  // Read at the end, after several writes, so KeyShake is the last clamped value, 255, and not the
  // 250 confirmed first.
  const Json::Value stages = profile_block()["SystemStages"];
  EXPECT_EQ(stages["PollingRate"].asInt(), 1);
  EXPECT_EQ(stages["WinFlag"].asInt(), 1);
  EXPECT_EQ(stages["Key6Flag"].asInt(), 1);
  EXPECT_EQ(stages["KeyShake"].asInt(), 255);
  EXPECT_EQ(stages["RepeatDelay"].asInt(), 2);
  EXPECT_EQ(stages["Repeat"].asInt(), 25);
}

TEST_F(KeyboardPageTest, KeyTabAssignsATypedKeyWithAModifier) {
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionA));
  EXPECT_EQ(keyboard->device().selected_key(), kPositionA);
  auto* function = find<QComboBox>(QStringLiteral("keyset_function_combo"));
  // The item's data is compared, not its row, so the list may be reordered without breaking the
  // test.
  EXPECT_EQ(function->currentData().toInt(), kFunctionDefault) << "a key with its default shows function 0";
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("key_butt_prosave"))->isEnabled());

  choose(QStringLiteral("keyset_function_combo"), kFunctionKeyboardKey);
  auto* edit = find<QLineEdit>(QStringLiteral("keyset_keyboard_text_edit"));
  // Focus events are sent directly, so the edit gets them whether or not the test window is the
  // active one. The pair encloses the typing as a visit to the box would.
  QFocusEvent focus_in(QEvent::FocusIn);
  QApplication::sendEvent(edit, &focus_in);
  // A modifier does not become the assigned key here. It ticks its option, and the next ordinary
  // key fills the edit, so the two presses together describe Shift + B.
  type_key(edit, 42, Qt::Key_Shift);  // left Shift: the Shift option
  type_key(edit, 48, Qt::Key_B);      // B: the key's name, not a typed "b"
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_ComBox_check_2"))->isChecked());
  EXPECT_EQ(edit->text(), tr_key(QStringLiteral("keyboard_key_B")));
  QFocusEvent focus_out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &focus_out);

  click(QStringLiteral("key_butt_keysave"));
  // The code is kind 0x20 for a keyboard key, modifier bits 0x02 for left Shift and the USB HID
  // usage 0x05 for B. The factory code of A, checked below, has no modifier and usage 0x04.
  EXPECT_EQ(keyboard->device().key_list()[kPositionA].current, (AssignmentCode{0x20, 0x02, 0x05}));
  EXPECT_TRUE(find(QStringLiteral("key_%1").arg(kPositionA))->property("changed").toBool());
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_%1").arg(kPositionA))->toolTip().contains(
      tr_key(QStringLiteral("keyboard_key_B"))));
  EXPECT_EQ(device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x00, 0x04})) << "saved, not yet applied";
  ASSERT_TRUE(find<QAbstractButton>(QStringLiteral("key_butt_prosave"))->isEnabled());

  click(QStringLiteral("key_butt_prosave"));
  EXPECT_EQ(device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x02, 0x05}));
  // The profile packs the three code bytes into one integer, first byte highest: 0x20 << 16 | 0x02
  // << 8 | 0x05 is 0x200205.
  EXPECT_EQ(profile_block()["KeyList"][kPositionA]["Assignment"].asInt(), 0x200205);
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("key_butt_prosave"))->isEnabled());
}

TEST_F(KeyboardPageTest, SaveAndApplySayWhatTheyDidAndApplyIsLitOnlyWhileSavedKeysWait) {
  // The panel and the apply button are fetched once and kept, since the same widgets are checked
  // after each step.
  auto* panel = keyboard->key_panel();
  auto* apply = find<QAbstractButton>(QStringLiteral("key_butt_prosave"));
  // Fetches the expected message from the text resource, so the checks hold in whatever language
  // the window starts with.
  const auto text = [](const char* key) { return TextResource::instance().text(QString::fromLatin1(key)); };
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionA));
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_TRUE(panel->status_text().isEmpty());

  // The system function chooses no system key by itself: saving it changes nothing.
  choose(QStringLiteral("keyset_function_combo"), kFunctionSystem);
  // Index -1 means no selection. If the combo fell back to its first row, saving without a choice
  // would assign that system key to the user's key.
  EXPECT_EQ(find<QComboBox>(QStringLiteral("keyset_system_combo"))->currentIndex(), -1) << "not \"Power off\"";
  click(QStringLiteral("key_butt_keysave"));
  // A save without a chosen system key leaves the current code equal to the fallback, so no saved
  // change is waiting and apply must stay disabled.
  EXPECT_EQ(keyboard->device().key_list()[kPositionA].current, keyboard->device().key_list()[kPositionA].fallback);
  EXPECT_EQ(panel->status_text(), text("keyset_unchanged_status"));
  EXPECT_FALSE(apply->isEnabled()) << "nothing to apply";
  // The default button changes what the panel shows; a save would be needed before there is
  // something to apply.
  click(QStringLiteral("key_butt_keydefalut"));
  EXPECT_FALSE(apply->isEnabled()) << "the default shown is not saved yet";

  choose(QStringLiteral("keyset_function_combo"), kFunctionSystem);
  // The index is set without sending activated; the save that follows picks up the chosen row all
  // the same.
  find<QComboBox>(QStringLiteral("keyset_system_combo"))->setCurrentIndex(1);  // sleep
  click(QStringLiteral("key_butt_keysave"));
  EXPECT_EQ(panel->status_text(), text("keyset_saved_status"));
  EXPECT_TRUE(apply->isEnabled());

  click(QStringLiteral("key_butt_prosave"));
  EXPECT_EQ(device_key(kPositionA), (std::vector<uint8_t>{0x40, 0x02, 0x00}));
  EXPECT_EQ(panel->status_text(), text("keyset_applied_status"));
  EXPECT_FALSE(apply->isEnabled());

  // Another key shows no system key chosen, whatever the last one had.
  click(QStringLiteral("key_%1").arg(kPositionEsc));
  // The key before this one was saved with sleep, so a selection carried over from it would show
  // up here as index 1.
  choose(QStringLiteral("keyset_function_combo"), kFunctionSystem);
  EXPECT_EQ(find<QComboBox>(QStringLiteral("keyset_system_combo"))->currentIndex(), -1);
}

TEST_F(KeyboardPageTest, KeyPickerAssignsKeysTheDesktopKeepsForItself) {
  // These are numbers in the picker's object names, keyboard_key_13 and keyboard_key_106.
  constexpr int kPickerPrintScreen = 13;
  constexpr int kPickerLeftSuper = 106;
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionA));
  choose(QStringLiteral("keyset_function_combo"), kFunctionKeyboardKey);
  for (int p = 0; p < static_cast<int>(kPickerKeys); ++p) {
    auto* b = find<QAbstractButton>(QStringLiteral("keyboard_key_%1").arg(p));
    ASSERT_NE(b, nullptr);
    // isHidden reports whether the button itself was hidden, whatever its parents do. isVisible
    // would be false for the whole picker until it is opened.
    EXPECT_EQ(!b->isHidden(), picker_key_pickable(static_cast<size_t>(p))) << p;
  }

  // The picker can count as visible only when its window is shown, so the window comes up before
  // the visibility checks.
  rig.window->bring_to_front();
  click(QStringLiteral("keyset_key_picker_btn"));
  QWidget* picker = find(QStringLiteral("keyset_key_picker"));
  EXPECT_TRUE(picker->isVisible()) << "the button opens the picker";
  click(QStringLiteral("keyboard_key_%1").arg(kPickerLeftSuper));
  EXPECT_FALSE(picker->isVisible()) << "a chosen key closes it";
  // The picker is closed by now, but click() still works on its buttons. This second pick adds to
  // the first: Super stays ticked as a modifier while Print Screen becomes the key.
  click(QStringLiteral("keyboard_key_%1").arg(kPickerPrintScreen));
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_ComBox_check_4"))->isChecked());
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("keyset_keyboard_text_edit"))->text(),
            tr_key(QStringLiteral("keyboard_key_Print Scr")));
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("keyboard_key_%1").arg(kPickerPrintScreen))->isChecked());
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("keyboard_key_%1").arg(kPickerLeftSuper))->isChecked())
      << "one picked key at a time";
  ASSERT_TRUE(find<QAbstractButton>(QStringLiteral("key_butt_keysave"))->isEnabled());

  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));
  // Modifier bits 0x08 are left Super and 0x46 is the USB HID usage of Print Screen, so the two
  // picks end in a single code.
  EXPECT_EQ(device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x08, 0x46})) << "Super + Print on the keyboard";

  click(QStringLiteral("key_%1").arg(kPositionEsc));
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("keyboard_key_%1").arg(kPickerPrintScreen))->isChecked())
      << "selecting a key clears the picker";
}

// The first ancestor up to the window that cuts some of the widget off, as
// "name WxH"; empty when none does.
std::string cut_by(const QWidget* w) {
  // Maps the widget's rectangle into the coordinates of one ancestor after another. Checking the
  // direct parent alone would miss a widget that fits there while a container further up clips it.
  for (const QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (!up->rect().contains(QRect(w->mapTo(up, QPoint(0, 0)), w->size())))
      return up->objectName().toStdString() + " " + std::to_string(up->width()) + "x" + std::to_string(up->height());
    // Tested after the rectangle check, so the window itself is still checked before the walk
    // ends.
    if (up->isWindow()) break;
  }
  return {};
}

TEST_F(KeyboardPageTest, EveryKeyShowsItsWholeNameInEveryLanguageAtTheWindowsSize) {
  rig.window->bring_to_front();
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionA));
  // The keyboard-key function is chosen before the measuring because it is the one the picker
  // belongs to.
  choose(QStringLiteral("keyset_function_combo"), kFunctionKeyboardKey);
  // U+2026 is the single character that shortened text ends in, so finding it on a key means that
  // its name was cut.
  const QChar ellipsis(0x2026);
  for (int id = 0; id < static_cast<int>(rig.window->languages().size()); ++id) {
    rig.window->set_language(id);
    // Layout work caused by the new texts is queued; sizes read before it has run could belong to
    // the previous language.
    QApplication::processEvents();
    for (const char* prefix : {"key_%1", "keyboard_key_%1"}) {
      for (int p = 0; p < static_cast<int>(kPickerKeys); ++p) {
        auto* b = find<QAbstractButton>(QString::fromLatin1(prefix).arg(p));
        ASSERT_NE(b, nullptr);
        // Both numberings have gaps where no key is drawn, and hidden buttons have no caption or
        // size worth checking.
        if (b->isHidden()) continue;
        const std::string where = QString::fromLatin1(prefix).arg(p).toStdString() + " in language " +
                                  std::to_string(id) + ": \"" + b->text().toStdString() + "\"";
        EXPECT_FALSE(b->text().trimmed().isEmpty()) << where;
        EXPECT_FALSE(b->text().contains(ellipsis)) << where;
        EXPECT_TRUE(key_cap_fits(b->text(), b->font(), b->size()))
            << where << " in " << b->font().family().toStdString() << " " << QFontInfo(b->font()).pixelSize()
            << " px on " << b->width() << "x" << b->height();
        // The clipping check applies to the keys of the grid; the picker is not opened in this
        // test. The string_view compares the characters, where comparing the two pointers would
        // not be reliable.
        if (std::string_view(prefix) == "key_%1") {
          EXPECT_EQ(cut_by(b), "") << where;
        }
      }
    }
  }
}

TEST_F(KeyboardPageTest, TheSelectedKeysLabelFollowsTheLanguage) {
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionEsc));
  auto* label = find<QLabel>(QStringLiteral("keyset_selected_key_label"));
  for (int id = 0; id < static_cast<int>(rig.window->languages().size()); ++id) {
    rig.window->set_language(id);
    // The expected text is looked up after the language has changed, so a label still holding the
    // previous language's words fails wherever the translations differ.
    EXPECT_EQ(label->text(), tr_key(QStringLiteral("keyset_selected_key")) + QLatin1Char(' ') +
                                 tr_key(QStringLiteral("keyboard_key_Esc")))
        << "language " << id;
  }
}

TEST_F(KeyboardPageTest, KeyTabTakesMovesAndMediaAndClampsWhatIsTyped) {
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionEsc));
  choose(QStringLiteral("keyset_function_combo"), kFunctionMouseMove);
  // Esc is saved here but not applied until A has been saved too, so the single apply further down
  // must carry both keys.
  find<QComboBox>(QStringLiteral("keyset_mouseswing_combo"))->setCurrentIndex(1);
  find<QLineEdit>(QStringLiteral("keyset_mouseswing_delay_edit"))->setText(QStringLiteral("3"));
  // 99 is above the limit for the speed, and the save stores 15 instead; the delay 3 and the count
  // 20 are kept.
  find<QLineEdit>(QStringLiteral("keyset_mouseswing_speed_edit"))->setText(QStringLiteral("99"));
  find<QLineEdit>(QStringLiteral("keyset_mouseswing_num_edit"))->setText(QStringLiteral("20"));
  click(QStringLiteral("key_butt_keysave"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("keyset_mouseswing_speed_edit"))->text(), QStringLiteral("15"))
      << "the edit shows what was stored";

  click(QStringLiteral("key_%1").arg(kPositionA));
  choose(QStringLiteral("keyset_function_combo"), kFunctionMedia);
  find<QComboBox>(QStringLiteral("keyset_media_combo"))->setCurrentIndex(7);  // mute
  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));
  // The second byte, 0x3F, has the delay 3 in its upper four bits and the clamped speed 15 in the
  // lower four. In the third, 0x94, the lower seven bits are 0x14, the count 20.
  EXPECT_EQ(device_key(kPositionEsc), (std::vector<uint8_t>{0x11, 0x3F, 0x94}));
  // 0xE2 is the USB HID consumer usage for mute.
  EXPECT_EQ(device_key(kPositionA), (std::vector<uint8_t>{0x30, 0xE2, 0x00}));

  // Back on Esc, the panel shows the stored move.
  click(QStringLiteral("key_%1").arg(kPositionEsc));
  EXPECT_EQ(find<QComboBox>(QStringLiteral("keyset_function_combo"))->currentData().toInt(), kFunctionMouseMove);
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("keyset_mouseswing_num_edit"))->text(), QStringLiteral("20"));

  // Default shows function 0; cancel brings the stored function back.
  click(QStringLiteral("key_butt_keydefalut"));
  EXPECT_EQ(find<QComboBox>(QStringLiteral("keyset_function_combo"))->currentData().toInt(), kFunctionDefault);
  click(QStringLiteral("key_butt_keycancel"));
  EXPECT_EQ(find<QComboBox>(QStringLiteral("keyset_function_combo"))->currentData().toInt(), kFunctionMouseMove);
}

TEST_F(KeyboardPageTest, ResetHidesThePanelAndRestoresTheKeys) {
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionA));
  choose(QStringLiteral("keyset_function_combo"), kFunctionSystem);
  find<QComboBox>(QStringLiteral("keyset_system_combo"))->setCurrentIndex(1);  // sleep
  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));
  // Makes sure that the key really differs from its factory code; otherwise the check after the
  // reset would pass even if nothing were written.
  ASSERT_EQ(device_key(kPositionA)[0], 0x40);
  // An unsaved value in a box of another function, there to show that a reset also puts the
  // panel's edits back to their defaults, 50 and 2.
  find<QLineEdit>(QStringLiteral("keyset_mousefire_interval_edit"))->setText(QStringLiteral("99"));

  // Must exist before the click, because the question is answered while the click is still being
  // handled.
  DialogAnswerer yes(true);
  click(QStringLiteral("device_reset_btn"));
  // No apply is clicked: the reset itself has to write the factory code back to the keyboard.
  EXPECT_EQ(device_key(kPositionA), (std::vector<uint8_t>{0x20, 0x00, 0x04})) << "the key table was written again";
  EXPECT_TRUE(find(QStringLiteral("keyset_layout"))->isHidden());
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("keyset_mousefire_interval_edit"))->text(), QStringLiteral("50"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("keyset_mousefire_num_edit"))->text(), QStringLiteral("2"));
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("key_butt_keysave"))->isEnabled());
  EXPECT_FALSE(find(QStringLiteral("key_%1").arg(kPositionA))->property("changed").toBool());
}

TEST_F(KeyboardPageTest, AChangeTheKeyboardDidNotTakeIsToldAndWrittenAgain) {
  const QString told = TextResource::instance().text(QStringLiteral("device_write_failed_text"));
  click(QStringLiteral("system_Op_tab"));
  {
    // The keyboard refuses the first frame of the settings write once; the
    // user says "write again".
    rig.sim.add_fault(locator, SimFault{.kind = SimFault::Kind::status, .frame = 1});
    DialogAnswerer yes(true);
    confirm(QStringLiteral("key_shake_edit"), QStringLiteral("77"));
    // Exactly one message: the fault strikes once, so the write repeated after the yes gets
    // through without a second question.
    EXPECT_EQ(yes.texts, QStringList{told});
    EXPECT_EQ(config()[45], 77);
    EXPECT_EQ(profile_block()["SystemStages"]["KeyShake"].asInt(), 77);
  }
  {
    rig.sim.add_fault(locator, SimFault{.kind = SimFault::Kind::status, .frame = 1});
    // The answerer lives in its own block, so the yes of the previous step no longer takes part
    // here.
    DialogAnswerer no(false);
    confirm(QStringLiteral("key_shake_edit"), QStringLiteral("88"));
    EXPECT_EQ(no.texts, QStringList{told});
    // A refused write must leave keyboard, profile and edit on the same value. If the profile took
    // 88 while the keyboard kept 77, the two would disagree from then on.
    EXPECT_EQ(config()[45], 77) << "the keyboard kept what it had";
    EXPECT_EQ(profile_block()["SystemStages"]["KeyShake"].asInt(), 77) << "and so does the profile";
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("key_shake_edit"))->text(), QStringLiteral("77"));
  }

  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionA));
  choose(QStringLiteral("keyset_function_combo"), kFunctionSystem);
  find<QComboBox>(QStringLiteral("keyset_system_combo"))->setCurrentIndex(1);  // sleep
  click(QStringLiteral("key_butt_keysave"));
  rig.sim.add_fault(locator, SimFault{.kind = SimFault::Kind::no_reply, .frame = 4});  // a key-table chunk
  {
    DialogAnswerer no(false);
    click(QStringLiteral("key_butt_prosave"));
    EXPECT_EQ(no.texts, QStringList{told});
  }
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_butt_prosave"))->isEnabled()) << "apply stays offered";
  // The profile still has the factory code of A, 0x20 with usage 0x04, because the apply did not
  // complete. The saved assignment stays in the device object, ready for another attempt.
  EXPECT_EQ(profile_block()["KeyList"][kPositionA]["Assignment"].asInt(), 0x200004);
  // The fault has been used up, so the same click now succeeds and no answerer is needed.
  click(QStringLiteral("key_butt_prosave"));
  EXPECT_EQ(device_key(kPositionA)[0], 0x40);
  // Shifting by 16 leaves the first code byte, so 0x400200 gives 0x40, the kind of a system key.
  EXPECT_EQ(profile_block()["KeyList"][kPositionA]["Assignment"].asInt() >> 16, 0x40);
}

TEST_F(KeyboardPageTest, DebounceEditSliderAndLabelShowTheStoredValue) {
  click(QStringLiteral("system_Op_tab"));
  auto* slider = find<QSlider>(QStringLiteral("key_shake_slider"));
  auto* edit = find<QLineEdit>(QStringLiteral("key_shake_edit"));
  auto* label = find<QLabel>(QStringLiteral("key_shake_text"));
  slider->setValue(2);
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  // Three times the stored value plus three again: 3 × 2 + 3 = 9.
  EXPECT_EQ(label->text(), QStringLiteral("9 ms"));
  EXPECT_EQ(config()[45], 2);

  // What the user types shows its milliseconds before it is written.
  edit->clear();
  // Typing without Return separates the preview from the write: the label follows the text at
  // once, while the keyboard keeps 2 until the edit is confirmed.
  QTest::keyClicks(edit, QStringLiteral("250"));
  EXPECT_EQ(label->text(), QStringLiteral("753 ms"));
  EXPECT_EQ(config()[45], 2) << "not yet confirmed";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(config()[45], 250);
  EXPECT_EQ(edit->text(), QStringLiteral("250"));

  // A refresh and a profile switch show the profile's value everywhere.
  CTarnKeyboardDevice& kb = keyboard->device();
  // Changes the value through the device object instead of a widget, so edit, slider and label can
  // learn of it just through the refresh.
  kb.ApplySystemControl("key_shake_slider", {false, 1, ""});
  kb.RefreshPage();
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), QStringLiteral("1"));
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(label->text(), QStringLiteral("6 ms"));
}

TEST_F(KeyboardPageTest, EveryLanguageNamesEachTypedKeyOnce) {
  // With no languages the loop below would not run, and the test would pass without having checked
  // a name.
  ASSERT_FALSE(rig.window->languages().empty());
  for (int id = 0; id < static_cast<int>(rig.window->languages().size()); ++id) {
    rig.window->set_language(id);
    QStringList names;
    for (size_t i = 0; i < kTypedKeyRows; ++i) {
      // The length is passed along, so the conversion does not rely on a terminating zero after
      // the name.
      const QString key = QString::fromUtf8(kKeyCodeTable[i].name.data(), static_cast<qsizetype>(kKeyCodeTable[i].name.size()));
      ASSERT_TRUE(TextResource::instance().has(key)) << key.toStdString() << " in language " << id;
      names << tr_key(key);
    }
    const qsizetype count = names.size();
    // Dropping repeated names shortens the list exactly when two keys share one, so comparing the
    // lengths is enough.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), count) << "typed key names must tell the keys apart (language " << id << ")";
  }
}

TEST_F(KeyboardPageTest, KeysAreDrawnAsWideAsTheyAreAndAClickAnywhereOnAWideKeySelectsIt) {
  rig.window->show();
  // Starts from the smallest permitted size, where letter keys have the least room; the
  // proportions are compared with a larger window at the end.
  rig.window->resize(window_size::kMinimum);
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_%1").arg(kPositionEsc));
  CKeyGridUI* grid = keyboard->key_grid();
  const QRect a = grid->key_rect(kPositionA);
  // Position 108 is row 5, column 3 of the grid, as 5 × 21 + 3 = 108, and A at 64 is row 3, column
  // 1.
  const QRect space = grid->key_rect(kPositionSpace);
  ASSERT_FALSE(a.isEmpty());
  EXPECT_GT(space.width(), 5 * a.width()) << "Space is no letter-sized key";
  EXPECT_NEAR(space.height(), a.height(), 1) << "one row high (edges on whole pixels)";
  EXPECT_GT(space.top(), a.bottom()) << "the bottom row is below the letters";
  // Its middle, and near its right end, where a grid of letter-sized keys
  // would have other keys.
  for (const QPoint at : {space.center(), QPoint(space.right() - 2, space.center().y())}) {
    // Esc is selected again before each click, so a selection left by the previous round cannot
    // make this one pass.
    click(QStringLiteral("key_%1").arg(kPositionEsc));
    // Finds the widget that really lies under the point, as a mouse would. Clicking the Space
    // button by name would not show that it covers its whole width.
    QWidget* hit = grid->childAt(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->objectName(), QStringLiteral("key_%1").arg(kPositionSpace));
    // The point is in the grid's coordinates and mouseClick expects those of the widget hit, hence
    // the conversion.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(grid, at));
    QApplication::processEvents();
    EXPECT_EQ(keyboard->device().selected_key(), kPositionSpace);
    EXPECT_TRUE(grid->button(kPositionSpace)->isChecked());
    EXPECT_FALSE(grid->button(kPositionEsc)->isChecked()) << "one selected key";
  }
  // A larger window draws larger keys in the same proportions.
  rig.window->resize(1366, 768);
  QApplication::processEvents();
  const QRect larger_a = grid->key_rect(kPositionA);
  const QRect larger_space = grid->key_rect(kPositionSpace);
  EXPECT_GT(larger_a.width(), a.width());
  // Key edges lie on whole pixels, so the width ratio shifts slightly with the size; 0.3 of a
  // letter key's width allows for that.
  EXPECT_NEAR(static_cast<double>(larger_space.width()) / larger_a.width(),
              static_cast<double>(space.width()) / a.width(), 0.3);
}

}  // namespace
}  // namespace corvane
