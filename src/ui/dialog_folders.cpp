#include "ui/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane {

QString dialog_start_folder(DialogFolder kind) {
  if (kind == DialogFolder::pictures) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  }
  return QDir::homePath();
}

}  // namespace corvane
