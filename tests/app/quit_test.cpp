// Ending the program from the window: the close button hides to the tray
// when there is one and quits when there is none; Quit in the window's menu
// and Ctrl+Q quit; a start in the background stays hidden only with a tray.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::WindowRig;

struct CloseCase {
  const char* name;
  bool tray;
  bool quits;
};

class CloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseTest, CloseHidesToTheTrayOrQuits) {
  WindowRig rig;
  rig.window->set_tray_check([tray = GetParam().tray] { return tray; });
  ASSERT_TRUE(rig.init());
  rig.plug(sim_keyboard_spec());
  rig.window->bring_to_front();
  ASSERT_TRUE(rig.window->isVisible());
  QSignalSpy exits(rig.window.get(), &CMainWnd::exitRequested);
  rig.window->close();
  EXPECT_FALSE(rig.window->isVisible());
  EXPECT_FALSE(rig.window->isMinimized());
  EXPECT_EQ(exits.count(), GetParam().quits ? 1 : 0);
  // Quitting shuts the devices down (their entries may be gone already).
  const DeviceEntry* entry = rig.entry(kKeyboardKind);
  const bool connected = entry != nullptr && entry->device->command_link().connected();
  EXPECT_EQ(connected, !GetParam().quits) << "quitting lets the devices go; hiding keeps them";
}

INSTANTIATE_TEST_SUITE_P(Desktops, CloseTest,
                         ::testing::Values(CloseCase{"with_tray", true, false}, CloseCase{"without_tray", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
  const char* name;
  bool tray;
  bool background;
  bool shown;
};

class BackgroundStartTest : public ::testing::TestWithParam<StartCase> {};

// The first pass of the grab thread brings the window up unless it was
// started in the background and a tray leads to it.
TEST_P(BackgroundStartTest, TheWindowShowsUnlessATrayHoldsIt) {
  WindowRig rig;
  rig.window->set_tray_check([tray = GetParam().tray] { return tray; });
  rig.window->set_background_start(GetParam().background);
  ASSERT_TRUE(rig.init());
  rig.plug(sim_keyboard_spec());
  EXPECT_EQ(rig.window->isVisible(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Starts, BackgroundStartTest,
                         ::testing::Values(StartCase{"tray_background", true, true, false},
                                           StartCase{"tray_foreground", true, false, true},
                                           StartCase{"no_tray_background", false, true, true},
                                           StartCase{"no_tray_foreground", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class QuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.window->set_tray_check([] { return true; });
    ASSERT_TRUE(rig.init());
    rig.window->bring_to_front();
  }
  WindowRig rig;
};

TEST_F(QuitTest, TheWindowsMenuHasQuitInTheLanguage) {
  auto* button = rig.window->findChild<QToolButton*>(QStringLiteral("menubtn"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->menu(), nullptr);
  QAction* quit = nullptr;
  for (QAction* a : button->menu()->actions())
    if (a->objectName() == QLatin1String("quit_action")) quit = a;
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->text(), tr_key(QStringLiteral("exit")));
  EXPECT_EQ(button->toolTip(), tr_key(QStringLiteral("menubtn_tip")));
  EXPECT_NE(button->toolTip(), QStringLiteral("menubtn_tip")) << "every language names the button";

  QSignalSpy exits(rig.window.get(), &CMainWnd::exitRequested);
  quit->trigger();
  EXPECT_EQ(exits.count(), 1);
  EXPECT_FALSE(rig.window->isVisible());
}

TEST_F(QuitTest, CtrlQQuits) {
  rig.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
  QSignalSpy exits(rig.window.get(), &CMainWnd::exitRequested);
  QTest::keyClick(rig.window.get(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(exits.count(), 0) << "only Ctrl+Q";
  QTest::keyClick(rig.window.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exits.count(), 1);
}

}  // namespace
}  // namespace corvane
