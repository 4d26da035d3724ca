// The mouse page and the pad's power display, clicked by control name: what
// the simulated mouse's memory and the profile file hold afterwards.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/window_rig.h"
#include "app/window_size.h"
#include "device/device_kinds.h"
#include "keyboard/assignment_tables.h"
#include "macro/macro_image.h"
#include "macro/macro_store.h"
#include "mouse/mouse_device.h"
#include "platform/paths.h"
#include "profile/json_file.h"
#include "ui/circle_progress_ui.h"
#include "ui/device_page_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/keyboard/key_set_control_ui.h"
#include "ui/macro/macro_control_ui.h"
#include "ui/mouse/dpi_slider_ui.h"
#include "ui/mouse/mouse_drawing_ui.h"
#include "ui/mouse/mouse_page_ui.h"
#include "ui/mouse/shoot_control_ui.h"
#include "ui/mp_device_power_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

// Runs the real window against a simulated mouse. A test calls plug() first, which fills in the
// device and page pointers the helpers use, then works the controls by object name. Results are
// read from two sides: config() and table_entry() look into the simulated mouse's memory,
// profile_block() into the profile file on disk. Writes report back through the main loop, so
// settle() has to run before a result is checked.
class MousePageTest : public ::testing::Test {
 protected:
  // The order matters: the window must be up before the mouse is plugged in, and the page can be
  // looked up only once the mouse has its entry.
  void plug(SimLinkKind link = SimLinkKind::receiver) {
    ASSERT_TRUE(rig.init());
    locator = rig.plug(sim_mouse_spec(), link);
    device = rig.sim.device_of(locator);
    page = rig.window->page_of(rig.entry(kMouseKind));
    ASSERT_NE(page, nullptr);
    mouse = page->findChild<CMousePageUI*>();
    ASSERT_NE(mouse, nullptr) << "the mouse page has its tabs";
  }
  // Both the object name and the type must match. EXPECT is used because an ASSERT cannot return
  // from a function with a result, so a miss is recorded and comes back as null.
  template <typename T = QWidget>
  T* find(const QString& name) {
    T* w = page->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // The writes a control starts report through the main loop.
  void click(const QString& name) {
    if (auto* b = find<QAbstractButton>(name)) b->click();
    settle();
  }
  void confirm(const QString& edit_name, const QString& text) {
    auto* edit = find<QLineEdit>(edit_name);
    edit->clear();
    // The text is typed key by key and ended with Return, so it takes the path of a user's input.
    // An empty text just leaves the box cleared.
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
  }
  // Whether some control of the page (or the page) shows a write as busy.
  bool shows_busy() const {
    if (page->property("busy").toBool()) return true;
    const QList<QWidget*> all = page->findChildren<QWidget*>();
    // A widget on which "busy" was never set gives an invalid QVariant, which reads as false.
    return std::any_of(all.begin(), all.end(), [](const QWidget* w) { return w->property("busy").toBool(); });
  }
  void settle() {
    // The posted results run first, then the Qt events they cause. The other way round, those
    // events would still be waiting when the test looks.
    rig.loop.run_pending();
    QApplication::processEvents();
  }
  std::vector<uint8_t> config() const {
    const std::vector<uint8_t> m = rig.sim.region(device, SimRegion::config);
    // The region can be longer than the settings block, and only the block is compared.
    return {m.begin(), m.begin() + kMouseSettingsBlockSize};
  }
  // Gives the selected button function f of the key panel and saves it.
  void choose_function(int function) {
    auto* combo = find<QComboBox>(QStringLiteral("keyset_function_combo"));
    // findData() gives -1 for a function the panel does not offer.
    const int item = combo->findData(function);
    ASSERT_GE(item, 0) << "the button panel offers function " << function;
    combo->setCurrentIndex(item);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is sent by
    // hand. Storing the choice is left to the caller, who clicks key_butt_keysave.
    Q_EMIT combo->activated(item);
  }
  std::vector<uint8_t> table_entry(int button) const {
    const std::vector<uint8_t> t = rig.sim.region(device, SimRegion::key_table);
    // The key table holds 3 bytes an entry, and key_map() gives the entry of a button, which need
    // not equal the button's number.
    const size_t at = 3u * mouse->device().key_map()[static_cast<size_t>(button)];
    return {t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at) + 3};
  }
  // The file is read again on each call, so a check sees what has been written to disk and not
  // what the page holds in memory.
  Json::Value profile_block() { return JsonFile::Read(mouse->device().profile().ProfilePath())["Device"][0]; }

  WindowRig rig;
  std::string locator;
  SimDeviceId device = kNoSimDevice;
  CDevicePageUI* page = nullptr;
  CMousePageUI* mouse = nullptr;
};

TEST_F(MousePageTest, DpiTabShowsFiguresAndEveryChangeReachesTheMouseAndTheProfile) {
  plug();
  click(QStringLiteral("cursor_Op_tab"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("DPI_edit_1"))->text(), QStringLiteral("400")) << "DPI, not steps";
  auto* slider1 = find<CDpiSliderUI>(QStringLiteral("DPI_slider_1"));
  EXPECT_EQ(slider1->slider_scale().scale().positions, 520) << "the slider runs over the mouse's positions";
  // The widget counts in ticks, which are finer than the mouse's positions, so its maximum is not
  // 519 or 520.
  EXPECT_EQ(slider1->maximum(), slider1->slider_scale().ticks());
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("DPI_select_check_1"))->isChecked());
  EXPECT_FALSE(find<QCheckBox>(QStringLiteral("DPI_enable_check_1"))->isEnabled()) << "the active stage stays on";
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("polling_rate_option_3"))->isChecked());

  // Figures start at 50 and go up by 50 a position, so 3150 is position (3150 - 50) / 50 = 62.
  confirm(QStringLiteral("DPI_edit_2"), QStringLiteral("3150"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("DPI_edit_2"))->text(), QStringLiteral("3150"));
  EXPECT_EQ(find<CDpiSliderUI>(QStringLiteral("DPI_slider_2"))->position(), 62);
  click(QStringLiteral("DPI_select_check_4"));
  click(QStringLiteral("polling_rate_option_0"));
  // Stage 0 can be turned off because stage 4 is active by now. The active stage's box is locked.
  click(QStringLiteral("DPI_enable_check_0"));
  EXPECT_FALSE(find<QWidget>(QStringLiteral("DPI_layout_0"))->isEnabled());

  // The picker is replaced by a function, so no colour dialog opens. A returned colour stands for
  // OK, nullopt for Cancel.
  mouse->set_colour_picker([](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
  click(QStringLiteral("DPI_color_option_3"));
  mouse->set_colour_picker([](const QColor&) { return std::nullopt; });
  click(QStringLiteral("DPI_color_option_2"));

  const std::vector<uint8_t> c = config();
  EXPECT_EQ(c[11], 0);
  EXPECT_EQ(c[12], 4);
  EXPECT_EQ(c[14], 0);
  // Stage records start at byte 14 and take 9 bytes each: stage 2 is at 32 and its DPI position at
  // 34. The colour is bytes 6 to 8 of a record, so stage 3's is at 47 to 49.
  EXPECT_EQ(c[14 + 18 + 2], 62);
  EXPECT_EQ(std::vector<uint8_t>(c.begin() + 14 + 27 + 6, c.begin() + 14 + 27 + 9), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::vector<uint8_t>(c.begin() + 14 + 18 + 6, c.begin() + 14 + 18 + 9), (std::vector<uint8_t>{0, 0, 255}))
      << "a cancelled picker changes nothing";
  const Json::Value b = profile_block();
  EXPECT_EQ(b["DPIStages"]["StageActive"].asInt(), 4);
  // The profile stores the position, 62, and not the figure 3150 shown in the box.
  EXPECT_EQ(b["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 62);
  EXPECT_EQ(b["ReportStages"]["StageActive"].asInt(), 0);
}

// The DPI slider's scale is not linear: keys and the wheel still move it one
// position of the mouse at a time (also at the low end, where positions lie
// many ticks apart), and a drag that ends between two positions stores the
// nearer one. The figure and the mouse follow every move.
TEST_F(MousePageTest, TheDpiSliderMovesByTheMousesOwnSteps) {
  plug(SimLinkKind::cable);
  click(QStringLiteral("cursor_Op_tab"));
  auto* slider = find<CDpiSliderUI>(QStringLiteral("DPI_slider_2"));
  auto* edit = find<QLineEdit>(QStringLiteral("DPI_edit_2"));
  // Asks the device again on every call, so each check sees the value after the latest move.
  const auto stored = [&] { return mouse->device().dpi_stages()[2].dpi_x; };
  // 50 is the lowest figure and position 0, so the moves below start at the end where positions
  // lie furthest apart in ticks.
  confirm(QStringLiteral("DPI_edit_2"), QStringLiteral("50"));
  ASSERT_EQ(stored(), 0);
  struct Move {
    Qt::Key key;
    int position;
  };
  for (const Move& m : {Move{Qt::Key_Right, 1}, Move{Qt::Key_Right, 2}, Move{Qt::Key_Left, 1}}) {
    QTest::keyClick(slider, m.key);
    settle();
    EXPECT_EQ(stored(), m.position);
    EXPECT_EQ(slider->value(), slider->slider_scale().tick_of(m.position)) << "the slider sits on the position";
    EXPECT_EQ(edit->text(), QString::number(50 + 50 * m.position));
    EXPECT_EQ(config()[14 + 18 + 2], m.position) << "the mouse has it";
  }
  // A drag that ends a third of the way from position 1 to 2 stores 1, and
  // two thirds of the way, 2.
  for (const auto& [third, position] : {std::pair{1, 1}, std::pair{2, 2}}) {
    // Both ends are taken from the scale, since the ticks between two positions differ along the
    // slider.
    const int from = slider->slider_scale().tick_of(1), to = slider->slider_scale().tick_of(2);
    // The slider is held down during the move, so this counts as a drag in progress. Letting go
    // below ends it, and only then are the stored position and the snapped handle checked.
    slider->setSliderDown(true);
    slider->setSliderPosition(from + (to - from) * third / 3);
    Q_EMIT slider->sliderMoved(slider->sliderPosition());
    EXPECT_EQ(edit->text(), QString::number(50 + 50 * position)) << "the figure follows the drag";
    slider->setSliderDown(false);
    settle();
    EXPECT_EQ(stored(), position);
    EXPECT_EQ(slider->value(), slider->slider_scale().tick_of(position));
  }
}

TEST_F(MousePageTest, TheMousesStageButtonIsFollowedLiveAndASleepingMouseIsSaidPlainly) {
  plug();
  rig.sim.switch_dpi_stage(device, 3);
  // The stage change starts in the mouse and its report arrives from outside the main loop, so the
  // test waits for the post before running it.
  ASSERT_TRUE(rig.loop.wait_for_post(std::chrono::milliseconds(10000)));
  rig.loop.run_pending();
  QApplication::processEvents();
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("DPI_select_check_3"))->isChecked());

  rig.sim.set_asleep(device, true);
  // The answerer must exist before the click: it replies to any message box, which would otherwise
  // block the test, and keeps the texts for checking.
  DialogAnswerer answer(true);
  // The button is pressed directly because the fixture's click() also settles, and the busy state
  // would be over before it could be seen.
  find<QAbstractButton>(QStringLiteral("DPI_select_check_0"))->click();
  QApplication::processEvents();
  EXPECT_TRUE(answer.texts.isEmpty()) << "the write's result arrives through the main loop";
  EXPECT_TRUE(find<QWidget>(QStringLiteral("DPI_select_check_0"))->property("busy").toBool())
      << "the stage button shows the mouse busy meanwhile";
  EXPECT_TRUE(page->isEnabled()) << "and the rest of the page stays usable";
  settle();
  EXPECT_FALSE(shows_busy());
  ASSERT_FALSE(answer.texts.isEmpty());
  EXPECT_TRUE(answer.texts.back().contains(tr_key(QStringLiteral("mouse_sleep_text")))) << answer.texts.back().toStdString();
  EXPECT_EQ(profile_block()["DPIStages"]["StageActive"].asInt(), 0) << "the profile keeps the change";
}

TEST_F(MousePageTest, TheLightingTabWritesOnTheWorkerAndASleepingMouseIsSaidWhenTheWriteEnds) {
  plug();
  const struct {
    const char* name;
    bool asleep;
    int mode;
  } cases[] = {{"awake", false, 3}, {"asleep", true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.sim.set_asleep(device, c.asleep);
    const std::vector<uint8_t> before = config();
    DialogAnswerer answer(true);
    auto* modes = find<QComboBox>(QStringLiteral("light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    // setCurrentIndex() with the index already shown emits no signal, and nothing would be
    // written. So each case needs a mode other than the current one.
    ASSERT_NE(modes->currentIndex(), c.mode);
    modes->setCurrentIndex(c.mode);
    // This handles Qt events only. The write's result still waits in the rig's loop until
    // settle(), which leaves time to see the busy state.
    QApplication::processEvents();
    EXPECT_TRUE(answer.texts.isEmpty()) << "the write's result arrives through the main loop";
    EXPECT_TRUE(shows_busy()) << "the page shows the mouse busy meanwhile";
    EXPECT_TRUE(page->isEnabled()) << "without taking input away";
    settle();
    EXPECT_FALSE(shows_busy());
    EXPECT_EQ(profile_block()["LightInfo"]["SelectItem"].asInt(), c.mode) << "the profile keeps the change";
    if (c.asleep) {
      ASSERT_EQ(answer.texts.size(), 1);
      EXPECT_TRUE(answer.texts.back().contains(tr_key(QStringLiteral("mouse_sleep_text")))) << answer.texts.back().toStdString();
      EXPECT_EQ(config(), before) << "a sleeping mouse is sent nothing";
    } else {
      EXPECT_TRUE(answer.texts.isEmpty()) << "a write that worked says nothing";
      // The mouse gets the mode's value from the device's list, not the combo box index.
      EXPECT_EQ(config()[1], mouse->device().lists().mode_values.at(static_cast<size_t>(c.mode)));
    }
  }
}

TEST_F(MousePageTest, ASleepingMousesProfileSwitchIsSaidOnceWhenItsWritesEnd) {
  plug();
  {
    // Adding a profile may ask something. This answerer ends with its block, so its texts do not
    // mix with those counted below.
    DialogAnswerer yes(true);
    click(QStringLiteral("device_add_btn"));
  }
  CDeviceProfileUI* bar = page->profile_bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->list()->SelectedIndex(), 1) << "the new profile is selected";
  rig.sim.set_asleep(device, true);
  DialogAnswerer answer(true);
  bar->combo()->setCurrentIndex(0);
  Q_EMIT bar->combo()->activated(0);
  // The switch does not run at once after the choice, so the clock is moved on before the results
  // are collected.
  rig.loop.advance(std::chrono::milliseconds(400));  // the switch runs
  settle();
  // A switch makes several writes and a sleeping mouse fails them, yet the user gets one message.
  ASSERT_EQ(answer.texts.size(), 1) << "said once, and not asked to write again";
  EXPECT_TRUE(answer.texts.back().contains(tr_key(QStringLiteral("mouse_sleep_text")))) << answer.texts.back().toStdString();
  EXPECT_EQ(bar->list()->SelectedIndex(), 0);
  EXPECT_EQ(mouse->device().ProfileName(), bar->list()->SelectedIdentifier());
  EXPECT_TRUE(page->isEnabled());
}

TEST_F(MousePageTest, ButtonsAreAssignedWithTheKeyPanelAndTheLastLeftClickIsKept) {
  plug(SimLinkKind::cable);
  click(QStringLiteral("key_Op_tab"));
  const int selected_before = mouse->device().selected_button();
  // Button 0 must not be selected at the start, or the refused click below would prove nothing.
  ASSERT_NE(selected_before, 0);
  DialogAnswerer answer(true);
  click(QStringLiteral("key_0"));
  ASSERT_EQ(answer.texts.size(), 1);
  EXPECT_EQ(mouse->device().selected_button(), selected_before) << "the last left click is not taken away";

  click(QStringLiteral("key_3"));
  EXPECT_EQ(mouse->device().selected_button(), 3);
  // Three steps: load the button's default into the panel, save it there, then apply it to the
  // mouse and the profile.
  click(QStringLiteral("key_butt_keydefalut"));
  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));
  EXPECT_EQ(profile_block()["KeyList"][3]["Assignment"].asInt(), profile_block()["KeyList"][3]["DefaultAssignment"].asInt());
  EXPECT_FALSE(find<QWidget>(QStringLiteral("key_10"))->isHidden()) << "every button of the mouse is offered";

  click(QStringLiteral("system_Op_tab"));
  find<QSlider>(QStringLiteral("pointer_speed_slider"))->setValue(15);
  click(QStringLiteral("scrolls_page_check"));
  // setValue() on the speed slider does not go through click(), so the events are processed here
  // before the file is read.
  QApplication::processEvents();
  EXPECT_EQ(profile_block()["SystemStages"]["MouseSpeed"].asInt(), 15);
  EXPECT_EQ(profile_block()["SystemStages"]["ScorllPage"].asInt(), 1);
}

TEST_F(MousePageTest, TheButtonPanelSpeaksOfTheMouseAndAppliesOnlyWhatWasSaved) {
  plug(SimLinkKind::cable);
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_3"));
  ASSERT_EQ(mouse->device().selected_button(), 3);
  const QString mouse_hint = TextResource::instance().text(QStringLiteral("keyset_default_hint_mouse"));
  const QString keyboard_hint = TextResource::instance().text(QStringLiteral("keyset_default_hint"));
  // If the two hints were the same text, the checks on the labels below could not both hold.
  ASSERT_NE(mouse_hint, keyboard_hint);
  QStringList texts;
  for (QLabel* label : mouse->key_panel()->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(mouse_hint));
  EXPECT_FALSE(texts.contains(keyboard_hint)) << "the mouse page does not speak of the keyboard";

  auto* apply = find<QAbstractButton>(QStringLiteral("key_butt_prosave"));
  click(QStringLiteral("key_butt_keydefalut"));  // the function the button already has
  click(QStringLiteral("key_butt_keysave"));
  // Saving the function the button already has must not count as a change, or the mouse would be
  // written for nothing.
  EXPECT_FALSE(apply->isEnabled()) << "nothing changed, nothing to apply";
  EXPECT_EQ(mouse->key_panel()->status_text(), TextResource::instance().text(QStringLiteral("keyset_unchanged_status")));
  choose_function(kFunctionMedia);
  click(QStringLiteral("key_butt_keysave"));
  ASSERT_TRUE(apply->isEnabled());
  click(QStringLiteral("key_butt_prosave"));
  // An assignment packs the entry's three bytes into one number, the first on top, so shifting it
  // right by 16 gives byte 0.
  EXPECT_EQ(table_entry(3)[0], profile_block()["KeyList"][3]["Assignment"].asInt() >> 16);
  EXPECT_NE(profile_block()["KeyList"][3]["Assignment"].asInt(), profile_block()["KeyList"][3]["DefaultAssignment"].asInt());
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(mouse->key_panel()->status_text(), TextResource::instance().text(QStringLiteral("keyset_applied_status")));
}

TEST_F(MousePageTest, RecoilEditorWritesTheGunFileAndTheUploadReachesTheMouse) {
  plug(SimLinkKind::cable);
  click(QStringLiteral("system_Op_tab"));
  click(QStringLiteral("shoot_gun_op_2"));
  click(QStringLiteral("bullet_op_29"));
  click(QStringLiteral("bullet_selected_next"));
  // The label counts from 1 while the control names count from 0, so bullet 29 shows as 30.
  EXPECT_EQ(find<QLabel>(QStringLiteral("bullet_select_index"))->text(), QStringLiteral("30")) << "bullet 29 is the last";
  click(QStringLiteral("bullet_x_check"));
  confirm(QStringLiteral("bullet_x_eidt"), QStringLiteral("300"));
  // The delay box is cleared and confirmed empty, which has to store 0 and not keep the old delay.
  confirm(QStringLiteral("bullet_delay_eidt"), QString());
  const Json::Value events = JsonFile::Read(mouse->recoil_editor()->editor().GunFile(2))["Events"];
  // Bullet 29 starts at event 174: its X pair is at 176 and 177, its Y pair at 178 and 179.
  EXPECT_EQ(events[6 * 29 + 2]["Action"].asString(), "down");
  EXPECT_EQ(events[6 * 29 + 4]["Action"].asString(), "down");
  EXPECT_EQ(events[6 * 29 + 2]["Button"].asInt(), 300);
  EXPECT_EQ(events[6 * 29 + 3]["Delay"].asInt(), 0) << "an empty box counts as 0";

  // Earlier frames are dropped, so the chunks counted below belong to this upload alone.
  rig.sim.clear_traffic();
  click(QStringLiteral("shootdate_save_btn"));
  size_t chunks = 0;
  for (const SimReport& f : rig.sim.frames_written(locator)) chunks += f[3] == 0x17 ? 1 : 0;
  EXPECT_EQ(chunks, (2920u + 55) / 56);
  const std::vector<uint8_t> memory = rig.sim.region(device, SimRegion::recoil);
  // Each gun block is 4 + 720 = 724 bytes, so gun 2 starts at 24 + 1448 = 1472. Its events start
  // at 1476, and event 176 lies at 2180.
  const size_t x_event = 16 + 8 + 2 * (4 + 4 * 180) + 4 + (6 * 29 + 2) * 4;  // after guns 0 and 1
  EXPECT_EQ(memory[x_event + 3], 44) << "gun 2, bullet 29's X of 300 as its low 8 bits";

  // A reset brings back the shipped table for the selected gun, so the file is compared with the
  // default one and not with a fixed number.
  click(QStringLiteral("shootdate_reset_btn"));
  EXPECT_EQ(JsonFile::Read(mouse->recoil_editor()->editor().GunFile(2))["Events"][6 * 29 + 2]["Button"].asInt(),
            JsonFile::Read(paths::default_data_folder() / "ShootData_2.Shoot")["Events"][6 * 29 + 2]["Button"].asInt());
}

TEST_F(MousePageTest, TheMacroTabEditsTheMousesOwnMacrosAndAButtonPlaysOne) {
  plug(SimLinkKind::cable);
  click(QStringLiteral("macro_Op_tab"));
  CMacroControlUI* editor = mouse->macro_editor();
  ASSERT_NE(editor, nullptr) << "the mouse page has its macro tab";
  {
    DialogAnswerer yes(true);
    click(QStringLiteral("macro_btn_name_add"));
  }
  ASSERT_EQ(find<QListWidget>(QStringLiteral("macro_name_list"))->count(), 1);
  editor->InsertMouseButton(2, ButtonInsert::click);
  click(QStringLiteral("macro_btn_save"));
  const std::vector<MacroEvent> events = editor->store().ReadEvents(0);
  // A click is stored as two events, the press and the release.
  ASSERT_EQ(events.size(), 2u);

  // The list is the mouse folder's; the keyboard's stays empty.
  MacroStore mouse_macros(DeviceFolderOf(ProfileKind::mouse)), keyboard_macros(DeviceFolderOf(ProfileKind::keyboard));
  mouse_macros.Load();
  keyboard_macros.Load();
  EXPECT_EQ(mouse_macros.count(), 1u);
  EXPECT_EQ(keyboard_macros.count(), 0u);

  // The new macro is offered on the button tab at once.
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_3"));
  choose_function(kFunctionMacro);
  auto* macros = find<QComboBox>(QStringLiteral("keyset_macro_combo"));
  ASSERT_EQ(macros->count(), 1);
  macros->setCurrentIndex(0);
  find<QComboBox>(QStringLiteral("keyset_macro_over_combo"))->setCurrentIndex(1);
  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));
  // The expected image is built from the saved events, and only its length is compared, as the
  // region may be longer.
  const std::vector<uint8_t> image = build_macro_image(MacroBlocks{events});
  const std::vector<uint8_t> memory = rig.sim.region(device, SimRegion::macro);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + static_cast<long>(image.size())), image);
  EXPECT_EQ(table_entry(3), (std::vector<uint8_t>{0x70, 0x00, 0x01}));
  const QString name = QString::fromStdString(editor->store().entries()[0].name);
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_3"))->toolTip().endsWith(name))
      << find<QAbstractButton>(QStringLiteral("key_3"))->toolTip().toStdString();

  // Renaming it renames the button.
  click(QStringLiteral("macro_Op_tab"));
  // Changing the text alone renames nothing. The click on macro_btn_name_edit takes the new name
  // over.
  find<QLineEdit>(QStringLiteral("macro_edit_macroname"))->setText(QStringLiteral("burst"));
  click(QStringLiteral("macro_btn_name_edit"));
  // The button tab is not opened again: the tool tip has to follow the rename while another tab is
  // shown.
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_3"))->toolTip().endsWith(QStringLiteral("burst")))
      << "the button's function follows the new name";
}

TEST_F(MousePageTest, AGunKeyPlaysTheRecoilTableItNames) {
  plug(SimLinkKind::cable);
  click(QStringLiteral("key_Op_tab"));
  click(QStringLiteral("key_4"));
  choose_function(kFunctionGunKey);
  auto* guns = find<QComboBox>(QStringLiteral("keyset_gunkey_combo"));
  ASSERT_EQ(guns->count(), kGunKeys) << "one gun key per recoil table";
  guns->setCurrentIndex(3);
  click(QStringLiteral("key_butt_keysave"));
  click(QStringLiteral("key_butt_prosave"));
  // The middle byte is the chosen table, 3. The profile holds the same three bytes as one number:
  // 0x72, 0x03, 0x00 make 0x720300.
  EXPECT_EQ(table_entry(4), (std::vector<uint8_t>{0x72, 0x03, 0x00}));
  EXPECT_EQ(profile_block()["KeyList"][4]["Assignment"].asInt(), 0x720300);
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_4"))->toolTip().endsWith(tr_key(QStringLiteral("keyset_gunkey_item_3"))))
      << find<QAbstractButton>(QStringLiteral("key_4"))->toolTip().toStdString();
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_4"))->property("changed").toBool());

  // Selected again, the panel shows the gun key it holds.
  click(QStringLiteral("key_1"));
  click(QStringLiteral("key_4"));
  EXPECT_EQ(guns->currentIndex(), 3);
}

// This uses its own rig, because the fixture plugs in a mouse and looks for the mouse page.
TEST(MousePadPage, ShowsChargeRingPictureAndPhoneAndRefreshesOnItsOwn) {
  WindowRig rig;
  ASSERT_TRUE(rig.init());
  const std::string locator = rig.plug(sim_mouse_pad_spec());
  const SimDeviceId pad = rig.sim.device_of(locator);
  rig.loop.advance(std::chrono::milliseconds(100));
  QApplication::processEvents();
  CMpDevicePowerUI* power = nullptr;
  // The window can hold more than one power display, so the one for the pad is picked by its kind
  // code, 3.
  for (CMpDevicePowerUI* p : rig.window->findChildren<CMpDevicePowerUI*>())
    if (p->kind_code() == 3) power = p;
  ASSERT_NE(power, nullptr);
  ASSERT_TRUE(power->has_status());
  EXPECT_EQ(power->findChild<QLabel*>(QStringLiteral("device_power_value"))->text(), QStringLiteral("80%"));
  // The ring is given the part missing to a full charge: 100 - 80 = 20.
  EXPECT_EQ(power->findChild<CCircleProgressUI*>(QStringLiteral("device_Power_progress"))->value(), 20);
  EXPECT_EQ(power->status_image(), QStringLiteral("power/powering.png"));
  EXPECT_EQ(power->phone_text_key(), QStringLiteral("Phone_type_samsung"));

  rig.sim.with_firmware(pad, [](SimFirmware& fw) {
    // A raw value of 250 has to be shown as 100%, not as 250%. Byte 5 decides which phone text is
    // used.
    fw.region(SimRegion::status)[0] = 250;
    fw.region(SimRegion::status)[5] = 1;
  });
  // Nothing tells the window about the new bytes. Moving the clock on by 5 seconds must be enough
  // for it to ask the pad again.
  rig.loop.advance(std::chrono::milliseconds(5000));
  QApplication::processEvents();
  EXPECT_EQ(power->findChild<QLabel*>(QStringLiteral("device_power_value"))->text(), QStringLiteral("100%"));
  EXPECT_EQ(power->phone_text_key(), QStringLiteral("Phone_type_iphone"));
}

TEST_F(MousePageTest, TheDrawingsButtonsAndCalloutsSelectTheirButtonAsTheListDoes) {
  plug(SimLinkKind::cable);
  // The window has to be shown, or the drawing is not visible and has no real layout to click in.
  // The minimum size is where the callouts have the least room.
  rig.window->show();
  rig.window->resize(window_size::kMinimum);
  click(QStringLiteral("key_Op_tab"));
  CMouseDrawingUI* drawing = mouse->drawing();
  ASSERT_TRUE(drawing->isVisible());
  const auto click_at = [&](QPoint at) {
    QTest::mouseClick(drawing, Qt::LeftButton, {}, at);
    settle();
  };
  constexpr int kForward = 3, kMiddle = 2, kLeft = 0;
  const QPoint forward = drawing->button_area(kForward).center().toPoint();
  // The hit test is checked before the click, so a wrong area fails here and is not taken for a
  // fault in the selection.
  ASSERT_EQ(drawing->button_at(forward), kForward);
  click_at(forward);
  EXPECT_EQ(mouse->device().selected_button(), kForward);
  EXPECT_EQ(drawing->selected(), kForward);
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("key_3"))->isChecked()) << "the list shows the same button";

  const QRect middle_label = drawing->label_area(kMiddle);
  ASSERT_FALSE(middle_label.isEmpty());
  // If the two overlapped, the click on the label could hit the button itself and the callout
  // would not be tested.
  EXPECT_FALSE(middle_label.intersects(drawing->button_area(kMiddle).toRect())) << "the callout leads away";
  click_at(middle_label.center());
  EXPECT_EQ(mouse->device().selected_button(), kMiddle);
  EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("key_3"))->isChecked());

  // The callout names what the button does now.
  choose_function(kFunctionMedia);
  // The choice is saved in the panel but not applied to the mouse. The callout must name it
  // already and mark the button as changed.
  click(QStringLiteral("key_butt_keysave"));
  const QString media = TextResource::instance().text(QStringLiteral("media_text"));
  EXPECT_EQ(drawing->buttons()[kMiddle].function, media);
  EXPECT_TRUE(drawing->buttons()[kMiddle].changed);

  // The last left click is kept here too.
  DialogAnswerer answer(true);
  const QPoint left = drawing->button_area(kLeft).center().toPoint();
  ASSERT_EQ(drawing->button_at(left), kLeft);
  click_at(left);
  ASSERT_EQ(answer.texts.size(), 1);
  EXPECT_EQ(mouse->device().selected_button(), kMiddle);
  EXPECT_EQ(drawing->selected(), kMiddle);
}

}  // namespace
}  // namespace corvane
