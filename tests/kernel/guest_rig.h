// What the guest's test programs share: the simulated connections that
// corvane-simdev serves to the kernel, a fixture that plugs and unplugs them
// through its control socket, and the real hidraw backend.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control_client.h"
#include "device/command_packet.h"
#include "device/hid_backend.h"
#include "device/linux/hidraw_backend.h"

namespace corvane::guest {

struct SimConnection {
  const char* device;  // corvane-simdev's word: keyboard, mouse, pad
  const char* link;    // cable, receiver
  uint16_t product_id;
  uint16_t version;  // bcdDevice, seen only through a USB parent
};

inline constexpr SimConnection kConnections[] = {
    {"keyboard", "cable", 0x511B, 0x0204}, {"keyboard", "receiver", 0x511C, 0x0103},
    {"mouse", "cable", 0x221C, 0x0102},    {"mouse", "receiver", 0x221D, 0x0101},
    {"pad", "cable", 0x1004, 0x0100},
};

// "uhid" or "usb" (gadgets behind dummy_hcd), from CORVANE_GUEST_TRANSPORT.
std::string transport();
bool on_usb();

// A frame the device answers without side effects: read 6 status bytes.
Frame status_frame();

// Waits for something the kernel does on its own time (a node going away
// after a USB disconnect). Polls; `limit` only keeps a fault from hanging the run.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

class GuestTest : public ::testing::Test {
 protected:
  // Every case starts with nothing plugged.
  void SetUp() override;
  void TearDown() override;

  // Runs a command of corvane-simdev and returns its reply.
  std::string sim(const std::string& command);
  // Plugs a connection and returns its hidraw node ("" with a test failure).
  std::string plug(const std::string& device, const std::string& link);
  void unplug(const std::string& device, const std::string& link);
  // The backend's entries for one node, in collection order.
  std::vector<HidDeviceInfo> entries_of(const std::string& node);
  // The path of one collection of the node ("" when it is not listed).
  std::string path_of(const std::string& node, int collection);

  HidrawBackend backend_;
  simdev::ControlClient control_;
};

}  // namespace corvane::guest
