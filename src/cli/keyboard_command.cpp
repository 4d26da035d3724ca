/*
 * Turns the keyboard's command-line words into the same panel and control inputs that the device
 * class works with, and prints settings and key assignments. For a key change, the words become a
 * KeyPanelState, read_panel_code makes the assignment code from it, and the device object stores
 * and applies that code. Words are checked once before any device is opened and again against the
 * device's own lists. Without a keyboard, the same functions run on a local object loaded from the
 * selected profile.
 */
#include "cli/keyboard_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <span>

#include "cli/devices_command.h"
#include "keyboard/key_code_table.h"
#include "keyboard/key_function_names.h"
#include "keyboard/key_positions.h"
#include "keyboard/keyboard_device.h"
#include "macro/macro_store.h"
#include "platform/manual_loop.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"

namespace corvane::cli {
namespace {

constexpr int kOk = 0;
constexpr int kUsage = kExitUsage;

// The command line's words for the rows of the panel's tables, in table order.
constexpr std::array<std::string_view, kMouseButtonFunctions.size()> kMouseWords{"left", "middle", "right", "forward",
                                                                                  "back"};
// A word's place in this array is stored as the panel's media index, so a word moved here silently
// assigns another function. The size comes from the panel's table: one word too many does not
// compile, while a missing one leaves an empty entry at the end.
constexpr std::array<std::string_view, kMediaFunctions.size()> kMediaWords{
    "player", "play",   "stop",    "prev",      "next",   "volume-down", "volume-up",  "mute",      "browser",
    "refresh", "browser-stop", "back", "forward", "favorites", "search", "computer", "calculator", "mail"};
constexpr std::array<std::string_view, kSystemFunctions.size()> kSystemWords{"power", "sleep", "wake"};
constexpr std::array<std::string_view, kShortcutFunctions.size()> kShortcutWords{
    "open", "new", "undo", "save", "copy", "cut", "paste", "find", "select-all", "zoom-out", "zoom-in"};
// The panel counts modifiers from 1 and keeps 0 for none, so "ctrl" becomes option 1 and "win"
// option 4.
constexpr std::array<std::string_view, 4> kModifierWords{"ctrl", "shift", "alt", "win"};
// The items of "keyset_macro_over_combo": how a macro key repeats its macro.
constexpr std::array<std::string_view, 5> kRepeatWords{"release", "toggle", "once", "held", "times"};

// The lambda takes unsigned char because tolower is undefined for negative values, which plain
// char can give for bytes above 0x7F.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Only the typed word is lowered, so the entries in the word tables must be lower case to be
// found. Gives -1 when there is no match.
int index_of(std::span<const std::string_view> words, const std::string& word) {
  const std::string w = lower(word);
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i] == w) return static_cast<int>(i);
  return -1;
}

std::string joined(std::span<const std::string_view> words) {
  std::string out;
  for (const std::string_view w : words) out += (out.empty() ? "" : ", ") + std::string(w);
  return out;
}

// The typed key (rows 0..112) whose shown name matches, ignoring case.
std::optional<size_t> typed_key_named(const std::string& name) {
  const std::string wanted = lower(name);
  for (size_t i = 0; i < kTypedKeyRows; ++i)
    if (lower(cli_text(kKeyCodeTable[i].name)) == wanted) return i;
  return std::nullopt;
}

// On failure `index` is left at -1 and `error` lists the accepted words, so callers must test the
// result before they store the index.
bool take_word(std::span<const std::string_view> words, const std::string& word, int& index, std::string& error,
               const char* what) {
  index = index_of(words, word);
  if (index < 0) error = "\"" + word + "\" is no " + what + " (" + joined(words) + ")";
  return index >= 0;
}

// Handed to the tip, code and name functions as their text lookup. panel_for_words writes key_text
// in the same spelling, so the two have to change together.
std::string translate(std::string_view key) { return cli_text(key); }

void print_setting(std::ostream& out, const char* name, const std::string& value) {
  char line[96];
  std::snprintf(line, sizeof line, "  %-18s %s\n", name, value.c_str());
  out << line;
}

// The polling rate is shown as stored; when the page view settles on a different option, that one
// is added in brackets.
void print_settings(const CTarnKeyboardDevice& kb, std::ostream& out) {
  const SystemPageView v = system_page_view(kb.system_stages());
  const auto on_off = [](bool on) { return std::string(on ? "on" : "off"); };
  print_setting(out, "polling rate", "option " + std::to_string(kb.system_stages().polling_rate()) +
                                         (v.polling_option != kb.system_stages().polling_rate()
                                              ? " (shown as option " + std::to_string(v.polling_option) + ")"
                                              : ""));
  print_setting(out, "windows key lock", on_off(v.win_lock));
  print_setting(out, "W flag", on_off(v.w_flag));
  print_setting(out, "6-key flag", on_off(v.key6_flag));
  print_setting(out, "debounce", std::to_string(v.key_shake) + " (" + key_shake_label(v.key_shake) + ")");
  print_setting(out, "repeat rate", std::to_string(v.repeat));
  print_setting(out, "repeat delay",
                "option " + std::to_string(v.repeat_delay_option) + " (" + std::to_string(v.repeat_delay_ms) + " ms)");
  print_setting(out, "frame interval", std::to_string(kb.frame_interval()));
}

// Sends each given value through ApplySystemControl under its control's name, in the order of the
// table, then prints the settings. With no option given nothing is applied, which makes this the
// show command as well.
int run_settings(CTarnKeyboardDevice& kb, const KeyboardCommandArgs& a, std::ostream& out) {
  namespace c = system_control;
  struct Step {
    const std::optional<int>& value;
    std::string control;
    bool is_flag;
  };
  // For the two option groups the choice is part of the control's name: polling option 2 is the
  // prefix followed by "2". The value_or(0) only serves to build a name for an absent option,
  // whose step is skipped below.
  const Step steps[] = {
      {a.polling, std::string(c::polling_prefix) + std::to_string(a.polling.value_or(0)), false},
      {a.win_lock, std::string(c::win_lock), true},
      {a.w_flag, std::string(c::w_flag), true},
      {a.key6_flag, std::string(c::key6_flag), true},
      {a.debounce, std::string(c::key_shake_slider), false},
      {a.repeat, std::string(c::repeat_rate_slider), false},
      {a.repeat_delay, std::string(c::repeat_delay_prefix) + std::to_string(a.repeat_delay.value_or(0)), false},
  };
  for (const Step& s : steps) {
    if (!s.value) continue;
    // Flags are read from the boolean, which is true for nonzero values; for the other controls it
    // stays false and the number carries the value.
    kb.ApplySystemControl(s.control, SystemControlInput{s.is_flag && *s.value != 0, *s.value, {}});
  }
  print_settings(kb, out);
  return kOk;
}

int run_keys_list(CTarnKeyboardDevice& kb, std::ostream& out) {
  const std::vector<KeyAssignRecord>& keys = kb.key_list();
  // Bounded by both sizes, because `p` indexes the device's list and the table of defaults.
  for (size_t p = 0; p < keys.size() && p < kKeyPositions; ++p) {
    // Positions without a physical key are left out, so the printed numbers can have gaps.
    if (is_no_key(kKeyboardDefaults[p])) continue;
    const KeyButtonTip tip = key_button_tip(keys[p].current, keys[p].fallback, kb.lists().macro_names, translate);
    const auto name = function_name(keys[p].current, kb.lists().macro_names);
    char head[48];
    std::snprintf(head, sizeof head, "%c %3zu  %-16s", tip.is_default ? ' ' : '*', p, tip.title.c_str());
    char code[16];
    std::snprintf(code, sizeof code, "0x%06X", static_cast<unsigned>(keys[p].current.ToInt()));
    // A code that function_name cannot name is printed as "?", with its hex value still beside it.
    out << head << ' ' << code << "  " << (name ? render_name(*name, translate) : std::string("?")) << '\n';
  }
  return kOk;
}

int run_keys_set(CTarnKeyboardDevice& kb, const KeyboardCommandArgs& a, std::ostream& out, std::ostream& err) {
  const auto position = parse_key_position(a.key_words[0]);
  // parse_key_position checks against the fixed tables only; the list of this device may be
  // shorter, so the index is tested again before it is used.
  if (!position || static_cast<size_t>(*position) >= kb.key_list().size()) {
    err << "corvane-ctl: \"" << a.key_words[0] << "\" is no key position (0..169 or a key's name)\n";
    return kUsage;
  }
  // Word 0 is the position, so the function starts at word 1. The macro name is looked up in this
  // device's list, because the index found here is used with that same list below.
  KeyFunctionWords words = panel_for_words({a.key_words.begin() + 1, a.key_words.end()}, kb.lists().macro_names);
  if (!words.error.empty()) {
    err << "corvane-ctl: " << words.error << '\n';
    return kUsage;
  }
  // A copy, not a reference: the code is worked out from the assignment as it was before
  // StoreKeyCode, and the fallback is needed again for the printed title.
  const KeyAssignRecord record = kb.key_list()[static_cast<size_t>(*position)];
  const AssignmentCode code =
      read_panel_code(words.panel, record.current, record.fallback, translate, kb.lists().macro_names.size());
  kb.SelectKey(*position);
  kb.StoreKeyCode(*position, code);
  // Takes neither key nor code, so the key has to be selected and its new code stored first.
  const KeyApplyOutcome applied = kb.ApplyKeyAssignment();
  const KeyButtonTip tip = key_button_tip(code, record.fallback, kb.lists().macro_names, translate);
  const auto name = function_name(code, kb.lists().macro_names);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(code.ToInt()));
  out << "key " << *position << " (" << tip.title << "): " << (name ? render_name(*name, translate) : std::string("?"))
      << ' ' << hex << (applied.table_written ? "" : " (not written to the keyboard)") << '\n';
  if (applied.macro_result < 0) err << "corvane-ctl: the macros could not be written to the keyboard\n";
  if (applied.macro_result > 0) {
    err << "corvane-ctl: the macros do not fit into the keyboard; events too many: about " << applied.macro_result
        << "; the key keeps its default\n";
    return kExitFailed;
  }
  return kOk;
}

}  // namespace

// Drops the "keyboard_key_" prefix, turns the close text into "off" and returns any other key
// unchanged. Key lookup and key output both go through this, so a name printed by `keys list` can
// be typed back.
std::string cli_text(std::string_view key) {
  constexpr std::string_view kKeyPrefix = "keyboard_key_";
  if (key.starts_with(kKeyPrefix)) return std::string(key.substr(kKeyPrefix.size()));
  if (key == kCloseTextKey) return "off";
  return std::string(key);
}

// A number is tried first, then a key name. The word "5" therefore means position 5, not the key
// labelled 5.
std::optional<int> parse_key_position(const std::string& word) {
  int n = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  // The whole word must be digits, with an optional minus sign; "5x" or a number too large for int
  // goes on to the name search. A number that was read but is out of range, or has no key, is
  // refused at once.
  if (ec == std::errc() && end == word.data() + word.size() && !word.empty()) {
    if (n < 0 || static_cast<size_t>(n) >= kKeyPositions || is_no_key(kKeyboardDefaults[static_cast<size_t>(n)]))
      return std::nullopt;
    return n;
  }
  const std::string wanted = lower(word);
  // A name stands for the key's default function, not its current one, so a reassigned key keeps
  // its name here. The first position with the matching default code wins; a row whose code is at
  // no position lets the search continue.
  for (const KeyCodeRow& row : kKeyCodeTable) {
    if (lower(cli_text(row.name)) != wanted) continue;
    for (size_t p = 0; p < kKeyPositions; ++p)
      if (kKeyboardDefaults[p] == row.code) return static_cast<int>(p);
  }
  return std::nullopt;
}

// Gives a filled panel with an empty `error`, or an `error` with a panel that must not be used. It
// touches no device, which is why it can also serve as the check beforehand. Delays, speeds,
// intervals and counts are passed on as typed text for read_panel_code.
KeyFunctionWords panel_for_words(const std::vector<std::string>& words, const std::vector<std::string>& macro_names) {
  KeyFunctionWords r;
  KeyPanelState& p = r.panel;
  if (words.empty()) {
    r.error = "keys set needs a FUNCTION: default, off, key, mouse, move, wheel, fire, media, system, shortcut or macro";
    return r;
  }
  const std::string function = lower(words[0]);
  // Checks for exactly `n` words after the function name and sets the usage text otherwise. It has
  // to come before any access to words[1] and later, which the && and || chains below rely on.
  const auto operands = [&](size_t n, const char* usage) {
    if (words.size() == n + 1) return true;
    r.error = "usage: keys set POSITION " + function + " " + usage;
    return false;
  };
  int index = -1;
  if (function == "default") {
    if (operands(0, "")) p.function = kFunctionDefault;
  } else if (function == "off") {
    // "off" has no function of its own: it is a keyboard key with no modifier and no key text.
    if (operands(0, "")) p.function = kFunctionKeyboardKey, p.modifier_option = 0, p.key_text.clear();
  } else if (function == "key") {
    if (!operands(1, "[ctrl+|shift+|alt+|win+]KEY (a key name such as A, F5, \"Num Enter\")")) return r;
    p.function = kFunctionKeyboardKey;
    p.modifier_option = 0;
    std::string key = words[1];
    // "ctrl+A" splits into option 1 and key "A". A plus sign at the end is not a separator, so a
    // key name that ends in one stays whole. Only the first plus splits: "ctrl+shift+A" looks for
    // a key called "shift+A" and is refused.
    const size_t plus = key.find('+');
    if (plus != std::string::npos && plus + 1 < key.size()) {
      if (!take_word(kModifierWords, key.substr(0, plus), index, r.error, "modifier")) return r;
      p.modifier_option = index + 1;
      key = key.substr(plus + 1);
    }
    const auto row = typed_key_named(key);
    if (!row) {
      r.error = "\"" + key + "\" is no key name (see keys list)";
      return r;
    }
    // Stores the table's spelling, not the typed one, since the match ignored case.
    p.key_text = cli_text(kKeyCodeTable[*row].name);
  } else if (function == "mouse") {
    // The comma keeps both assignments under the one condition, so the panel changes only when the
    // word count and the word are right. The branches below use the same form.
    if (operands(1, joined(kMouseWords).c_str()) && take_word(kMouseWords, words[1], index, r.error, "mouse button"))
      p.function = kFunctionMouseButton, p.mouse_button = index;
  } else if (function == "move" || function == "wheel") {
    const bool wheel = function == "wheel";
    constexpr std::array<std::string_view, 2> kMoveWords{"left", "right"};
    constexpr std::array<std::string_view, 2> kWheelWords{"up", "down"};
    const std::span<const std::string_view> directions = wheel ? std::span<const std::string_view>(kWheelWords)
                                                               : std::span<const std::string_view>(kMoveWords);
    if (!operands(4, (joined(directions) + " DELAY SPEED COUNT (delay and speed 0..15, count 0..127)").c_str()) ||
        !take_word(directions, words[1], index, r.error, "direction"))
      return r;
    // Each conditional below yields the field itself, not a copy, so the assignment goes to the
    // wheel's or the pointer's member.
    p.function = wheel ? kFunctionWheel : kFunctionMouseMove;
    (wheel ? p.wheel_direction : p.move_direction) = index;
    (wheel ? p.wheel_delay : p.move_delay) = words[2];
    (wheel ? p.wheel_speed : p.move_speed) = words[3];
    (wheel ? p.wheel_count : p.move_count) = words[4];
  } else if (function == "fire") {
    if (operands(2, "INTERVAL COUNT (interval 10..255, count 0..255)"))
      p.function = kFunctionAutoFire, p.fire_interval = words[1], p.fire_count = words[2];
  } else if (function == "media") {
    if (operands(1, joined(kMediaWords).c_str()) && take_word(kMediaWords, words[1], index, r.error, "media key"))
      p.function = kFunctionMedia, p.media = index;
  } else if (function == "system") {
    if (operands(1, joined(kSystemWords).c_str()) && take_word(kSystemWords, words[1], index, r.error, "system key"))
      p.function = kFunctionSystem, p.system = index;
  } else if (function == "shortcut") {
    if (operands(1, joined(kShortcutWords).c_str()) &&
        take_word(kShortcutWords, words[1], index, r.error, "shortcut"))
      p.function = kFunctionShortcut, p.shortcut = index;
  } else if (function == "macro") {
    // The accepted forms have 2 words (macro NAME), 4 (with repeat MODE) or 5 (with a COUNT); 3
    // words would be "repeat" without a mode.
    const bool cycles = words.size() == 5;
    if (!(words.size() == 2 || words.size() == 4 || cycles) || (words.size() > 2 && lower(words[2]) != "repeat")) {
      r.error = "usage: keys set POSITION macro NAME [repeat " + joined(kRepeatWords) + " [COUNT]]";
      return r;
    }
    // Case is ignored, so of two macros differing only in case the first is taken. The position in
    // `macro_names` becomes the panel's macro index, so the list must be the one later used to
    // read the panel.
    const auto named = std::find_if(macro_names.begin(), macro_names.end(),
                                    [&](const std::string& n) { return lower(n) == lower(words[1]); });
    if (named == macro_names.end()) {
      r.error = "\"" + words[1] + "\" is no macro (see macro list)";
      return r;
    }
    // Item 0, "release", is the mode when no repeat is given.
    int repeat = 0;
    if (words.size() > 2 && !take_word(kRepeatWords, words[3], repeat, r.error, "repeat mode")) return r;
    // The cycle item and a COUNT must come together: "repeat once 3" and "repeat times" without a
    // number are both refused.
    if ((repeat == kMacroCycleItem) != cycles) {
      r.error = "usage: keys set POSITION macro NAME repeat times COUNT (only \"times\" takes a COUNT)";
      return r;
    }
    p.function = kFunctionMacro;
    p.macro = static_cast<int>(named - macro_names.begin());
    p.macro_repeat = repeat;
    p.macro_cycle_visible = cycles;
    if (cycles) p.macro_cycle = words[4];
  } else {
    r.error = "\"" + words[0] +
              "\" is no function (default, off, key, mouse, move, wheel, fire, media, system, shortcut or macro)";
  }
  return r;
}

// The pointers are null until add_keyboard_commands has run, so each is tested before use.
bool KeyboardCommands::parsed() const {
  return (settings && settings->parsed()) || (keys_list && keys_list->parsed()) || (keys_set && keys_set->parsed());
}

// Registers two top-level commands, `keyboard` and `keys`, each needing exactly one subcommand.
// The options write into `args` during parsing, so it must outlive that; an option not given
// leaves its std::optional empty, which is how run_settings knows to skip it.
KeyboardCommands add_keyboard_commands(CLI::App& app, KeyboardCommandArgs& args) {
  KeyboardCommands c;
  CLI::App* keyboard = app.add_subcommand("keyboard", "the keyboard's settings");
  keyboard->require_subcommand(1);
  c.settings = keyboard->add_subcommand("settings", "show the system settings, or change those given");
  const auto flag = CLI::Range(0, 1);
  c.settings->add_option("--polling", args.polling, "polling rate option 0..3")->check(CLI::Range(0, 3));
  c.settings->add_option("--winlock", args.win_lock, "Windows-key lock 0|1")->check(flag);
  c.settings->add_option("--wflag", args.w_flag, "W flag 0|1")->check(flag);
  c.settings->add_option("--6key", args.key6_flag, "6-key flag 0|1")->check(flag);
  c.settings->add_option("--debounce", args.debounce, "key debounce 0..255 (value × 3 + 3 ms)")
      ->check(CLI::Range(0, kMaxKeyShake));
  c.settings->add_option("--repeat", args.repeat, "key repeat rate")->check(CLI::Range(0, kMaxSystemValue));
  c.settings->add_option("--repeat-delay", args.repeat_delay, "repeat delay option 0..3 (250, 500, 750, 1000 ms)")
      ->check(CLI::Range(0, 3));

  CLI::App* keys = app.add_subcommand("keys", "the keyboard's key assignment");
  keys->require_subcommand(1);
  c.keys_list = keys->add_subcommand("list", "every key with its current function; * marks changed keys");
  c.keys_set = keys->add_subcommand(
      "set",
      "give a key another function:\n"
      "  POSITION default | off | key [ctrl+|shift+|alt+|win+]KEY | mouse BUTTON |\n"
      "  move left|right DELAY SPEED COUNT | wheel up|down DELAY SPEED COUNT |\n"
      "  fire INTERVAL COUNT | media NAME | system power|sleep|wake | shortcut NAME |\n"
      "  macro NAME [repeat release|toggle|once|held | repeat times COUNT]");
  // Six is the longest form: the position plus five words, as in move, wheel or "macro NAME repeat
  // times COUNT". The exact number for each function is checked in panel_for_words.
  c.keys_set->add_option("words", args.key_words, "POSITION FUNCTION ...")->required()->expected(2, 6);
  return c;
}

int run_keyboard_command_on(CTarnKeyboardDevice& kb, const KeyboardCommands& commands,
                            const KeyboardCommandArgs& args, std::ostream& out, std::ostream& err) {
  if (commands.settings && commands.settings->parsed()) return run_settings(kb, args, out);
  if (commands.keys_list && commands.keys_list->parsed()) return run_keys_list(kb, out);
  if (commands.keys_set && commands.keys_set->parsed()) return run_keys_set(kb, args, out, err);
  return kUsage;
}

int run_keyboard_command(Context& ctx, const KeyboardCommands& commands, const KeyboardCommandArgs& args) {
  // Words that do not name a key function fail before any device is touched.
  if (commands.keys_set && commands.keys_set->parsed()) {
    if (!parse_key_position(args.key_words.at(0))) {
      ctx.err << "corvane-ctl: \"" << args.key_words[0] << "\" is no key position (0..169 or a key's name)\n";
      return kUsage;
    }
    // No device object exists yet, so the macro names are read straight from the keyboard's
    // folder; without them a macro assignment could not be checked here.
    MacroStore macros(DeviceFolderOf(ProfileKind::keyboard));
    macros.Load();
    const KeyFunctionWords words = panel_for_words({args.key_words.begin() + 1, args.key_words.end()}, macros.names());
    if (!words.error.empty()) {
      ctx.err << "corvane-ctl: " << words.error << '\n';
      return kUsage;
    }
  }
  return with_attached_device(ctx, "keyboard", [&](CTarnUSBDevice* device) {
    // A null device and a device of another class both fail the cast and continue with the profile
    // below.
    if (auto* kb = dynamic_cast<CTarnKeyboardDevice*>(device))
      return run_keyboard_command_on(*kb, commands, args, ctx.out, ctx.err);
    // No keyboard: the same operations on the selected profile; the
    // keyboard's commands then go nowhere.
    ctx.err << "corvane-ctl: no keyboard is attached; only the profile changes\n";
    ManualLoop loop;
    DeviceEvents quiet;
    CTarnKeyboardDevice offline(ctx.backend.get(), loop, quiet);
    ProfileList list(ProfileKind::keyboard, DeviceFolderOf(ProfileKind::keyboard),
                     DefaultProfilePathOf(ProfileKind::keyboard));
    // The list is loaded before its selection is read, and the name is set before LoadProfile, so
    // the command changes the selected profile's values and not a new object's defaults.
    list.Load();
    offline.set_profile_list(&list);
    offline.SetProfileName(list.SelectedIdentifier());
    offline.LoadProfile();
    return run_keyboard_command_on(offline, commands, args, ctx.out, ctx.err);
  });
}

}  // namespace corvane::cli
