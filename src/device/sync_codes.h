// What each code reported on a sync interface means, per kind of device, as
// data. A code is the first usage of the sync report (a consumer usage).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace corvane {

enum class SyncAction : uint8_t {
  none,
  reread,                 // settings changed on the device: re-read them soon
  onboard_change_reread,  // the on-board profile data changed: reset and re-read
  click_reaction,         // a click reaction on every LED
  key_press,              // code - 0x500 is the LED number of the pressed key
  key_release,            // code - 0x600 is the LED number of the released key
  profile,                // code bits 0-3: the device's current profile
  profile_and_value,      // and bits 4-7: the second on-board value
};

// Which column of the table a device reads.
enum class SyncColumn : uint8_t { keyboard, mouse_wired, mouse_receiver, pad_or_headset };

struct SyncRule {
  uint16_t first, last;
  std::array<SyncAction, 4> action;  // by SyncColumn
};

inline constexpr std::array<SyncRule, 7> kSyncRules = {{
    {0x0401, 0x0401, {SyncAction::reread, SyncAction::reread, SyncAction::reread, SyncAction::reread}},
    {0x0402, 0x0402, {SyncAction::onboard_change_reread, SyncAction::none, SyncAction::none, SyncAction::none}},
    {0x0403, 0x0403, {SyncAction::none, SyncAction::click_reaction, SyncAction::none, SyncAction::none}},
    {0x0500, 0x05FF, {SyncAction::key_press, SyncAction::none, SyncAction::none, SyncAction::none}},
    {0x0600, 0x06FF, {SyncAction::key_release, SyncAction::none, SyncAction::none, SyncAction::none}},
    {0x1000, 0x10FF, {SyncAction::profile, SyncAction::profile, SyncAction::profile, SyncAction::none}},
    {0x1100, 0x11FF,
     {SyncAction::profile_and_value, SyncAction::profile_and_value, SyncAction::profile_and_value, SyncAction::none}},
}};

// The keyboard and mouse re-read 50 ms after a settings report, the pad and
// headset after 500 ms.
inline constexpr int kRereadDelayMs = 50;
inline constexpr int kRereadDelaySlowMs = 500;

inline SyncAction sync_action(uint16_t code, SyncColumn column) {
  for (const SyncRule& rule : kSyncRules)
    if (code >= rule.first && code <= rule.last) return rule.action[static_cast<size_t>(column)];
  return SyncAction::none;
}

}  // namespace corvane
