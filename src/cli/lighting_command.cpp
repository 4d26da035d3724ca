#include "cli/lighting_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <ostream>

#include "cli/cli_context.h"
#include "lighting/lighting_render.h"

namespace corvane::cli {
namespace {

lighting::LightKind light_kind(const std::string& word) {
  if (word == "mouse") return lighting::LightKind::mouse;
  if (word == "pad") return lighting::LightKind::pad;
  return lighting::LightKind::keyboard;
}

bool parse_colour(const std::string& text, uint8_t& r, uint8_t& g, uint8_t& b) {
  std::string hex = text;
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6) return false;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || end != hex.data() + hex.size()) return false;
  r = static_cast<uint8_t>(value >> 16);
  g = static_cast<uint8_t>(value >> 8);
  b = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

CLI::App* add_lighting_command(CLI::App& app, LightingRenderArgs& args) {
  auto* lighting = app.add_subcommand("lighting", "lighting modes without a device");
  lighting->require_subcommand(1);
  auto* render = lighting->add_subcommand("render", "compute a mode step by step: a PNG strip or the colours");
  render->add_option("--device", args.device, "keyboard, mouse or pad")
      ->check(CLI::IsMember({"keyboard", "mouse", "pad"}))
      ->capture_default_str();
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
  png->excludes(print);
  return render;
}

int run_lighting_render(const LightingRenderArgs& args, std::ostream& out, std::ostream& err) {
  LightInfoRecord record;
  if (!parse_colour(args.colour, record.red, record.green, record.blue)) {
    err << "--colour wants six hex digits (RRGGBB), not \"" << args.colour << "\"\n";
    return kExitFailed;
  }
  if (args.png.empty() && !args.print) {
    err << "say where the frames go: --png FILE or --print\n";
    return kExitFailed;
  }
  record.mode = static_cast<uint8_t>(args.mode);
  record.speed = static_cast<uint8_t>(args.speed);
  record.brightness = static_cast<uint8_t>(args.brightness);
  record.direction = static_cast<uint8_t>(args.direction);
  record.multicolor = args.multicolour ? 1 : 0;
  const lighting::LightKind kind = light_kind(args.device);
  const std::vector<lighting::Frame> frames = lighting::render_steps(kind, record, args.steps);
  if (!args.png.empty()) {
    const std::string error = lighting::write_strip_png(kind, frames, args.png);
    if (!error.empty()) {
      err << error << '\n';
      return kExitFailed;
    }
    out << "wrote " << frames.size() << " frames to " << args.png << '\n';
    return kExitOk;
  }
  char line[64];
  for (size_t f = 0; f < frames.size(); ++f) {
    out << "step " << f << '\n';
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
