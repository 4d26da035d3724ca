/*
 * Decides whether a string can serve as a single file name, refusing separators, control bytes and
 * the two dot names.
 */
#include "profile/plain_name.h"

namespace corvane {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPlainNameLength || name == "." || name == "..") return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20, and UTF-8 names would be
    // refused.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace corvane
