// The headset's USB identity from the program's settings file
// (~/.config/Corvane V512-RGB-PRO/corvane.ini, the file the desktop program
// keeps its language in):
//
//   [Headset]
//   Vendor=0x0d8c
//   Product=0x0012
//   Interface=3
//   Collection=1
//   UsagePage=0x000c
//   Usage=0x0001
//
// Numbers are decimal or 0x-hexadecimal. A missing or malformed value keeps
// the shipped one (vendor and product 0: no headset is claimed).
#pragma once

#include <filesystem>
#include <string_view>

#include "device/supported_interfaces.h"

namespace corvane {

HeadsetIdentity parse_headset_identity(std::string_view ini_text);
std::filesystem::path program_settings_file();
// Reads the settings file (an unreadable file gives the shipped identity).
HeadsetIdentity load_headset_identity_setting();

}  // namespace corvane
