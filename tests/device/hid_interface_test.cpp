/*
 * Runs HidInterface against a ScriptedBackend, so opening, reading, closing and unpacking are
 * checked without a device. The functions that read numbers out of a path are tested first; later
 * tests use paths of the same form. Those tests add a path to their own backend, open it, queue
 * input with push_read where they need some, then check the result, the transferred count, the
 * unpacked items or the number of live handles. A call that succeeded gives 1, one that failed,
 * timed out or was ended gives 0.
 */
#include <gtest/gtest.h>

#include <thread>

#include "device/hid_interface.h"
#include "device/scripted_backend.h"

namespace corvane {
namespace {

using test::ScriptedBackend;

TEST(PathFields, ParseHexAfterKeysInAnyCase) {
  struct Case {
    const char* path;
    uint16_t vid, pid, interface_number, collection;
  };
  const Case cases[] = {
      {"/dev/hidraw3#vid_320f&pid_511b&mi_01&col04", 0x320F, 0x511B, 1, 4},
      {R"(\\?\HID#VID_320F&PID_221D&MI_01&Col03#7&abc)", 0x320F, 0x221D, 1, 3},
      {"#vid_320f&pid_1004", 0x320F, 0x1004, 0, 0},           // no "&mi_", no "&col"
      {"#vid_12345&pid_zz", 0x2345, 0, 0, 0},                // truncated to 16 bits; no digits
      {"#vid_320f&pid_511b&mi_01&col0a&col05", 0x320F, 0x511B, 1, 0x0A},  // the first key wins
      {"", 0, 0, 0, 0},
  };
  // A missing key and a key without digits both give 0, so a caller cannot tell "no &mi_" from
  // interface 0.
  for (const Case& c : cases) {
    EXPECT_EQ(path_vid(c.path), c.vid) << c.path;
    EXPECT_EQ(path_pid(c.path), c.pid) << c.path;
    EXPECT_EQ(path_interface(c.path), c.interface_number) << c.path;
    EXPECT_EQ(path_collection(c.path), c.collection) << c.path;
  }
}

constexpr const char* kCommandPath = "node#vid_320f&pid_511b&mi_01&col01";
constexpr const char* kSyncPath = "node#vid_320f&pid_511b&mi_01&col02";

TEST(HidInterfaceIo, ReadWithoutLimitReturnsAtOnceWhenClosedFromAnotherThread) {
  ScriptedBackend backend;
  backend.add(kSyncPath);
  HidInterface sync(&backend);
  ASSERT_EQ(sync.open(kSyncPath, true, true, true, false), 1);

  // Start values that no correct read leaves behind: the zeros checked below must have been
  // written by the read.
  int result = -1;
  size_t transferred = 99;
  std::thread reader([&] {
    std::vector<uint8_t> buffer(64);
    result = sync.read(buffer, &transferred, kInfiniteTimeout);
  });
  // Close comes while the reader is known to wait in the backend.
  EXPECT_TRUE(backend.wait_for_waiting_reader(std::chrono::seconds(10))) << "the reader waits";
  sync.close();
  // The join comes before the checks because the reader thread writes result and transferred
  // through references; looking at them earlier would be a data race.
  reader.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(transferred, 0u);
  EXPECT_FALSE(sync.is_open());
  EXPECT_EQ(backend.live_handles(), 0) << "the handle is released once the reader let go";

  // A read after the close returns at once too.
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(sync.read(buffer, &transferred, kInfiniteTimeout), 0);
}

TEST(HidInterfaceIo, TimedOutReadLeavesTheInterfaceUsable) {
  ScriptedBackend backend;
  backend.add(kCommandPath);
  HidInterface hid(&backend);
  ASSERT_EQ(hid.open(kCommandPath, true, true, true, false), 1);
  std::vector<uint8_t> buffer(64);
  size_t transferred = 99;
  EXPECT_EQ(hid.read(buffer, &transferred, 250), 0);
  EXPECT_EQ(transferred, 0u);
  EXPECT_EQ(backend.transfers().back().timeout_ms, 250);

  backend.push_read(kCommandPath, test::reply_to(0x01));
  EXPECT_EQ(hid.read(buffer, &transferred, 250), 1);
  EXPECT_EQ(transferred, 64u);
  // The buffer started as zeros, so 0x01 in byte 3 shows that the queued reply arrived.
  EXPECT_EQ(buffer[3], 0x01);
}

TEST(HidInterfaceOpen, ReopeningClosesTheFirstHandleAndReadsPathNumbers) {
  ScriptedBackend backend;
  backend.add(kCommandPath);
  backend.add(kSyncPath);
  HidInterface hid(&backend);
  ASSERT_EQ(hid.open(kCommandPath, true, true, true, false), 1);
  ASSERT_EQ(hid.open(kSyncPath, true, false, true, false), 1);
  // No close came between the two opens: a count of 2 would mean that the first handle leaked.
  EXPECT_EQ(backend.live_handles(), 1);
  EXPECT_EQ(hid.path(), kSyncPath);
  EXPECT_EQ(hid.interface_number(), 1);
  EXPECT_EQ(hid.collection_number(), 2);
  hid.close();
  hid.close();  // closing a closed interface is harmless
  EXPECT_EQ(backend.live_handles(), 0);
}

TEST(HidInterfaceOpen, RefusesWhatCannotBeOpenedOrParsed) {
  ScriptedBackend backend;
  // 0xA1 opens a collection and no 0xC0 ends it. The path itself exists, so the refusal comes from
  // parsing the descriptor, and the error is unreadable instead of no_device.
  backend.add(kCommandPath).descriptor = {0xA1, 0x01};  // an unclosed collection
  HidInterface hid(&backend);
  EXPECT_EQ(hid.open(kCommandPath, true, true, true, false), 0);
  EXPECT_FALSE(hid.is_open());
  EXPECT_EQ(hid.last_open_error(), HidOpenError::unreadable);
  EXPECT_EQ(backend.live_handles(), 0) << "no handle is kept";

  EXPECT_EQ(hid.open("gone#vid_320f", true, true, true, false), 0);
  EXPECT_EQ(hid.last_open_error(), HidOpenError::no_device);
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(hid.read(buffer, nullptr, 10), 0);
  EXPECT_EQ(hid.write(buffer, nullptr, 10), 0);
}

TEST(HidInterfaceUnpack, FirstUsageOfASyncReport) {
  ScriptedBackend backend;
  backend.add(kSyncPath);
  HidInterface sync(&backend);
  ASSERT_EQ(sync.open(kSyncPath, true, true, true, false), 1);
  struct Case {
    std::vector<uint8_t> report;
    uint16_t first_usage;
  };
  // The usage follows the report number 0x03 with its low byte first: 0x01, 0x04 gives 0x0401.
  const Case cases[] = {
      {{0x03, 0x01, 0x04}, 0x0401},
      {{0x03, 0x23, 0x11}, 0x1123},
      {{0x03, 0x00, 0x00}, 0x0000},  // no usage: the list is empty
      {{0x03, 0x12, 0x05}, 0x0512},
  };
  // All rows go through one open interface, so the third also shows that 0x1123 from the second
  // does not linger. The item still counts as set there; only a first usage of 0 marks the empty
  // list.
  for (const Case& c : cases) {
    backend.push_read(kSyncPath, c.report);
    ASSERT_EQ(sync.read_input_report(kInfiniteTimeout), 1);
    ASSERT_TRUE(sync.unpack_input_report());
    const auto items = sync.input_items();
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(items[0].is_button);
    EXPECT_TRUE(items[0].is_set);
    EXPECT_EQ(items[0].usage_list[0], c.first_usage);
  }
}

TEST(HidInterfaceUnpack, ItemsOfAnotherReportIdAreLeftAlone) {
  ScriptedBackend backend;
  backend.add(kSyncPath);
  HidInterface sync(&backend);
  ASSERT_EQ(sync.open(kSyncPath, true, true, true, false), 1);
  backend.push_read(kSyncPath, std::vector<uint8_t>{0x07, 0x01, 0x04});
  ASSERT_EQ(sync.read_input_report(10), 1);
  // Unpacking succeeds for report number 0x07 although no item takes data from it, so is_set is
  // what a caller has to look at.
  EXPECT_TRUE(sync.unpack_input_report());
  EXPECT_FALSE(sync.input_items()[0].is_set);
}

}  // namespace
}  // namespace corvane
