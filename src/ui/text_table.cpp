/*
 * Parses a language file's bytes as JSON and collects the string members of the top-level object,
 * or returns nothing and a reason.
 */
#include "ui/text_table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace corvane {

std::optional<QHash<QString, QString>> parse_text_table(const QByteArray& bytes, QString& problem) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    problem = error.errorString();
    return std::nullopt;
  }
  if (!doc.isObject()) {
    problem = QStringLiteral("not an object");
    return std::nullopt;
  }
  // An empty object "{}" gives an empty table, which counts as success and differs from nullopt.
  QHash<QString, QString> texts;
  const QJsonObject object = doc.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.value().isString()) texts.insert(it.key(), it.value().toString());
  }
  return texts;
}

}  // namespace corvane
