// What follows a lighting write that a connected device did not take: the
// user is asked whether to write it again; if not, the device object, its
// profile, its running effect and the device itself go back to the lighting
// the device had, so its page shows what the device shows.
#pragma once

#include <functional>

#include "profile/profile_records.h"

namespace corvane {
class LitDevice;
}

namespace corvane::lighting {

// True when the user wants the settings written again.
using AskWriteAgain = std::function<bool()>;
// Told of the device after its record went back (its page shows it).
using LightingShown = std::function<void(LitDevice&)>;

// After a write with `result`: nothing on success, on a write that could
// not be made (the device is going; its profile reaches it when it is back)
// or when it is no longer connected. Otherwise `again` is asked;
// yes writes the same settings again (and asks again while that fails), no
// stores `held` — the record the device had before the failed change — with
// the device no longer following same-mode lighting, saves the profile,
// restarts the effect, writes `held` back to the device (a failed exchange
// may have carried the change out) and tells `shown`.
void RecoverLightWrite(LitDevice& device, int result, const LightInfoRecord& held, const AskWriteAgain& again,
                       const LightingShown& shown);

}  // namespace corvane::lighting
