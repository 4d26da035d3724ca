/*
 * Turns start at login on and off through a desktop entry in the user's configuration folder. The
 * file's existence is the whole state; its contents are not read back.
 */
#include "app/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace corvane::autostart {

QString entry_path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/corvane.desktop");
}

bool enabled() { return QFile::exists(entry_path()); }

QString entry_text(const QString& program) {
  // Inside a quoted argument, '"', '`', '$' and '\' are escaped with '\'.
  QString quoted = program;
  // Backslash goes first, or the ones added for the others would be doubled: a$b becomes a\$b, not
  // a\\$b.
  for (const char* c : {"\\", "\"", "`", "$"})
    quoted.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Corvane\n"
             "Comment=Configure your keyboard, mouse and mouse pad\n"
             "Exec=\"%1\" --background\n"
             "Icon=corvane\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n")
      .arg(quoted);
}

bool set_enabled(bool on, const QString& program) {
  const QString path = entry_path();
  // An entry already absent counts as success.
  if (!on) return !QFile::exists(path) || QFile::remove(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // The old entry stays in place until commit(), which also returns false if the write before it
  // failed.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(entry_text(program).toUtf8());
  return file.commit();
}

}  // namespace corvane::autostart
