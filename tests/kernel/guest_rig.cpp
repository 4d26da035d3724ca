/*
 * Fixture steps become text commands sent through one control client, and the replies are parsed
 * back into node paths. Those paths then select entries from a fresh enumeration by the backend,
 * so a path lookup reflects what is listed at that moment. Setup unplugs whatever an earlier case
 * left behind.
 */
#include "guest_rig.h"

#include <cstdlib>
#include <sstream>
#include <thread>

#include "device/command_packet.h"

namespace corvane::guest {

std::string transport() {
  const char* value = std::getenv("CORVANE_GUEST_TRANSPORT");
  // A variable that is set but empty counts as unset and gives "uhid".
  return value && *value ? value : "uhid";
}

bool on_usb() { return transport() == "usb"; }

Frame status_frame() {
  CommandPacket packet(0x1A);
  packet.set_length(6);
  return packet.finish();
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // Checked only after the condition has failed, so even a zero limit tests it once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void GuestTest::SetUp() {
  // "list" answers "ok keyboard-cable=/dev/hidraw0 ...".
  const std::string reply = sim("list");
  // A fatal failure here makes GoogleTest skip the case body.
  ASSERT_TRUE(reply.starts_with("ok")) << reply;
  std::istringstream words(reply.substr(2));
  std::string word;
  while (words >> word) {
    const auto dash = word.find('-');
    const auto equals = word.find('=');
    if (dash == std::string::npos || equals == std::string::npos) continue;
    // For "keyboard-cable=/dev/hidraw0" dash is 8 and equals 14, giving "keyboard" and the 5
    // characters "cable".
    unplug(word.substr(0, dash), word.substr(dash + 1, equals - dash - 1));
  }
}

void GuestTest::TearDown() {
  sim("wake keyboard");
  sim("wake mouse");
}

std::string GuestTest::sim(const std::string& command) { return control_.send(command); }

std::string GuestTest::plug(const std::string& device, const std::string& link) {
  const std::string reply = sim("plug " + device + " " + link);
  if (!reply.starts_with("ok /dev/hidraw")) {
    ADD_FAILURE() << "plug " << device << " " << link << ": " << reply;
    return {};
  }
  // Drops "ok ", leaving for example "/dev/hidraw0".
  return reply.substr(3);
}

void GuestTest::unplug(const std::string& device, const std::string& link) {
  const std::string reply = sim("unplug " + device + " " + link);
  // Non-fatal, so SetUp goes on to unplug the remaining connections.
  EXPECT_EQ(reply, "ok") << "unplug " << device << " " << link;
}

std::vector<HidDeviceInfo> GuestTest::entries_of(const std::string& node) {
  std::vector<HidDeviceInfo> all;
  EXPECT_TRUE(backend_.enumerate(all));
  std::vector<HidDeviceInfo> mine;
  for (const HidDeviceInfo& info : all)
    if (hid_path_locator(info.path) == node) mine.push_back(info);
  return mine;
}

std::string GuestTest::path_of(const std::string& node, int collection) {
  for (const HidDeviceInfo& info : entries_of(node))
    if (info.collection == collection) return info.path;
  return {};
}

}  // namespace corvane::guest
