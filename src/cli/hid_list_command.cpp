/*
 * Prints one table row for each interface the backend enumerates, marking those found in the
 * supported table with their role.
 */
#include "cli/hid_list_command.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "device/supported_interfaces.h"

namespace corvane::cli {

int run_hid_list(Context& ctx) {
  std::vector<HidDeviceInfo> interfaces;
  if (!ctx.backend->enumerate(interfaces)) {
    ctx.err << "corvane-ctl: the HID interfaces could not be listed\n";
    return kExitFailed;
  }
  char line[160];
  std::snprintf(line, sizeof line, "%-9s  %-4s %-4s %-3s %-3s %-9s  %s\n", "supported", "vid", "pid", "if", "col",
                "usage", "path");
  ctx.out << line;
  for (const HidDeviceInfo& i : interfaces) {
    const auto row = find_supported_row(i.vendor_id, i.product_id, static_cast<uint16_t>(i.interface_number),
                                        static_cast<uint16_t>(i.collection));
    // Missing access takes precedence over the role, so a supported interface that cannot be
    // opened shows "no-access"; an unsupported one has an empty mark.
    const char* mark = !row ? "" : (!i.accessible ? "no-access" : (kSupportedInterfaces[*row].role == kSyncRole ? "sync" : "command"));
    std::snprintf(line, sizeof line, "%-9s  %04x %04x %-3d %-3d %04x:%04x  ", mark, i.vendor_id, i.product_id,
                  i.interface_number, i.collection, i.usage_page, i.usage);
    // The path goes to the stream directly, so its length is not limited by the line buffer.
    ctx.out << line << i.path << '\n';
  }
  return kExitOk;
}

}  // namespace corvane::cli
