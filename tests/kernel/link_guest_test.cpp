// The command link and the sync thread over real hidraw nodes: the command
// set reads what the firmware holds, through the cable and the receiver, and
// the reports a device sends by itself reach a sync thread.
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "device/commands.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "device/sync_thread.h"
#include "guest_rig.h"
#include "sim/sim_devices.h"
#include "sim/sim_firmware.h"

namespace corvane::guest {
namespace {

constexpr int kCommandCollection = 4;
constexpr int kSyncCollection = 3;
constexpr auto kHangGuard = std::chrono::seconds(10);

class Link : public GuestTest {
 protected:
  // Opens the link on the connection's command collection, as discovery does.
  void connect(DeviceLink& link, const std::string& node, bool receiver) {
    link.set_backend(&backend_);
    HidInterface& path = receiver ? link.receiver() : link.wired();
    ASSERT_EQ(path.open(path_of(node, kCommandCollection), true, true, true, false), 1);
    link.set_connected(true);
    link.set_mode(receiver ? 2 : 1);
  }
};

SimDeviceSpec spec_of(const std::string& device) {
  if (device == "keyboard") return sim_keyboard_spec();
  if (device == "mouse") return sim_mouse_spec();
  return sim_mouse_pad_spec();
}

TEST_F(Link, TheInformationBlockReadIsTheFirmwares) {
  for (const SimConnection& c : kConnections) {
    SCOPED_TRACE(std::string(c.device) + " " + c.link);
    const std::string node = plug(c.device, c.link);
    ASSERT_FALSE(node.empty());
    {
      DeviceLink link;
      connect(link, node, std::string(c.link) == "receiver");
      std::array<uint8_t, kDeviceInfoSize> info{};
      EXPECT_EQ(begin_config(link), result::kSuccess);
      EXPECT_EQ(read_device_info(link, info), result::kSuccess);
      EXPECT_EQ(end_config(link), result::kSuccess);
      const SimFirmware firmware(spec_of(c.device));
      const auto want = firmware.region(SimRegion::info);
      EXPECT_TRUE(std::equal(info.begin(), info.end(), want.begin(), want.end()));
    }
    unplug(c.device, c.link);
  }
}

TEST_F(Link, ASleepingDeviceIsAnsweredByItsReceiver) {
  const std::string node = plug("keyboard", "receiver");
  DeviceLink link;
  connect(link, node, true);
  EXPECT_TRUE(query_wireless(link));
  ASSERT_EQ(sim("sleep keyboard"), "ok");
  EXPECT_FALSE(query_wireless(link));
  std::array<uint8_t, kDeviceInfoSize> info{};
  EXPECT_EQ(read_device_info(link, info), result::kWirelessNoAnswer);
  // Out of reach, it reports nothing through the receiver either.
  EXPECT_EQ(sim("sync keyboard 0x0401"), "ok 0");
  ASSERT_EQ(sim("wake keyboard"), "ok");
  EXPECT_TRUE(query_wireless(link));
  EXPECT_EQ(read_device_info(link, info), result::kSuccess);
}

// Codes that a sync thread handed on, waited for from the test thread.
class CodeQueue {
 public:
  void push(uint16_t code) {
    std::lock_guard lock(mutex_);
    codes_.push_back(code);
    changed_.notify_all();
  }
  std::vector<uint16_t> wait_for_count(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kHangGuard, [&] { return codes_.size() >= count; });
    return codes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint16_t> codes_;
};

TEST_F(Link, ReportsOfTheDeviceReachTheSyncThreadOfEachConnection) {
  for (const char* link : {"cable", "receiver"}) {
    SCOPED_TRACE(link);
    const std::string node = plug("keyboard", link);
    HidInterface sync;
    sync.set_backend(&backend_);
    ASSERT_EQ(sync.open(path_of(node, kSyncCollection), true, true, true, false), 1);
    CodeQueue codes;
    SyncThread thread(sync, [&](uint16_t code) { codes.push(code); }, "sync thread ended");
    // Frames on the command collection of the same node are not codes.
    DeviceLink command;
    command.set_backend(&backend_);
    ASSERT_EQ(command.wired().open(path_of(node, kCommandCollection), true, true, true, false), 1);
    command.set_connected(true);
    std::array<uint8_t, kDeviceInfoSize> info{};
    EXPECT_EQ(read_device_info(command, info), result::kSuccess);

    ASSERT_EQ(sim("sync keyboard 0x0512"), "ok 1");  // a key with LED 0x12 pressed
    ASSERT_EQ(sim("sync keyboard 0x0612"), "ok 1");  // and released
    ASSERT_EQ(sim("profile keyboard 3"), "ok 1");    // on-board profile 3 chosen on the device
    EXPECT_EQ(codes.wait_for_count(3), (std::vector<uint16_t>{0x0512, 0x0612, 0x1003}));
    // Stopping closes the interface, which ends the read that waits for the next code.
    EXPECT_EQ(thread.stop(kHangGuard), StopOutcome::ended);
    EXPECT_FALSE(sync.is_open());
    unplug("keyboard", link);
  }
}

}  // namespace
}  // namespace corvane::guest
