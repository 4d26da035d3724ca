// Where the file dialogs open: the pictures folder or home, never the folder
// the program was started from.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/dialog_folders.h"

namespace corvane {
namespace {

TEST(DialogFolders, PicturesOpenInThePicturesFolderOrHomeAndOtherFilesAtHome) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray old_home = qgetenv("HOME");
  const QByteArray old_pictures = qgetenv("XDG_PICTURES_DIR");
  const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  qunsetenv("XDG_PICTURES_DIR");
  const QString home_path = QDir(home.path()).canonicalPath();
  ASSERT_NE(QDir::currentPath(), home_path);

  EXPECT_EQ(QDir(dialog_start_folder(DialogFolder::pictures)).canonicalPath(), home_path)
      << "without a pictures folder, home";
  ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
  EXPECT_EQ(QDir(dialog_start_folder(DialogFolder::pictures)).canonicalPath(), home_path + QStringLiteral("/Pictures"));
  EXPECT_EQ(QDir(dialog_start_folder(DialogFolder::home)).canonicalPath(), home_path);

  qputenv("HOME", old_home);
  qputenv("XDG_CONFIG_HOME", old_config);
  if (!old_pictures.isEmpty()) qputenv("XDG_PICTURES_DIR", old_pictures);
}

// A kind's dialog opens where the user last chose a file of that kind (while
// that folder exists), other kinds where they did; an offered name goes into
// that folder and cannot lead out of it.
TEST(DialogFolders, EachKindReopensInItsLastFolderAndOffersANameThere) {
  QTemporaryDir chosen;
  ASSERT_TRUE(chosen.isValid());
  const QString folder = QDir(chosen.path()).canonicalPath();
  const QString home = QDir::homePath();
  EXPECT_EQ(dialog_start_folder(DialogFolder::profiles), home);
  remember_dialog_folder(DialogFolder::profiles, folder + QStringLiteral("/mine.json"));
  remember_dialog_folder(DialogFolder::profiles, QString());  // a cancelled dialog
  EXPECT_EQ(QDir(dialog_start_folder(DialogFolder::profiles)).canonicalPath(), folder);
  EXPECT_EQ(dialog_start_folder(DialogFolder::macros), home) << "each kind keeps its own folder";
  EXPECT_EQ(dialog_start_path(DialogFolder::profiles, QStringLiteral("Gaming.json")),
            QDir(dialog_start_folder(DialogFolder::profiles)).filePath(QStringLiteral("Gaming.json")));
  EXPECT_EQ(dialog_start_path(DialogFolder::profiles, QStringLiteral("../a/b.json")),
            QDir(dialog_start_folder(DialogFolder::profiles)).filePath(QStringLiteral(".._a_b.json")))
      << "a slash in a name is no folder";
  EXPECT_EQ(dialog_start_path(DialogFolder::profiles, QStringLiteral("..")), dialog_start_folder(DialogFolder::profiles));
  const QString gone = folder + QStringLiteral("/gone");
  ASSERT_TRUE(QDir().mkdir(gone));
  remember_dialog_folder(DialogFolder::recoil, gone + QStringLiteral("/gun.shoot"));
  EXPECT_EQ(QDir(dialog_start_folder(DialogFolder::recoil)).canonicalPath(), gone);
  ASSERT_TRUE(QDir().rmdir(gone));
  EXPECT_EQ(dialog_start_folder(DialogFolder::recoil), home) << "a folder that went away is not offered";
}

}  // namespace
}  // namespace corvane
