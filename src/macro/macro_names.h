// The rules for macro names: the name a new or imported macro gets, and
// whether a rename is taken. Names are compared ignoring case (ASCII
// letters); they are only shown, never used as file names (ids are).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace corvane {

// Longer names (typed, or taken from an imported file's name) are cut, at a
// character boundary.
inline constexpr size_t kMaxMacroNameBytes = 64;

namespace macro_text {
inline constexpr std::string_view add_question = "message_text_29";
inline constexpr std::string_view list_full = "message_text_32";
inline constexpr std::string_view name_has_ampersand = "message_text_5_3";
inline constexpr std::string_view name_in_use = "message_text_5";
inline constexpr std::string_view delete_question = "message_text_4";
inline constexpr std::string_view delete_used_question = "message_text_2";
inline constexpr std::string_view too_many_events = "message_text_17";
inline constexpr std::string_view fixed_delay_too_small = "message_text_31";
// An import of a file that holds no macro ("Events" missing).
inline constexpr std::string_view import_error = "import_erro_text";
}  // namespace macro_text

bool same_macro_name(std::string_view a, std::string_view b);
bool macro_name_taken(std::string_view name, std::span<const std::string> names);

// "macro_N" with the smallest N >= 1 that no name matches.
std::string new_macro_name(std::span<const std::string> names);

// The imported file's base name; while it is taken, "_1", "_2", ... are
// appended to the name built so far (Fire, Fire_1 taken: Fire_1_2).
std::string import_macro_name(std::string_view base, std::span<const std::string> names);

// `name` cut to kMaxMacroNameBytes without splitting a UTF-8 character.
std::string clamp_macro_name(std::string_view name);

// The message key that refuses `name` as the new name of a macro, "" when it
// is taken. A name that is empty after trimming blanks is refused silently
// (`refused` is set, the key stays empty).
struct RenameCheck {
  bool refused = false;
  std::string_view message;
};
RenameCheck check_macro_rename(std::string_view name, std::span<const std::string> names);

// Leading and trailing blanks removed.
std::string trim_macro_name(std::string_view name);

}  // namespace corvane
