/*
 * Registers the headset subcommands and carries out the parsed one on a CTarnHS6533Device, then
 * prints the resulting state. CLI11 fills the argument struct during parsing, and the command
 * pointers later tell which subcommand was used. With an attached headset the command runs on that
 * object; otherwise a local one is loaded from the selected profile and goes through the same
 * function, so both cases share the changes, the output and the exit statuses.
 */
#include "cli/headset_command.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "cli/devices_command.h"
#include "headset/headset_limits.h"
#include "headset/hs6533_device.h"
#include "platform/manual_loop.h"
#include "profile/profile_list.h"

namespace corvane::cli {
namespace {

const char* on_off(bool on) { return on ? "on" : "off"; }

void print_state(CTarnHS6533Device& hs, std::ostream& out) {
  HeadsetSound& s = hs.sound();
  const HeadsetSystemSetStages& st = s.stages();
  const int32_t f = s.features();
  out << "equaliser:  ";
  // The name is added only when the index lies inside the list of custom names; a negative index
  // or one past the end prints plain "custom".
  if (st.eq_type == kCustomEqType) {
    const int i = st.custom_eq_select_index;
    out << "custom" << (i >= 0 && i < static_cast<int>(s.custom_names().size()) ? " \"" + s.custom_names()[i] + "\"" : "");
  } else {
    out << "preset " << st.eq_type;
  }
  if (!(f & headset_feature::equaliser)) out << " (not supported)";
  out << "\nbands:     ";
  for (int b : s.bands()) out << ' ' << b;
  out << "\ncustom:     " << s.custom_names().size() << " of " << kMaxCustomEqualisers;
  for (const std::string& n : s.custom_names()) out << " \"" << n << '"';
  out << "\nmicrophone: level " << st.mic_in_value << ", " << (s.mic_muted() ? "muted" : "not muted");
  if (!(f & headset_feature::mic_level)) out << " (not supported)";
  out << "\nmonitoring: level " << st.mic_monitor_value << ", " << (s.monitor_muted() ? "muted" : "not muted");
  if (!(f & headset_feature::monitor)) out << " (not supported)";
  out << "\nvoice:      changer " << on_off(st.magic_enable != 0) << ", voice " << st.magic_type;
  if (!(f & headset_feature::voice_changer)) out << " (not supported)";
  out << "\nchip:       " << (s.active() ? "answering" : "not reached; the profile keeps the values") << '\n';
}

}  // namespace

// `headset` is null until add_headset_commands has run, so a default-constructed object answers
// false.
bool HeadsetCommands::parsed() const { return headset && headset->parsed(); }

// The options store into `args` by reference, so it must outlive the parsing; the returned
// pointers belong to `app`. `mic` and `monitor` can share `level` because exactly one subcommand
// is accepted.
HeadsetCommands add_headset_commands(CLI::App& app, HeadsetCommandArgs& args) {
  HeadsetCommands c;
  c.headset = app.add_subcommand("headset", "the headset's equaliser, microphone and monitoring");
  c.headset->require_subcommand(1);
  c.show = c.headset->add_subcommand("show", "show the headset's settings");
  c.eq = c.headset->add_subcommand("eq", "select an equaliser preset");
  c.eq->add_option("PRESET", args.preset, "1..12")->required()->check(CLI::Range(1, kEqPresetCount));
  c.band = c.headset->add_subcommand("band", "set one band of the equaliser (it becomes a custom one)");
  c.band->add_option("N", args.band, "band 1..10")->required()->check(CLI::Range(1, kEqBandCount));
  c.band->add_option("VALUE", args.value, "-12..12")->required()->check(CLI::Range(kEqBandMin, kEqBandMax));
  c.mic = c.headset->add_subcommand("mic", "set the microphone level");
  c.mic->add_option("LEVEL", args.level, "0..100")->required()->check(CLI::Range(kLevelMin, kLevelMax));
  c.mute = c.headset->add_subcommand("mute", "mute (1) or unmute (0) the microphone");
  c.mute->add_option("STATE", args.muted, "0|1")->required()->check(CLI::Range(0, 1));
  c.monitor = c.headset->add_subcommand("monitor", "set the monitoring level");
  c.monitor->add_option("LEVEL", args.level, "0..100")->required()->check(CLI::Range(kLevelMin, kLevelMax));
  return c;
}

int run_headset_command_on(CTarnHS6533Device& hs, const HeadsetCommands& c, const HeadsetCommandArgs& args,
                           std::ostream& out, std::ostream& err) {
  HeadsetSound& s = hs.sound();
  // 1 is the setters' success value. Starting with it lets `show`, which calls no setter, go
  // straight to the printout.
  int result = 1;
  if (c.eq->parsed()) result = s.SelectPreset(args.preset);
  // Bands are counted from 1 on the command line and from 0 in HeadsetSound: band 10 becomes index
  // 9.
  if (c.band->parsed()) result = s.SetBand(args.band - 1, args.value);
  if (c.mic->parsed()) result = s.SetMicLevel(args.level);
  if (c.mute->parsed()) result = s.SetMicMuted(args.muted != 0);
  if (c.monitor->parsed()) result = s.SetMonitorLevel(args.level);
  if (result != 1) {
    err << "corvane-ctl: the headset did not take the change\n";
    return kExitNoAnswer;
  }
  print_state(hs, out);
  return kExitOk;
}

int run_headset_command(Context& ctx, const HeadsetCommands& commands, const HeadsetCommandArgs& args) {
  return with_attached_device(ctx, "headset", [&](CTarnUSBDevice* device) {
    // The cast gives null both for a null device and for one of another class, so either case
    // continues with the profile alone.
    if (auto* hs = dynamic_cast<CTarnHS6533Device*>(device))
      return run_headset_command_on(*hs, commands, args, ctx.out, ctx.err);
    if (!commands.show->parsed()) ctx.err << "corvane-ctl: no headset is attached; only the profile changes\n";
    ManualLoop loop;
    DeviceEvents quiet;
    CTarnHS6533Device offline(ctx.backend.get(), loop, quiet);
    // The order matters: the list is loaded before its selected identifier is read, and the
    // profile is loaded only once the object has that name. The command then starts from the
    // stored values, not from a new object's defaults.
    ProfileList list(ProfileKind::headset, DeviceFolderOf(ProfileKind::headset),
                     DefaultProfilePathOf(ProfileKind::headset));
    list.Load();
    offline.set_profile_list(&list);
    offline.SetProfileName(list.SelectedIdentifier());
    offline.LoadProfile();
    return run_headset_command_on(offline, commands, args, ctx.out, ctx.err);
  });
}

}  // namespace corvane::cli
