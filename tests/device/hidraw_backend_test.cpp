/*
 * Checks the Linux hidraw side of device access, from parsing sysfs text up to opening nodes, with
 * no HID hardware. The parsing, path, timeout and filter functions are called directly and
 * compared with expected values. Reports travel through a ReportIo on one end of a socket pair
 * while the test holds the other end; where a write has to get stuck, a function given to the
 * constructor replaces the real write. HidrawBackend itself is tried only on paths that it must
 * refuse.
 */
#include "device/linux/hidraw_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "device/hid_interface.h"
#include "sim/sim_descriptor.h"
#include "device/linux/hidraw_node.h"
#include "device/linux/hidraw_sysfs_text.h"
#include "device/linux/report_io.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

// Exactly three hex fields are needed: a missing, empty, extra or non-hex field gives no value at
// all instead of a partly filled one. Letter case and a final newline do not matter.
TEST(HidrawSysfsText, HidIdGivesBusVendorAndProduct) {
  const struct {
    std::string_view text;
    std::optional<hidraw::HidId> want;
  } cases[] = {
      {"0003:0000320F:0000511B", hidraw::HidId{0x0003, 0x320F, 0x511B}},
      {"0003:0000320f:0000221d\n", hidraw::HidId{0x0003, 0x320F, 0x221D}},
      {"0005:0000046D:0000B01A", hidraw::HidId{0x0005, 0x046D, 0xB01A}},
      {"", std::nullopt},
      {"0003:0000320F", std::nullopt},
      {"0003:0000XYZ0:0000511B", std::nullopt},
      {"0003:0000320F:0000511B:00", std::nullopt},
      {"0003::0000511B", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = hidraw::parse_hid_id(c.text);
    // A mismatch ends the test here, so the dereferences below are reached only when both sides
    // hold a value.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->bus, c.want->bus) << c.text;
    EXPECT_EQ(got->vendor_id, c.want->vendor_id) << c.text;
    EXPECT_EQ(got->product_id, c.want->product_id) << c.text;
  }
}

// The number is decimal and must be all that follows "input": "input12" is 12, while "input1a" is
// refused and not read as 1. Missing digits give no value instead of 0, because 0 is a real
// interface.
TEST(HidrawSysfsText, InterfaceComesFromTheInputEndOfHidPhys) {
  const struct {
    std::string_view phys;
    std::optional<int> want;
  } cases[] = {
      {"usb-0000:00:14.0-1/input1", 1},
      {"usb-0000:00:14.0-1.2/input0", 0},
      {"usb-0000:00:14.0-1/input12", 12},
      {"usb-0000:00:14.0-1/input3\n", 3},
      {"00:1a:7d:da:71:13", std::nullopt},  // Bluetooth: the adapter's address only
      {"usb-0000:00:14.0-1/input", std::nullopt},
      {"usb-0000:00:14.0-1/input1a", std::nullopt},
      {"usb-0000:00:14.0-1/input99999", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hidraw::interface_from_hid_phys(c.phys), c.want) << c.phys;
  }
}

// Values that do not fit are refused, not cut: 10000 is one more than 0xFFFF and would otherwise
// become 0. This differs from path_vid, which keeps the low 16 bits.
TEST(HidrawSysfsText, SixteenBitHexAttributes) {
  const struct {
    std::string_view text;
    std::optional<uint16_t> want;
  } cases[] = {
      {"0204\n", 0x0204}, {"01\n", 0x01}, {"ffff", 0xFFFF}, {"10000", std::nullopt},
      {"", std::nullopt}, {"\n", std::nullopt}, {"zz", std::nullopt}, {"-1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hidraw::parse_sysfs_hex16(c.text), c.want) << c.text;
  }
}

TEST(HidrawNode, EveryTopLevelCollectionGetsItsOwnNumberedPath) {
  const auto collections = parse_report_descriptor(sim_report_descriptor());
  ASSERT_TRUE(collections.has_value());
  hidraw::NodeIdentity identity;
  identity.vendor_id = 0x320F;
  identity.product_id = 0x511B;
  identity.version = 0x0204;
  identity.interface_number = 1;

  const auto infos = hidraw::describe_collections("/dev/hidraw3", identity, *collections, false);
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(infos[3].path, "/dev/hidraw3#vid_320f&pid_511b&mi_01&col04");
  for (std::size_t i = 0; i < infos.size(); ++i) {
    SCOPED_TRACE(infos[i].path);
    // Collections count from 1, so index 3 becomes "col04". The number has to survive the way into
    // the path and back, while the locator, the part before '#', is the same node for all four.
    EXPECT_EQ(infos[i].collection, static_cast<int>(i + 1));
    EXPECT_EQ(path_collection(infos[i].path), i + 1);
    EXPECT_EQ(path_interface(infos[i].path), 1);
    EXPECT_EQ(hid_path_locator(infos[i].path), "/dev/hidraw3");
    EXPECT_EQ(infos[i].usage_page, (*collections)[i].usage_page);
    EXPECT_EQ(infos[i].usage, (*collections)[i].usage);
    EXPECT_EQ(infos[i].version, 0x0204);
    EXPECT_FALSE(infos[i].accessible);
  }
  EXPECT_EQ(infos[3].usage_page, 0xFF1C);
  EXPECT_EQ(infos[3].input_report_length, 64);
  EXPECT_EQ(infos[3].output_report_length, 64);
  EXPECT_EQ(infos[2].input_report_length, 3);
}

// A negative timeout makes poll wait without limit, so a deadline 5 ms past must give 0 and not
// -5. Rounding up turns 300 microseconds into 1 ms; rounded down to 0, a caller that loops until
// its deadline would spin. A hundred years is about 3.15e12 ms, more than an int holds, and is
// capped at INT_MAX.
TEST(ReportIoTiming, PollTimeoutIsTheTimeLeftRoundedUp) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  const hidraw::Clock::time_point now{milliseconds(1'000'000)};
  const struct {
    const char* name;
    std::optional<hidraw::Clock::time_point> deadline;
    int want;
  } cases[] = {
      {"no deadline waits without limit", std::nullopt, -1},
      {"deadline passed", now - milliseconds(5), 0},
      {"deadline now", now, 0},
      {"part of a millisecond left", now + microseconds(300), 1},
      {"1.5 ms left", now + microseconds(1500), 2},
      {"whole milliseconds left", now + milliseconds(250), 250},
      {"beyond what poll takes", now + std::chrono::hours(24 * 365 * 100), INT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hidraw::poll_timeout_ms(c.deadline, now), c.want) << c.name;
  }
}

TEST(ReportIoFilter, ReportsBelongByTheirFirstByte) {
  const Bytes vendor_ids = {4};
  const Bytes two_ids = {1, 2};
  EXPECT_TRUE(hidraw::report_belongs(vendor_ids, Bytes{4, 0xAA}));
  EXPECT_FALSE(hidraw::report_belongs(vendor_ids, Bytes{3, 0x01, 0x04}));
  // An empty report has no first byte to compare, so it belongs to no collection that has report
  // numbers.
  EXPECT_FALSE(hidraw::report_belongs(vendor_ids, Bytes{}));
  EXPECT_TRUE(hidraw::report_belongs(two_ids, Bytes{2}));
  // An empty list means the collection has no numbered reports; the first byte is then data and
  // everything is accepted.
  EXPECT_TRUE(hidraw::report_belongs({}, Bytes{3, 0x01, 0x04}));
}

// A report channel over a sequenced-packet socket, which keeps report
// boundaries as a hidraw node does; the test plays the device at `device`.
class ReportIoOverSocket : public ::testing::Test {
 protected:
  // Each test calls this first, with the report numbers its collection takes. ReportIo receives
  // fds[0] and the fixture never closes that end itself; it keeps and closes only device_.
  void open_channel(Bytes report_ids) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    io_ = std::make_unique<hidraw::ReportIo>(fds[0], std::move(report_ids));
    device_ = fds[1];
    ASSERT_TRUE(io_->valid());
  }
  void TearDown() override {
    // A test that closes the device end itself sets device_ to -1, which prevents a second close
    // of a descriptor number that may be in use again.
    if (device_ >= 0) ::close(device_);
  }
  void device_sends(const Bytes& report) {
    ASSERT_EQ(::write(device_, report.data(), report.size()), static_cast<ssize_t>(report.size()));
  }
  Bytes device_receives() {
    // One read takes one whole packet, and bytes beyond the buffer would be lost; 256 leaves room
    // for a 64-byte frame and its added number byte. The socket does not block, so with nothing
    // sent the result is empty.
    Bytes buffer(256);
    const ssize_t got = ::read(device_, buffer.data(), buffer.size());
    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return buffer;
  }
  Bytes read_report(int timeout_ms) {
    Bytes buffer(64);
    const int got = io_->read(buffer, timeout_ms);
    // Relies on read giving 0, not a negative number, when no report came: an empty result stands
    // for a timeout, an abort or a vanished device.
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
  }

  std::unique_ptr<hidraw::ReportIo> io_;
  int device_ = -1;
};

TEST_F(ReportIoOverSocket, ReadSkipsReportsOfOtherCollections) {
  // Both reports are queued before the read. Even with a limit of 0, one call has to drop the
  // foreign report and go on to the next.
  open_channel({4});
  device_sends({3, 0x01, 0x04});
  device_sends({4, 0xAA, 0x01});
  EXPECT_THAT(read_report(0), ElementsAre(4, 0xAA, 0x01));
  // Only another collection's report waiting: nothing for us within the limit.
  device_sends({3, 0x02, 0x04});
  EXPECT_EQ(read_report(0).size(), 0u);
}

TEST_F(ReportIoOverSocket, CollectionWithoutIdsTakesEveryReport) {
  open_channel({});
  device_sends({3, 0x01, 0x04});
  EXPECT_THAT(read_report(kInfiniteTimeout), ElementsAre(3, 0x01, 0x04));
}

TEST_F(ReportIoOverSocket, TimedOutReadLeavesTheChannelUsable) {
  open_channel({4});
  EXPECT_EQ(read_report(0).size(), 0u);
  device_sends({4, 0x01});
  EXPECT_THAT(read_report(0), ElementsAre(4, 0x01));
}

TEST_F(ReportIoOverSocket, AbortEndsAWaitWithoutLimitAndEveryLaterOne) {
  open_channel({4});
  int result = -1;
  // Nothing makes sure that the reader already waits when abort runs. That is fine only because an
  // abort lasts: if it merely woke current waiters, a reader arriving later would hang.
  std::thread reader([&] { result = static_cast<int>(read_report(kInfiniteTimeout).size()); });
  io_->abort();
  reader.join();
  EXPECT_EQ(result, 0);

  device_sends({4, 0x01});
  // A report is ready this time, yet the read gives nothing: the abort takes precedence over
  // waiting data.
  EXPECT_EQ(read_report(kInfiniteTimeout).size(), 0u);
  const Bytes report = {4, 0x02};
  EXPECT_EQ(io_->write(report, kInfiniteTimeout), 0);
  EXPECT_FALSE(io_->write_now(report));
}

TEST_F(ReportIoOverSocket, VanishedDeviceEndsAWaitWithoutLimit) {
  open_channel({4});
  ::close(device_);
  device_ = -1;
  // No abort was called; the closed far end alone has to end a wait that has no limit.
  EXPECT_EQ(read_report(kInfiniteTimeout).size(), 0u);
  EXPECT_EQ(io_->write(Bytes{4, 0x01}, kInfiniteTimeout), 0);
}

TEST_F(ReportIoOverSocket, NumberedReportsGoOutAsTheyAre) {
  open_channel({4});
  Bytes frame(64, 0);
  frame[0] = 4;
  frame[3] = 0x01;
  EXPECT_EQ(io_->write(frame, 1000), 64);
  EXPECT_THAT(device_receives(), ElementsAreArray(frame));
  EXPECT_TRUE(io_->write_now(frame));
  EXPECT_THAT(device_receives(), ElementsAreArray(frame));
}

TEST_F(ReportIoOverSocket, UnnumberedReportsGetTheZeroReportNumberTheNodeExpects) {
  open_channel({});
  // The device gets three bytes but the result is 2: the leading zero is added on the way out and
  // is not counted for the caller.
  EXPECT_EQ(io_->write(Bytes{0x07, 0x08}, 1000), 2);
  EXPECT_THAT(device_receives(), ElementsAre(0x00, 0x07, 0x08));
  EXPECT_TRUE(io_->write_now(Bytes{0x09}));
  EXPECT_THAT(device_receives(), ElementsAre(0x00, 0x09));
}

// Plays the kernel for a USB device that stops reading: every write waits in
// the kernel until the test lets it go, while poll() calls the node writable.
struct HoldingKernel {
  // The arrival is counted before the wait, so wait_arrived can see a write that is still held.
  // Waiting gives up the mutex, which lets release and arrivals in meanwhile.
  long write(std::span<const uint8_t> bytes) {
    std::unique_lock lock(mutex);
    ++arrived;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
    return static_cast<long>(bytes.size());
  }
  // True once `n` writes reached the kernel; the limit only keeps a fault from hanging the test.
  bool wait_arrived(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= n; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  int arrivals() {
    std::lock_guard lock(mutex);
    return arrived;
  }

  std::mutex mutex;
  std::condition_variable changed;
  // Never goes back to false: after release, held and later writes pass straight through, so
  // holding again takes a new HoldingKernel.
  bool released = false;
  int arrived = 0;
};

class ReportIoHeldByTheKernel : public ::testing::Test {
 protected:
  void SetUp() override { open_channel(); }
  void TearDown() override { close_channel(); }
  void open_channel() {
    kernel_ = std::make_shared<HoldingKernel>();
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    device_ = fds[1];
    // The lambda owns its own share of the kernel. A held write can outlast both the ReportIo and
    // the fixture's kernel_, which open_channel replaces, and it must still find the mutex it
    // waits on.
    io_ = std::make_unique<hidraw::ReportIo>(
        fds[0], Bytes{4}, [kernel = kernel_](int, std::span<const uint8_t> bytes) { return kernel->write(bytes); });
  }
  // The release comes first, so that no write stays parked for good once its channel is gone. It
  // also works when io_ was already reset, as after the "close" round.
  void close_channel() {
    kernel_->release();
    io_.reset();
    if (device_ >= 0) ::close(device_);
    device_ = -1;
  }
  // A write on another thread; its result once it returned.
  std::future<int> write_aside(int timeout_ms) {
    // launch::async is needed: a deferred call would not run before get(), and no write would
    // reach the kernel. The future's destructor also waits for the write to return.
    return std::async(std::launch::async, [this, timeout_ms] { return io_->write(frame_, timeout_ms); });
  }

  std::shared_ptr<HoldingKernel> kernel_;
  std::unique_ptr<hidraw::ReportIo> io_;
  int device_ = -1;
  Bytes frame_ = [] {
    Bytes frame(64, 0);
    frame[0] = 4;
    return frame;
  }();
};

TEST_F(ReportIoHeldByTheKernel, TheTimeLimitEndsTheWaitAndTheNextWriteWaitsForTheHeldOne) {
  // The limit passes while the kernel holds the report: the caller gets 0.
  EXPECT_EQ(io_->write(frame_, 0), 0);
  // The caller's limit of 0 can pass before the report gets to the kernel. Waiting for the arrival
  // makes sure that the next write finds it held.
  ASSERT_TRUE(kernel_->wait_arrived(1));
  // The held report goes first: a second caller within its limit gets 0
  // and its report never reaches the kernel.
  EXPECT_EQ(io_->write(frame_, 0), 0);
  EXPECT_EQ(kernel_->arrivals(), 1);
  // Once the kernel lets go, writes go out again.
  kernel_->release();
  EXPECT_EQ(io_->write(frame_, kInfiniteTimeout), 64);
  // Two arrivals are the first, held report and this one; the report refused in between was
  // dropped, not queued.
  EXPECT_EQ(kernel_->arrivals(), 2);
}

TEST_F(ReportIoHeldByTheKernel, AbortOrCloseEndsAWriteTheKernelHolds) {
  // Waits (limits only keep a fault from hanging the test).
  constexpr auto kGuard = std::chrono::seconds(10);
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "abort");
    // An abort cannot be undone, so each round needs a fresh channel; the first round replaces the
    // one from SetUp.
    close_channel();
    open_channel();
    std::future<int> waiting = write_aside(kInfiniteTimeout);
    // Without this wait the abort could come before the write is held, and a different case would
    // be tested.
    ASSERT_TRUE(kernel_->wait_arrived(1));
    io_->abort();  // what closing the handle does first
    ASSERT_EQ(waiting.wait_for(kGuard), std::future_status::ready) << "the waiting caller returned";
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(io_->write(frame_, kInfiniteTimeout), 0) << "and every later caller";
    if (!close) continue;
    // Closing does not wait for the kernel to let go of the report.
    std::future<void> closing = std::async(std::launch::async, [this] { io_.reset(); });
    // Checked before the release, while the kernel still holds the report. Should closing hang,
    // the release below frees it, so that the last wait can end.
    EXPECT_EQ(closing.wait_for(kGuard), std::future_status::ready);
    kernel_->release();
    closing.wait();
  }
}

// Opening paths that are not (or no longer) a hidraw node of ours.
class HidrawBackendWithoutDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the name it made in place of the X's.
    char pattern[] = "/tmp/corvane-hidraw-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The numbers only complete the path; what the tests vary is the node in front of them.
  std::string path_of(const std::string& node) const {
    return make_hid_path(node, 0x320F, 0x511B, 1, 4);
  }
  // The error starts as none, so a refusal that gives no reason fails the caller's comparison.
  HidOpenError open_error(const std::string& node) {
    HidOpenError error = HidOpenError::none;
    EXPECT_EQ(backend_.open(path_of(node), HidOpenOptions{}, &error), nullptr);
    return error;
  }

  HidrawBackend backend_;
  std::filesystem::path dir_;
};

TEST_F(HidrawBackendWithoutDevices, MissingNodeIsNoDevice) {
  const std::string node = (dir_ / "hidraw9").string();
  EXPECT_EQ(open_error(node), HidOpenError::no_device);
  EXPECT_FALSE(backend_.present(path_of(node)));
}

TEST_F(HidrawBackendWithoutDevices, NodesThatAreNotHidrawAreNotOpened) {
  const std::string file = (dir_ / "hidraw0").string();
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // opened. Its name looks like a hidraw node, which must not be enough.
  std::ofstream(file) << "not a device";
  EXPECT_EQ(open_error(file), HidOpenError::unreadable);
  EXPECT_FALSE(backend_.present(path_of(file)));
  // A character device without a report descriptor.
  EXPECT_EQ(open_error("/dev/null"), HidOpenError::unreadable);
  EXPECT_FALSE(backend_.present(path_of("/dev/null")));
}

TEST_F(HidrawBackendWithoutDevices, NodeThisUserMayNotOpenIsNoPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens every file";
  const std::string file = (dir_ / "hidraw1").string();
  std::ofstream(file) << "x";
  // Mode 0 takes away the owner's access too. TearDown can still delete the file, since that
  // depends on the directory's permissions.
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  EXPECT_EQ(open_error(file), HidOpenError::no_permission);
}

}  // namespace
}  // namespace corvane
