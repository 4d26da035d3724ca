// A language file's texts from its bytes: one JSON object, text key -> text.
// Qt Core only, so that it is also read apart from the program's windows.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace corvane {

// The texts of the object; values that are not strings are skipped.
// nullopt when the bytes are not a JSON object, with the reason in `problem`.
std::optional<QHash<QString, QString>> parse_text_table(const QByteArray& bytes, QString& problem);

}  // namespace corvane
