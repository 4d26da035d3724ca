#include "keyboard/scan_codes.h"

#include <array>

namespace corvane {
namespace {

struct EvdevKey {
  int evdev;
  TypedKey key;
};

// Keys whose evdev code is not their set-1 code, or that the hook flags.
constexpr std::array<EvdevKey, 34> kTranslated{{
    {54, {0x36, true}},    // KEY_RIGHTSHIFT: the hook flags it
    {69, {0x45, true}},    // KEY_NUMLOCK: the hook flags it
    {86, {0x56, false}},   // KEY_102ND
    {87, {0x57, false}},   // KEY_F11
    {88, {0x58, false}},   // KEY_F12
    {89, {0x73, false}},   // KEY_RO
    {92, {0x79, false}},   // KEY_HENKAN
    {93, {0x70, false}},   // KEY_KATAKANAHIRAGANA
    {94, {0x7B, false}},   // KEY_MUHENKAN
    {96, {0x1C, true}},    // KEY_KPENTER
    {97, {0x1D, true}},    // KEY_RIGHTCTRL
    {98, {0x35, true}},    // KEY_KPSLASH
    {99, {0x37, true}},    // KEY_SYSRQ (Print Screen)
    {100, {0x38, true}},   // KEY_RIGHTALT
    {102, {0x47, true}},   // KEY_HOME
    {103, {0x48, true}},   // KEY_UP
    {104, {0x49, true}},   // KEY_PAGEUP
    {105, {0x4B, true}},   // KEY_LEFT
    {106, {0x4D, true}},   // KEY_RIGHT
    {107, {0x4F, true}},   // KEY_END
    {108, {0x50, true}},   // KEY_DOWN
    {109, {0x51, true}},   // KEY_PAGEDOWN
    {110, {0x52, true}},   // KEY_INSERT
    {111, {0x53, true}},   // KEY_DELETE
    {119, {0x45, false}},  // KEY_PAUSE
    {121, {0x7E, false}},  // KEY_KPCOMMA (Brazilian keypad)
    {122, {0x72, false}},  // KEY_HANGEUL
    {123, {0x71, false}},  // KEY_HANJA
    {124, {0x7D, false}},  // KEY_YEN
    {125, {0x5B, true}},   // KEY_LEFTMETA
    {126, {0x5C, true}},   // KEY_RIGHTMETA
    {127, {0x5D, true}},   // KEY_COMPOSE (App)
    {90, {0x78, false}},   // KEY_KATAKANA
    {91, {0x77, false}},   // KEY_HIRAGANA
}};

}  // namespace

std::optional<TypedKey> typed_key_from_evdev(int evdev_code) {
  for (const EvdevKey& k : kTranslated)
    if (k.evdev == evdev_code) return k.key;
  // KEY_ESC (1) .. KEY_KPDOT (83) are their own set-1 codes.
  if (evdev_code >= 1 && evdev_code <= 83) return TypedKey{static_cast<uint8_t>(evdev_code), false};
  return std::nullopt;
}

}  // namespace corvane
