// What a keyboard or mouse answers at attach, read back into the program:
// the information block (0x03), the key table (0x07) and the key attribute
// table (0x1B) come from the input, go through the program's read commands
// and into everything built from them: the key position maps, the attribute
// map, the next key-table image, the mouse's button map and DPI scale.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "device/commands.h"
#include "device/device_info.h"
#include "keyboard/assignment_tables.h"
#include "keyboard/key_position_map.h"
#include "keyboard/key_table_image.h"
#include "mouse/dpi_scale.h"
#include "mouse/mouse_buttons.h"
#include "profile/profile_records.h"
#include "sim_device_link.h"

namespace {

using namespace corvane;

// The profile's side of a key-table image: every key assigned, some to macros.
std::vector<KeyAssignRecord> profile_keys() {
  std::vector<KeyAssignRecord> keys(170);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i].index = static_cast<std::uint16_t>(i);
    keys[i].current = i % 7 == 0 ? AssignmentCode{assign_kind::macro_repeat, static_cast<std::uint8_t>(i % 5), 1}
                                 : AssignmentCode::FromInt(0x020004 + static_cast<int>(i));
    keys[i].fallback = AssignmentCode::FromInt(0x020004);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::SimDeviceLink device;
  static const std::vector<KeyAssignRecord> keys = profile_keys();
  // The input is the device's three memories in turn.
  std::span<const std::uint8_t> input(data, size);
  const auto take = [&input](std::size_t n) {
    const auto part = input.first(std::min(n, input.size()));
    input = input.subspan(part.size());
    return part;
  };
  device.load(SimRegion::info, take(kDeviceInfoSize));
  device.load(SimRegion::key_table, take(kMaxBlockSize));
  device.load(SimRegion::key_attributes, take(kMaxBlockSize / 3));

  DeviceLink& link = device.link;
  std::array<std::uint8_t, kDeviceInfoSize> info{};
  if (read_device_info(link, info) != 1) return 0;
  const DeviceInfo decoded = decode_device_info(info);
  const DpiScale scale = dpi_scale_of(decoded);
  for (int position = -1; position <= 1 + static_cast<int>(decoded.dpi_positions % 64); ++position)
    dpi_position(scale, dpi_figure(scale, position));
  const std::size_t table_size = decoded.key_table_size();
  if (link.set_block_size(static_cast<std::uint16_t>(table_size)) != 1) return 0;
  std::vector<std::uint8_t> table(kMaxBlockSize, 0);
  std::vector<std::uint8_t> attributes(kMaxBlockSize, 0);
  if (read_key_table(link, table) != 1 || read_key_attributes(link, attributes) != 1) return 0;

  const std::vector<std::uint8_t> positions = build_key_position_map(table, decoded.key_count);
  map_key_attributes(positions, attributes);
  build_key_table_image(table, table_size, positions, keys, 3);
  const std::vector<std::uint8_t> buttons = build_mouse_button_map(table, decoded.key_count);
  build_key_table_image(table, table_size, buttons, keys, 3, kNoMouseButton);
  return 0;
}
