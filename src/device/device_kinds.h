// The four device kinds and their pages, as data: which wired identity finds
// a kind, its data-folder name, its entry icons, its key and LED counts and
// whether it reports its power.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "device/supported_interfaces.h"
#include "profile/profile_kind.h"

namespace corvane {

inline constexpr const char* kEntryLayout = "XML\\CustomControlXML\\DeviceOption.xml";
inline constexpr const char* kPowerPanelLayout = "XML\\CustomControlXML\\MpDevicePower.xml";
inline constexpr const char* kHeaderControl = "tab_header_device";
inline constexpr const char* kPowerSwitchControl = "device_power_switch";
inline constexpr const char* kLightFilePrefix = "vexo_light";

// Kind rows, also the device kind index the reachable message carries.
enum KindRow : size_t { kMouseKind = 0, kKeyboardKind = 1, kMousePadKind = 2, kHeadsetKind = 3 };

struct DeviceKind {
  const char* name;  // also the kind's data folder
  int type_index;    // index into the per-type arrays of the shipped files
  uint16_t vid;
  uint16_t pid;
  DeviceType type;
  uint16_t role;
  const char* icon_set;
};

inline constexpr std::array<DeviceKind, 4> kDeviceKinds = {{
    {"mouse", 1, 0x320F, 0x221C, DeviceType::mouse, kCommandRole, "ms"},
    {"keyboard", 0, 0x320F, 0x511B, DeviceType::keyboard, kCommandRole, "kb"},
    {"MousePad", 2, 0x320F, 0x1004, DeviceType::mouse_pad, kCommandRole, "hard_mp"},
    {"HD", 3, 0x0000, 0x0000, DeviceType::headset, kCommandRole, "hd"},
}};

struct DevicePage {
  int led_count;
  int key_count;
  bool battery;  // reports its power and has a power panel
  const char* layout;
};

inline constexpr std::array<DevicePage, 4> kDevicePages = {{
    {15, 11, true, "XML\\DeviceXml\\mousedevice.xml"},
    {170, 170, true, "XML\\DeviceXml\\keyboarddevice.xml"},
    // The pad shows its charge and the phone lying on it, so its power is
    // polled like a wireless device's.
    {15, 0, true, "XML\\DeviceXml\\mousepaddevice.xml"},
    {13, 0, false, "XML\\DeviceXml\\hs6533device.xml"},
}};

// The profile kind of each kind row.
inline constexpr std::array<ProfileKind, 4> kProfileKindOfRow = {ProfileKind::mouse, ProfileKind::keyboard,
                                                                 ProfileKind::mouse_pad, ProfileKind::headset};

// The kind of a row of the supported-interface table (command or sync); a
// receiver row finds it through its partner's wired identity.
std::optional<size_t> find_kind_row(size_t supported_row);

// The vendor and product a kind is found by (the headset's from its identity).
std::pair<uint16_t, uint16_t> kind_usb_id(size_t kind_row);

// The icon set of a device entry: "kb", "ms", "hard_mp", "soft_mp", "hd",
// "hub" or "unknow"; nullptr for a pad of another role (entry unchanged).
const char* entry_icon_set(DeviceType type, uint16_t role);

}  // namespace corvane
