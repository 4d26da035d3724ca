/*
 * Finds the language list and files, picks the language to start in and keeps the user's choice in
 * the program settings. A stored ID takes precedence over the locale, which start_language()
 * reduces step by step until an entry matches. Reading and storing share the "LANGUAGE" key, and a
 * value that is not a number reads as no choice.
 */
#include "app/language.h"

#include <QFile>
#include <QSettings>

#include <memory>

#include "app/program_settings.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "ui/skin_paths.h"

namespace corvane {

QString language_config_path() {
  return QString::fromStdString((paths::default_data_folder() / "Language.config").string());
}

std::vector<LanguageEntry> read_language_list(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log::warning(log::Fault::file, "language list missing: " + path.toStdString());
    return {};
  }
  return parse_language_list(file.readAll(), path.toStdString());
}

QString language_file_path(const LanguageEntry& entry) { return skin::folder() + QStringLiteral("/lang/") + entry.file; }

std::optional<int> stored_language() {
  const QVariant v = program_settings()->value(QStringLiteral("LANGUAGE"));
  if (!v.isValid()) return std::nullopt;
  bool ok = false;
  const int id = v.toInt(&ok);
  return ok ? std::optional<int>(id) : std::nullopt;
}

bool store_language(int id) {
  auto settings = program_settings();
  // Every start sets the language: rewriting the file with what it holds
  // would cost the start a file replacement for nothing.
  bool same = false;
  // A missing value converts to 0 with `same` false, so a first choice of ID 0 is still written.
  if (settings->value(QStringLiteral("LANGUAGE")).toInt(&same) == id && same) return true;
  settings->setValue(QStringLiteral("LANGUAGE"), id);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

int start_language(const std::vector<LanguageEntry>& list, std::optional<int> stored, const QString& locale) {
  if (stored) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].id == *stored) return static_cast<int>(i);
    return 0;
  }
  // "en_US.UTF-8@euro" -> "en_US", then "en".
  const QString full = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  const QString language = full.section(QLatin1Char('_'), 0, 0);
  for (const QString& wanted : {full, language}) {
    if (wanted.isEmpty() || wanted == QLatin1String("C") || wanted == QLatin1String("POSIX")) continue;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].name.compare(wanted, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    // Lets a bare language match a regional entry: for "zh_HK" with only "zh_CN" and "zh_TW"
    // listed, the first round finds nothing, then "zh" matches the part before the underscore and
    // the earlier of the two wins.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].name.section(QLatin1Char('_'), 0, 0).compare(wanted, Qt::CaseInsensitive) == 0)
        return static_cast<int>(i);
  }
  // A locale that names no language ("C.UTF-8", the default of containers
  // and minimal systems) or one the list lacks: English.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == QLatin1String("en")) return static_cast<int>(i);
  return 0;
}

QString system_message_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An unset variable and an empty one both read as empty, so either passes the question on to
    // the next name.
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return {};
}

// The result points into `list` and is valid only while that vector lives unchanged.
const LanguageEntry* language_by_id(const std::vector<LanguageEntry>& list, int id) {
  for (const auto& e : list)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace corvane
