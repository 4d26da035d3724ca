/*
 * Parses the language list's JSON into entries, keeping their order in the file. A text without
 * the expected array gives an empty list, whereas a bad entry costs only itself, so one mistake
 * does not take away the other languages.
 */
#include "app/language_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/log.h"

namespace corvane {
namespace {

// A language file is named by the list; it must stay inside the skin.
bool plain_file_name(const QString& name) {
  // The name is later appended to the skin's "lang" folder, so separators and dot names, which
  // could lead out of it, are refused.
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

std::vector<LanguageEntry> parse_language_list(const QByteArray& bytes, const std::string& origin) {
  std::vector<LanguageEntry> list;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes);
  const QJsonValue languages = doc.isObject() ? doc.object().value(QStringLiteral("Language")) : QJsonValue();
  if (!languages.isArray()) {
    log::warning(log::Fault::file, "language list has no \"Language\" array: " + origin);
    return list;
  }
  for (const QJsonValue& v : languages.toArray()) {
    const QJsonObject o = v.toObject();
    const QJsonValue id = o.value(QStringLiteral("Language_ID"));
    LanguageEntry e;
    e.name = o.value(QStringLiteral("Language_name")).toString();
    e.file = o.value(QStringLiteral("Language_file")).toString();
    e.text_key = o.value(QStringLiteral("Language_text")).toString();
    // JSON has no integer type: 2.5 fails because toInt() gives its default 0, which differs from
    // 2.5, while 3.0 passes as 3.
    if (!id.isDouble() || id.toDouble() != static_cast<double>(id.toInt()) || !plain_file_name(e.file)) {
      log::warning(log::Fault::file, "language list entry skipped (needs an integer Language_ID and a plain "
                                     "Language_file): " + origin);
      continue;
    }
    e.id = id.toInt();
    list.push_back(e);
  }
  return list;
}

}  // namespace corvane
