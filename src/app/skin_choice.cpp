/*
 * Keeps one section of an INI file by handling the file as plain lines. Reading collects the
 * section's two keys and gives a choice only when both are usable. Writing copies the lines
 * outside the section, adds a fresh section at the end and replaces the file in one step. Both use
 * the same line reader and header test, so they agree on where the section begins and ends.
 */
#include "app/skin_choice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "platform/log.h"
#include "platform/paths.h"
#include "ui/skin_paths.h"

namespace corvane {
namespace {

const QString kSection = QStringLiteral("SKINIMAGE");

bool is_section_header(const QString& line) { return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')); }

// Inner spaces are dropped, so "[ skinimage ]" gives "skinimage", which the callers match without
// regard to case.
QString section_name(const QString& line) { return line.mid(1, line.size() - 2).trimmed(); }

// The lines of the file (none when it cannot be read); a file larger than
// any "main.ini" we write is not read.
QStringList read_lines(const QString& path) {
  QFile file(path);
  // A missing file has size 0 and fails to open, so it ends in the same empty list.
  if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

QString skin_ini_path() { return QString::fromStdString((paths::user_folder() / "main.ini").string()); }

std::optional<SkinChangedParam> read_skin_choice(const QString& ini_path) {
  std::optional<QString> flags;
  std::optional<QString> image;
  bool in_section = false;
  for (QString line : read_lines(ini_path)) {
    line = line.trimmed();
    if (is_section_header(line)) {
      in_section = section_name(line).compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Skips lines with no "=" and lines with nothing before it.
    if (!in_section || eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    // The split is at the first "=", so "IMAGE=a=b.png" keeps "a=b.png" whole. If a key is
    // repeated, its last value wins.
    const QString value = line.mid(eq + 1).trimmed();
    if (key.compare(QStringLiteral("FLAGS"), Qt::CaseInsensitive) == 0) flags = value;
    if (key.compare(QStringLiteral("IMAGE"), Qt::CaseInsensitive) == 0) image = value;
  }
  if (!flags || !image || image->isEmpty()) return std::nullopt;
  bool ok = false;
  const int flag = flags->toInt(&ok);
  if (!ok) return std::nullopt;
  SkinChangedParam choice;
  choice.colour = flag != 0;
  if (!choice.colour) {
    choice.image = *image;
    return choice;
  }
  // Decimal as written; "0x..." is taken too.
  choice.argb = image->toUInt(&ok, 0);
  // Text that is no number and values beyond 32 bits, such as 4294967296, both end here.
  if (!ok) return std::nullopt;
  return choice;
}

bool write_skin_choice(const QString& ini_path, const SkinChangedParam& choice) {
  const QString value = choice.colour ? QString::number(choice.argb) : choice.image;
  // A line break would split the value, and its second half would be read back as a line of its
  // own.
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0))) {
    log::warning(log::Fault::program, "a background image path with a line break cannot be kept in main.ini");
    return false;
  }
  QStringList kept;
  bool in_section = false;
  for (const QString& line : read_lines(ini_path)) {
    const QString trimmed = line.trimmed();
    // The header switches in_section before the test below, so the old header goes along with its
    // keys, even if the section occurs twice. Kept lines stay untrimmed and in order, but blank
    // ones are dropped.
    if (is_section_header(trimmed)) in_section = section_name(trimmed).compare(kSection, Qt::CaseInsensitive) == 0;
    if (!in_section && !trimmed.isEmpty()) kept << line;
  }
  // The section goes last, wherever it stood before.
  kept << QLatin1Char('[') + kSection + QLatin1Char(']');
  kept << QStringLiteral("FLAGS=") + (choice.colour ? QStringLiteral("1") : QStringLiteral("0"));
  kept << QStringLiteral("IMAGE=") + value;

  QSaveFile file(ini_path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  // commit also fails when the write before it failed, so this one result covers both.
  const bool saved = file.commit();
  if (!saved) log::warning(log::Fault::system, "cannot write " + ini_path.toStdString());
  return saved;
}

QString skin_image_file(const QString& image) {
  if (QFileInfo(image).isAbsolute()) return image;
  return skin::image_path(image);
}

}  // namespace corvane
