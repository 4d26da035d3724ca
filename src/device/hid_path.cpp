/*
 * Appends the numeric fields to a locator and cuts them off again at the last '#', so the locator
 * may contain one itself.
 */
#include <cstdio>

#include "device/hid_backend.h"

namespace corvane {

std::string make_hid_path(std::string_view locator, uint16_t vid, uint16_t pid, int interface_number,
                          int collection) {
  char fields[64];
  // The masks limit both numbers to four digits, so the text always fits.
  std::snprintf(fields, sizeof fields, "#vid_%04x&pid_%04x&mi_%02x&col%02x", vid, pid,
                static_cast<unsigned>(interface_number) & 0xFFFFu, static_cast<unsigned>(collection) & 0xFFFFu);
  return std::string(locator) + fields;
}

std::string_view hid_path_locator(std::string_view path) {
  const auto hash = path.rfind('#');
  return hash == std::string_view::npos ? path : path.substr(0, hash);
}

}  // namespace corvane
