// Where the program keeps its files.
//
// The user folder is $XDG_DATA_HOME/Corvane V512-RGB-PRO/ (default
// ~/.local/share); CORVANE_DATA_HOME replaces the XDG base so tests can point
// the program at a scratch folder. Each device kind has its own folder below
// it. The shipped, read-only data lives in a "DefaultData" folder: the one
// named by CORVANE_DEFAULT_DATA, else the source tree's when the program runs
// from its build tree, else the installed one.
#pragma once

#include <filesystem>
#include <string_view>

namespace corvane::paths {

inline constexpr std::string_view kProductName = "Corvane V512-RGB-PRO";

// The user folder, created when missing. Always ends with a separator.
std::filesystem::path user_folder();

// user_folder() + kind folder name ("keyboard", "mouse", "MousePad", "HD"),
// created when missing. Always ends with a separator.
std::filesystem::path device_folder(std::string_view kind_folder_name);

// The shipped data folder (never written). Always ends with a separator.
std::filesystem::path default_data_folder();

}  // namespace corvane::paths
