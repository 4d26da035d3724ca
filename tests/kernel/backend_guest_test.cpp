// The Linux backend on real hidraw nodes: what udev and sysfs list, how the
// four collections of one node are numbered and kept apart, time limits,
// aborts, presence, vanishing devices and access rights.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <future>
#include <grp.h>
#include <thread>

#include "device/command_packet.h"
#include "device/hid_interface.h"
#include "device/supported_interfaces.h"
#include "guest_rig.h"
#include "sim/sim_descriptor.h"

namespace corvane::guest {
namespace {

constexpr int kCommandCollection = 4;
constexpr int kSyncCollection = 3;
constexpr int kKeyboardCollection = 1;
// Long enough that only a fault can reach it under an emulated CPU.
constexpr int kReplyLimitMs = 5000;
constexpr auto kHangGuard = std::chrono::seconds(10);

using Bytes = std::vector<uint8_t>;

class Backend : public GuestTest {};

// Plugs one connection at a time (a gadget kernel serves four at most) and
// checks what enumeration says about each collection of its node.
TEST_F(Backend, EveryConnectionListsFourCollectionsOfInterfaceOne) {
  for (const SimConnection& c : kConnections) {
    SCOPED_TRACE(std::string(c.device) + " " + c.link);
    const std::string node = plug(c.device, c.link);
    ASSERT_FALSE(node.empty());
    const auto entries = entries_of(node);
    ASSERT_EQ(entries.size(), sim_collections().size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const HidDeviceInfo& e = entries[i];
      const SimCollectionLayout& want = sim_collections()[i];
      SCOPED_TRACE("collection " + std::to_string(i + 1));
      EXPECT_EQ(e.collection, want.number);
      EXPECT_EQ(e.path, make_hid_path(node, 0x320F, c.product_id, 1, want.number));
      EXPECT_EQ(e.vendor_id, 0x320F);
      EXPECT_EQ(e.product_id, c.product_id);
      EXPECT_EQ(e.interface_number, 1);
      EXPECT_EQ(e.usage_page, want.usage_page);
      EXPECT_EQ(e.usage, want.usage);
      EXPECT_EQ(e.input_report_length, want.input_length);
      EXPECT_EQ(e.output_report_length, want.output_length);
      EXPECT_EQ(e.feature_report_length, want.feature_length);
      EXPECT_TRUE(e.accessible);
      // A uhid device has no USB parent to read bcdDevice from.
      EXPECT_EQ(e.version, on_usb() ? c.version : 0);
    }
    const auto command = find_supported_row(0x320F, c.product_id, 1, kCommandCollection);
    const auto sync = find_supported_row(0x320F, c.product_id, 1, kSyncCollection);
    ASSERT_TRUE(command && sync);
    EXPECT_EQ(kSupportedInterfaces[*command].role, kCommandRole);
    EXPECT_EQ(kSupportedInterfaces[*sync].role, kSyncRole);
    unplug(c.device, c.link);
  }
}

TEST_F(Backend, ReadersOfOneNodeTakeOnlyTheirOwnReports) {
  const std::string node = plug("keyboard", "cable");
  auto command = backend_.open(path_of(node, kCommandCollection), {});
  auto sync = backend_.open(path_of(node, kSyncCollection), {});
  auto keys = backend_.open(path_of(node, kKeyboardCollection), {});
  ASSERT_TRUE(command && sync && keys);

  // The sync report reaches the node before the reply does.
  ASSERT_EQ(sim("sync keyboard 0x0512"), "ok 1");
  const Frame frame = status_frame();
  ASSERT_EQ(command->write(frame, kReplyLimitMs), 64);

  std::array<uint8_t, 64> reply{};
  ASSERT_EQ(command->read(reply, kReplyLimitMs), 64);
  EXPECT_EQ(reply[0], kCommandReportId);
  EXPECT_EQ(reply[3], 0x1A);
  std::array<uint8_t, 64> code{};
  ASSERT_EQ(sync->read(code, kReplyLimitMs), 3);
  EXPECT_EQ(Bytes(code.begin(), code.begin() + 3), (Bytes{0x03, 0x12, 0x05}));
  // Neither report is the keyboard collection's.
  EXPECT_EQ(keys->read(code, 200), 0);
}

TEST_F(Backend, ASyncReportUnpacksToItsCode) {
  const std::string node = plug("keyboard", "cable");
  HidInterface sync;
  sync.set_backend(&backend_);
  ASSERT_EQ(sync.open(path_of(node, kSyncCollection), true, true, true, false), 1);
  ASSERT_EQ(sim("profile keyboard 2"), "ok 1");
  ASSERT_EQ(sync.read_input_report(kReplyLimitMs), 1);
  ASSERT_TRUE(sync.unpack_input_report());
  const auto items = sync.input_items();
  ASSERT_FALSE(items.empty());
  ASSERT_TRUE(items.front().is_button);
  ASSERT_FALSE(items.front().usage_list.empty());
  EXPECT_EQ(items.front().usage_list.front(), 0x1002);
}

TEST_F(Backend, AReadTimesOutWhileOnlyOtherCollectionsReportAndTheHandleStaysUsable) {
  const std::string node = plug("keyboard", "cable");
  HidInterface command;
  command.set_backend(&backend_);
  ASSERT_EQ(command.open(path_of(node, kCommandCollection), true, true, true, false), 1);
  std::array<uint8_t, 64> buffer{};
  size_t moved = 99;
  EXPECT_EQ(command.read(buffer, &moved, 100), 0);
  EXPECT_EQ(moved, 0u);
  for (const char* code : {"0x0500", "0x0600", "0x0401"}) ASSERT_EQ(sim(std::string("sync keyboard ") + code), "ok 1");
  EXPECT_EQ(command.read(buffer, &moved, 300), 0);
  EXPECT_EQ(moved, 0u);

  ASSERT_EQ(command.write(status_frame(), &moved, kReplyLimitMs), 1);
  ASSERT_EQ(command.read(buffer, &moved, kReplyLimitMs), 1);
  EXPECT_EQ(moved, 64u);
  EXPECT_EQ(buffer[3], 0x1A);
}

TEST_F(Backend, CloseEndsAReadThatWaitsWithoutLimit) {
  const std::string node = plug("keyboard", "cable");
  HidInterface command;
  command.set_backend(&backend_);
  ASSERT_EQ(command.open(path_of(node, kCommandCollection), true, true, true, false), 1);
  auto reader = std::async(std::launch::async, [&] {
    std::array<uint8_t, 64> buffer{};
    return command.read(buffer, nullptr, kInfiniteTimeout);
  });
  ASSERT_TRUE(eventually([&] { return command.read_pending(); }));
  command.close();
  ASSERT_EQ(reader.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(reader.get(), 0);
}

TEST_F(Backend, PresenceEndsWithTheUnplugEvenWhenAnotherDeviceTakesTheNode) {
  const std::string keyboard_node = plug("keyboard", "cable");
  const std::string keyboard = path_of(keyboard_node, kCommandCollection);
  ASSERT_FALSE(keyboard.empty());
  EXPECT_TRUE(backend_.present(keyboard));
  unplug("keyboard", "cable");
  EXPECT_FALSE(backend_.present(keyboard));
  HidOpenError error = HidOpenError::none;
  EXPECT_EQ(backend_.open(keyboard, {}, &error), nullptr);
  EXPECT_EQ(error, HidOpenError::no_device);

  // The kernel hands the freed node number to the next device.
  const std::string mouse_node = plug("mouse", "cable");
  EXPECT_TRUE(backend_.present(path_of(mouse_node, kCommandCollection)));
  EXPECT_FALSE(backend_.present(keyboard));
  error = HidOpenError::none;
  EXPECT_EQ(backend_.open(keyboard, {}, &error), nullptr);
  EXPECT_EQ(error, HidOpenError::no_device);
  if (mouse_node != keyboard_node) GTEST_LOG_(INFO) << "the node number was not reused: " << mouse_node;
}

TEST_F(Backend, ADeviceThatVanishesDuringAnExchangeEndsTheWaitingRead) {
  const std::string node = plug("keyboard", "cable");
  const std::string path = path_of(node, kCommandCollection);
  auto command = backend_.open(path, {});
  ASSERT_TRUE(command);
  ASSERT_EQ(sim("vanish keyboard cable"), "ok");
  ASSERT_EQ(command->write(status_frame(), kReplyLimitMs), 64);
  auto reader = std::async(std::launch::async, [&] {
    std::array<uint8_t, 64> buffer{};
    return command->read(buffer, kInfiniteTimeout);
  });
  ASSERT_EQ(reader.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(reader.get(), 0);
  EXPECT_TRUE(eventually([&] { return !backend_.present(path); }));
  // Later reads and writes fail at once.
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(command->read(buffer, kReplyLimitMs), 0);
  EXPECT_EQ(command->write(status_frame(), kReplyLimitMs), 0);
}

// A device that stops reading what the host writes (a hung firmware): the
// kernel holds the next report until the USB stack gives up, seconds later,
// and says the node is writable all along. The caller's time limit and a
// close must still end its wait on time.
TEST_F(Backend, AWriteTheKernelHoldsEndsAtTheTimeLimitAndAtClose) {
  if (!on_usb()) GTEST_SKIP() << "uhid takes every output report at once";
  using Clock = std::chrono::steady_clock;
  const auto ms_since = [](Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  constexpr int kWriteLimitMs = 1000;  // the command link's limit
  // Room for an emulated CPU; the kernel's own limit is 5000 ms.
  constexpr int kSlackMs = 1000;

  const std::string node = plug("keyboard", "cable");
  HidInterface command;
  command.set_backend(&backend_);
  ASSERT_EQ(command.open(path_of(node, kCommandCollection), true, true, true, false), 1);
  ASSERT_EQ(sim("stall keyboard cable"), "ok");
  // The gadget has a few buffers that take the first reports; then the kernel holds one.
  int held_at = -1;
  for (int i = 0; i < 16 && held_at < 0; ++i) {
    size_t moved = 0;
    const auto start = Clock::now();
    const int result = command.write(status_frame(), &moved, kWriteLimitMs);
    EXPECT_LT(ms_since(start), kWriteLimitMs + kSlackMs) << "write " << i;
    if (result == 0) held_at = i;
  }
  ASSERT_GE(held_at, 0) << "the stalled device took every report";

  // The next caller waits for the held report; closing the handle ends that wait.
  auto writer = std::async(std::launch::async, [&] {
    size_t moved = 0;
    return command.write(status_frame(), &moved, kInfiniteTimeout);
  });
  ASSERT_TRUE(eventually([&] { return command.write_pending(); }));
  const auto closing = Clock::now();
  command.close();
  ASSERT_EQ(writer.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(writer.get(), 0);
  EXPECT_LT(ms_since(closing), kSlackMs) << "close did not wait for the kernel";

  // Reading again, the device takes what was held and answers as before.
  ASSERT_EQ(sim("resume keyboard cable"), "ok");
  ASSERT_EQ(command.open(path_of(node, kCommandCollection), true, true, true, false), 1);
  size_t moved = 0;
  EXPECT_EQ(command.write(status_frame(), &moved, kReplyLimitMs), 1);
}

// What a user without the udev rule gets, seen from a child process that
// gives up root. Exit codes name the first check that failed.
int check_as_unprivileged_user(HidrawBackend& backend, const std::string& node, const std::string& path) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(1000) != 0 || ::setuid(1000) != 0) return 10;
  std::vector<HidDeviceInfo> all;
  if (!backend.enumerate(all)) return 11;
  int listed = 0;
  for (const HidDeviceInfo& info : all) {
    if (hid_path_locator(info.path) != node) continue;
    ++listed;
    if (info.accessible) return 12;
  }
  if (listed != 4) return 13;
  HidOpenError error = HidOpenError::none;
  if (backend.open(path, {}, &error) != nullptr || error != HidOpenError::no_permission) return 14;
  HidInterface hid;
  hid.set_backend(&backend);
  if (hid.open(path, true, true, true, false) != 0 || hid.last_open_error() != HidOpenError::no_permission) return 15;
  // The presence test asks for no access rights.
  if (!backend.present(path)) return 16;
  return 0;
}

TEST_F(Backend, AUserWithoutAccessSeesTheDeviceButMayNotOpenIt) {
  const std::string node = plug("pad", "cable");
  const std::string path = path_of(node, kCommandCollection);
  ASSERT_FALSE(path.empty());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(check_as_unprivileged_user(backend_, node, path));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 could not drop root, 11 no enumeration, 12 listed as accessible, "
                                       "13 not listed, 14 backend open not refused for permission, "
                                       "15 interface open not refused for permission, 16 not present";
}

}  // namespace
}  // namespace corvane::guest
