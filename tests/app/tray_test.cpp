// The tray menu: "start with the session" writes and removes the autostart
// entry in the user's XDG autostart folder (a scratch folder in tests).
#include <QAction>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include "app/autostart.h"
#include "app/tray.h"
#include "ui/text_resource.h"
#include "app/window_rig.h"

namespace corvane {
namespace {

TEST(Autostart, TheEntryStartsTheProgramHiddenWithItsPathQuoted) {
  const QString text = autostart::entry_text(QStringLiteral("/opt/My Apps/$corvane"));
  EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/My Apps/\\$corvane\" --background\n")));
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
}

TEST(Autostart, TheTrayMenuSwitchesIt) {
  testing::WindowRig rig;
  ASSERT_TRUE(rig.init());
  QFile::remove(autostart::entry_path());
  Tray tray(*rig.window);
  auto* item = tray.menu()->findChild<QAction*>(QStringLiteral("autostart_menu"));
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(QFile::exists(autostart::entry_path()));
  EXPECT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_FALSE(QFile::exists(autostart::entry_path()));
  EXPECT_FALSE(item->isChecked());
}

TEST(TrayMenu, ItemsAreNamedInTheLanguage) {
  testing::WindowRig rig;
  ASSERT_TRUE(rig.init());
  Tray tray(*rig.window);
  auto* exit = tray.menu()->findChild<QAction*>(QStringLiteral("exit"));
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->text(), tr_key(QStringLiteral("exit")));
  EXPECT_NE(exit->text(), QStringLiteral("exit"));  // the language has a word for it
}

}  // namespace
}  // namespace corvane
