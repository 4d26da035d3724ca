// The device's profile paths and its reset to the default profile, as the
// device objects run them.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "profile/basic_profiledata.h"

namespace corvane {

// Profile path := device folder + identifier + ".Json"; light config path :=
// device folder + "vexo_light.config". An identifier that is not a plain file
// name is refused and the paths stay as they were.
bool SetProfilePaths(CBasicProfiledata& profile, const std::filesystem::path& device_folder,
                     std::string_view profile_id);

// Makes the default profile's block the profile block, lets the device read
// its records from it (`reread`: key list, lighting, system settings), and
// saves it into the current profile file, whose name and identifier stay.
// False, with nothing changed, when the default profile has no block.
bool ResetToDefault(CBasicProfiledata& profile, const std::function<void()>& reread = {});

}  // namespace corvane
