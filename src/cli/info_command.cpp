/*
 * Finds the command interface of one device kind, opens it through a local DeviceLink, reads the
 * information block and prints the decoded fields. Each stage has its own exit status: nothing
 * connected, no permission, no answer. Discovery and the DeviceManager are not involved, so the
 * link's connected flag and mode are set by hand before the first command.
 */
#include "cli/info_command.h"

#include <array>
#include <cstdio>
#include <ostream>

#include "device/commands.h"
#include "device/device_info.h"
#include "device/device_link.h"
#include "device/result_codes.h"

namespace corvane::cli {
namespace {

void print_field(std::ostream& out, const char* name, const std::string& value) {
  char line[96];
  std::snprintf(line, sizeof line, "  %-20s %s\n", name, value.c_str());
  out << line;
}

std::string hex4(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04x", v & 0xFFFFu);
  return s;
}

}  // namespace

int run_info(Context& ctx, DeviceKindArg kind) {
  const char* name = kind_word(kind);
  const auto found = find_command_interface(*ctx.backend, kind);
  if (!found) {
    ctx.err << "corvane-ctl: no " << name << " is connected\n";
    return kExitNoDevice;
  }
  if (!found->info.accessible) {
    ctx.err << "corvane-ctl: a " << name << " is connected, but this user may not open " << found->info.path
            << "; install the udev rule (see README: Device access)\n";
    return kExitNoPermission;
  }

  DeviceLink link(ctx.backend.get());
  HidInterface& path = found->on_receiver() ? link.receiver() : link.wired();
  if (path.open(found->info.path, true, true, true, false) != 1) {
    // Access was already checked in the listing, but the open can still be refused, or the device
    // can be gone by now; the two get different messages and statuses.
    if (path.last_open_error() == HidOpenError::no_permission) {
      ctx.err << "corvane-ctl: this user may not open " << found->info.path
              << "; install the udev rule (see README: Device access)\n";
      return kExitNoPermission;
    }
    ctx.err << "corvane-ctl: the " << name << " went away before it could be opened\n";
    return kExitNoDevice;
  }
  link.set_connected(true);
  // The mode must name the path opened above: 2 for the receiver, 1 for the cable.
  link.set_mode(found->on_receiver() ? 2 : 1);

  std::array<uint8_t, kDeviceInfoSize> block{};
  // The block is read only if the begin command succeeded; otherwise `read` takes over the begin
  // command's code, so the error message shows the first failure. The end command is sent in both
  // cases.
  const int begun = begin_config(link);
  const int read = begun == result::kSuccess ? read_device_info(link, block) : begun;
  end_config(link);
  if (read != result::kSuccess) {
    ctx.err << "corvane-ctl: the " << name << " did not answer (result " << read << ")\n";
    return kExitNoAnswer;
  }

  const DeviceInfo info = decode_device_info(block);
  ctx.out << name << " on its " << (found->on_receiver() ? "receiver" : "cable") << ", " << found->info.path << '\n';
  // The version comes from the opened interface, not from the information block.
  print_field(ctx.out, "firmware version", hex4(path.version()));
  print_field(ctx.out, "keys", std::to_string(info.key_count));
  print_field(ctx.out, "macro memory", std::to_string(info.macro_memory_bytes) + " bytes");
  if (kind == DeviceKindArg::mouse) {
    print_field(ctx.out, "sensor", hex4(info.sensor_id));
    print_field(ctx.out, "DPI step", std::to_string(info.dpi_step));
    print_field(ctx.out, "DPI positions", std::to_string(info.dpi_positions));
    print_field(ctx.out, "DPI range", std::to_string(info.min_dpi) + " .. " + std::to_string(info.max_dpi()));
  }
  // A width of 0 means there is no screen to describe, so its three fields are left out.
  if (info.screen_width != 0) {
    print_field(ctx.out, "screen", std::to_string(info.screen_width) + " x " + std::to_string(info.screen_height) +
                                       (info.screen_rotated ? " (rotated)" : ""));
    print_field(ctx.out, "screen parameter", std::to_string(info.screen_parameter));
    print_field(ctx.out, "animation frames", "up to " + std::to_string(info.screen_frame_limit));
  }
  return kExitOk;
}

}  // namespace corvane::cli
