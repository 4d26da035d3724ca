// The main window's size: resizable above its minimum, first opened at a
// size that fits a 1366x768 screen with room to spare, and reopened at the
// size the user left it at (within the screen).
#include <QWidget>

#include <gtest/gtest.h>

#include "app/program_settings.h"
#include "app/window_rig.h"
#include "app/window_size.h"

namespace corvane {
namespace {

// A 1366x768 screen less a 30-pixel panel.
const QRect kSmallScreen(0, 0, 1366, 738);

TEST(WindowSize, TheFirstStartFitsASmallScreenWithRoomToSpare) {
  program_settings()->remove(QStringLiteral("WINDOW_SIZE"));
  const QSize size = window_size::start_size(kSmallScreen);
  EXPECT_LE(size.width(), kSmallScreen.width() - 100);
  EXPECT_LE(size.height(), kSmallScreen.height() - 40);
  EXPECT_GE(size.width(), window_size::kMinimum.width());
  EXPECT_GE(size.height(), window_size::kMinimum.height());
}

TEST(WindowSize, TheSizeLeftIsTheSizeOpenedWithinTheScreenAndMinimum) {
  const struct {
    const char* name;
    QSize left;
    QSize opened;
  } cases[] = {
      {"as left", {1000, 700}, {1000, 700}},
      {"larger than the screen", {3000, 2000}, {1366, 738}},
      {"below the minimum", {500, 300}, window_size::kMinimum},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setMinimumSize(0, 0);
    window.resize(c.left);
    window_size::store(window);
    EXPECT_EQ(window_size::start_size(kSmallScreen), c.opened);
  }
  program_settings()->setValue(QStringLiteral("WINDOW_SIZE"), QStringLiteral("not a size"));
  EXPECT_EQ(window_size::start_size(kSmallScreen), window_size::kFirstStart) << "a broken value counts as none";
  program_settings()->remove(QStringLiteral("WINDOW_SIZE"));
}

TEST(WindowSize, TheMainWindowResizesAboveItsMinimumAndKeepsItsSizeWhenHidden) {
  program_settings()->remove(QStringLiteral("WINDOW_SIZE"));
  {
    testing::WindowRig rig;
    ASSERT_TRUE(rig.init());
    EXPECT_EQ(rig.window->minimumSize(), window_size::kMinimum);
    EXPECT_GT(rig.window->maximumWidth(), 4000) << "not a fixed size";
    rig.window->show();
    rig.window->resize(990, 650);
    rig.window->hide_to_tray();
  }
  EXPECT_EQ(program_settings()->value(QStringLiteral("WINDOW_SIZE")).toSize(), QSize(990, 650));
  program_settings()->remove(QStringLiteral("WINDOW_SIZE"));
}

}  // namespace
}  // namespace corvane
