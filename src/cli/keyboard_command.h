// corvane-ctl keyboard settings and keys: the keyboard's system page and key
// assignment on the command line.
//
//   corvane-ctl keyboard settings [--polling N] [--winlock 0|1] [--wflag 0|1]
//       [--6key 0|1] [--debounce N] [--repeat N] [--repeat-delay N]
//   corvane-ctl keys list
//   corvane-ctl keys set POSITION FUNCTION ...
//
// They act on the selected keyboard profile and, when a keyboard is attached
// (or with --demo), on the keyboard too.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "keyboard/key_panel.h"

namespace CLI {
class App;
}

namespace corvane {
class CTarnKeyboardDevice;
}

namespace corvane::cli {

struct KeyboardCommandArgs {
  std::optional<int> polling;       // option 0..3
  std::optional<int> win_lock;      // 0 or 1
  std::optional<int> w_flag;
  std::optional<int> key6_flag;
  std::optional<int> debounce;      // 0..255, shown as value × 3 + 3 ms
  std::optional<int> repeat;        // the repeat rate slider's value
  std::optional<int> repeat_delay;  // option 0..3: 250, 500, 750, 1000 ms
  std::vector<std::string> key_words;  // POSITION FUNCTION ...
};

struct KeyboardCommands {
  CLI::App* settings = nullptr;
  CLI::App* keys_list = nullptr;
  CLI::App* keys_set = nullptr;
  bool parsed() const;
};

// Registers "keyboard settings" and "keys list|set" on `app`.
KeyboardCommands add_keyboard_commands(CLI::App& app, KeyboardCommandArgs& args);

// Runs the parsed command on the attached keyboard, or on the selected
// profile alone when none is attached.
int run_keyboard_command(Context& ctx, const KeyboardCommands& commands, const KeyboardCommandArgs& args);

// The same on a given keyboard object (attached or not).
int run_keyboard_command_on(CTarnKeyboardDevice& keyboard, const KeyboardCommands& commands,
                            const KeyboardCommandArgs& args, std::ostream& out, std::ostream& err);

// The key panel as "keys set" fills it from FUNCTION and its operands, or the
// reason the words do not name a function.
struct KeyFunctionWords {
  KeyPanelState panel;
  std::string error;  // empty when the words were understood
};
// `macro_names` are the keyboard's macros, which "macro NAME" chooses from.
KeyFunctionWords panel_for_words(const std::vector<std::string>& words,
                                 const std::vector<std::string>& macro_names = {});

// A key position from its number (0..169) or its factory key's name ("Esc",
// "Num Enter", "FN"); nullopt when neither names a key.
std::optional<int> parse_key_position(const std::string& word);

// The names corvane-ctl shows for language text keys ("keyboard_key_A" is "A").
std::string cli_text(std::string_view key);

}  // namespace corvane::cli
