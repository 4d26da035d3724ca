/*
 * Turns the layout and image names the program uses into paths below one skin folder, and reads
 * pictures and the style sheet from there. Each path starts with folder(), which is worked out
 * again at every call. icon() relies on pixmap(), and pixmap() on image_path(). A picture or style
 * sheet that cannot be read gives an empty result and a log entry.
 */
#include "ui/skin_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "corvane_build_paths.h"
#include "platform/log.h"

namespace corvane::skin {

// A relative CORVANE_SKIN is passed over like an empty one. An absolute one is taken without a
// look at whether the folder exists.
QString folder() {
  const QString env = qEnvironmentVariable("CORVANE_SKIN");
  if (!env.isEmpty() && QDir::isAbsolutePath(env)) return QDir::cleanPath(env);
  if (QFileInfo(QStringLiteral(CORVANE_SOURCE_SKIN_DIR)).isDir()) return QStringLiteral(CORVANE_SOURCE_SKIN_DIR);
  return QStringLiteral(CORVANE_INSTALL_SKIN_DIR);
}

QString layout_path(std::string_view layout_name) {
  QString name = QString::fromUtf8(layout_name.data(), static_cast<qsizetype>(layout_name.size()));
  if (name == QLatin1String("XML_MAIN")) name = QStringLiteral("XML/main.ui");
  if (name == QLatin1String("XML_MSG")) name = QStringLiteral("XML/msgwnd.ui");
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Separators are already '/' here, which the test for a bare name below depends on: "about.xml"
  // becomes "about.ui", then "XML/about.ui".
  if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) name = name.left(name.size() - 4) + QStringLiteral(".ui");
  if (!name.contains(QLatin1Char('/'))) name.prepend(QStringLiteral("XML/"));
  return folder() + QLatin1Char('/') + name;
}

QString image_path(const QString& name) {
  QString rel = name.trimmed();
  // The prefix has 6 characters and the closing quote 1: "file='a.png'" is 12 long, so 5 are kept
  // from position 6, "a.png".
  if (rel.startsWith(QLatin1String("file='")) && rel.endsWith(QLatin1Char('\''))) rel = rel.mid(6, rel.size() - 7);
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return folder() + QLatin1Char('/') + rel;
}

QPixmap pixmap(const QString& name) {
  QPixmap image(image_path(name));
  if (image.isNull()) {
    static QSet<QString> warned;
    if (!warned.contains(name)) {
      warned.insert(name);
      log::warning(log::Fault::file, "skin image missing or unreadable: " + image_path(name).toStdString());
    }
  }
  return image;
}

QIcon icon(const QString& name) {
  const QPixmap image = pixmap(name);
  return image.isNull() ? QIcon() : QIcon(image);
}

QString style_sheet() {
  // Images of the style sheet are named "skin:" + their path in the skin.
  QDir::setSearchPaths(QStringLiteral("skin"), {folder()});
  QFile file(folder() + QStringLiteral("/style.qss"));
  if (!file.open(QIODevice::ReadOnly)) {
    log::warning(log::Fault::file, "style sheet missing: " + file.fileName().toStdString());
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

}  // namespace corvane::skin
