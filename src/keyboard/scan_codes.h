// Typed keys as the key capture and macro recording know them: the PC scan
// code set 1 make code with the extended flag, as a Windows low-level keyboard
// hook reports it (so right Shift and Num Lock carry the flag, Pause does not).
// Linux reports keys by their evdev code (X11 and Wayland key codes are the
// evdev code + 8); this is the translation.
#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

struct TypedKey {
  uint8_t scan_code = 0;
  bool extended = false;
  bool operator==(const TypedKey&) const = default;
};

// nullopt for keys that have no set-1 code the tables know.
std::optional<TypedKey> typed_key_from_evdev(int evdev_code);

// The evdev code of the X11/Wayland key code that toolkits report as the
// native scan code.
inline constexpr int evdev_from_xkb(int xkb_keycode) { return xkb_keycode - 8; }

}  // namespace corvane
