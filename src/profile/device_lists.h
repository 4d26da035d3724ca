// The lists a device builds from the files that describe what it offers:
// macro names (the user's macro list), lighting modes and areas (the shipped
// "default_light.json"), and the names of custom light effects (the user's
// "vexo_light.config").
#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "profile/profile_kind.h"

namespace corvane {

struct DeviceLists {
  std::vector<std::string> macro_names;
  std::vector<std::string> mode_names;  // language text keys, in combo order
  std::vector<std::uint8_t> mode_visible;
  std::vector<int> mode_values;  // the byte the firmware knows for each mode
  std::vector<std::string> area_names;
  std::vector<std::string> custom_effect_names;
};

struct DeviceListFiles {
  std::filesystem::path macro_list;    // device folder + "macro.config" / "vexo_macro.config"
  std::filesystem::path mode_list;     // DefaultData + "default_light.json"
  std::filesystem::path light_config;  // device folder + "vexo_light.config"
  int type_index = 0;                  // keyboard 0, mouse 1, mouse pad 2, headset 3
};

inline constexpr std::string_view kLightConfigFileName = "vexo_light.config";
inline constexpr std::size_t kMaxListedNames = 256;

DeviceListFiles DeviceListFilesFor(ProfileKind kind, const std::filesystem::path& device_folder,
                                   const std::filesystem::path& mode_list);

// Rebuilds the lists from the files. The macro names are replaced (a missing
// file empties them); the mode, area and custom effect lists are replaced only
// when their file has an entry for the device's type, and kept otherwise.
void BuildDeviceLists(DeviceLists& lists, const DeviceListFiles& files);

// The same steps over documents already read.
void ReadMacroNames(DeviceLists& lists, const Json::Value& macro_list);
void ReadModeList(DeviceLists& lists, const Json::Value& mode_list, int type_index);
void ReadCustomEffectNames(DeviceLists& lists, const Json::Value& light_config, int type_index);

}  // namespace corvane
