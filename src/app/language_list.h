// The language list "Language.config" from its bytes. Qt Core only, so that
// it is also read apart from the program's windows.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace corvane {

struct LanguageEntry {
  int id = 0;                // "Language_ID"
  QString name;              // "Language_name"
  QString file;              // "Language_file", a file of the skin's "lang" folder
  QString text_key;          // "Language_text": the key of the language's own name
};

// The entries of the list's text; entries without an integer ID or a plain
// file name are left out, and a text that is not such a list gives an empty
// list (each with a warning that names `origin`).
std::vector<LanguageEntry> parse_language_list(const QByteArray& bytes, const std::string& origin);

}  // namespace corvane
