/*
 * Both lookups read sysfs afresh on each call and keep nothing between calls, so a caller that
 * waits for a node to come or go has to ask repeatedly.
 */
#include "hidraw_lookup.h"

#include <filesystem>
#include <fstream>

namespace corvane::simdev {

std::string find_hidraw_node(const std::string& phys) {
  std::error_code error;
  // The whole line has to match, so a phys ending in /input1 does not also find one ending in
  // /input10.
  const std::string wanted = "HID_PHYS=" + phys;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw", error)) {
    std::ifstream uevent(entry.path() / "device" / "uevent");
    std::string line;
    while (std::getline(uevent, line)) {
      if (line == wanted) {
        const std::string node = "/dev/" + entry.path().filename().string();
        // devtmpfs makes the node while the kernel adds the device.
        if (std::filesystem::exists(node, error)) return node;
      }
    }
  }
  return {};
}

bool hidraw_node_exists(const std::string& node) {
  std::error_code error;
  const std::filesystem::path path(node);
  return std::filesystem::exists(std::filesystem::path("/sys/class/hidraw") / path.filename(), error) ||
         std::filesystem::exists(path, error);
}

}  // namespace corvane::simdev
