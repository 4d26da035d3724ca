/*
 * Points a profile object at its files inside the device folder and puts the default profile's
 * content back into it.
 */
#include "profile/profile_paths.h"

#include <string>

#include "profile/device_lists.h"
#include "profile/plain_name.h"
#include "profile/profile_list.h"

namespace corvane {

bool SetProfilePaths(CBasicProfiledata& profile, const std::filesystem::path& device_folder,
                     std::string_view profile_id) {
  if (!IsPlainName(profile_id)) return false;
  profile.SetProfilePath(device_folder / (std::string(profile_id) + std::string(ProfileList::kProfileExtension)));
  profile.SetLightConfigPath(device_folder / kLightConfigFileName);
  return true;
}

bool ResetToDefault(CBasicProfiledata& profile, const std::function<void()>& reread) {
  // When the defaults can't be loaded, neither the callback nor the save runs.
  if (!profile.LoadDefaults()) return false;
  if (reread) reread();
  return profile.Save();
}

}  // namespace corvane
