// The four device kinds that keep profiles, with the names and numbers their
// files and pages use.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane {

enum class ProfileKind { keyboard, mouse, mouse_pad, headset };

struct ProfileKindInfo {
  ProfileKind kind;
  int kind_code;                     // page and profile-bar kind: 1, 2, 3, 7
  int type_index;                    // index into the shipped per-type lists: 0..3
  std::string_view folder;           // device folder and default profile name
  std::string_view cli_name;         // --kind of corvane-ctl
  std::string_view macro_list_file;  // in the device folder
};

inline constexpr std::array<ProfileKindInfo, 4> kProfileKinds{{
    {ProfileKind::keyboard, 1, 0, "keyboard", "keyboard", "macro.config"},
    {ProfileKind::mouse, 2, 1, "mouse", "mouse", "macro.config"},
    {ProfileKind::mouse_pad, 3, 2, "MousePad", "pad", "vexo_macro.config"},
    {ProfileKind::headset, 7, 3, "HD", "headset", "vexo_macro.config"},
}};

inline constexpr const ProfileKindInfo& KindInfo(ProfileKind kind) {
  return kProfileKinds[static_cast<std::size_t>(kind)];
}

std::optional<ProfileKind> KindFromCliName(std::string_view name);

// The kind's device folder in the user folder (created when missing).
std::filesystem::path DeviceFolderOf(ProfileKind kind);
// The shipped default profile: DefaultData folder + folder name + ".Json".
std::filesystem::path DefaultProfilePathOf(ProfileKind kind);
// The shipped mode list "default_light.json".
std::filesystem::path ModeListPath();

}  // namespace corvane
