// Profile and macro identifiers: the local creation time with milliseconds,
// "%d_%02d_%02d_%02d_%02d_%02d_%03d" (e.g. 2024_03_07_09_05_01_042). The
// identifier is also the base name of the profile or macro file.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace corvane {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

std::string MakeIdentifier(std::chrono::system_clock::time_point when);

// An identifier for `when` that `taken` does not refuse: two profiles made in
// the same millisecond would otherwise share one file, so the time moves on a
// millisecond at a time until the identifier is free.
std::string MakeUniqueIdentifier(std::chrono::system_clock::time_point when,
                                 const std::function<bool(const std::string&)>& taken);

}  // namespace corvane
