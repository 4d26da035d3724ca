/*
 * Maps rows of the supported-interface table to device kinds and names the icon set of an entry,
 * working from constant tables and the headset's identity without keeping state.
 */
#include "device/device_kinds.h"

namespace corvane {

std::optional<size_t> find_kind_row(size_t supported_row) {
  if (supported_row >= kSupportedInterfaces.size()) return std::nullopt;
  const auto row = corvane::supported_row(supported_row);
  uint16_t vid = row.vid, pid = row.pid;
  DeviceType type = row.type;
  // The kind table lists wired identities, so a receiver row takes its partner's ids and the
  // matching wired type before the search.
  if (row.type == DeviceType::mouse_receiver || row.type == DeviceType::keyboard_receiver) {
    const auto& partner = kSupportedInterfaces[row.partner];
    vid = partner.vid;
    pid = partner.pid;
    type = row.type == DeviceType::mouse_receiver ? DeviceType::mouse : DeviceType::keyboard;
  }
  for (size_t k = 0; k < kDeviceKinds.size(); ++k) {
    const auto& kind = kDeviceKinds[k];
    const auto [kind_vid, kind_pid] = kind_usb_id(k);
    if (kind_vid == vid && kind_pid == pid && kind.type == type && kind.role == kCommandRole) return k;
  }
  return std::nullopt;
}

std::pair<uint16_t, uint16_t> kind_usb_id(size_t kind_row) {
  // The headset's row holds zeros for its ids, so returning them directly would match no real
  // device.
  if (kind_row == kHeadsetKind) {
    const HeadsetIdentity h = headset_identity();
    return {h.vid, h.pid};
  }
  return {kDeviceKinds[kind_row].vid, kDeviceKinds[kind_row].pid};
}

const char* entry_icon_set(DeviceType type, uint16_t role) {
  switch (static_cast<int>(type)) {
    case 1:
      return "kb";
    case 2:
      return "ms";
    case 3:
      return role == 0 ? "hard_mp" : role == 1 ? "soft_mp" : nullptr;
    case 4:
    case 7:
      return "hd";
    case 5:
      return "hub";
    default:
      return "unknow";
  }
}

}  // namespace corvane
