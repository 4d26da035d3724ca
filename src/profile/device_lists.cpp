/*
 * Fills a device's name lists from three parsed JSON documents. The builder reads one file after
 * another and hands each document to its own step; a file that cannot be read arrives as a null
 * value, which the steps treat like a document without the wanted array. Entries keep their file
 * position as list index, so a nameless entry becomes an empty string instead of being dropped.
 */
#include "profile/device_lists.h"

#include <algorithm>

#include "profile/json_access.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

// "Key"[type] when it is an array, else nullptr.
const Json::Value* PerType(const Json::Value& document, std::string_view key, int type_index) {
  const Json::Value* types = json::find_array(document, key);
  // The sign is tested before the cast to an unsigned index. A type beyond the end of the array
  // and an entry that is not an array both give nullptr.
  if (types == nullptr || type_index < 0) return nullptr;
  const Json::Value* list = json::at(*types, static_cast<std::size_t>(type_index));
  return list != nullptr && list->isArray() ? list : nullptr;
}

// Bounds what a file can add to a list: 300 entries give 256, and the rest are ignored.
std::size_t Listed(const Json::Value& list) { return std::min<std::size_t>(list.size(), kMaxListedNames); }

}  // namespace

DeviceListFiles DeviceListFilesFor(ProfileKind kind, const std::filesystem::path& device_folder,
                                   const std::filesystem::path& mode_list) {
  const ProfileKindInfo& info = KindInfo(kind);
  return {device_folder / info.macro_list_file, mode_list, device_folder / kLightConfigFileName, info.type_index};
}

void ReadMacroNames(DeviceLists& lists, const Json::Value& macro_list) {
  lists.macro_names.clear();
  if (const Json::Value* macros = json::find_array(macro_list, "MacroInfo")) {
    for (std::size_t i = 0; i < Listed(*macros); ++i) {
      lists.macro_names.push_back(json::string_or((*macros)[static_cast<Json::ArrayIndex>(i)], "MacroName"));
    }
  }
}

void ReadModeList(DeviceLists& lists, const Json::Value& mode_list, int type_index) {
  if (const Json::Value* modes = PerType(mode_list, "DefaultLightName", type_index)) {
    // The three mode vectors are cleared and filled together, so one index describes the same mode
    // in all of them.
    lists.mode_names.clear();
    lists.mode_visible.clear();
    lists.mode_values.clear();
    for (std::size_t i = 0; i < Listed(*modes); ++i) {
      const Json::Value& mode = (*modes)[static_cast<Json::ArrayIndex>(i)];
      lists.mode_names.push_back(json::string_or(mode, "LightName"));
      // Kept as 1 or 0: a mode without the flag gets 0, and a non-zero number counts as true.
      lists.mode_visible.push_back(json::flag_or(mode, "visible") ? 1 : 0);
      lists.mode_values.push_back(json::int32_or(mode, "value"));
    }
  }
  if (const Json::Value* areas = PerType(mode_list, "AreaLightName", type_index)) {
    lists.area_names.clear();
    for (std::size_t i = 0; i < Listed(*areas); ++i) {
      lists.area_names.push_back(json::string_or((*areas)[static_cast<Json::ArrayIndex>(i)], "LightName"));
    }
  }
}

void ReadCustomEffectNames(DeviceLists& lists, const Json::Value& light_config, int type_index) {
  const Json::Value* effects = PerType(light_config, "LightInfo", type_index);
  // Leaving before the clear is what keeps the earlier names when the type has no entry.
  if (effects == nullptr) return;
  lists.custom_effect_names.clear();
  for (std::size_t i = 0; i < Listed(*effects); ++i) {
    lists.custom_effect_names.push_back(json::string_or((*effects)[static_cast<Json::ArrayIndex>(i)], "LightName"));
  }
}

void BuildDeviceLists(DeviceLists& lists, const DeviceListFiles& files) {
  ReadMacroNames(lists, JsonFile::Read(files.macro_list));
  ReadModeList(lists, JsonFile::Read(files.mode_list), files.type_index);
  ReadCustomEffectNames(lists, JsonFile::Read(files.light_config), files.type_index);
}

}  // namespace corvane
