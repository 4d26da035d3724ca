// The languages the program offers ("Language.config" in the shipped data)
// and the user's stored choice ("LANGUAGE" in the program's settings file,
// $XDG_CONFIG_HOME/Corvane V512-RGB-PRO/corvane.ini).
#pragma once

#include <QString>

#include "app/language_list.h"

#include <optional>
#include <vector>

namespace corvane {

QString language_config_path();
// The list; entries without an integer ID or a plain file name are left out
// (with a warning), and a missing or malformed file gives an empty list.
std::vector<LanguageEntry> read_language_list(const QString& path);

// The language file of an entry in the skin.
QString language_file_path(const LanguageEntry& entry);

// The user's stored choice; nullopt when none is stored (or it is not a
// number). Only a choice the user made is stored: a language the program
// chose from the locale follows the locale at the next start.
std::optional<int> stored_language();
bool store_language(int id);

// The language to start in: the position of the first entry whose ID is the
// stored value (0 when no entry carries it). With nothing stored, the entry
// whose name matches the system locale (`locale` as in LANG: "en_US.UTF-8";
// the whole name first, then the language alone); for a locale that names no
// language or none of the list, English ("en"), else 0.
int start_language(const std::vector<LanguageEntry>& list, std::optional<int> stored, const QString& locale = {});

// The locale that names the user's message language: LC_ALL, LC_MESSAGES or
// LANG, the first one set.
QString system_message_locale();

// The entry whose ID is `id`, if any.
const LanguageEntry* language_by_id(const std::vector<LanguageEntry>& list, int id);

}  // namespace corvane
