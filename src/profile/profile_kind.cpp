/*
 * Resolves a device kind from its command-line name and builds the kind's paths from the folder
 * name in kProfileKinds.
 */
#include "profile/profile_kind.h"

#include <string>

#include "platform/paths.h"

namespace corvane {

std::optional<ProfileKind> KindFromCliName(std::string_view name) {
  // The match is exact and case-sensitive: "pad" finds the mouse pad, its folder name "MousePad"
  // does not.
  for (const ProfileKindInfo& info : kProfileKinds) {
    if (info.cli_name == name) return info.kind;
  }
  return std::nullopt;
}

std::filesystem::path DeviceFolderOf(ProfileKind kind) { return paths::device_folder(KindInfo(kind).folder); }

std::filesystem::path DefaultProfilePathOf(ProfileKind kind) {
  // For the mouse pad this ends in "MousePad.Json".
  return paths::default_data_folder() / (std::string(KindInfo(kind).folder) + ".Json");
}

std::filesystem::path ModeListPath() { return paths::default_data_folder() / "default_light.json"; }

}  // namespace corvane
