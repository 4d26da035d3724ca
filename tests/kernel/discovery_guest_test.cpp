// Discovery on a real kernel: the grab thread of a device manager finds the
// keyboard as it is plugged, follows it between its cable and its receiver,
// loses it when it goes, and its sync thread hands on what the keyboard
// reports by itself.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/device_manager.h"
#include "guest_rig.h"
#include "kinds/device_factory.h"
#include "platform/thread_loop.h"

namespace corvane::guest {
namespace {

constexpr auto kEventLimit = std::chrono::seconds(20);

// What the device handling reports, as lines, for a script thread to wait on.
class EventLog final : public DeviceEvents, public DeviceView {
 public:
  void on_interface_added(size_t slot) override { add("added " + std::to_string(slot)); }
  void on_interface_lost(size_t slot) override { add("lost " + std::to_string(slot)); }
  void on_connection_switched(size_t kind_row, bool on_receiver) override {
    add("kind " + std::to_string(kind_row) + (on_receiver ? " on its receiver" : " on its cable"));
  }
  void refresh_page(CTarnUSBDevice& device) override {
    add("kind " + std::to_string(device.kind_row()) + " profile " + std::to_string(device.current_profile_index()));
  }
  void key_reaction(int action) { add(action == 1 ? "key pressed" : "key released"); }

  // True once `line` was reported (since the start).
  bool wait_for(const std::string& line) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kEventLimit,
                             [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
  }
  std::string all() {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const auto& l : lines_) text += l + "; ";
    return text;
  }

 private:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

class Discovery : public GuestTest {};

TEST_F(Discovery, TheGrabThreadFollowsTheKeyboardAndItsSyncThreadHearsIt) {
  // Slots of the supported-interface table: keyboard cable command 0, sync 1;
  // keyboard receiver command 2, sync 3. Kind row 1 is the keyboard.
  ThreadLoop loop;  // the main thread is this test's thread
  EventLog log;
  DeviceManager manager(
      backend_, loop,
      [&](size_t kind) {
        auto device = make_device(kind, &backend_, loop, log);
        if (device) {
          device->set_view(&log);
          device->set_key_reaction_sink([&log](int, int action) { log.key_reaction(action); });
        }
        return device;
      },
      log);

  std::thread script([&] {
    // After the first event that never comes the rest of the script only
    // runs its commands: waiting for each later event would add nothing.
    bool on_track = true;
    const auto expect_line = [&](const std::string& line) {
      if (!on_track) return;
      on_track = log.wait_for(line);
      EXPECT_TRUE(on_track) << "never reported: " << line << "; reported: " << log.all();
    };
    // The keyboard starts on on-board profile 0 (earlier cases switched it).
    EXPECT_EQ(sim("profile keyboard 0"), "ok 0");
    EXPECT_EQ(sim("plug keyboard cable").substr(0, 2), "ok");
    expect_line("added 0");
    expect_line("added 1");
    // The first read (key table included) ends with the page shown for profile 0.
    expect_line("kind 1 profile 0");
    // A key pressed and released (LED 0: Esc), then on-board profile 2 chosen on the keyboard.
    EXPECT_EQ(sim("sync keyboard 0x0500"), "ok 1");
    EXPECT_EQ(sim("sync keyboard 0x0600"), "ok 1");
    expect_line("key pressed");
    expect_line("key released");
    EXPECT_EQ(sim("profile keyboard 2"), "ok 1");
    expect_line("kind 1 profile 2");

    EXPECT_EQ(sim("plug keyboard receiver").substr(0, 2), "ok");
    expect_line("added 2");
    expect_line("added 3");
    EXPECT_EQ(sim("unplug keyboard cable"), "ok");
    expect_line("lost 0");
    expect_line("kind 1 on its receiver");
    // Through the receiver the sync thread of the receiver's interface hears it.
    EXPECT_EQ(sim("profile keyboard 1"), "ok 1");
    expect_line("kind 1 profile 1");
    EXPECT_EQ(sim("plug keyboard cable").substr(0, 2), "ok");
    expect_line("kind 1 on its cable");
    EXPECT_EQ(sim("unplug keyboard cable"), "ok");
    EXPECT_EQ(sim("unplug keyboard receiver"), "ok");
    expect_line("lost 2");
    expect_line("lost 3");
    loop.post([&] { loop.quit(); });
  });
  manager.start();
  loop.run();
  script.join();
  EXPECT_TRUE(manager.shutdown());
}

}  // namespace
}  // namespace corvane::guest
