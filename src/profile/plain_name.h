// Identifiers that become file names (profile identifiers, macro ids, light
// effect ids) come from files a user or another program may have edited. One
// that names a folder or climbs out of it must never reach the file system.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

inline constexpr std::size_t kMaxPlainNameLength = 128;

// True for a non-empty name of at most kMaxPlainNameLength bytes that is not
// "." or "..", and holds no '/', '\\', NUL or other control character.
bool IsPlainName(std::string_view name);

}  // namespace corvane
