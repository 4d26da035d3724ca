#include "lighting/light_write_recovery.h"

#include <string>

#include "device/result_codes.h"
#include "lighting/lit_device.h"
#include "platform/log.h"

namespace corvane::lighting {

void RecoverLightWrite(LitDevice& device, int result, const LightInfoRecord& held, const AskWriteAgain& again,
                       const LightingShown& shown) {
  // A write that could not be made at all means the device is going away:
  // nothing more is sent to it, and it gets the profile when it is back.
  if (result == result::kSuccess || result == result::kWriteFailed || !device.command_link().connected()) return;
  log::warning(log::Fault::device, std::string(device.kind().name) + " did not take its lighting, result " +
                                       std::to_string(result));
  if (again && again()) {
    // Device objects live as long as the program: the reference stays good
    // for a write that ends later.
    device.RunConfigWrite([&device, held, again, shown](int written) {
      RecoverLightWrite(device, written, held, again, shown);
    });
    return;
  }
  device.command_link().set_same_mode(0);
  device.SetLightParams(held);
  device.SaveProfile();
  device.ApplyProfile();
  // A write whose answer was lost or garbled may still have reached the
  // device: the held settings are written back, so that the device shows what
  // its page shows.
  device.RunConfigWrite([kind = std::string(device.kind().name)](int written) {
    if (written != result::kSuccess)
      log::warning(log::Fault::device, kind + " did not take its lighting back either, result " + std::to_string(written));
  });
  if (shown) shown(device);
}

}  // namespace corvane::lighting
