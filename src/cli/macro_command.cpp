/*
 * Lists, edits, exports and uploads the macros of the keyboard or the mouse. run_macro_command
 * loads the MacroStore for the chosen kind and branches on the action word; a branch checks its
 * operand count, looks up a named macro where it needs one, and turns the outcome into a message
 * and an exit code. Listing, deleting and uploading also go through with_device, which supplies
 * the attached device or an offline object with the selected profile loaded. The other actions
 * touch the store alone.
 */
#include "cli/macro_command.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

#include "cli/devices_command.h"
#include "keyboard/keyboard_device.h"
#include "keyboard/macro_keys.h"
#include "macro/macro_apply.h"
#include "macro/macro_mouse_table.h"
#include "macro/macro_names.h"
#include "macro/macro_store.h"
#include "mouse/mouse_device.h"
#include "platform/manual_loop.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"

namespace corvane::cli {
namespace {

constexpr int kUsage = kExitUsage;

struct MouseWord {
  std::string_view word;
  uint8_t button;
};
// Read in both directions: label_of goes from button value to word, events_for from word to button
// value.
constexpr std::array<MouseWord, 5> kMouseWords{
    {{"mouse-left", 1}, {"mouse-right", 2}, {"mouse-middle", 4}, {"mouse-back", 8}, {"mouse-forward", 16}}};
// The order must match MoveDirection, because events_for casts the index in this table to that
// enum.
constexpr std::array<std::string_view, 4> kMoveWords{"left", "right", "up", "down"};

// The text the language files give these keys, as corvane-ctl shows them.
std::string label_of(const MacroEvent& e) {
  // The prefix is cut by its length without a comparison, so macro_key_label has to return keys
  // that start with "keyboard_key_"; "keyboard_key_A" becomes "A".
  if (const auto key = macro_key_label(e)) return std::string(key->substr(std::string_view("keyboard_key_").size()));
  if (e.type == macro_type::mouse_button)
    for (const MouseWord& m : kMouseWords)
      if (m.button == e.button) return std::string(m.word);
  // In a move event `down` holds the direction and `button` the distance: move_x with down set and
  // button 30 reads "move left 30".
  if (e.type == macro_type::move_x) return std::string(e.down ? "move left " : "move right ") + std::to_string(e.button);
  if (e.type == macro_type::move_y) return std::string(e.down ? "move up " : "move down ") + std::to_string(e.button);
  // An event that is neither a known key, a listed mouse button nor a move still gets a label,
  // made of its raw numbers.
  return "type " + std::to_string(e.type) + " button " + std::to_string(e.button);
}

std::string action_of(const MacroEvent& e) {
  // Here `down` is a direction, already told by label_of, so printing "down" or "up" would
  // mislead.
  if (e.type == macro_type::move_x || e.type == macro_type::move_y) return "";
  return e.down ? "down" : "up";
}

// Both bounds are inclusive. The usage text goes out here, so a caller just returns its exit code
// on false.
bool words(const MacroCommandArgs& a, size_t min, size_t max, const char* usage, std::ostream& err) {
  if (a.words.size() >= min && a.words.size() <= max) return true;
  err << "usage: corvane-ctl macro " << a.action << ' ' << usage << '\n';
  return false;
}

// Prints the error itself; callers need only test for nullopt.
std::optional<size_t> named(const MacroStore& store, const std::string& name, std::ostream& err) {
  const auto index = store.find(name);
  if (!index) err << "corvane-ctl: \"" << name << "\" is no macro (see macro list)\n";
  return index;
}

// A delay left out counts as 0. The index depends on the form: 3 after a key, 4 after a move's
// distance.
uint16_t delay_word(const std::vector<std::string>& w, size_t at) {
  return at < w.size() ? parse_macro_delay(w[at]) : uint16_t{0};
}

// The events "add-event" appends (NAME ACTION ...); empty with `error` set
// when the words name none.
std::vector<MacroEvent> events_for(const std::vector<std::string>& w, std::string& error) {
  // Needs at least three words, since w[1] and w[2] are read unchecked; the caller's words() test
  // ensures that.
  const std::string& action = w[1];
  if (action == "move") {
    // The general operand check lets three words through, which suits a key but leaves a move
    // without its distance.
    if (w.size() < 4) {
      error = "usage: add-event NAME move left|right|up|down DISTANCE [DELAY]";
      return {};
    }
    // The matching index becomes the direction: "up" is at index 2, so the event gets
    // MoveDirection 2.
    for (size_t d = 0; d < kMoveWords.size(); ++d)
      if (same_macro_name(kMoveWords[d], w[2]))
        return {move_event(static_cast<MoveDirection>(d), std::atoi(w[3].c_str()), delay_word(w, 4))};
    error = "\"" + w[2] + "\" is no direction (left, right, up, down)";
    return {};
  }
  if (action != "down" && action != "up" && action != "click") {
    error = "\"" + action + "\" is no action (down, up, click, move)";
    return {};
  }
  const uint16_t delay = delay_word(w, 3);
  MacroEvent release;
  // Key names are tried before the mouse words, so a word found in both would be taken as a key.
  if (const auto key = macro_key_named(w[2])) {
    release = {false, key->button, key->type, delay};
  } else {
    const auto* mouse = std::find_if(kMouseWords.begin(), kMouseWords.end(),
                                     [&](const MouseWord& m) { return same_macro_name(m.word, w[2]); });
    if (mouse == kMouseWords.end()) {
      error = "\"" + w[2] + "\" is no key name or mouse button (mouse-left, mouse-right, ...)";
      return {};
    }
    release = mouse_button_event(mouse->button, false, delay);
  }
  // The press is a copy of the release with `down` set, so both name the same key or button and
  // carry the same delay.
  MacroEvent press = release;
  press.down = true;
  if (action == "down") return {press};
  if (action == "up") return {release};
  // A click adds two events in this order, each with the given delay.
  return {press, release};
}

// `index` must be a valid position in the store; callers get it from named().
int run_show(const MacroStore& store, size_t index, std::ostream& out) {
  const std::vector<MacroEvent> events = store.ReadEvents(index);
  out << store.entries()[index].name << ": " << events.size() << " events\n";
  for (size_t i = 0; i < events.size(); ++i) {
    char line[96];
    // The temporary strings behind c_str() live until the call ends. A move's empty action is
    // still padded to five characters, which keeps the labels aligned.
    std::snprintf(line, sizeof line, "%4zu  %-5s%-20s %5u ms\n", i, action_of(events[i]).c_str(),
                  label_of(events[i]).c_str(), events[i].delay);
    out << line;
  }
  return kExitOk;
}

// The device's macro memory as the next upload would fill it; when the
// macros do not fit, which ones take the room.
void print_capacity(CTarnUSBDevice& device, const MacroStore& store, std::ostream& out) {
  // The figures come from the store passed in, so that store must already be loaded.
  const MacroMemoryUse use = MacroMemoryUseOf(device, store);
  out << "macro memory: " << use.used << " / " << use.total << " bytes" << (use.fits() ? "" : " (does not fit)") << '\n';
  if (use.fits()) return;
  for (const MacroSize& m : use.macros) out << "  " << m.name << ": " << m.bytes << " bytes\n";
}

// Runs `fn` on the attached keyboard or mouse, or on its selected profile
// when none is attached.
int with_device(Context& ctx, ProfileKind kind, const std::function<int(CTarnUSBDevice&, bool attached)>& fn) {
  const std::string word = kind == ProfileKind::mouse ? "mouse" : "keyboard";
  return with_attached_device(ctx, word, [&](CTarnUSBDevice* device) {
    // The flag tells `fn` whether real hardware is behind the object; upload refuses to go on
    // without it.
    if (device != nullptr) return fn(*device, true);
    ManualLoop loop;
    DeviceEvents quiet;
    std::unique_ptr<CTarnUSBDevice> offline;
    if (kind == ProfileKind::mouse)
      offline = std::make_unique<CTarnMouseDevice>(ctx.backend.get(), loop, quiet);
    else
      offline = std::make_unique<CTarnKeyboardDevice>(ctx.backend.get(), loop, quiet);
    // The offline object gets the profile list and the selected profile's name before LoadProfile
    // runs. These objects are locals, so `fn` must not keep a reference to the device.
    ProfileList list(kind, DeviceFolderOf(kind), DefaultProfilePathOf(kind));
    list.Load();
    offline->set_profile_list(&list);
    offline->SetProfileName(list.SelectedIdentifier());
    offline->LoadProfile();
    return fn(*offline, false);
  });
}

int report(const MacroApplyOutcome& applied, const std::string& word, std::ostream& err) {
  // The sign carries the meaning: above zero is roughly how many events are too many, below zero a
  // failed write, zero success.
  if (applied.macro_result > 0) {
    err << "corvane-ctl: the macros do not fit into the " << word << "'s memory; events too many: about "
        << applied.macro_result << '\n';
    return kExitFailed;
  }
  if (applied.macro_result < 0) {
    err << "corvane-ctl: the macros could not be written to the " << word << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

// The macro editor's messages in corvane-ctl's words.
std::string_view message_words(std::string_view key) {
  // A key without a wording here is returned as it is, so the user still sees something. The view
  // may point into the caller's text and must be used while that text exists.
  if (key == macro_text::list_full) return "there are already 50 macros";
  if (key == macro_text::name_has_ampersand) return "a macro name cannot contain \"&\"";
  if (key == macro_text::name_in_use) return "another macro already has this name";
  if (key == macro_text::import_error) return "the file holds no macro";
  return key;
}

int show_list_outcome(const MacroListOutcome& o, std::ostream& out, std::ostream& err) {
  // A refusal without a message prints nothing here; "rename" adds its own line for that case.
  if (!o.changed) {
    if (!o.message.empty()) err << "corvane-ctl: " << message_words(o.message) << '\n';
    return kExitFailed;
  }
  out << o.name << '\n';
  return kExitOk;
}

}  // namespace

CLI::App* add_macro_command(CLI::App& app, MacroCommandArgs& args) {
  CLI::App* macro = app.add_subcommand(
      "macro",
      "the keyboard's or, with --device mouse, the mouse's macros:\n"
      "  list | show NAME | new | rename NAME NEW | delete NAME [--force] |\n"
      "  import FILE | export NAME FILE | upload |\n"
      "  add-event NAME down|up|click KEY|mouse-left|mouse-right|mouse-middle|mouse-back|mouse-forward [DELAY] |\n"
      "  add-event NAME move left|right|up|down DISTANCE [DELAY]");
  // Keep this list in step with the branches of run_macro_command: an accepted action that has no
  // branch there runs as an upload.
  macro->add_option("action", args.action, "what to do")
      ->required()
      ->check(CLI::IsMember({"list", "show", "new", "rename", "delete", "import", "export", "add-event", "upload"}));
  macro->add_option("words", args.words, "the action's operands");
  macro->add_option("--device", args.device, "keyboard or mouse")
      ->check(CLI::IsMember({"keyboard", "mouse"}))
      ->capture_default_str();
  macro->add_flag("--force", args.force, "delete a macro even when keys of the active profile use it");
  return macro;
}

int run_macro_command(Context& ctx, const MacroCommandArgs& a) {
  std::ostream& out = ctx.out;
  std::ostream& err = ctx.err;
  const ProfileKind kind = a.device == "mouse" ? ProfileKind::mouse : ProfileKind::keyboard;
  const std::string word = a.device == "mouse" ? "mouse" : "keyboard";
  // The folder depends on the kind, so keyboard and mouse macros are looked up separately.
  MacroStore store(DeviceFolderOf(kind));
  store.Load();
  const std::string& act = a.action;
  if (act == "list") {
    if (!words(a, 0, 0, "", err)) return kUsage;
    // Printed before a device is looked for, so the list appears with nothing attached; the memory
    // line follows only for an attached device.
    for (size_t i = 0; i < store.count(); ++i)
      out << i << "  " << store.entries()[i].name << "  (" << store.ReadEvents(i).size() << " events)\n";
    return with_device(ctx, kind, [&](CTarnUSBDevice& device, bool attached) {
      if (attached) print_capacity(device, store, out);
      return kExitOk;
    });
  }
  if (act == "show") {
    if (!words(a, 1, 1, "NAME", err)) return kUsage;
    const auto index = named(store, a.words[0], err);
    return index ? run_show(store, *index, out) : kUsage;
  }
  if (act == "new") {
    if (!words(a, 0, 0, "", err)) return kUsage;
    return show_list_outcome(store.Add(), out, err);
  }
  if (act == "rename") {
    if (!words(a, 2, 2, "NAME NEW", err)) return kUsage;
    const auto index = named(store, a.words[0], err);
    if (!index) return kUsage;
    const MacroListOutcome o = store.Rename(*index, a.words[1]);
    // An unchanged result without a message is reported as an empty name, since show_list_outcome
    // would stay silent.
    if (!o.changed && o.message.empty()) err << "corvane-ctl: a macro name cannot be empty\n";
    return show_list_outcome(o, out, err);
  }
  if (act == "import") {
    if (!words(a, 1, 1, "FILE", err)) return kUsage;
    return show_list_outcome(store.Import(a.words[0]), out, err);
  }
  if (act == "export") {
    if (!words(a, 2, 2, "NAME FILE", err)) return kUsage;
    const auto index = named(store, a.words[0], err);
    if (!index) return kUsage;
    if (store.Export(*index, a.words[1])) return kExitOk;
    err << "corvane-ctl: the macro could not be written to " << a.words[1] << " (it has no events saved yet?)\n";
    return kExitFailed;
  }
  if (act == "add-event") {
    // Three words is the shortest form (NAME down KEY), five the longest (NAME move DIRECTION
    // DISTANCE DELAY).
    if (!words(a, 3, 5, "NAME down|up|click KEY [DELAY] | NAME move DIRECTION DISTANCE [DELAY]", err)) return kUsage;
    const auto index = named(store, a.words[0], err);
    if (!index) return kUsage;
    std::string error;
    const std::vector<MacroEvent> added = events_for(a.words, error);
    if (!error.empty()) {
      err << "corvane-ctl: " << error << '\n';
      return kUsage;
    }
    std::vector<MacroEvent> events = store.ReadEvents(*index);
    // The sum is tested before anything is stored, so a click is added whole or not at all: with
    // room for one more event, "down" is accepted and "click" is refused.
    if (events.size() + added.size() > kMaxMacroEvents) {
      err << "corvane-ctl: a macro holds at most " << kMaxMacroEvents << " events\n";
      return kExitFailed;
    }
    events.insert(events.end(), added.begin(), added.end());
    // The full list is written back, old events first, so new ones land at the end.
    if (!store.WriteEvents(*index, events)) {
      err << "corvane-ctl: the macro file could not be written\n";
      return kExitFailed;
    }
    // run_show reads the events from the store again, so the output shows what was saved and not
    // the list built here.
    return run_show(store, *index, out);
  }
  if (act == "delete") {
    if (!words(a, 1, 1, "NAME [--force]", err)) return kUsage;
    const auto index = named(store, a.words[0], err);
    if (!index) return kUsage;
    return with_device(ctx, kind, [&](CTarnUSBDevice& device, bool) {
      // The callback answers DeleteMacro's question with the --force flag, as there is no prompt
      // on the command line.
      const MacroDeletionOutcome o = DeleteMacro(store, *index, device, [&](std::string_view) { return a.force; });
      if (!o.deleted) {
        err << "corvane-ctl: keys of the active profile use \"" << a.words[0] << "\"; --force deletes it anyway\n";
        return kExitFailed;
      }
      out << "deleted " << a.words[0] << '\n';
      // The macro is already gone at this point. When the deletion also changed the active
      // profile, the exit code tells whether the device took that change.
      return o.active_changed ? report(o.applied, word, err) : kExitOk;
    });
  }
  // upload
  if (!words(a, 0, 0, "", err)) return kUsage;
  return with_device(ctx, kind, [&](CTarnUSBDevice& device, bool attached) {
    if (!attached) {
      err << "corvane-ctl: no " << word << " is attached\n";
      return kExitNoDevice;
    }
    // The memory use is printed after success and failure alike. On failure it goes to `err`,
    // where it follows the message and, if the macros do not fit, lists the size of each.
    const int code = report(ApplyMacroKeys(device), word, err);
    print_capacity(device, store, code == kExitOk ? out : err);
    return code;
  });
}

}  // namespace corvane::cli
