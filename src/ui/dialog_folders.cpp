#include "ui/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace corvane {
namespace {

// The last folders of this run, by kind (the window's thread only).
QHash<int, QString>& last_folders() {
  static QHash<int, QString> folders;
  return folders;
}

}  // namespace

QString dialog_start_folder(DialogFolder kind) {
  const QString last = last_folders().value(static_cast<int>(kind));
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  if (kind == DialogFolder::pictures) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  }
  return QDir::homePath();
}

QString dialog_start_path(DialogFolder kind, const QString& file_name) {
  const QString folder = dialog_start_folder(kind);
  // A profile's name may hold a slash; it must not pick another folder.
  QString name = file_name;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return folder;
  return QDir(folder).filePath(name);
}

void remember_dialog_folder(DialogFolder kind, const QString& chosen_file) {
  if (chosen_file.isEmpty()) return;
  last_folders().insert(static_cast<int>(kind), QFileInfo(chosen_file).absolutePath());
}

}  // namespace corvane
