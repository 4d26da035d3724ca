/*
 * Looks up language keys in the text store, converting between the core's UTF-8 strings and
 * QString.
 */
#include "ui/keyboard/keyboard_texts.h"

#include "ui/text_resource.h"

namespace corvane {

QString key_text(std::string_view key) {
  return tr_key(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

std::string core_translate(std::string_view key) { return key_text(key).toStdString(); }

}  // namespace corvane
