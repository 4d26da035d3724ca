// "deng_same_mode": one device's lighting copied to every connected device.
// The source's mode becomes a same-mode type (breathing, static, blink,
// colour cycle, off), which each device kind turns back into its own mode;
// brightness, speed, direction, multicolour and colour go with it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lighting/same_mode_lighting.h"
#include "profile/profile_kind.h"
#include "profile/profile_records.h"

namespace corvane {
class CTarnUSBDevice;
class LitDevice;
}  // namespace corvane

namespace corvane::lighting {

// The same-mode type of a kind's mode; nullopt when the mode has none (the
// button is not offered there).
std::optional<SameModeType> SameModeTypeOf(ProfileKind kind, int mode);
// The kind's mode for a same-mode type.
int ModeOfSameModeType(ProfileKind kind, SameModeType type);

// Highest brightness and speed step of a kind: 5 on keyboards, 4 elsewhere.
int MaxLightStep(ProfileKind kind);

// The record a device of `target_kind` takes: the source's bytes 1..7 kept to
// the target's ranges, the mode of `type`, and the target's own bytes 8..13.
LightInfoRecord SameModeRecordFor(ProfileKind target_kind, const LightInfoRecord& source, SameModeType type,
                                  const LightInfoRecord& target);

struct SameModeOutcome {
  // 1 when every connected device took the lighting; otherwise the first
  // failing device's result in the copy's order (every other device was
  // still written).
  int result = 0;
  std::optional<SameModeSetting> setting;  // nullopt: the source's mode has no same-mode type
  int devices = 0;                         // connected devices changed
  // Each changed device with the result of its settings write, in order.
  std::vector<std::pair<CTarnUSBDevice*, int>> writes;
  // For each of `writes`, the device's record before the copy: the one a
  // device that failed its write still has.
  std::vector<LightInfoRecord> held;
};

// Copies `source`'s lighting to every connected device among `devices`
// (keyboards first, then mice, mouse pads, headsets; the source included):
// each is marked as following same-mode lighting, takes its record, saves
// its profile, restarts its effect and starts writing its settings (a mouse
// writes on its worker). `shown` is told of each device after its record
// changed (its page's lighting panel). `done` gets the outcome once the last
// write has ended: at once when every device wrote at once, else on the
// main loop; never when a device went away before its write ended, so no
// success is told for a write that did not end. Returns the same-mode
// setting, or nullopt without changing anything (nor calling `done`) when
// the source's mode has no same-mode type.
using SameModeDone = std::function<void(const SameModeOutcome&)>;
std::optional<SameModeSetting> CopyLightingToAll(LitDevice& source, std::span<CTarnUSBDevice* const> devices,
                                                 const std::function<void(CTarnUSBDevice&)>& shown,
                                                 SameModeDone done);

}  // namespace corvane::lighting
