// The screen tab end to end on the simulated keyboard, clicked by control
// name: import a picture, paint a pixel, save, upload; what the files and the
// keyboard's screen memory hold afterwards.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "device/result_codes.h"
#include "keyboard/keyboard_device.h"
#include "profile/json_file.h"
#include "screen/frame_store.h"
#include "screen/keyboard_screen.h"
#include "screen/upload_data.h"
#include "ui/device_page_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/function_tabs.h"
#include "ui/screen/screen_editor_ui.h"
#include "ui/screen/screen_panel_ui.h"
#include "ui/text_resource.h"
#include "sim_fault_table.h"
#include "test_paths.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

// Drives the screen tab as a user would, by control names and mouse events, and then checks the
// widgets, the stored files and the simulator's memory. SetUp plugs in a keyboard, finds its page
// and panel, and replaces the file and colour dialogs with callbacks that return next_file and
// next_colour, so a test sets these before the click that asks for them. An upload runs on a
// worker, and its messages wait in the rig's loop until finish_upload delivers them. The page and
// panel pointers are borrowed from the window's widget tree and are not deleted here.
class ScreenPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    // The plug comes before the page lookup, since the page is found through the keyboard's entry.
    locator = rig.plug(sim_keyboard_spec());
    device = rig.sim.device_of(locator);
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
    panel = page->findChild<CScreenPanelUI*>();
    ASSERT_NE(panel, nullptr) << "the keyboard page has its screen tab";
    // The callbacks read the members when they are called, not now, so a test can change the
    // answer between clicks.
    panel->set_file_chooser([this](const QString&, const QString&, bool) { return next_file; });
    panel->set_colour_chooser([this](const QColor&) { return next_colour; });
    click("screen_Op_tab");
    panel->refresh();  // offscreen the page is never shown; this is what showing it does
  }

  // A missing control is recorded as a failure but does not stop the test, so the result can still
  // be null. The type counts too: a control of that name but another class is not found.
  template <typename T = QWidget>
  T* find(const QString& name) {
    T* w = page->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // The click handlers run inside click(); processing events afterwards delivers what they queued,
  // before the caller checks anything.
  void click(const char* name) {
    if (auto* b = find<QAbstractButton>(QString::fromLatin1(name))) b->click();
    QApplication::processEvents();
  }
  void press_cell(int x, int y) {
    CScreenEditorUI* editor = panel->editor();
    // The extra pixel puts the point inside the cell instead of on its edge. At zoom 2, cell (3,
    // 2) is pressed at (7, 5), and dividing by 2 gives (3, 2) again.
    const QPoint at(x * editor->zoom() + 1, y * editor->zoom() + 1);
    QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, at);
  }
  // The upload runs on its worker; its messages come through the loop.
  void finish_upload() {
    // The order matters: once the worker has ended, all its messages are in the loop, so a single
    // run delivers the last one as well. Running the loop first could miss it.
    panel->screen().wait_for_upload();
    rig.loop.run_pending();
    QApplication::processEvents();
  }
  KeyboardScreen& screen() { return panel->screen(); }
  std::vector<uint8_t> screen_memory() const { return rig.sim.region(device, SimRegion::screen); }

  WindowRig rig;
  std::string locator;
  SimDeviceId device = kNoSimDevice;
  CDevicePageUI* page = nullptr;
  CScreenPanelUI* panel = nullptr;
  QString next_file;
  std::optional<QColor> next_colour;
};

TEST_F(ScreenPanelTest, ImportEditSaveUpload) {
  ASSERT_TRUE(screen().is_open());
  EXPECT_EQ(panel->editor()->size(), QSize(480, 270)) << "zoom 2 for 240 x 135";
  ASSERT_NE(find<QAbstractButton>(QStringLiteral("frame_option_0")), nullptr);

  // Import a blue picture into frame 0.
  const std::string png = (QDir(rig.data.path()).filePath(QStringLiteral("blue.png"))).toStdString();
  // OpenCV takes blue first, so this is pure blue. 160 x 90 has the same shape as 240 x 135, so
  // the picture covers the frame without borders.
  cv::imwrite(png, cv::Mat(90, 160, CV_8UC3, cv::Scalar(255, 0, 0)));
  next_file = QString::fromStdString(png);
  click("import_pictrue_btn");
  EXPECT_EQ(screen().frames()[0].pixels[500], (Rgb{0, 0, 255}));

  // Paint pixel (3, 2) with a red pen, undo it, paint it again.
  next_colour = QColor(255, 0, 0);
  click("Pen_Color_Opation");
  press_cell(3, 2);
  // Pixels are stored row by row, so (3, 2) is index 2 x 240 + 3 = 483.
  const size_t cell = 2 * 240 + 3;
  EXPECT_EQ(screen().frames()[0].pixels[cell], (Rgb{255, 0, 0}));
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("screen_undo_btn"))->isEnabled());
  click("screen_undo_btn");
  EXPECT_EQ(screen().frames()[0].pixels[cell], (Rgb{0, 0, 255}));
  // The pen keeps its colour after the undo, so no new choice is needed.
  press_cell(3, 2);

  // Save: the bitmap and the JSON hold it.
  DialogAnswerer answers(true);
  click("save_frame_btn");
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_EQ(answers.texts.back(), tr_key(QStringLiteral("save_succeed")));
  const std::filesystem::path folder = DeviceFolderOf(ProfileKind::keyboard);
  // A second store reads the folder afresh, so the check sees what is on disk and not the panel's
  // own frames.
  const LoadedFrames stored = ScreenFrameStore(folder, CORVANE_SOURCE_DIR "/data/DefaultData").load({240, 135});
  EXPECT_EQ(stored.frames[0].pixels[cell], (Rgb{255, 0, 0}));
  EXPECT_EQ(JsonFile::Read(folder / "ScreenFrame.json")["Frame"][0]["PenColor"]["Red"].asInt(), 255);

  // Upload every frame with an interval of 20 ms, which the keyboard gets as 60.
  click("uploading_option");
  auto* interval = find<QLineEdit>(QStringLiteral("frame_interval_time_edit"));
  interval->setText(QStringLiteral("20"));
  // setText does not emit editingFinished, so the test emits it to have the text read and
  // corrected.
  Q_EMIT interval->editingFinished();
  EXPECT_EQ(interval->text(), QStringLiteral("60"));
  click("uploading_all_frame_btn");
  // The end message stays in the rig's loop until finish_upload, so the busy state can be checked
  // here even if the worker is already done. isVisibleTo is used because the page itself is never
  // shown, which would make isVisible false.
  EXPECT_TRUE(find<QProgressBar>(QStringLiteral("screen_upload_progress"))->isVisibleTo(panel));
  EXPECT_FALSE(page->profile_bar()->isEnabled()) << "no profile switch between the screen's chunks";
  finish_upload();
  EXPECT_TRUE(page->profile_bar()->isEnabled());
  EXPECT_EQ(find<QProgressBar>(QStringLiteral("screen_upload_progress"))->value(), 100);
  EXPECT_FALSE(find<QProgressBar>(QStringLiteral("screen_upload_progress"))->isVisibleTo(panel));
  EXPECT_EQ(find<QLabel>(QStringLiteral("screen_upload_status"))->text(), tr_key(QStringLiteral("upload_done_text")));
  const std::vector<uint8_t> memory = screen_memory();
  const std::vector<uint8_t> want = frames_upload_data(screen().frames());
  // Only the uploaded length is compared, since the screen memory may be longer than one padded
  // frame.
  EXPECT_TRUE(std::equal(want.begin(), want.end(), memory.begin()));
  // Two bytes per pixel put pixel 483 at byte 966.
  EXPECT_EQ(memory[2 * cell], 0xF8) << "the painted pixel, red";
  EXPECT_EQ(memory[0], 0x00);
  EXPECT_EQ(memory[1], 0x1F) << "the imported blue";
  const std::vector<uint8_t> config = rig.sim.region(device, SimRegion::config);
  // Byte 33 is the screen mode and byte 34 the frame count; the interval follows in bytes 43 and
  // 44, low byte first.
  EXPECT_EQ(config[33], 2);
  EXPECT_EQ(config[34], 1);
  EXPECT_EQ(config[43] | config[44] << 8, 60);
  EXPECT_GE(rig.clock->spent_total(), std::chrono::milliseconds(500))
      << "the keyboard's erase pause after the first chunk is spent on the rig's clock, not slept";
}

TEST_F(ScreenPanelTest, UnplugDuringUploadEndsItWithAMessage) {
  DialogAnswerer answers(true);
  // Plugging in and opening the page may already have sent frames, so only the difference is
  // counted.
  const size_t sent_before = test::frames_attempted(rig.sim, locator);
  // The fault counts from here, and the frame that meets it is an attempt too, which gives exactly
  // 200. One screen frame takes over a thousand, so this falls among its pixel chunks.
  rig.sim.add_fault(locator, {.kind = SimFault::Kind::unplug, .frame = 200});
  click("uploading_option");
  click("uploading_frame_btn");
  finish_upload();
  EXPECT_EQ(test::frames_attempted(rig.sim, locator) - sent_before, 200u) << "not one frame is tried after the unplug";
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_EQ(answers.texts.back(), tr_key(QStringLiteral("upload_unplug_text")));
  EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("uploading_frame_btn"))->isEnabled()) << "ready for the next try";
}

TEST_F(ScreenPanelTest, LimitsAndRefusalsShowTheirMessages) {
  DialogAnswerer answers(false);
  // One frame is left at the start, and the last one cannot be deleted.
  click("delete_frame_btn");
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_EQ(answers.texts.back(), tr_key(QStringLiteral("delete_erro_text")));
  while (screen().count() < 30) click("add_frame_btn");
  // Names count from 0, so the thirtieth frame is frame_option_29.
  EXPECT_NE(find<QAbstractButton>(QStringLiteral("frame_option_29")), nullptr);
  EXPECT_EQ(find<QLabel>(QStringLiteral("frame_count_label"))->text(),
            TextResource::instance().format(QStringLiteral("frame_count_text"), 30));
  // Mode 0 holds 30 frames, so the next one is refused and the count stays.
  click("add_frame_btn");
  EXPECT_EQ(answers.texts.back(), tr_key(QStringLiteral("message_erro_over_text")));
  EXPECT_EQ(screen().count(), 30);

  // Frames are renamed by index after a delete.
  find<QAbstractButton>(QStringLiteral("frame_option_5"))->click();
  click("delete_frame_btn");
  EXPECT_EQ(screen().count(), 29);
  // Frame 5 was deleted, but the highest name is the one that goes, because the later frames move
  // down by one.
  EXPECT_EQ(page->findChild<QAbstractButton*>(QStringLiteral("frame_option_29")), nullptr);

  // An unsaved import makes leaving the tab ask; declining keeps the tab.
  const std::string png = QDir(rig.data.path()).filePath(QStringLiteral("p.png")).toStdString();
  cv::imwrite(png, cv::Mat(10, 10, CV_8UC3, cv::Scalar(0, 255, 0)));
  next_file = QString::fromStdString(png);
  click("import_pictrue_btn");
  click("key_Op_tab");
  EXPECT_EQ(answers.texts.back(), tr_key(QStringLiteral("message_text_33")));
  // The keyboard's own function is checked as well, so a declined question must leave both the
  // device and the tab on the screen.
  EXPECT_EQ(rig.entry(kKeyboardKind)->device->FunctionType(), kScreenFunction);
  EXPECT_TRUE(screen().is_open());
}

TEST_F(ScreenPanelTest, ALongAnimationUploadAsksFirst) {
  click("uploading_option");
  auto* mode = find<QComboBox>(QStringLiteral("screen_mode_combo_Select"));
  mode->setCurrentIndex(1);
  // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
  // the test emits it.
  Q_EMIT mode->activated(1);
  // The mode must have changed before frames are added: mode 0 ends at 30 and mode 1 at 80, and
  // the loop below needs 51 to finish.
  EXPECT_EQ(screen().screen_mode(), 1);
  while (screen().count() < 51) screen().add_frame();
  // The frames were added to the screen object directly, past the panel's buttons, so the panel
  // has to be brought up to date.
  panel->refresh();
  const size_t frames_before = rig.sim.frames_written(locator).size();
  DialogAnswerer answers(false);
  click("uploading_all_frame_btn");
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_EQ(answers.texts.back(), tr_key(QStringLiteral("message_wait_text")));
  EXPECT_FALSE(screen().uploading()) << "declined: nothing is sent";
  EXPECT_EQ(rig.sim.frames_written(locator).size(), frames_before);
  // A declined question must not leave the long wait switched on.
  EXPECT_FALSE(long_wait());
}

}  // namespace
}  // namespace corvane
