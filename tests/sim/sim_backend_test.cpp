// The simulator as the program meets it: enumeration, handles, replies, sync
// reports, faults and the traffic record.
#include "sim/sim_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "device/report_descriptor.h"
#include "sim/sim_descriptor.h"
#include "sim/sim_test_frames.h"

namespace corvane {
namespace {

using test::frame;
using Bytes = std::vector<uint8_t>;

// Google Test builds a new fixture for each test, so locator numbers, device memory and the
// traffic record start afresh every time. Tests that loop over a table make their own backend per
// case instead, because this one lives through the whole loop.
class SimBackendTest : public ::testing::Test {
 protected:
  // The assertion macros that return early need a void function, so a failed open is reported here
  // and the null handle is still returned to the caller.
  std::unique_ptr<HidHandle> open_collection(const std::string& locator, int collection,
                                             HidOpenOptions options = {}) {
    auto handle = sim.open(sim.path(locator, collection), options);
    EXPECT_NE(handle, nullptr) << locator << " col " << collection;
    return handle;
  }

  // Writes one frame and returns what a read with `timeout_ms` then gets.
  SimReport exchange(HidHandle& h, const SimReport& f, int timeout_ms = 5000) {
    // A write returns the number of bytes taken, so 64 means the whole report went out. The reply
    // is read from the same handle, which must therefore be open for both directions.
    EXPECT_EQ(h.write(f, 1000), 64);
    SimReport reply{};
    EXPECT_EQ(h.read(reply, timeout_ms), 64);
    return reply;
  }

  // Handles are locals of the test bodies and so are destroyed before this member; a handle does
  // not outlive the backend that opened it.
  SimBackend sim;
};

// One device plugged in two ways gives two connections with four collections each. The number in a
// locator counts per kind of link, which is why both end in 1 here.
TEST_F(SimBackendTest, EnumeratesFourCollectionsPerPluggedConnection) {
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  const std::string cable = sim.plug(keyboard, SimLinkKind::cable);
  const std::string receiver = sim.plug(keyboard, SimLinkKind::receiver);
  EXPECT_EQ(cable, "sim:keyboard-cable-1");
  EXPECT_EQ(receiver, "sim:keyboard-receiver-1");

  std::vector<HidDeviceInfo> all;
  ASSERT_TRUE(sim.enumerate(all));
  ASSERT_EQ(all.size(), 8u);
  struct Expected {
    uint16_t usage_page, usage, input, output;
  };
  // One row per collection, in the order of their numbers 1 to 4. Lengths include the report ID
  // byte: the 3 of the third row is one ID byte and a two-byte code. An output length of 0 means
  // that the collection takes no writes.
  const Expected collections[] = {{0x0001, 0x0006, 9, 2}, {0x0001, 0x0080, 2, 0}, {0x000C, 0x0001, 3, 0},
                                  {0xFF1C, 0x0092, 64, 64}};
  const struct {
    uint16_t pid, version;
    const char* path_prefix;
  } connections[] = {{0x511B, 0x0204, "sim:keyboard-cable-1#vid_320f&pid_511b&mi_01&col0"},
                     {0x511C, 0x0103, "sim:keyboard-receiver-1#vid_320f&pid_511c&mi_01&col0"}};
  for (size_t c = 0; c < 2; ++c) {
    for (int n = 1; n <= 4; ++n) {
      // Connections are expected in the order they were plugged in, each with its collections in a
      // row: c = 1 and n = 3 is entry 1 * 4 + 2 = 6, the receiver's sync collection.
      const HidDeviceInfo& info = all[c * 4 + static_cast<size_t>(n - 1)];
      SCOPED_TRACE(info.path);
      // The prefix ends in "col0", so appending n gives "col01" to "col04"; this works for
      // one-digit numbers only.
      EXPECT_EQ(info.path, connections[c].path_prefix + std::to_string(n));
      EXPECT_EQ(info.vendor_id, 0x320F);
      EXPECT_EQ(info.product_id, connections[c].pid);
      EXPECT_EQ(info.version, connections[c].version);
      EXPECT_EQ(info.interface_number, 1);
      EXPECT_EQ(info.collection, n);
      EXPECT_EQ(info.usage_page, collections[n - 1].usage_page);
      EXPECT_EQ(info.usage, collections[n - 1].usage);
      EXPECT_EQ(info.input_report_length, collections[n - 1].input);
      EXPECT_EQ(info.output_report_length, collections[n - 1].output);
      EXPECT_TRUE(info.accessible);
      EXPECT_TRUE(sim.present(info.path));
    }
  }

  sim.unplug(receiver);
  // The vector still holds the eight entries from before. A size of 4 shows that enumeration
  // replaces the contents rather than appending to them.
  ASSERT_TRUE(sim.enumerate(all));
  EXPECT_EQ(all.size(), 4u);
  // A path can still be built for an unplugged locator, which lets the test ask about a connection
  // that is gone.
  EXPECT_FALSE(sim.present(sim.path(receiver, 4)));
}

// The descriptor the handles hand out must declare what enumeration announces,
// and the sync report must carry its code as the collection's first usage.
TEST_F(SimBackendTest, DescriptorDeclaresTheAnnouncedCollections) {
  const auto parsed = parse_report_descriptor(sim_report_descriptor());
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->size(), sim_collections().size());
  for (const SimCollectionLayout& layout : sim_collections()) {
    // Layout numbers start at 1 and the parser's list at 0. The two match only while the
    // descriptor declares its collections in the order of their numbers.
    const TopLevelCollection& col = (*parsed)[static_cast<size_t>(layout.number - 1)];
    SCOPED_TRACE(layout.number);
    EXPECT_EQ(col.usage_page, layout.usage_page);
    EXPECT_EQ(col.usage, layout.usage);
    // Exactly one report ID per collection: a second ID in the descriptor fails here even if the
    // lengths still agree.
    EXPECT_THAT(col.report_ids, ::testing::ElementsAre(layout.report_id));
    EXPECT_EQ(col.input_report_length, layout.input_length);
    EXPECT_EQ(col.output_report_length, layout.output_length);
    EXPECT_EQ(col.feature_report_length, layout.feature_length);
  }
  // Index 2 is collection 3, the sync collection.
  const TopLevelCollection& sync = (*parsed)[2];
  ASSERT_FALSE(sync.fields.empty());
  const uint8_t report[] = {0x03, 0x01, 0x04};
  // The field starts after the report ID and is read low byte first: 0x01 + (0x04 << 8) = 0x0401.
  EXPECT_EQ(read_field_element(report, sync.fields[0], 0), 0x0401);
}

TEST_F(SimBackendTest, CommandRoundTripIsRecordedWithItsTimeLimits) {
  const std::string cable = sim.plug(sim_keyboard_spec());
  auto h = open_collection(cable, kSimCommandCollection);
  // Asks for all 37 bytes of the device information, from offset 0.
  const SimReport request = frame(0x03, 37, 0);
  const SimReport reply = exchange(*h, request, 5000);
  EXPECT_EQ(reply[3], 0x03);
  // Reply data starts at byte 8, so this is byte 5 of the information, the keyboard's key count.
  EXPECT_EQ(reply[8 + 5], 122);

  const auto traffic = sim.traffic();
  // One entry for the write and one for the read; opening the handle leaves no entry.
  ASSERT_EQ(traffic.size(), 2u);
  EXPECT_EQ(traffic[0].direction, SimTraffic::Direction::write);
  EXPECT_EQ(traffic[0].path, sim.path(cable, 4));
  EXPECT_EQ(traffic[0].bytes, request);
  EXPECT_EQ(traffic[0].timeout_ms, 1000);
  EXPECT_EQ(traffic[0].result, 64);
  EXPECT_EQ(traffic[1].direction, SimTraffic::Direction::read);
  EXPECT_EQ(traffic[1].bytes, reply);
  EXPECT_EQ(traffic[1].timeout_ms, 5000);
  // Unlike the traffic record, this list holds written frames only, so the reply does not show up
  // in it.
  EXPECT_THAT(sim.frames_written(cable), ::testing::ElementsAre(request));

  // Nothing left: a finite read returns 0 at once, recorded with its limit.
  SimReport empty{};
  EXPECT_EQ(h->read(empty, 50000), 0);
  EXPECT_EQ(sim.traffic().back().timeout_ms, 50000);
  EXPECT_EQ(sim.traffic().back().result, 0);
  sim.clear_traffic();
  EXPECT_TRUE(sim.traffic().empty());
}

TEST_F(SimBackendTest, TrafficRecordKeepsTheNewestInOrderWithinItsLimit) {
  // Frames 1..n written one after another (each tells itself by its offset);
  // the record keeps the last ones in the order they came, also after it
  // wrapped round, and a new limit keeps the newest of what it held.
  const struct Case {
    const char* name;
    size_t limit;
    int writes;
    size_t new_limit;  // set after the writes (0: left as it was)
    int more_writes;   // written after the new limit
    // Offsets expected in the record at the end. Raised: writes 1 to 10 under limit 4 leave 7 to
    // 10, then 11 to 13 under limit 6 push out only 7, leaving 8 to 13. Lowered: 7 to 10 shrink to
    // 9 and 10 under limit 2, then 11 pushes out 9, leaving 10 and 11.
    std::vector<int> kept;
  } cases[] = {
      {"nothing recorded", 0, 5, 0, 0, {}},
      {"one kept", 1, 5, 0, 0, {5}},
      {"exactly full", 4, 4, 0, 0, {1, 2, 3, 4}},
      {"wrapped", 4, 10, 0, 0, {7, 8, 9, 10}},
      {"wrapped, then raised", 4, 10, 6, 3, {8, 9, 10, 11, 12, 13}},
      {"wrapped, then lowered", 4, 10, 2, 1, {10, 11}},
      {"below the limit, then lowered", 8, 5, 3, 0, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimBackend fresh;
    const std::string cable = fresh.plug(sim_keyboard_spec());
    // A second connection that is never written to; it shows that the written frames are looked up
    // by connection and not just returned as a whole.
    const std::string other = fresh.plug(sim_mouse_spec());
    auto h = fresh.open(fresh.path(cable, kSimCommandCollection), {});
    auto o = fresh.open(fresh.path(other, kSimCommandCollection), {});
    ASSERT_NE(h, nullptr);
    ASSERT_NE(o, nullptr);
    fresh.set_traffic_limit(c.limit);
    // Counted outside both write loops, so that frames sent after the limit changed carry on the
    // numbering and stay distinguishable from the earlier ones.
    int n = 0;
    const auto write_next = [&] {
      ++n;
      // Replies are deliberately not read: a read would add its own entry to the record and push
      // out writes, and the sizes compared below would no longer match.
      EXPECT_EQ(h->write(frame(0x12, 4, static_cast<uint32_t>(n)), 1000), 64);
    };
    for (int i = 0; i < c.writes; ++i) write_next();
    // Because 0 stands for "unchanged" in the table, a case cannot ask for the limit to be lowered
    // to 0.
    if (c.new_limit != 0) fresh.set_traffic_limit(c.new_limit);
    for (int i = 0; i < c.more_writes; ++i) write_next();
    std::vector<SimReport> expected;
    for (int k : c.kept) expected.push_back(frame(0x12, 4, static_cast<uint32_t>(k)));
    // With a limit of 0 the writes themselves still succeed, but the list of written frames is
    // empty too: it is drawn from the same limited record.
    EXPECT_EQ(fresh.frames_written(cable), expected);
    EXPECT_TRUE(fresh.frames_written(other).empty()) << "another connection's path";
    const auto traffic = fresh.traffic();
    ASSERT_EQ(traffic.size(), expected.size());
    for (const SimTraffic& t : traffic) EXPECT_EQ(t.path, fresh.path(cable, kSimCommandCollection));
  }
}

TEST_F(SimBackendTest, EveryOpenHandleOfTheCollectionGetsEachReport) {
  const std::string cable = sim.plug(sim_mouse_spec());
  auto first = open_collection(cable, kSimCommandCollection);
  auto second = open_collection(cable, kSimCommandCollection);
  auto sync = open_collection(cable, kSimSyncCollection);
  ASSERT_EQ(first->write(frame(0x01), 1000), 64);
  SimReport a{}, b{}, c{};
  // Only the first handle wrote, yet both get the reply. Each has its own queue, so reading from
  // one does not take the report away from the other.
  EXPECT_EQ(first->read(a, 10), 64);
  EXPECT_EQ(second->read(b, 10), 64);
  EXPECT_EQ(a, b);
  EXPECT_EQ(sync->read(c, 10), 0) << "replies belong to the command collection only";
}

TEST_F(SimBackendTest, RefusesReportsItsCollectionsDoNotDeclare) {
  const std::string cable = sim.plug(sim_keyboard_spec());
  auto command = open_collection(cable, kSimCommandCollection);
  auto sync = open_collection(cable, kSimSyncCollection);
  auto read_only = open_collection(cable, kSimCommandCollection, {.read = true, .write = false});
  const SimReport f = frame(0x01);
  // One byte short of the declared 64. A refused write returns 0, the same value as a failed one.
  EXPECT_EQ(command->write(std::span(f).first(63), 1000), 0);
  // The sync collection declares an output length of 0, so even a well-formed command frame is
  // refused on it.
  EXPECT_EQ(sync->write(f, 1000), 0);
  EXPECT_EQ(read_only->write(f, 1000), 0);
  auto keyboard = open_collection(cable, kSimKeyboardCollection);
  const uint8_t leds[] = {0x01, 0x02};  // Caps Lock on
  // The keyboard collection declares a two-byte output report, the report ID and the LED bits, so
  // this write is accepted in full.
  EXPECT_EQ(keyboard->write(leds, 1000), 2);
  // Three writes were refused and the accepted one went to the keyboard collection, which does not
  // count as a command frame.
  EXPECT_TRUE(sim.frames_written(cable).empty());
}

TEST_F(SimBackendTest, SyncCodesReachTheSyncHandlesOfAwakeConnections) {
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  const std::string cable = sim.plug(keyboard, SimLinkKind::cable);
  const std::string receiver = sim.plug(keyboard, SimLinkKind::receiver);
  auto cable_sync = open_collection(cable, kSimSyncCollection);
  auto receiver_sync = open_collection(receiver, kSimSyncCollection);
  auto command = open_collection(cable, kSimCommandCollection);

  // The result is the number of handles reached: one sync handle on each connection. The open
  // command handle is not counted.
  EXPECT_EQ(sim.emit_sync(keyboard, sim_sync::settings_changed), 2);
  Bytes got(64);
  // An infinite limit cannot hang here, because the report was queued before the read began. The
  // buffer is larger than the report; the result tells how many bytes count.
  ASSERT_EQ(cable_sync->read(got, kInfiniteTimeout), 3);
  EXPECT_THAT(Bytes(got.begin(), got.begin() + 3), ::testing::ElementsAre(0x03, 0x01, 0x04));
  ASSERT_EQ(receiver_sync->read(got, 0), 3);
  EXPECT_EQ(command->read(got, 0), 0);

  sim.set_asleep(keyboard, true);
  // Only the cable delivers while the device sleeps, hence 1 instead of 2. The code 0x0512 goes
  // out low byte first, as 0x12 and then 0x05.
  EXPECT_EQ(sim.emit_sync(keyboard, sim_sync::key_press | 0x12), 1);
  EXPECT_EQ(receiver_sync->read(got, 0), 0);
  ASSERT_EQ(cable_sync->read(got, 0), 3);
  EXPECT_THAT(Bytes(got.begin(), got.begin() + 3), ::testing::ElementsAre(0x03, 0x12, 0x05));

  // Raw bytes go to one collection of one connection, by locator rather than by device. This
  // allows codes to be sent that have no name in sim_sync.
  const uint8_t unknown[] = {0x03, 0x05, 0x04};
  EXPECT_EQ(sim.emit_report(cable, kSimSyncCollection, unknown), 1);
  ASSERT_EQ(cable_sync->read(got, 0), 3);
  EXPECT_THAT(Bytes(got.begin(), got.begin() + 3), ::testing::ElementsAre(0x03, 0x05, 0x04));

  // Switching on the device does two things: it stores the profile in byte 0 of the configuration
  // memory and announces it as code 0x1002, seen below as 0x02, 0x10. The device still sleeps, so
  // only the cable handle is read.
  sim.switch_onboard_profile(keyboard, 2);
  EXPECT_EQ(sim.region(keyboard, SimRegion::config)[0], 2);
  ASSERT_EQ(cable_sync->read(got, 0), 3);
  EXPECT_THAT(Bytes(got.begin(), got.begin() + 3), ::testing::ElementsAre(0x03, 0x02, 0x10));
}

TEST_F(SimBackendTest, ReceiverAnswersAaWhileItsDeviceSleeps) {
  const SimDeviceId mouse = sim.add_device(sim_mouse_spec());
  const std::string receiver = sim.plug(mouse, SimLinkKind::receiver);
  auto h = open_collection(receiver, kSimCommandCollection);
  // The receiver answers this query itself; 0xFF in byte 8 says that the device is awake, 0x00
  // that it sleeps.
  EXPECT_EQ(exchange(*h, frame(0xAA))[8], 0xFF);
  sim.set_asleep(mouse, true);
  // Ordinary commands are included because the receiver does not relay them to a sleeping device:
  // the reply carries 0xAA instead of the code that was sent. Code waiting for a matching reply
  // must expect this.
  for (const SimReport& f : {frame(0xAA), frame(0x01), frame(0x1A, 6, 0)}) {
    const SimReport reply = exchange(*h, f);
    EXPECT_EQ(reply[3], 0xAA);
    EXPECT_EQ(reply[8], 0x00);
  }
  sim.set_asleep(mouse, false);
  // Once awake, the same status read reaches the mouse again and returns its own first status
  // byte.
  EXPECT_EQ(exchange(*h, frame(0x1A, 6, 0))[8], 70);
}

TEST_F(SimBackendTest, CableAndReceiverShareOneDeviceMemory) {
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  auto cable = open_collection(sim.plug(keyboard, SimLinkKind::cable), kSimCommandCollection);
  auto receiver = open_collection(sim.plug(keyboard, SimLinkKind::receiver), kSimCommandCollection);
  // Offset 64 + 2 is byte 2 of the second 64-byte profile block. It is written over the cable and
  // read back through the receiver, so the value can only come from memory that both share.
  EXPECT_EQ(exchange(*cable, frame(0x06, 2, 64 + 2, {9, 8}))[7], kSimStatusOk);
  const SimReport reply = exchange(*receiver, frame(0x05, 2, 64 + 2));
  EXPECT_EQ(reply[8], 9);
  EXPECT_EQ(reply[9], 8);
}

TEST_F(SimBackendTest, TwoMiceOfOneModelAreDistinctDevices) {
  // Plugging in a spec, rather than a device made earlier, creates a new device each time. That is
  // why the same model gets two numbers and two memories.
  const std::string first = sim.plug(sim_mouse_spec());
  const std::string second = sim.plug(sim_mouse_spec());
  EXPECT_EQ(first, "sim:mouse-cable-1");
  EXPECT_EQ(second, "sim:mouse-cable-2");
  EXPECT_NE(sim.device_of(first), sim.device_of(second));

  auto h1 = open_collection(first, kSimCommandCollection);
  auto s2 = open_collection(second, kSimSyncCollection);
  EXPECT_EQ(exchange(*h1, frame(0x06, 1, 5, {0x33}))[7], kSimStatusOk);
  EXPECT_EQ(sim.region(sim.device_of(first), SimRegion::config)[5], 0x33);
  // The second mouse keeps its factory value at the offset that was changed on the first.
  EXPECT_EQ(sim.region(sim.device_of(second), SimRegion::config)[5], 0x01);

  // Nobody has opened the first mouse's sync collection, so no handle is reached; the open one
  // belongs to the second mouse and must stay empty.
  EXPECT_EQ(sim.emit_sync(sim.device_of(first), sim_sync::settings_changed), 0);
  Bytes got(64);
  EXPECT_EQ(s2->read(got, 0), 0);
}

TEST_F(SimBackendTest, ReplugKeepsLocatorAndMemoryButNotOldHandles) {
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  const std::string cable = sim.plug(keyboard, SimLinkKind::cable);
  auto old_handle = open_collection(cable, kSimCommandCollection);
  exchange(*old_handle, frame(0x06, 1, 64, {0x5A}));
  EXPECT_TRUE(sim.unplug(cable));
  // The second call finds nothing plugged in and says so with false; it is not an error.
  EXPECT_FALSE(sim.unplug(cable));
  HidOpenError error = HidOpenError::none;
  EXPECT_EQ(sim.open(sim.path(cable, 4), {}, &error), nullptr);
  EXPECT_EQ(error, HidOpenError::no_device);

  // The same device on the same kind of link gets its old locator back, so a stored path is valid
  // again after a replug.
  EXPECT_EQ(sim.plug(keyboard, SimLinkKind::cable), cable);
  // The old handle belongs to the connection that was unplugged. It stays dead although its path
  // exists again, so a caller has to open a new one.
  EXPECT_EQ(old_handle->write(frame(0x01), 1000), 0);
  auto fresh = open_collection(cable, kSimCommandCollection);
  // The byte written before the unplug is still there: memory belongs to the device, not to the
  // connection.
  EXPECT_EQ(exchange(*fresh, frame(0x05, 1, 64))[8], 0x5A);
}

TEST_F(SimBackendTest, InaccessibleConnectionsAndFailedEnumeration) {
  const std::string cable = sim.plug(sim_mouse_pad_spec());
  sim.set_accessible(cable, false);
  std::vector<HidDeviceInfo> all;
  ASSERT_TRUE(sim.enumerate(all));
  ASSERT_EQ(all.size(), 4u);
  // An inaccessible connection is still listed, with the flag cleared; index 3 is its command
  // collection. Opening it then fails with a reason of its own, different from that of a missing
  // device.
  EXPECT_FALSE(all[3].accessible);
  HidOpenError error = HidOpenError::none;
  EXPECT_EQ(sim.open(all[3].path, {}, &error), nullptr);
  EXPECT_EQ(error, HidOpenError::no_permission);
  EXPECT_TRUE(sim.present(all[3].path)) << "present asks for no access rights";
  EXPECT_FALSE(sim.present(sim.path(cable, 5)));

  sim.set_enumerate_fails(true);
  EXPECT_FALSE(sim.enumerate(all));
  // The vector held four entries before the call. A failed enumeration empties it, so stale
  // devices are not taken for present ones.
  EXPECT_TRUE(all.empty());
}

// Frames 1 and 3 are ordinary; frame 2, a configuration write of 0xAB at
// offset 64, meets the fault.
struct FaultRead {
  int timeout_ms;
  int result;
  uint8_t code;    // byte 3 of what was read
  uint8_t status;  // byte 7
};

struct FaultCase {
  std::string name;
  SimFault fault;
  // What the write itself returns: 0 for the two faults that stop the frame on its way, 64
  // wherever the frame went out, even if no proper reply follows.
  int write_result;
  // Made one after another on the same handle, so each read sees what the earlier ones left in the
  // queue.
  std::vector<FaultRead> reads;
  // Whether 0xAB reached the memory. Missing, late and foreign replies all go with a stored value,
  // so the lack of a proper reply does not prove that a write was not carried out.
  bool stored;
  bool plugged_after;
};

TEST_F(SimBackendTest, FaultsStrikeTheirFrameOnly) {
  using K = SimFault::Kind;
  // The limits decide the slow cases without real waiting: a reply with a minimum of 3000 stays
  // hidden from reads with 1000 and 2999 and is handed to the one with 3000. If only an infinite
  // read may have it, even 50000 is too short.
  const FaultCase cases[] = {
      {"no reply", {.kind = K::no_reply, .frame = 2}, 64, {{5000, 0, 0, 0}}, true, true},
      {"another reply first",
       {.kind = K::other_reply_first, .frame = 2, .other_command = 0x1A},
       64,
       {{5000, 64, 0x1A, 0x00}, {5000, 64, 0x06, 0x00}},
       true,
       true},
      {"status 0xFF", {.kind = K::status, .frame = 2, .status = 0xFF}, 64, {{5000, 64, 0x06, 0xFF}}, false, true},
      {"status 0xFE", {.kind = K::status, .frame = 2, .status = 0xFE}, 64, {{5000, 64, 0x06, 0xFE}}, false, true},
      {"slow reply",
       {.kind = K::slow_reply, .frame = 2, .min_timeout_ms = 3000},
       64,
       {{1000, 0, 0, 0}, {2999, 0, 0, 0}, {3000, 64, 0x06, 0x00}},
       true,
       true},
      {"slow reply for infinite reads only",
       {.kind = K::slow_reply, .frame = 2, .min_timeout_ms = kInfiniteTimeout},
       64,
       {{50000, 0, 0, 0}, {kInfiniteTimeout, 64, 0x06, 0x00}},
       true,
       true},
      {"two replies for another command in place of its own",
       {.kind = K::other_reply_twice, .frame = 2, .other_command = 0x1A},
       64,
       {{5000, 64, 0x1A, 0x00}, {5000, 64, 0x1A, 0x00}, {5000, 0, 0, 0}},
       true,
       true},
      {"write failure", {.kind = K::write_failure, .frame = 2}, 0, {{5000, 0, 0, 0}}, false, true},
      {"unplug", {.kind = K::unplug, .frame = 2}, 0, {{5000, 0, 0, 0}}, false, false},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimBackend backend;
    const SimDeviceId keyboard = backend.add_device(sim_keyboard_spec());
    const std::string cable = backend.plug(keyboard, SimLinkKind::cable);
    auto h = backend.open(backend.path(cable, 4), {});
    ASSERT_NE(h, nullptr);
    SimReport reply{};
    // Fault frames are counted from the moment the fault is added. Were they counted from the
    // plug-in, this frame would be number 1 and the fault would strike one frame too early.
    ASSERT_EQ(h->write(frame(0x01), 1000), 64);  // a frame before the fault is armed
    ASSERT_EQ(h->read(reply, 5000), 64);
    backend.add_fault(cable, c.fault);

    ASSERT_EQ(h->write(frame(0x01), 1000), 64);  // fault frame 1
    ASSERT_EQ(h->read(reply, 5000), 64);
    EXPECT_EQ(reply[3], 0x01);
    EXPECT_EQ(h->write(frame(0x06, 1, 64, {0xAB}), 1000), c.write_result);  // fault frame 2
    for (const FaultRead& r : c.reads) {
      // Cleared before each read, so that a read returning 0 leaves bytes 3 and 7 at the zeros its
      // table row expects, not at those of the previous reply.
      reply = {};
      EXPECT_EQ(h->read(reply, r.timeout_ms), r.result) << "limit " << r.timeout_ms;
      EXPECT_EQ(reply[3], r.code);
      EXPECT_EQ(reply[7], r.status);
    }
    // Reads the device memory directly, past the wire, so the check also works when the connection
    // is gone.
    EXPECT_EQ(backend.region(keyboard, SimRegion::config)[64] == 0xAB, c.stored);
    EXPECT_EQ(backend.plugged(cable), c.plugged_after);
    EXPECT_EQ(backend.present(backend.path(cable, 4)), c.plugged_after);
    if (c.plugged_after) {  // the fault has passed: frame 3 is answered normally
      ASSERT_EQ(h->write(frame(0x05, 1, 64), 1000), 64);
      ASSERT_EQ(h->read(reply, 5000), 64);
      EXPECT_EQ(reply[3], 0x05);
      EXPECT_EQ(reply[7], 0x00);
    } else {
      EXPECT_EQ(h->write(frame(0x05, 1, 64), 1000), 0);
    }
  }
}

// A garbled reply keeps its command byte but not its status, payload or a
// matching checksum; the command itself was carried out. The same frame
// number garbles the same way on every run.
TEST_F(SimBackendTest, GarbledReplyKeepsOnlyItsCommandByte) {
  std::vector<SimReport> replies;
  // Two separate backends run the same steps; comparing their replies at the end shows that the
  // damage is repeatable.
  for (int run = 0; run < 2; ++run) {
    SimBackend backend;
    const SimDeviceId keyboard = backend.add_device(sim_keyboard_spec());
    const std::string cable = backend.plug(keyboard, SimLinkKind::cable);
    auto h = backend.open(backend.path(cable, 4), {});
    ASSERT_NE(h, nullptr);
    backend.add_fault(cable, {.kind = SimFault::Kind::garbled_reply, .frame = 1});
    ASSERT_EQ(h->write(frame(0x06, 1, 64, {0xAB}), 1000), 64);
    SimReport reply{};
    ASSERT_EQ(h->read(reply, 5000), 64);
    EXPECT_EQ(reply[3], 0x06);
    const uint16_t sum = sim_frame_checksum(reply);
    // The checksum travels low byte first in bytes 1 and 2. It is enough for one of them to differ
    // from the computed sum.
    EXPECT_FALSE(reply[1] == static_cast<uint8_t>(sum) && reply[2] == static_cast<uint8_t>(sum >> 8))
        << "the checksum tells the reply is damaged";
    EXPECT_EQ(backend.region(keyboard, SimRegion::config)[64], 0xAB) << "the write itself reached the memory";
    replies.push_back(reply);
    EXPECT_EQ(h->read(reply, 5000), 0) << "one reply only";
  }
  EXPECT_EQ(replies[0], replies[1]);
}

// A reader that never parks fails the test after this long instead of hanging it.
constexpr std::chrono::seconds kParkLimit{10};

TEST_F(SimBackendTest, UnplugEndsABlockedInfiniteRead) {
  const std::string cable = sim.plug(sim_keyboard_spec());
  auto sync = open_collection(cable, kSimSyncCollection);
  int result = -1;
  std::thread reader([&] {
    Bytes buffer(64);
    result = sync->read(buffer, kInfiniteTimeout);
  });
  // Unplugging before the reader is parked would only test a read on a dead connection. The check
  // does not return on failure, so the unplug and the join below still run; destroying a thread
  // that was not joined would end the program.
  EXPECT_TRUE(sim.wait_for_blocked_reads(1, kParkLimit)) << "the reader waits in read()";
  sim.unplug(cable);
  // The join also makes it valid to read the result, a plain int written by the other thread.
  reader.join();
  EXPECT_EQ(result, 0);
}

TEST_F(SimBackendTest, ParkedReadersWaitQuietlyWhileAnotherIsServed) {
  // Three sync readers, as a window with three devices has; reports reach
  // one of them while the other two stay parked. Each read parks at most
  // once however often the others' changes wake it.
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  const std::string keyboard_cable = sim.plug(keyboard, SimLinkKind::cable);
  const std::string mouse_cable = sim.plug(sim_mouse_spec());
  const std::string pad_cable = sim.plug(sim_mouse_pad_spec());
  auto served = open_collection(keyboard_cable, kSimSyncCollection);
  auto idle_a = open_collection(mouse_cable, kSimSyncCollection);
  auto idle_b = open_collection(pad_cable, kSimSyncCollection);
  constexpr int kReports = 5;
  int served_results = 0;
  std::thread served_reader([&] {
    Bytes buffer(64);
    // Counts only reads that returned data, so a read ended early would show up as a total below
    // five.
    for (int i = 0; i < kReports; ++i) served_results += served->read(buffer, kInfiniteTimeout) > 0;
  });
  std::vector<int> idle_results(2, -1);
  std::thread reader_a([&] {
    Bytes buffer(64);
    idle_results[0] = idle_a->read(buffer, kInfiniteTimeout);
  });
  std::thread reader_b([&] {
    Bytes buffer(64);
    idle_results[1] = idle_b->read(buffer, kInfiniteTimeout);
  });
  ASSERT_TRUE(sim.wait_for_blocked_reads(3, kParkLimit)) << "all three readers wait in read()";
  // Reports may be sent faster than the reader takes them. They queue up, so none is lost and the
  // reader does not have to park again for each.
  for (int i = 0; i < kReports; ++i) EXPECT_EQ(sim.emit_sync(keyboard, sim_sync::settings_changed), 1);
  served_reader.join();
  EXPECT_EQ(served_results, kReports);
  EXPECT_EQ(sim.blocked_reads(), 2) << "the idle readers are still parked";
  sim.unplug(mouse_cable);
  sim.unplug(pad_cable);
  reader_a.join();
  reader_b.join();
  EXPECT_EQ(idle_results, (std::vector<int>{0, 0}));
  // The bound is 5 + 2 = 7: at most one park for each served read and one for each idle reader. It
  // is an upper bound because a read that finds a report already queued does not park.
  EXPECT_LE(sim.reader_parks(), kReports + 2) << "a parked reader kept waking the others";
  // The served reader wakes for its reports, the idle ones for their unplug;
  // the served one's exchanges do not wake the idle ones (two wakes of slack).
  EXPECT_LE(sim.parked_reader_wakes(), kReports + 2 + 2) << "idle readers woke for another handle's reports";
}

TEST_F(SimBackendTest, AbortEndsABlockedReadAndStaysInForce) {
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  const std::string cable = sim.plug(keyboard, SimLinkKind::cable);
  auto sync = open_collection(cable, kSimSyncCollection);
  int result = -1;
  std::thread reader([&] {
    Bytes buffer(64);
    result = sync->read(buffer, kInfiniteTimeout);
  });
  EXPECT_TRUE(sim.wait_for_blocked_reads(1, kParkLimit)) << "the reader waits in read()";
  sync->abort();
  reader.join();
  EXPECT_EQ(result, 0);
  // The aborted handle is still open and still counts as reached, so a report may now be waiting
  // in its queue.
  EXPECT_EQ(sim.emit_sync(keyboard, sim_sync::settings_changed), 1);
  Bytes buffer(64);
  // Abort wins over the queued report, and over the infinite limit: the read returns 0 at once.
  EXPECT_EQ(sync->read(buffer, kInfiniteTimeout), 0) << "abort is sticky";
}

TEST_F(SimBackendTest, ClosingAHandleEndsAReadBlockedOnIt) {
  const std::string cable = sim.plug(sim_mouse_spec());
  auto sync = open_collection(cable, kSimSyncCollection);
  int result = -1;
  // The raw pointer is copied before the thread starts, because the reset below changes the
  // unique_ptr itself while the reader is running.
  std::thread reader([&, h = sync.get()] {
    Bytes buffer(64);
    result = h->read(buffer, kInfiniteTimeout);
  });
  EXPECT_TRUE(sim.wait_for_blocked_reads(1, kParkLimit)) << "the reader waits in read()";
  sync.reset();  // waits until the reader has left read()
  reader.join();
  EXPECT_EQ(result, 0);
  // Closing a handle ends only its own reads; the connection stays plugged in.
  EXPECT_TRUE(sim.plugged(cable));
}

TEST_F(SimBackendTest, InfiniteReadReceivesAReportFromAnotherThread) {
  const SimDeviceId keyboard = sim.add_device(sim_keyboard_spec());
  auto sync = open_collection(sim.plug(keyboard, SimLinkKind::cable), kSimSyncCollection);
  Bytes buffer(64);
  int result = -1;
  std::thread reader([&] { result = sync->read(buffer, kInfiniteTimeout); });
  EXPECT_TRUE(sim.wait_for_blocked_reads(1, kParkLimit)) << "the reader waits in read()";
  // Profile code and number are combined into 0x1003, which arrives as 0x03, 0x10 after the report
  // ID.
  sim.emit_sync(keyboard, sim_sync::profile | 3);
  reader.join();
  // Checked only after the join, when the reader is done with the buffer. A shorter result stops
  // the test before bytes that were not received are compared.
  ASSERT_EQ(result, 3);
  EXPECT_THAT(Bytes(buffer.begin(), buffer.begin() + 3), ::testing::ElementsAre(0x03, 0x03, 0x10));
}

}  // namespace
}  // namespace corvane
