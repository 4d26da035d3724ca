/*
 * Checks how a command frame is built and how the link exchanges it for a reply, on a backend
 * whose reads are scripted and whose transfers are recorded. An exchange makes one write of 64
 * bytes and then at most two reads, looking for a reply with the same command and a correct
 * checksum. The mode picks the interface, and with it the chunk size, the time limits and the
 * meaning of a 0xAA reply. Each result is compared with the transfers made, so a test sees both
 * what the caller is told and how far the exchange went.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "device/scripted_backend.h"
#include "platform/log.h"
#include "sim/sim_backend.h"

namespace corvane {
namespace {

using test::reply_to;
using test::ScriptedBackend;

// Two different paths, so a recorded transfer shows which interface it went through.
constexpr const char* kWiredPath = "wired#vid_320f&pid_511b&mi_01&col01";
constexpr const char* kReceiverPath = "receiver#vid_320f&pid_511c&mi_01&col01";

// The sum goes into bytes 1 and 2, low byte first, and covers neither itself nor the report ID. In
// the largest case the 61 summed bytes are all 0xFF: 61 * 255 = 15555, which is 0x3CC3, so 0xC3
// comes before 0x3C.
TEST(FrameChecksum, SumsBytesThreeToSixtyThree) {
  CommandPacket zero(0x00);
  CommandPacket begin(0x01);
  CommandPacket all_ff(0xFF);
  all_ff.set_length(0xFF);
  all_ff.set_offset24(0xFFFFFF);
  all_ff.set_payload(std::vector<uint8_t>(kMaxPayload, 0xFF));
  struct Case {
    const char* name;
    CommandPacket* packet;
    uint8_t low, high;
  };
  for (const Case& c : {Case{"all zero", &zero, 0x00, 0x00}, Case{"begin command", &begin, 0x01, 0x00},
                        Case{"largest sum 15555", &all_ff, 0xC3, 0x3C}}) {
    const Frame& done = c.packet->finish();
    EXPECT_EQ(done[0], 0x04) << c.name << ": the report ID is not part of the sum";
    EXPECT_EQ(done[1], c.low) << c.name;
    EXPECT_EQ(done[2], c.high) << c.name;
  }
}

// set_offset keeps only the low 16 bits: 0x12345 becomes 0x45, 0x23, and the leading 1 is lost
// without an error. set_offset24 keeps it, as 65576 = 0x010028 shows.
TEST(CommandPacket, OffsetsAreLittleEndianAndOnlyScreenDataUsesByteSeven) {
  CommandPacket plain(0x06);
  plain.set_offset(0x12345);
  EXPECT_EQ(plain.bytes()[5], 0x45);
  EXPECT_EQ(plain.bytes()[6], 0x23);
  EXPECT_EQ(plain.bytes()[7], 0x00);
  CommandPacket screen(0x21);
  screen.set_offset24(65576);
  EXPECT_EQ(screen.bytes()[5], 0x28);
  EXPECT_EQ(screen.bytes()[6], 0x00);
  EXPECT_EQ(screen.bytes()[7], 0x01);
}

// 510 and 512 are accepted and 513 is refused with 0.
TEST(DeviceLinkSettings, BlockSizeAndMode) {
  DeviceLink link;
  EXPECT_EQ(link.block_size(), 512);
  EXPECT_EQ(link.chunk_size(), 24) << "a new link starts with receiver-sized chunks";
  EXPECT_EQ(link.set_block_size(510), 1);
  EXPECT_EQ(link.set_block_size(513), 0);
  EXPECT_EQ(link.block_size(), 510) << "a refused size keeps the old one";
  EXPECT_EQ(link.set_block_size(512), 1);

  struct Case {
    int mode;
    bool receiver;
    uint8_t chunk;
  };
  // Only mode 2 selects the receiver and its 24-byte chunks; the other modes tried here count as
  // wired. Setting mode 0 is therefore not the same as leaving a new link alone, which starts at
  // 24.
  for (const Case c : {Case{0, false, 56}, Case{1, false, 56}, Case{2, true, 24}, Case{3, false, 56}}) {
    link.set_mode(c.mode);
    EXPECT_EQ(link.on_receiver(), c.receiver) << "mode " << c.mode;
    EXPECT_EQ(link.chunk_size(), c.chunk) << "mode " << c.mode;
  }
}

// A link with both interfaces open on scripted paths, connected, wired.
struct Rig {
  // The order matters: the paths must be known to the backend, and the backend to the link, before
  // the interfaces are opened. The open results use EXPECT because ASSERT cannot return from a
  // constructor.
  Rig() {
    backend.add(kWiredPath);
    backend.add(kReceiverPath);
    link.set_backend(&backend);
    EXPECT_EQ(link.wired().open(kWiredPath, true, true, true, false), 1);
    EXPECT_EQ(link.receiver().open(kReceiverPath, true, true, true, false), 1);
    link.set_connected(true);
    link.set_mode(1);
  }
  // The long wait is set through a free function and not on the link, so it would otherwise carry
  // over into the next rig.
  ~Rig() { set_long_wait(false); }

  void use_receiver(bool on) { link.set_mode(on ? 2 : 1); }
  // Follows the mode, so replies are queued on the interface the next exchange will use. Call
  // use_receiver first.
  const char* path() const { return link.on_receiver() ? kReceiverPath : kWiredPath; }

  // Sends a frame that has only its command set and drops the reply, for tests that look at the
  // result and the transfers alone.
  int send(uint8_t command, size_t* transferred = nullptr) {
    std::vector<uint8_t> request = {0x04, 0, 0, command};
    std::vector<uint8_t> reply(64, 0xEE);
    return link.exchange(request, reply, transferred);
  }
  std::vector<test::Transfer> transfers(bool is_write) const {
    std::vector<test::Transfer> out;
    for (auto& t : backend.transfers())
      if (t.is_write == is_write) out.push_back(t);
    return out;
  }
  std::vector<test::Transfer> reads() const { return transfers(false); }
  std::vector<test::Transfer> writes() const { return transfers(true); }

  // Declared before the link, which holds a pointer to it, so the link is destroyed first.
  ScriptedBackend backend;
  DeviceLink link;
};

// The reply as a disturbed line delivers it: right command, wrong sum.
std::vector<uint8_t> damaged(std::vector<uint8_t> reply) {
  // Byte 20 is part of the sum, while the command in byte 3 and the stored sum stay as they were.
  // The XOR always changes the byte, so the sum can no longer match. The reply must be longer than
  // 20 bytes.
  reply[20] ^= 0x5A;
  return reply;
}

// One unusable read is forgiven, whether it failed, was too short, was damaged or answered another
// command; a second gives 0. The exception is 0xAA through the receiver, which ends the exchange
// at once with -101, even if a good reply is queued behind it. On the cable 0xAA is just another
// mismatch.
TEST(DeviceLinkExchange, ReplyMatchingAndResults) {
  using R = test::ScriptedRead;
  struct Case {
    const char* name;
    bool receiver;
    std::vector<R> replies;
    int result;
    size_t reads;
  };
  // An empty optional stands for a read that fails.
  const R none = std::nullopt;
  const Case cases[] = {
      {"matching reply", false, {reply_to(0x05)}, 1, 1},
      {"other command skipped once", false, {reply_to(0x07), reply_to(0x05)}, 1, 2},
      {"two mismatches are no answer", false, {reply_to(0x07), reply_to(0x08)}, 0, 2},
      {"damaged reply skipped once", false, {damaged(reply_to(0x05)), reply_to(0x05)}, 1, 2},
      {"two damaged replies are no answer", false, {damaged(reply_to(0x05)), damaged(reply_to(0x05))}, 0, 2},
      {"first read fails, second matches", false, {none, reply_to(0x05)}, 1, 2},
      {"both reads fail", false, {none, none}, 0, 2},
      {"mismatch then failed read", false, {reply_to(0x07), none}, 0, 2},
      {"wired 0xAA is an ordinary mismatch", false, {reply_to(0xAA), reply_to(0x05)}, 1, 2},
      {"receiver 0xAA means no answer", true, {reply_to(0xAA), reply_to(0x05)}, -101, 1},
      {"receiver 0xAA on the second read", true, {reply_to(0x07), reply_to(0xAA)}, -101, 2},
      {"receiver matching reply", true, {reply_to(0x05)}, 1, 1},
      {"short reply is no match", false, {std::vector<uint8_t>{0x04, 0x00}, reply_to(0x05)}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row, since some rows leave replies unread that would otherwise answer the
    // next one.
    Rig rig;
    rig.use_receiver(c.receiver);
    for (const auto& r : c.replies) rig.backend.push_read(rig.path(), r);
    EXPECT_EQ(rig.send(0x05), c.result);
    EXPECT_EQ(rig.reads().size(), c.reads);
    // The link must be free after every outcome; if a failure left it busy, later streamed chunks
    // would be dropped.
    EXPECT_FALSE(rig.link.busy());
  }
}

// The first reply is full length with status 0xFE, the second only two bytes. If the second were
// read over the first, the old status in byte 7 would look like an answer to this command. The
// buffer must hold zeros there, neither the old bytes nor the caller's 0xEE.
TEST(DeviceLinkExchange, NoBytesOfAnEarlierReplyAreLeftAfterAShortOne) {
  Rig rig;
  rig.backend.push_read(kWiredPath, reply_to(0x07, 0xFE, {0x11, 0x22}));
  rig.backend.push_read(kWiredPath, std::vector<uint8_t>{0x04, 0x01});
  std::vector<uint8_t> request = {0x04, 0, 0, 0x05};
  std::vector<uint8_t> reply(64, 0xEE);
  size_t transferred = 0;
  EXPECT_EQ(rig.link.exchange(request, reply, &transferred), 0) << "no reply for this command came";
  EXPECT_EQ(transferred, 0u);
  EXPECT_EQ(reply[7], 0x00) << "the mismatching reply's status is gone";
  EXPECT_EQ(reply[8], 0x00);
}

// The long wait lengthens only the reads of an ordinary wired exchange, from 5000 to 50000 ms.
// Quick exchanges and the receiver keep their own limits. With nothing scripted both reads happen,
// so the limit is seen on each.
TEST(DeviceLinkExchange, TimeLimitsRequestedFromTheInterface) {
  struct Case {
    const char* name;
    bool receiver, long_wait, quick;
    int write_ms, read_ms;
  };
  const Case cases[] = {
      {"wired", false, false, false, 1000, 5000},
      {"wired, long wait", false, true, false, 1000, 50000},
      {"receiver", true, false, false, 5000, 5000},
      {"receiver ignores long wait", true, true, false, 5000, 5000},
      {"quick wired", false, false, true, 1000, 1000},
      {"quick wired ignores long wait", false, true, true, 1000, 1000},
      {"quick receiver", true, false, true, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.use_receiver(c.receiver);
    set_long_wait(c.long_wait);
    std::vector<uint8_t> request = {0x04, 0, 0, 0x12};
    std::vector<uint8_t> reply(64);
    c.quick ? rig.link.exchange_quick(request, reply, nullptr) : rig.link.exchange(request, reply, nullptr);
    const auto writes = rig.writes();
    const auto reads = rig.reads();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].timeout_ms, c.write_ms);
    EXPECT_EQ(writes[0].path, rig.path());
    ASSERT_EQ(reads.size(), 2u) << "nothing scripted: both reads time out";
    EXPECT_EQ(reads[0].timeout_ms, c.read_ms);
    EXPECT_EQ(reads[1].timeout_ms, c.read_ms);
  }
}

// Both frames go out as 64 bytes: 4 bytes are filled up with zeros, and of 80 the last 16 are
// dropped. The bytes given are sent unchanged.
TEST(DeviceLinkExchange, RequestIsPaddedOrCutToSixtyFourBytes) {
  Rig rig;
  std::vector<uint8_t> longer(80, 0x11);
  std::vector<uint8_t> shorter = {0x04, 0x01, 0x00, 0x01};
  std::vector<uint8_t> reply(64);
  rig.link.exchange(shorter, reply, nullptr);
  rig.link.exchange(longer, reply, nullptr);
  const auto sent = rig.writes();
  ASSERT_EQ(sent.size(), 2u);
  std::vector<uint8_t> padded(64, 0);
  std::copy(shorter.begin(), shorter.end(), padded.begin());
  EXPECT_EQ(sent[0].bytes, padded);
  EXPECT_EQ(sent[1].bytes, std::vector<uint8_t>(64, 0x11));
}

// Two failures with different results: 0 when the link is not connected and nothing is tried, -1
// when the write itself fails.
TEST(DeviceLinkExchange, FailuresSendNothingFurther) {
  Rig rig;
  rig.link.set_connected(false);
  EXPECT_EQ(rig.send(0x05), 0);
  EXPECT_TRUE(rig.backend.transfers().empty()) << "a link that is not connected sends nothing";

  rig.link.set_connected(true);
  rig.backend.add(kWiredPath).fail_writes = true;
  // A good reply is waiting, so a read made after the failed write would succeed and hide the
  // failure.
  rig.backend.push_read(kWiredPath, reply_to(0x05));
  // Starts at 99 so that the 0 checked below must have been written by the exchange.
  size_t transferred = 99;
  EXPECT_EQ(rig.send(0x05, &transferred), -1);
  EXPECT_EQ(transferred, 0u);
  EXPECT_TRUE(rig.reads().empty()) << "a failed write is not followed by reads";
}

TEST(DeviceLinkExchange, DebugLogShowsCommandAndReplyFrames) {
  Rig rig;
  std::vector<std::string> lines;
  // Set after the rig is built, so that only the lines of the exchange are counted.
  log::set_debug_sink([&](std::string_view line) { lines.emplace_back(line); });
  rig.backend.push_read(kWiredPath, reply_to(0x03, 0, {0xAB}));
  std::vector<uint8_t> request = {0x04, 0x03, 0x00, 0x03, 0x25};
  std::vector<uint8_t> reply(64);
  rig.link.exchange(request, reply, nullptr);
  log::set_debug_sink(nullptr);

  // Three lines for the command and three for the reply, each set starting with its heading. The
  // frame lines show the first 32 of the 64 bytes.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "命令");
  EXPECT_EQ(lines[1],
            "04 03 00 03   25 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
  EXPECT_EQ(lines[3], "返回");
  EXPECT_EQ(lines[4],
            "04 ae 00 03   00 00 00 00   ab 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00")
      << "the reply with its checksum, 0x03 + 0xAB";
}

// The waits the commands make between frames go to the backend: on the
// simulator they are spent on its clock (virtual in tests, so no test sleeps
// for them); a pause the link was given itself comes first.
TEST(DeviceLinkPause, GoesToTheBackendsClockUnlessTheLinkHasItsOwn) {
  using std::chrono::milliseconds;
  // Created before the link, which keeps a pointer to it.
  SimBackend sim;
  auto clock = std::make_shared<VirtualSimClock>();
  sim.set_clock(clock);
  DeviceLink link(&sim);
  link.pause(milliseconds(500));
  link.pause(milliseconds(10));
  // Both pauses add up on the calling thread's account: 500 + 10 = 510 ms.
  EXPECT_EQ(clock->spent_by(std::this_thread::get_id()), milliseconds(510));

  std::vector<int> own;
  link.set_pause([&own](milliseconds ms) { own.push_back(static_cast<int>(ms.count())); });
  link.pause(milliseconds(200));
  EXPECT_EQ(own, std::vector<int>{200});
  // Still 510: the 200 ms went to the link's own pause instead of the clock, not to both.
  EXPECT_EQ(clock->spent_total(), milliseconds(510));
}

}  // namespace
}  // namespace corvane
