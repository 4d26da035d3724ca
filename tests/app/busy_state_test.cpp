// What a device's work does to the page the user works on: the reads the
// program makes by itself (power, presence) leave an open list open and an
// edit's focus and half-typed text alone; a write the user starts shows its
// busy state on the control that started it, and only until it ends.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/window_rig.h"
#include "device/commands.h"
#include "device/device_kinds.h"
#include "ui/device_page_ui.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

class BusyStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    receiver = rig.plug(sim_mouse_spec(), SimLinkKind::receiver);
    rig.window->show();
    rig.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
    page = rig.window->page_of(rig.entry(kMouseKind));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible()) << "the mouse's page is shown";
    rig.sim.clear_traffic();
  }

  // Runs the mouse's timers for `ms` of virtual time and the Qt events they cause.
  void run_device_timers(int ms) {
    for (int step = 0; step < ms; step += 100) {
      rig.loop.advance(std::chrono::milliseconds(100));
      QApplication::processEvents();
    }
  }
  // Frames the program sent the receiver with this command since the set-up.
  long sent(Command command) const {
    const auto frames = rig.sim.frames_written(receiver);
    return std::count_if(frames.begin(), frames.end(),
                         [&](const SimReport& f) { return f[3] == static_cast<uint8_t>(command); });
  }
  template <typename T>
  T* find(const char* name) const {
    return page->findChild<T*>(QString::fromLatin1(name));
  }

  WindowRig rig;
  std::string receiver;
  CDevicePageUI* page = nullptr;
};

TEST_F(BusyStateTest, PowerAndPresenceReadsLeaveAnOpenListOpen) {
  auto* modes = find<QComboBox>("light_combo_modeSelect");
  ASSERT_NE(modes, nullptr);
  ASSERT_TRUE(modes->isVisible());
  modes->showPopup();
  ASSERT_TRUE(modes->view()->isVisible());

  run_device_timers(6000);
  ASSERT_GT(sent(Command::read_status), 0) << "a power read ran meanwhile";
  ASSERT_GT(sent(Command::query_wireless), 0) << "a presence query ran meanwhile";
  EXPECT_TRUE(modes->view()->isVisible()) << "the list is still open";
  EXPECT_TRUE(page->isEnabled());
  modes->hidePopup();
}

TEST_F(BusyStateTest, PowerAndPresenceReadsLeaveAnEditsFocusAndTextAlone) {
  auto* red = find<QLineEdit>("deng_edit_R");
  ASSERT_NE(red, nullptr);
  ASSERT_TRUE(red->isVisible());
  red->setFocus();
  ASSERT_TRUE(red->hasFocus());
  red->selectAll();
  QTest::keyClicks(red, QStringLiteral("99"));
  ASSERT_EQ(red->text(), QStringLiteral("99"));
  const std::vector<SimReport> before = rig.sim.frames_written(receiver);

  run_device_timers(6000);
  ASSERT_GT(sent(Command::read_status), 0) << "a power read ran meanwhile";
  ASSERT_GT(sent(Command::query_wireless), 0) << "a presence query ran meanwhile";
  EXPECT_TRUE(red->hasFocus()) << "the edit keeps the focus";
  EXPECT_EQ(red->text(), QStringLiteral("99")) << "and what the user typed so far";
  EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor) << "nothing the user started is shown busy";
  EXPECT_FALSE(red->property("busy").toBool());
  red->clearFocus();  // the edit's value is taken while the mouse is still there
  run_device_timers(100);
}

TEST_F(BusyStateTest, AUserWriteShowsBusyOnItsControlUntilItEnds) {
  DialogAnswerer answer(true);
  QAbstractButton* stage = nullptr;  // a DPI stage other than the active one
  for (int n = 0; n < 5 && stage == nullptr; ++n) {
    auto* b = page->findChild<QAbstractButton*>(QStringLiteral("DPI_select_check_%1").arg(n));
    if (b != nullptr && b->isEnabled() && !b->isChecked()) stage = b;
  }
  ASSERT_NE(stage, nullptr);
  stage->click();
  EXPECT_TRUE(stage->property("busy").toBool()) << "the control that wrote shows the wait";
  EXPECT_EQ(stage->cursor().shape(), Qt::BusyCursor);
  EXPECT_TRUE(page->isEnabled()) << "the rest of the page stays usable";
  run_device_timers(100);
  EXPECT_FALSE(stage->property("busy").toBool()) << "until the write ended";
  EXPECT_NE(stage->cursor().shape(), Qt::BusyCursor);
  EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace corvane
