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

}  // namespace
}  // namespace corvane
