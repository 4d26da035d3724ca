/*
 * Registers the mouse, pad and recoil commands with CLI11 and carries them out after the parse.
 * Pad status is read from the device through a temporary view; recoil commands work on the mouse's
 * folder, and only the upload needs a device. The other mouse commands run on the attached mouse
 * or, failing that, on an offline mouse object loaded with the selected profile, and both ways
 * meet in run_mouse_command_on. Stages, guns and bullets count from 1 on the command line and from
 * 0 in the calls below it. Later code relies on the ranges checked during the parse.
 */
#include "cli/mouse_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ostream>

#include "cli/devices_command.h"
#include "device/power_status.h"
#include "device/result_codes.h"
#include "mouse/mouse_device.h"
#include "mouse/recoil_editor.h"
#include "mouse/recoil_upload.h"
#include "platform/paths.h"
#include "platform/manual_loop.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"

namespace corvane::cli {
namespace {

// Placed inside longer messages, hence no capital, full stop or newline.
constexpr const char* kMouseAsleep = "the mouse does not answer: move it to wake it";

// Pads the name to 16 columns so the values line up; "gun 4 bullet 30", at 15 characters, still
// fits. A row is cut at 127 characters, its newline included, which leaves 107 for a value after a
// name of up to 16.
void print_row(std::ostream& out, const char* name, const std::string& value) {
  char line[128];
  std::snprintf(line, sizeof line, "  %-16s %s\n", name, value.c_str());
  out << line;
}

// The buffer holds exactly '#', six digits and the terminator. Red 255, green 128, blue 0 gives
// "#FF8000".
std::string hex_colour(const DpiStageRecord& s) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", s.red, s.green, s.blue);
  return text;
}

// Prints what the mouse object holds and sends no setting, so it serves the offline object too.
// The link is asked about the receiver only when a mouse is attached.
void print_mouse(CTarnMouseDevice& m, bool attached, std::ostream& out) {
  const DpiScale& scale = m.dpi_scale();
  print_row(out, "mouse", !attached ? "not attached (profile only)"
                          : m.command_link().on_receiver() ? "through the receiver" : "by cable");
  if (scale.valid())
    print_row(out, "DPI range", std::to_string(dpi_figure(scale, 0)) + " .. " +
                                    std::to_string(dpi_figure(scale, scale.positions)));
  const std::vector<DpiStageRecord>& stages = m.dpi_stages();
  // Prints a row for every possible stage, so a profile with fewer stages shows "none" for the
  // rest. Without a valid scale a stage's raw position stands in for its DPI.
  for (size_t i = 0; i < kMouseDpiStages; ++i) {
    std::string row;
    if (i < stages.size()) {
      const DpiStageRecord& s = stages[i];
      row = std::string(s.active ? "on " : "off") + "  " +
            (scale.valid() ? std::to_string(dpi_figure(scale, s.dpi_x)) + " DPI" : "position " + std::to_string(s.dpi_x)) +
            "  " + hex_colour(s);
    } else {
      row = "none";
    }
    // active_stage counts from 0: a value of 2 marks the row "stage 3".
    if (static_cast<int>(i) == m.active_stage()) row += "  (active)";
    print_row(out, ("stage " + std::to_string(i + 1)).c_str(), row);
  }
  const int rate = m.report_rate();
  // The rate is an index into kMouseReportRateHz, not a figure in Hz; an index past the table's
  // end is printed as it is.
  print_row(out, "report rate", rate < kMouseReportRates ? std::to_string(kMouseReportRateHz[static_cast<size_t>(rate)]) + " Hz"
                                                         : "option " + std::to_string(rate) + " (shown as 125 Hz)");
  const MousePointerSettings p = m.pointer_settings();
  print_row(out, "pointer speed", std::to_string(p.speed));
  print_row(out, "wheel", p.scroll_page ? "one page" : std::to_string(p.wheel_lines) + " lines");
  print_row(out, "double click", std::to_string(p.double_click) + " ms");
  print_row(out, "precision", p.precision ? "on" : "off");
}

// Carries out the one parsed mouse subcommand and returns a result code, not an exit code;
// run_mouse_command_on turns it into one.
int apply(CTarnMouseDevice& m, const MouseCommands& c, const MouseCommandArgs& a) {
  if (c.dpi->parsed()) {
    if (!a.colour.empty()) {
      // The option's check has already refused text that parse_colour rejects, an empty one
      // included, so the result can be dereferenced.
      const auto rgb = parse_colour(a.colour);
      m.SetDpiColour(a.stage - 1, (*rgb)[0], (*rgb)[1], (*rgb)[2]);
    }
    return m.SetDpiFigure(a.stage - 1, a.value);
  }
  if (c.stage->parsed()) return m.SelectDpiStage(a.stage - 1);
  if (c.rate->parsed()) {
    // SetReportRate takes the position in the table: the third entry is sent as 2. The option
    // accepts only rates from this same table, so the search finds one.
    const auto* it = std::find(kMouseReportRateHz.begin(), kMouseReportRateHz.end(), a.rate);
    return m.SetReportRate(static_cast<int>(it - kMouseReportRateHz.begin()));
  }
  return result::kSuccess;  // show: nothing to write
}

// What lies on the pad, in words: the page's text keys name the pictures.
std::string phone_words(std::string_view text_key) {
  struct PhoneWords {
    std::string_view key, words;
  };
  static constexpr PhoneWords kPhones[] = {{"Phone_type_iphone", "iPhone"},
                                           {"Phone_type_samsung", "Samsung phone"},
                                           {"Phone_type_other", "another phone"},
                                           {"Phone_type_no_device", "none"}};
  for (const PhoneWords& p : kPhones)
    if (p.key == text_key) return std::string(p.words);
  // An empty key ends here too, which is what run_pad_status passes when there is no phone key.
  return "unknown";
}

// Keeps the last status the device hands to its view. An empty optional after a read means that no
// status came.
struct StatusCapture : DeviceView {
  void show_power_status(CTarnUSBDevice&, const std::array<uint8_t, 6>& s) override { status = s; }
  std::optional<std::array<uint8_t, 6>> status;
};

int run_pad_status(Context& ctx) {
  return with_attached_device(ctx, "pad", [&](CTarnUSBDevice* device) {
    if (device == nullptr) {
      ctx.err << "corvane-ctl: no mouse pad is attached\n";
      return kExitNoDevice;
    }
    StatusCapture capture;
    // The view must be in place before the read and off again before capture goes out of scope, or
    // the device would keep a dangling pointer. This works only if the status arrives before
    // ReadPower returns.
    device->set_view(&capture);
    device->ReadPower();
    device->set_view(nullptr);
    if (!capture.status) {
      ctx.err << "corvane-ctl: the mouse pad did not answer its status read\n";
      return kExitNoAnswer;
    }
    const PowerDisplay d = power_display(*capture.status, KindInfo(ProfileKind::mouse_pad).kind_code);
    const auto& s = *capture.status;
    static constexpr const char* kStates[] = {"charged", "charging", "not charging"};
    print_row(ctx.out, "charge", d.value_text);
    print_row(ctx.out, "ring", std::to_string(d.ring_value) + " of 100 missing");
    // The second status byte picks the word: 1 prints "charging", while 3 is past the table and
    // prints "unknown (3)".
    print_row(ctx.out, "state", s[1] < 3 ? std::string(kStates[s[1]]) : "unknown (" + std::to_string(s[1]) + ")");
    print_row(ctx.out, "phone", phone_words(d.phone_text_key.value_or("")));
    return kExitOk;
  });
}

// Turns direction flag and magnitude back into the signed form of the command line: left with x 12
// prints -12. run_recoil does the reverse for "set".
std::string bullet_text(const RecoilBullet& b) {
  char line[96];
  std::snprintf(line, sizeof line, "x %5d  y %5d  delay %5d ms", b.left ? -b.x : b.x, b.up ? -b.y : b.y, b.delay);
  return line;
}

// Whatever is neither "set" nor "show" is taken as the upload, so call this only when
// recoil_parsed() holds.
int run_recoil(Context& ctx, const MouseCommands& c, const MouseCommandArgs& a) {
  RecoilEditor editor(DeviceFolderOf(ProfileKind::mouse), paths::default_data_folder());
  editor.Create();
  if (c.recoil_set->parsed()) {
    // Splits the sign from the magnitude: x -12 becomes left with 12, and 0 counts as right or
    // down. The option ranges bound both magnitudes.
    const RecoilBullet b{a.x < 0, std::abs(a.x), a.y < 0, std::abs(a.y), a.delay};
    if (!editor.SetBullet(a.gun - 1, a.bullet - 1, b)) {
      ctx.err << "corvane-ctl: the recoil file of gun " << a.gun << " could not be written\n";
      return kExitFailed;
    }
    // Read back from the editor, so the row shows what it now holds rather than what was typed.
    print_row(ctx.out, ("gun " + std::to_string(a.gun) + " bullet " + std::to_string(a.bullet)).c_str(),
              bullet_text(editor.Bullet(a.gun - 1, a.bullet - 1)));
    return kExitOk;
  }
  if (c.recoil_show->parsed()) {
    for (int g = 0; g < kRecoilGuns; ++g) {
      // Gun 0 lets every gun through with three bullets each; gun 3 lets only index 2 through,
      // with all its bullets.
      if (a.gun != 0 && g != a.gun - 1) continue;
      ctx.out << "gun " << g + 1 << '\n';
      const int shown = a.gun != 0 ? kRecoilBullets : 3;
      for (int b = 0; b < shown; ++b)
        print_row(ctx.out, ("bullet " + std::to_string(b + 1)).c_str(), bullet_text(editor.Bullet(g, b)));
    }
    return kExitOk;
  }
  const auto guns = ReadRecoilGuns(DeviceFolderOf(ProfileKind::mouse));
  // An empty image means the tables exceed the size limit. Testing it before a device is looked
  // for keeps an oversized set from being sent in part.
  if (BuildRecoilImage(guns).empty()) {
    ctx.err << "corvane-ctl: the recoil tables are too large for the mouse (more than 65535 bytes); nothing was sent\n";
    return kExitFailed;
  }
  return with_attached_device(ctx, "mouse", [&](CTarnUSBDevice* device) {
    if (device == nullptr) {
      // No device was opened, yet a command interface may still be present: then the mouse is
      // taken to be asleep and the exit code differs from that of a missing mouse.
      const bool asleep = find_command_interface(*ctx.backend, DeviceKindArg::mouse).has_value();
      ctx.err << "corvane-ctl: " << (asleep ? kMouseAsleep : "no mouse is attached") << '\n';
      return asleep ? kExitNoAnswer : kExitNoDevice;
    }
    const int r = UploadRecoil(device->command_link(), guns);
    if (r == result::kSuccess) {
      ctx.out << "recoil tables written (" << BuildRecoilImage(guns).size() << " bytes)\n";
      return kExitOk;
    }
    ctx.err << "corvane-ctl: " << (r == result::kNoReply ? kMouseAsleep : "the mouse did not take the recoil tables")
            << '\n';
    return r == result::kNoReply ? kExitNoAnswer : kExitFailed;
  });
}

}  // namespace

// The null tests let a default-constructed MouseCommands answer false. The functions that carry
// out commands dereference some pointers untested, so they need one filled by add_mouse_commands.
bool MouseCommands::recoil_parsed() const {
  return (recoil_show && recoil_show->parsed()) || (recoil_set && recoil_set->parsed()) ||
         (recoil_upload && recoil_upload->parsed());
}

bool MouseCommands::mouse_parsed() const {
  return (show && show->parsed()) || (dpi && dpi->parsed()) || (stage && stage->parsed()) || (rate && rate->parsed());
}

bool MouseCommands::parsed() const {
  return mouse_parsed() || recoil_parsed() || (pad_status && pad_status->parsed());
}

std::optional<std::array<uint8_t, 3>> parse_colour(const std::string& text) {
  std::string_view t = text;
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  // The length and digit tests leave stoul nothing to throw on. The cast matters because isxdigit
  // is undefined for negative char values.
  if (t.size() != 6 || !std::all_of(t.begin(), t.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
    return std::nullopt;
  const unsigned long v = std::stoul(std::string(t), nullptr, 16);
  // Each cast keeps the low byte: FF8000 shifted by 16 gives FF, shifted by 8 gives FF80 and so
  // 80, and unshifted gives 00.
  return std::array<uint8_t, 3>{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The options write into args during the parse, so args must outlive it; the returned pointers
// belong to app. Several subcommands share a field, such as stage or gun, which works because each
// parent accepts just one subcommand.
MouseCommands add_mouse_commands(CLI::App& app, MouseCommandArgs& args) {
  MouseCommands c;
  CLI::App* mouse = app.add_subcommand("mouse", "the mouse's DPI stages and report rate");
  mouse->require_subcommand(1);
  c.show = mouse->add_subcommand("show", "the DPI stages, the active stage, the report rate and the pointer settings");
  c.dpi = mouse->add_subcommand("dpi", "set a stage's DPI (and colour)");
  c.dpi->add_option("stage", args.stage, "stage 1..5")->required()->check(CLI::Range(1, 5));
  // Only a coarse limit: the mouse's real range is not known at parse time and is tested in
  // run_mouse_command_on.
  c.dpi->add_option("value", args.value, "DPI")->required()->check(CLI::Range(0, 1000000));
  c.dpi->add_option("--colour", args.colour, "the stage's colour RRGGBB")->check([](const std::string& s) {
    return parse_colour(s) ? std::string() : std::string("a colour is six hex digits, RRGGBB");
  });
  c.stage = mouse->add_subcommand("stage", "make a stage the active one");
  c.stage->add_option("n", args.stage, "stage 1..5")->required()->check(CLI::Range(1, 5));
  c.rate = mouse->add_subcommand("rate", "set the report rate");
  c.rate->add_option("hz", args.rate, "125, 250, 500, 1000 or 2000")
      ->required()
      ->check(CLI::IsMember(std::vector<int>(kMouseReportRateHz.begin(), kMouseReportRateHz.end())));
  CLI::App* pad = app.add_subcommand("pad", "the mouse pad");
  pad->require_subcommand(1);
  c.pad_status = pad->add_subcommand("status", "the charge, the charging state and the phone lying on the pad");
  CLI::App* recoil = app.add_subcommand("recoil", "the mouse's recoil tables");
  recoil->require_subcommand(1);
  c.recoil_show = recoil->add_subcommand("show", "the bullets of a gun (every gun's first three without GUN)");
  // Not required: left out, gun stays 0 and means every gun, a value the range refuses when typed.
  c.recoil_show->add_option("gun", args.gun, "gun 1..4")->check(CLI::Range(1, kRecoilGuns));
  c.recoil_set = recoil->add_subcommand("set", "set one bullet's correction and delay");
  c.recoil_set->add_option("gun", args.gun, "gun 1..4")->required()->check(CLI::Range(1, kRecoilGuns));
  c.recoil_set->add_option("bullet", args.bullet, "bullet 1..30")->required()->check(CLI::Range(1, kRecoilBullets));
  c.recoil_set->add_option("x", args.x, "horizontal correction, negative to the left")
      ->required()
      ->check(CLI::Range(-kMaxRecoilValue, kMaxRecoilValue));
  c.recoil_set->add_option("y", args.y, "vertical correction, negative upwards")
      ->required()
      ->check(CLI::Range(-kMaxRecoilValue, kMaxRecoilValue));
  c.recoil_set->add_option("delay", args.delay, "ms before the next shot")->required()->check(CLI::Range(0, kMaxRecoilValue));
  c.recoil_upload = recoil->add_subcommand("upload", "write the four recoil tables to the mouse");
  return c;
}

int run_mouse_command_on(CTarnMouseDevice& m, bool attached, const MouseCommands& c, const MouseCommandArgs& a,
                         std::ostream& out, std::ostream& err) {
  const DpiScale& scale = m.dpi_scale();
  if (c.dpi->parsed() && scale.valid()) {
    // The mouse's own range, known once its sensor is read.
    const int low = dpi_figure(scale, 0), high = dpi_figure(scale, scale.positions);
    // Both ends of the range are allowed. Returning before apply leaves the profile and the mouse
    // as they were; without a valid scale this test is skipped.
    if (a.value < low || a.value > high) {
      err << "corvane-ctl: DPI " << a.value << " is outside this mouse's range " << low << ".." << high << '\n';
      return kExitUsage;
    }
  }
  const int r = apply(m, c, a);
  int code = kExitOk;
  // Silence counts as sleep only through the receiver; by cable it falls to the general failure
  // below. Offline, the result does not affect the exit code.
  if (attached && r == result::kNoReply && m.command_link().on_receiver()) {
    err << "corvane-ctl: " << kMouseAsleep << "; the profile keeps the change\n";
    code = kExitNoAnswer;
  } else if (attached && r != result::kSuccess) {
    err << "corvane-ctl: the mouse did not take the settings (result " << r << "); the profile keeps the change\n";
    code = kExitFailed;
  }
  print_mouse(m, attached, out);
  return code;
}

int run_mouse_command(Context& ctx, const MouseCommands& commands, const MouseCommandArgs& args) {
  if (commands.pad_status && commands.pad_status->parsed()) return run_pad_status(ctx);
  if (commands.recoil_parsed()) return run_recoil(ctx, commands, args);
  return with_attached_device(ctx, "mouse", [&](CTarnUSBDevice* device) {
    // The cast gives null both for no device and for one that is not a mouse, so either case goes
    // on to the profile.
    if (auto* m = dynamic_cast<CTarnMouseDevice*>(device)) return run_mouse_command_on(*m, true, commands, args, ctx.out, ctx.err);
    // No mouse reached: the profile alone. A mouse whose receiver is there
    // but which does not answer is said so.
    const bool asleep = find_command_interface(*ctx.backend, DeviceKindArg::mouse).has_value();
    ctx.err << "corvane-ctl: " << (asleep ? kMouseAsleep : "no mouse is attached") << "; only the profile changes\n";
    // The offline mouse takes the loop and the events by reference, so both are declared before it
    // and outlive it.
    ManualLoop loop;
    DeviceEvents quiet;
    CTarnMouseDevice offline(ctx.backend.get(), loop, quiet);
    ProfileList list(ProfileKind::mouse, DeviceFolderOf(ProfileKind::mouse), DefaultProfilePathOf(ProfileKind::mouse));
    list.Load();
    offline.set_profile_list(&list);
    // The list has to be loaded before its selection is read, and the name set before LoadProfile,
    // which takes no argument and relies on it.
    offline.SetProfileName(list.SelectedIdentifier());
    offline.LoadProfile();
    const int code = run_mouse_command_on(offline, false, commands, args, ctx.out, ctx.err);
    // With a sleeping mouse the exit code is kExitNoAnswer even when the profile was changed; with
    // none attached the command's own code stands.
    return asleep ? kExitNoAnswer : code;
  });
}

}  // namespace corvane::cli
