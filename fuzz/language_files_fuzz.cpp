// Feeds arbitrary bytes to the readers of the language files: the list
// "Language.config" and a language file of texts. None may crash, assert or
// throw; every listed entry names a plain file inside the skin's folder.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "app/language_list.h"
#include "ui/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const LanguageEntry& entry : parse_language_list(bytes, "fuzz input"))
    if (entry.file.isEmpty() || entry.file.contains(QLatin1Char('/')) || entry.file == QLatin1String(".."))
      __builtin_trap();
  QString problem;
  parse_text_table(bytes, problem);
  return 0;
}
