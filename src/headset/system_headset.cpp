/*
 * Selects the headset from the stored setting, then installs a factory that builds an ALSA library
 * from the vendor and product id handed to it.
 */
#include "headset/system_headset.h"

#include "headset/headset_identity_setting.h"
#include "headset/hs6533_device.h"
#include "headset/linux/alsa_headset_library.h"

namespace corvane {

void use_system_headset() {
  set_headset_identity(load_headset_identity_setting());
  set_headset_library_factory([](const SupportedInterface& identity) -> std::unique_ptr<HeadsetConfigLibrary> {
    return std::make_unique<AlsaHeadsetLibrary>(identity.vid, identity.pid);
  });
}

}  // namespace corvane
