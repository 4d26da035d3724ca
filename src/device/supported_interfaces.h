// The HID interfaces this program drives, as data. The row index is the slot
// index that discovery reports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// How a device is reached: its own cable, or a 2.4 GHz receiver.
enum class DeviceType : uint16_t {
  keyboard = 1,
  mouse = 2,
  mouse_pad = 3,
  mouse_receiver = 6,
  headset = 7,
  keyboard_receiver = 9,
};

// Interface roles: the command interface carries command frames, the sync
// interface the reports a device sends by itself.
inline constexpr uint16_t kCommandRole = 0;
inline constexpr uint16_t kSyncRole = 255;
inline constexpr uint16_t kVendorId = 0x320F;

struct SupportedInterface {
  uint16_t vid = 0;
  uint16_t pid = 0;
  uint16_t interface_number = 0;
  uint16_t collection = 0;
  DeviceType type = DeviceType::keyboard;
  uint16_t role = kCommandRole;
  uint16_t present = 0;
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  uint16_t has_partner = 0;
  uint16_t partner = 0;
  std::string path;
};

// Equal identities: every field but present, has_partner, partner and path.
bool same_identity(const SupportedInterface& a, const SupportedInterface& b);

struct SupportedInterfaceRow {
  uint16_t vid, pid, interface_number, collection;
  DeviceType type;
  uint16_t role, usage_page, usage, has_partner, partner;
};

// Keyboard, keyboard receiver, mouse, mouse receiver and pad each have a
// command (collection 4) and a sync (collection 3) interface; the headset row
// has no USB identity, so discovery never claims it.
inline constexpr std::array<SupportedInterfaceRow, 11> kSupportedInterfaces = {{
    {0x320F, 0x511B, 1, 4, DeviceType::keyboard, kCommandRole, 0xFF1C, 0x0092, 1, 2},
    {0x320F, 0x511B, 1, 3, DeviceType::keyboard, kSyncRole, 0x000C, 0x0001, 1, 3},
    {0x320F, 0x511C, 1, 4, DeviceType::keyboard_receiver, kCommandRole, 0xFF1C, 0x0092, 1, 0},
    {0x320F, 0x511C, 1, 3, DeviceType::keyboard_receiver, kSyncRole, 0x000C, 0x0001, 1, 1},
    {0x320F, 0x221C, 1, 4, DeviceType::mouse, kCommandRole, 0xFF1C, 0x0092, 1, 6},
    {0x320F, 0x221C, 1, 3, DeviceType::mouse, kSyncRole, 0x000C, 0x0001, 1, 7},
    {0x320F, 0x221D, 1, 4, DeviceType::mouse_receiver, kCommandRole, 0xFF1C, 0x0092, 1, 4},
    {0x320F, 0x221D, 1, 3, DeviceType::mouse_receiver, kSyncRole, 0x000C, 0x0001, 1, 5},
    {0x320F, 0x1004, 1, 4, DeviceType::mouse_pad, kCommandRole, 0xFF1C, 0x0092, 0, 0},
    {0x320F, 0x1004, 1, 3, DeviceType::mouse_pad, kSyncRole, 0x000C, 0x0001, 0, 0},
    {0x0000, 0x0000, 3, 0, DeviceType::headset, kCommandRole, 0x000C, 0x0001, 0, 0},
}};

inline constexpr size_t kHeadsetRow = 10;

// The headset row's USB identity. The shipped table gives it vendor and
// product 0, which discovery never claims; a setting can name the headset.
struct HeadsetIdentity {
  uint16_t vid = 0;
  uint16_t pid = 0;
  uint16_t interface_number = 3;
  uint16_t collection = 0;
  uint16_t usage_page = 0x000C;
  uint16_t usage = 0x0001;
  bool operator==(const HeadsetIdentity&) const = default;
};
// Set before discovery starts (the setting, or the demo's simulated headset).
void set_headset_identity(const HeadsetIdentity& identity);
HeadsetIdentity headset_identity();

// Row `index` of the table as this run uses it: the headset row carries the
// headset identity.
SupportedInterfaceRow supported_row(size_t index);

// A fresh slot list: the table with every row free.
std::array<SupportedInterface, kSupportedInterfaces.size()> make_slot_list();

// The row matching an interface's four path numbers, if any.
std::optional<size_t> find_supported_row(uint16_t vid, uint16_t pid, uint16_t interface_number,
                                         uint16_t collection);

bool is_receiver_type(DeviceType type);

}  // namespace corvane
