/*
 * Computes lighting modes without a device, and shows or changes the lighting of an attached one.
 * The render path checks its arguments, packs them into a LightInfoRecord, has render_steps
 * compute the frames and either writes them as a PNG or prints them. The device path borrows a
 * device from with_attached_device, lays the given options over its current record, writes the
 * result through a LightChangeWriter and prints what the device object then holds. CLI11 fills the
 * argument structs through references while it parses, so they must exist until parsing is done
 * and be read after it.
 */
#include "cli/lighting_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>
#include <cstdio>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/devices_command.h"
#include "device/result_codes.h"
#include "lighting/light_change.h"
#include "lighting/light_panel_rules.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_render.h"
#include "lighting/lit_device.h"
#include "platform/manual_loop.h"
#include "profile/profile_kind.h"

namespace corvane::cli {
namespace {

// A word other than "mouse" or "pad" counts as the keyboard; the IsMember check on --device keeps
// other words out.
lighting::LightKind light_kind(const std::string& word) {
  if (word == "mouse") return lighting::LightKind::mouse;
  if (word == "pad") return lighting::LightKind::pad;
  return lighting::LightKind::keyboard;
}

// The three outputs are written after the whole text has been accepted, so a false return leaves
// them as they were. "#FF8000" and "FF8000" both give 255, 128, 0.
bool parse_colour(const std::string& text, uint8_t& r, uint8_t& g, uint8_t& b) {
  std::string hex = text;
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6) return false;
  unsigned value = 0;
  // from_chars stops at the first character that is no hex digit and still reports success:
  // "12G456" would yield 0x12. Comparing `end` with the end of the text rejects that.
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || end != hex.data() + hex.size()) return false;
  // Each cast keeps the low eight bits: for 0xFF8000, the shift by 8 gives 0xFF80 and the cast
  // leaves 0x80 for green.
  r = static_cast<uint8_t>(value >> 16);
  g = static_cast<uint8_t>(value >> 8);
  b = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

CLI::App* add_lighting_command(CLI::App& app, LightingRenderArgs& args) {
  auto* lighting = app.add_subcommand("lighting", "lighting modes, and the lighting of an attached device");
  // A bare "lighting" is a parse error; exactly one subcommand has to follow.
  lighting->require_subcommand(1);
  auto* render = lighting->add_subcommand("render", "compute a mode step by step: a PNG strip or the colours");
  render->add_option("--device", args.device, "keyboard, mouse or pad")
      ->check(CLI::IsMember({"keyboard", "mouse", "pad"}))
      ->capture_default_str();
  // The upper limit is what the record's one-byte mode field can hold, so the cast in
  // run_lighting_render does not wrap.
  render->add_option("--mode", args.mode, "lighting mode (position in the mode list)")->required()->check(
      CLI::Range(0, 255));
  render->add_option("--speed", args.speed, "speed step 0..5")->check(CLI::Range(0, 5))->capture_default_str();
  render->add_option("--brightness", args.brightness, "brightness step 0..5")
      ->check(CLI::Range(0, 5))
      ->capture_default_str();
  render->add_option("--direction", args.direction, "direction 0 or 1")->check(CLI::Range(0, 1))->capture_default_str();
  render->add_option("--colour,--color", args.colour, "the single colour, RRGGBB")->capture_default_str();
  render->add_flag("--multicolour,--multicolor", args.multicolour, "colours from the colour wheel");
  render->add_option("--steps", args.steps, "number of steps")->check(CLI::Range(1, 4096))->capture_default_str();
  auto* png = render->add_option("--png", args.png, "write the frames as a PNG strip");
  auto* print = render->add_flag("--print", args.print, "print each LED's colour per step");
  // The parser refuses both outputs together; run_lighting_render refuses the case where neither
  // is given.
  png->excludes(print);
  return render;
}

// Both usage checks come before any frame is computed, so a bad colour or a missing output creates
// no file.
int run_lighting_render(const LightingRenderArgs& args, std::ostream& out, std::ostream& err) {
  LightInfoRecord record;
  if (!parse_colour(args.colour, record.red, record.green, record.blue)) {
    err << "--colour wants six hex digits (RRGGBB), not \"" << args.colour << "\"\n";
    return kExitUsage;
  }
  if (args.png.empty() && !args.print) {
    err << "say where the frames go: --png FILE or --print\n";
    return kExitUsage;
  }
  record.mode = static_cast<uint8_t>(args.mode);
  record.speed = static_cast<uint8_t>(args.speed);
  record.brightness = static_cast<uint8_t>(args.brightness);
  record.direction = static_cast<uint8_t>(args.direction);
  record.multicolor = args.multicolour ? 1 : 0;
  const lighting::LightKind kind = light_kind(args.device);
  const std::vector<lighting::Frame> frames = lighting::render_steps(kind, record, args.steps);
  if (!args.png.empty()) {
    // An empty string means the strip was written; otherwise it is the text to show the user.
    const std::string error = lighting::write_strip_png(kind, frames, args.png);
    if (!error.empty()) {
      err << error << '\n';
      return kExitFailed;
    }
    out << "wrote " << frames.size() << " frames to " << args.png << '\n';
    return kExitOk;
  }
  // Long enough for the row even with a 20-digit slot number, so snprintf cuts nothing off.
  char line[64];
  for (size_t f = 0; f < frames.size(); ++f) {
    out << "step " << f << '\n';
    // Rows carry the slot's own index, and slots for which cell_of finds no cell are skipped, so
    // the printed numbers may have gaps.
    for (size_t slot = 0; slot < frames[f].size(); ++slot) {
      int column = 0, row = 0;
      if (!lighting::cell_of(kind, slot, column, row)) continue;
      const auto& k = frames[f][slot];
      std::snprintf(line, sizeof line, "  %3zu #%02X%02X%02X level %3d\n", slot, k.red, k.green, k.blue,
                    k.brightness);
      out << line;
    }
  }
  return kExitOk;
}

}  // namespace corvane::cli

namespace corvane::cli {
namespace {

constexpr std::string_view kModeKeyPrefix = "light_mode_";

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so the lambda takes each character as
  // unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The mode's name without the language key's prefix: "static", "music".
std::string mode_word(const std::string& key) {
  // "light_mode_static" becomes "static"; a key without the prefix is returned whole.
  return key.starts_with(kModeKeyPrefix) ? key.substr(kModeKeyPrefix.size()) : key;
}

// The position of a mode given as a number or a name; nullopt when the
// device has no such mode.
std::optional<int> find_mode(const std::string& text, const DeviceLists& lists, int kind_code) {
  // The text is tried as a number first and as a name when it is not entirely a number. Names
  // match without regard to case, with or without the prefix, and the first match in the list
  // wins.
  const size_t count = lists.mode_names.size();
  int position = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), position);
  if (ec != std::errc() || end != text.data() + text.size()) {
    // from_chars may already have stored a leading number, such as 12 from "12abc". Without this
    // reset, an unknown name would select that mode.
    position = -1;
    const std::string wanted = lower(text);
    for (size_t i = 0; i < count; ++i)
      if (lower(mode_word(lists.mode_names[i])) == wanted || lower(lists.mode_names[i]) == wanted) {
        position = static_cast<int>(i);
        break;
      }
  }
  // Catches an unmatched name (-1), a negative number, and a number the cast below would wrap: 257
  // would otherwise become mode 1.
  if (position < 0 || position > 255) return std::nullopt;
  LightInfoRecord probe;
  probe.mode = static_cast<uint8_t>(position);
  // A position the device cannot run is one the clamp moves.
  if (lighting::clamp_light_record(kind_code, probe, count).mode != probe.mode) return std::nullopt;
  return position;
}

// Names are padded to 12 characters so that the values line up.
void print_row(std::ostream& out, const char* name, const std::string& value) {
  char line[160];
  std::snprintf(line, sizeof line, "  %-12s %s\n", name, value.c_str());
  out << line;
}

void print_lighting(LitDevice& device, int kind_code, const char* word, std::ostream& out) {
  // The values come from the device object, so after a "set" this shows the record it holds and
  // not the arguments.
  const LightInfoRecord r = device.GetLightParams();
  const DeviceLists& lists = device.LightModeLists();
  const int max = lighting::max_light_step(kind_code);
  out << word << '\n';
  std::string mode = std::to_string(r.mode);
  // A mode number beyond the end of the list is shown without a name instead of indexing past the
  // list.
  if (r.mode < lists.mode_names.size()) mode += " " + mode_word(lists.mode_names[r.mode]);
  mode += lighting::host_driven_mode(kind_code, r.mode) ? "  (driven by Corvane while it runs)" : "  (runs on the device)";
  print_row(out, "mode", mode);
  print_row(out, "brightness", std::to_string(r.brightness) + " of 0.." + std::to_string(max));
  print_row(out, "speed", std::to_string(r.speed) + " of 0.." + std::to_string(max));
  print_row(out, "direction", std::to_string(r.direction));
  print_row(out, "multicolour", r.multicolor ? "on" : "off");
  // Room for "#", six digits and the terminating zero.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", r.red, r.green, r.blue);
  print_row(out, "colour", colour);
  if (kind_code == lighting::kKeyboardKindCode) {
    print_row(out, "sub-mode", std::to_string(r.zzcc_mode));
    print_row(out, "key group", std::to_string(r.custom_group));
  }
}

// The record the arguments ask for, or an error message.
std::optional<LightInfoRecord> requested(LitDevice& device, int kind_code, const LightingDeviceArgs& a, std::string& error) {
  // Starting from the current record keeps every setting that was not given. The changes are made
  // to a copy, so an error return leaves the device untouched.
  LightInfoRecord r = device.GetLightParams();
  const int max = lighting::max_light_step(kind_code);
  if (!a.mode.empty()) {
    const std::optional<int> mode = find_mode(a.mode, device.LightModeLists(), kind_code);
    if (!mode) {
      error = "no lighting mode \"" + a.mode + "\" on this device (see corvane-ctl lighting show)";
      return std::nullopt;
    }
    r.mode = static_cast<uint8_t>(*mode);
  }
  // `field` points into r, so the assignment in the loop reaches the record although the tuple is
  // a copy. The first tuple fixes the element type and the second brace list converts to it.
  for (auto [value, field, name] : {std::tuple{a.brightness, &r.brightness, "--brightness"}, {a.speed, &r.speed, "--speed"}}) {
    if (!value) continue;
    // Checked here and not by the parser, because the limit depends on the device kind: a step the
    // keyboard takes can be too high for a mouse.
    if (*value < 0 || *value > max) {
      error = std::string(name) + " runs 0.." + std::to_string(max) + " on this device, not " + std::to_string(*value);
      return std::nullopt;
    }
    *field = static_cast<uint8_t>(*value);
  }
  if (a.direction) r.direction = static_cast<uint8_t>(*a.direction);
  // Set before the colour is handled, so with_edited_colour works on a record that already has the
  // requested multicolour value.
  if (a.multicolour) r.multicolor = static_cast<uint8_t>(*a.multicolour);
  // An empty string stands for an option that was not given.
  if (!a.colour.empty()) {
    uint8_t red = 0, green = 0, blue = 0;
    if (!parse_colour(a.colour, red, green, blue)) {
      error = "--colour wants six hex digits (RRGGBB), not \"" + a.colour + "\"";
      return std::nullopt;
    }
    // A colour given without --multicolour is the single colour, as the panel's palette makes it.
    r = a.multicolour ? lighting::with_edited_colour(r, red, green, blue) : lighting::with_colour(r, red, green, blue);
  }
  return r;
}

}  // namespace

// The pointers start as null, so add_lighting_device_commands must have filled them before this is
// called.
bool LightingDeviceCommands::parsed() const { return show->parsed() || set->parsed(); }

// Both subcommands bind --device to the same field. That causes no clash, as "lighting" accepts
// one subcommand per run.
LightingDeviceCommands add_lighting_device_commands(CLI::App& lighting, LightingDeviceArgs& args) {
  LightingDeviceCommands c;
  c.show = lighting.add_subcommand("show", "the lighting of an attached device");
  c.set = lighting.add_subcommand("set", "change the lighting of an attached device");
  for (CLI::App* sub : {c.show, c.set})
    sub->add_option("--device", args.device, "keyboard, mouse or pad")
        ->check(CLI::IsMember({"keyboard", "mouse", "pad"}))
        ->capture_default_str();
  // Left as unchecked text, because the valid modes are known once a device is there; find_mode
  // decides then.
  c.set->add_option("--mode", args.mode, "a position of the mode list, or a mode's name (static, breathing, ...)");
  c.set->add_option("--brightness", args.brightness, "brightness step (0..5 on the keyboard, 0..4 on the others)");
  c.set->add_option("--speed", args.speed, "speed step (0..5 on the keyboard, 0..4 on the others)");
  c.set->add_option("--direction", args.direction, "1 the first direction, 0 the second")->check(CLI::Range(0, 1));
  c.set->add_option("--colour,--color", args.colour, "the single colour, RRGGBB");
  c.set->add_option("--multicolour,--multicolor", args.multicolour, "1: colours from the colour wheel")
      ->check(CLI::Range(0, 1));
  return c;
}

int run_lighting_device_command(Context& ctx, const LightingDeviceCommands& commands, const LightingDeviceArgs& args) {
  const std::optional<DeviceKindArg> kind = parse_kind(args.device);
  const char* word = kind ? kind_word(*kind) : "device";
  return with_attached_device(ctx, args.device, [&](CTarnUSBDevice* device) {
    // dynamic_cast of a null pointer gives null, so one test covers both no device and a device
    // without the lighting interface.
    auto* lit = dynamic_cast<LitDevice*>(device);
    if (lit == nullptr) {
      ctx.err << "corvane-ctl: no " << word << " is attached\n";
      return kExitNoDevice;
    }
    const int kind_code = KindInfo(lit->profile_kind()).kind_code;
    // "show" skips this block and goes straight to the printing at the end.
    if (commands.set->parsed()) {
      std::string error;
      const std::optional<LightInfoRecord> record = requested(*lit, kind_code, args, error);
      if (!record) {
        ctx.err << "corvane-ctl: " << error << '\n';
        return kExitUsage;
      }
      // A one-shot command waits for its write: the device writes at once
      // here, not on its worker (nothing runs the main loop afterwards).
      lit->set_job_runner({});
      ManualLoop loop;  // no drag to settle here
      lighting::LightChangeWriter writer(*lit, loop);
      // Starting with kNoReply makes a write whose callback never ran count as failed.
      int r = result::kNoReply;
      writer.set_written([&r](int written) { r = written; });
      writer.change(*record);
      if (r != result::kSuccess) {
        ctx.err << "corvane-ctl: the " << word << " did not take the lighting (result " << r
                << "); the profile keeps it\n";
        // The lighting is printed after a failed write too, since the profile has kept it; the
        // exit code tells the difference.
        print_lighting(*lit, kind_code, word, ctx.out);
        return kExitNoAnswer;
      }
    }
    print_lighting(*lit, kind_code, word, ctx.out);
    return kExitOk;
  });
}

}  // namespace corvane::cli
