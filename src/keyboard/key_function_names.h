// The names of key functions as the key buttons show them: the default key
// as the tooltip title, "Key_Set" and the current function as its text, and
// whether the key still has its default function.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keyboard/key_panel.h"
#include "profile/profile_records.h"

namespace corvane {

// One piece of a name: a language text key, or text shown as it is (a
// macro's name, the literal "off").
struct NamePart {
  std::string text;
  bool translate = true;
  bool operator==(const NamePart&) const = default;
};
using FunctionName = std::vector<NamePart>;

// The literal shown for a kind that has no name.
inline constexpr std::string_view kOffText = "关闭";
inline constexpr std::string_view kCloseTextKey = "close_text";
inline constexpr std::string_view kKeySetTextKey = "Key_Set";
// The name shown for a key whose factory code has no name of its own (the
// special key at position 17), so that no key button is left blank.
inline constexpr std::string_view kUnnamedKeyTextKey = "keyboard_key_special";

// The name of the function a code stands for; nullopt when the key button's
// tooltip should stay as it was (kinds without names, codes matching no row).
// A keyboard key with modifiers reads as the modifiers' names and the key's,
// joined with "+".
std::optional<FunctionName> function_name(AssignmentCode code, std::span<const std::string> macro_names);

// The parts translated and joined with "+".
std::string render_name(const FunctionName& name, const Translate& translate);

struct KeyButtonTip {
  std::string title;                // the default key's name ("keyboard_key_special" when it has none)
  std::optional<std::string> text;  // "Key_Set" + the current function; nullopt: keep the old text
  bool is_default = false;          // the key still has its default function
};

KeyButtonTip key_button_tip(AssignmentCode current, AssignmentCode default_code, std::span<const std::string> macro_names,
                            const Translate& translate);

}  // namespace corvane
