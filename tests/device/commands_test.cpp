/*
 * Runs the device commands against a simulated keyboard or mouse and checks two things for each:
 * the result returned and the frames the device saw. A command cuts its block into chunks of 56
 * bytes on the cable or 24 through the receiver, and each frame carries the command in byte 3, the
 * length in byte 4 and the offset from byte 5 on. Success is 1, a link that is not connected gives
 * 0, and failures are negative. Faults are planted at a chosen frame to see where a walk stops.
 * The lighting stream tests add a second sender on the same link and check that it never comes
 * between a command and its reply.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <atomic>
#include <string>
#include <thread>

#include "device/commands.h"
#include "device/result_codes.h"
#include "device/scripted_backend.h"
#include "device/sim_rig.h"
#include "platform/log.h"

namespace corvane {
namespace {

using test::SimRig;

// The information block is 37 bytes. It fits one 56-byte cable frame, but through the receiver it
// becomes 24 bytes at offset 0 and 13 bytes at offset 24.
TEST(ChunkedCommands, InformationReadIsOneFrameWiredAndTwoThroughTheReceiver) {
  struct Case {
    SimLinkKind kind;
    std::vector<std::pair<uint8_t, uint32_t>> chunks;  // length, offset
  };
  for (const Case& c : {Case{SimLinkKind::cable, {{37, 0}}}, Case{SimLinkKind::receiver, {{24, 0}, {13, 24}}}}) {
    SimRig rig(sim_keyboard_spec(), c.kind);
    std::array<uint8_t, kDeviceInfoSize> info{};
    ASSERT_EQ(read_device_info(rig.link, info), 1);
    const auto frames = rig.frames();
    ASSERT_EQ(frames.size(), c.chunks.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i][3], 0x03);
      EXPECT_EQ(frames[i][4], c.chunks[i].first);
      EXPECT_EQ(SimRig::offset16(frames[i]), c.chunks[i].second);
    }
    // std::equal takes its length from `info`, so the simulated region must be at least that long.
    // Comparing the content catches a second chunk stored at the wrong place, which the frame
    // checks would miss.
    const auto memory = rig.sim.region(rig.device, SimRegion::info);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), memory.begin())) << "the block arrives whole";
  }
}

// 512 bytes are nine chunks of 56, which make 504, and a last one of 8 at offset 504.
TEST(ChunkedCommands, KeyTableWriteWalksTheBlockInFiftySixByteChunks) {
  SimRig rig;
  std::vector<uint8_t> table(512);
  // The bytes count up and wrap after 255. A chunk written 56 bytes off would still differ from
  // the table, since 56 is no multiple of 256.
  std::iota(table.begin(), table.end(), 0);
  ASSERT_EQ(write_key_table(rig.link, table, 0), 1);
  const auto frames = rig.frames();
  ASSERT_EQ(frames.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(frames[i][4], i < 9 ? 56 : 8);
    EXPECT_EQ(SimRig::offset16(frames[i]), i * 56);
  }
  EXPECT_EQ(rig.sim.region(rig.device, SimRegion::key_table), table);
}

// With the block size set to 510 the read covers 510 / 3 = 170 bytes, although the buffer has room
// for 512. The size comes from the link, not from the buffer.
TEST(ChunkedCommands, KeyAttributeReadCoversAThirdOfTheBlock) {
  SimRig rig;
  ASSERT_EQ(rig.link.set_block_size(510), 1);
  // The filler marks bytes that were never written: index 170 is the first one past the read.
  std::vector<uint8_t> attributes(512, 0xEE);
  ASSERT_EQ(read_key_attributes(rig.link, attributes), 1);
  uint32_t total = 0;
  for (const auto& f : rig.frames()) total += f[4];
  EXPECT_EQ(total, 170u);
  EXPECT_EQ(attributes[170], 0xEE) << "nothing beyond 170 bytes is touched";
}

// The refusal has its own result, -201, and comes before any frame, so the keyboard's table is
// left as it was.
TEST(ChunkedCommands, KeyTableBlockIndexOneIsRefusedBeforeSending) {
  SimRig rig;
  std::vector<uint8_t> table(512);
  EXPECT_EQ(write_key_table(rig.link, table, 1), -201);
  EXPECT_TRUE(rig.frames().empty());
}

// 200 bytes would take four chunks: 56, 56, 56 and 32. The fault hits the third, so bytes 0 to 111
// are already in the device and byte 112 is the first that is not. Nothing is rolled back, and a
// caller that gets an error has to expect a partly written block.
TEST(ChunkedCommands, ErrorStatusStopsTheWalkAndKeepsEarlierChunks) {
  struct Case {
    uint8_t status;
    int result;
  };
  // The two status bytes map to different results, so a caller can tell them apart.
  for (const Case c : {Case{0xFE, -103}, Case{0xFF, -102}}) {
    SimRig rig;
    rig.sim.add_fault(rig.locator, SimFault{.kind = SimFault::Kind::status, .frame = 3, .count = 1, .status = c.status});
    std::vector<uint8_t> data(200, 0x5A);
    EXPECT_EQ(write_macro_memory(rig.link, data), c.result);
    EXPECT_EQ(rig.frames().size(), 3u) << "the walk ends at the failing chunk";
    const auto macro = rig.sim.region(rig.device, SimRegion::macro);
    EXPECT_EQ(macro[0], 0x5A);
    EXPECT_EQ(macro[111], 0x5A) << "chunks 1 and 2 stay written";
    EXPECT_NE(macro[112], 0x5A);
  }
}

// The opposite rule to the macro write: here the first 24 bytes arrive without fault, yet the
// caller's buffer must keep its 0x77 throughout because the second chunk failed. A caller never
// sees half a block.
TEST(ChunkedCommands, InformationBlockIsCopiedOnlyOnFullSuccess) {
  SimRig rig(sim_keyboard_spec(), SimLinkKind::receiver);
  rig.sim.add_fault(rig.locator, SimFault{.kind = SimFault::Kind::status, .frame = 2, .count = 1, .status = 0xFF});
  std::array<uint8_t, kDeviceInfoSize> info;
  info.fill(0x77);
  EXPECT_EQ(read_device_info(rig.link, info), -102);
  for (uint8_t b : info) ASSERT_EQ(b, 0x77);
}

TEST(ScreenData, OffsetsUseThreeBytesAndProgressIsReported) {
  SimRig rig;
  std::vector<std::pair<int, int>> progress;
  std::vector<uint8_t> picture(65536 + 56, 0x33);
  ASSERT_EQ(write_screen_data(rig.link, picture, [&](int w, int l) { progress.emplace_back(w, l); }), 1);
  const auto frames = rig.frames();
  ASSERT_EQ(frames.size(), 1172u);  // 65592 / 56 rounded up
  // 65536 bytes end with a 16-byte chunk at 65520 when sent alone; here the
  // walk goes on, and the chunk at 65576 carries offset bits 16-23 in byte 7.
  EXPECT_EQ(SimRig::offset24(frames[1170]), 65520u);
  // 65576 is 0x010028, sent lowest byte first. With only two offset bytes it would read as 0x0028
  // and the chunk would land near the start of the picture.
  EXPECT_EQ(frames[1171][5], 0x28);
  EXPECT_EQ(frames[1171][6], 0x00);
  EXPECT_EQ(frames[1171][7], 0x01);
  EXPECT_EQ(rig.pauses, std::vector<int>{500}) << "one pause, after the chunk at offset 0";
  // One report for each chunk and one more at the end. The first number is 0 while data is being
  // sent and 1 in the closing report, so 100 % alone does not mean that the command has finished.
  ASSERT_EQ(progress.size(), frames.size() + 1);
  EXPECT_EQ(progress.front(), std::make_pair(0, 0));  // 56 / 65592 rounds down to 0 %
  EXPECT_EQ(progress[progress.size() - 2], std::make_pair(0, 100));
  EXPECT_EQ(progress.back(), std::make_pair(1, 0));

  // Exactly 65536 bytes end at the last offset that fits two bytes: 1170 chunks of 56 reach 65520,
  // which is 0xFFF0, and 16 bytes remain. Byte 7 therefore stays 0. The empty callback shows that
  // progress reports are optional.
  SimRig exact;
  std::vector<uint8_t> full(65536, 0x44);
  ASSERT_EQ(write_screen_data(exact.link, full, {}), 1);
  const auto last = exact.frames().back();
  EXPECT_EQ(last[4], 16);
  EXPECT_EQ(last[5], 0xF0);
  EXPECT_EQ(last[6], 0xFF);
  EXPECT_EQ(last[7], 0x00);
}

// Of the four chunks only the first is reported. The failing second chunk gives neither a
// percentage nor the closing report, so the caller learns of the end from the result alone.
TEST(ScreenData, AnErrorEndsTheWalkWithoutTheFinalMessage) {
  SimRig rig;
  rig.sim.add_fault(rig.locator, SimFault{.kind = SimFault::Kind::status, .frame = 2, .count = 1, .status = 0xFE});
  std::vector<std::pair<int, int>> progress;
  std::vector<uint8_t> picture(200);
  EXPECT_EQ(write_screen_data(rig.link, picture, [&](int w, int l) { progress.emplace_back(w, l); }), -103);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].first, 0);
}

// On the cable the answer is true without asking, connected or not. Through the receiver the
// device is really asked, and sleep, an error status or a link that is not connected each give
// false.
TEST(WirelessQuery, AnswersByPath) {
  SimRig wired;
  EXPECT_TRUE(query_wireless(wired.link));
  EXPECT_TRUE(wired.frames().empty()) << "never sent on the cable";
  wired.link.set_connected(false);
  EXPECT_TRUE(query_wireless(wired.link)) << "the cable counts as reachable even when not connected";

  SimRig receiver(sim_keyboard_spec(), SimLinkKind::receiver);
  EXPECT_TRUE(query_wireless(receiver.link));
  receiver.sim.set_asleep(receiver.device, true);
  EXPECT_FALSE(query_wireless(receiver.link));
  receiver.sim.set_asleep(receiver.device, false);
  // The rig has exchanged frames before this point, so frame 1 is counted from the moment the
  // fault is added. The device is awake again, which leaves the status as the only reason for a
  // false answer.
  receiver.sim.add_fault(receiver.locator, SimFault{.kind = SimFault::Kind::status, .frame = 1, .count = 1, .status = 0xFF});
  EXPECT_FALSE(query_wireless(receiver.link));
  receiver.link.set_connected(false);
  EXPECT_FALSE(query_wireless(receiver.link));
}

// Sleep gives -101, distinct from the 0 of a link that is not connected.
TEST(WirelessQuery, ASleepingDeviceMakesOtherCommandsReportNoAnswer) {
  SimRig rig(sim_keyboard_spec(), SimLinkKind::receiver);
  rig.sim.set_asleep(rig.device, true);
  std::array<uint8_t, 6> status{};
  EXPECT_EQ(read_status(rig.link, status, 0), -101);
}

// The commands run while the array is being filled, before the loop looks at a single result. One
// check for frames after the loop then covers them all.
TEST(Commands, NothingIsSentOnALinkThatIsNotConnected) {
  SimRig rig;
  rig.link.set_connected(false);
  std::vector<uint8_t> buffer(512);
  const std::pair<const char*, int> results[] = {
      {"0x01", begin_config(rig.link)},
      {"0x02", end_config(rig.link)},
      {"0x05", read_config_block(rig.link, std::span(buffer).first(49), 0)},
      {"0x06", write_config_block(rig.link, std::span(buffer).first(49), 0)},
      {"0x07", read_key_table(rig.link, buffer)},
      {"0x09", write_key_table(rig.link, buffer, 0)},
      {"0x0B", write_indexed_block(rig.link, buffer, 0, 512)},
      {"0x12", stream_light_frame(rig.link, buffer)},
      {"0x17", write_recoil_data(rig.link, buffer)},
      {"0x1A", read_status(rig.link, std::span(buffer).first(6), 0)},
      {"0x1C", host_lighting_on(rig.link)},
      {"0x21", write_screen_data(rig.link, buffer, {})},
      {"0x23", prepare_screen_upload(rig.link)},
  };
  for (const auto& [name, r] : results) EXPECT_EQ(r, 0) << name;
  EXPECT_TRUE(rig.frames().empty());
}

// Offsets count from the base given by the caller, here 128, and not from the start of the block.
// 49 bytes through the receiver are 24, 24 and 1.
TEST(Commands, ConfigurationBlockRoundTripAtItsBase) {
  SimRig rig(sim_mouse_spec(), SimLinkKind::receiver);
  std::vector<uint8_t> block(49);
  std::iota(block.begin(), block.end(), 1);
  ASSERT_EQ(begin_config(rig.link), 1);
  ASSERT_EQ(write_config_block(rig.link, block, 128), 1);
  ASSERT_EQ(end_config(rig.link), 1);
  EXPECT_EQ(rig.pauses, std::vector<int>{10}) << "the end command waits 10 ms first";
  std::vector<uint8_t> back(49);
  ASSERT_EQ(read_config_block(rig.link, back, 128), 1);
  EXPECT_EQ(back, block);
  const auto frames = rig.frames();
  // begin, three 24-byte chunks (24, 24, 1), end, then three read chunks.
  ASSERT_EQ(frames.size(), 8u);
  // frames[0] is the begin command, so the write chunks are frames 1 to 3. The third starts at 128
  // + 48 = 176.
  EXPECT_EQ(SimRig::offset16(frames[1]), 128u);
  EXPECT_EQ(SimRig::offset16(frames[3]), 176u);
  EXPECT_EQ(frames[3][4], 1);
}

// 150 bytes on the cable are three chunks: 56, 56 and 38. While a status read holds the link, each
// chunk is given up at once instead of waiting, since waiting here would block the very exchange
// it waits for.
TEST(LightingStream, ChunksAreDroppedWhileAnotherExchangeRuns) {
  constexpr const char* kPath = "kb#vid_320f&pid_511b&mi_01&col01";
  test::ScriptedBackend backend;
  auto& script = backend.add(kPath);
  DeviceLink link(&backend);
  ASSERT_EQ(link.wired().open(kPath, true, true, true, false), 1);
  link.set_connected(true);
  link.set_mode(1);

  std::vector<std::string> log_lines;
  // The sink writes into a local vector, so it has to be taken off again before the test ends.
  log::set_debug_sink([&](std::string_view line) { log_lines.emplace_back(line); });
  const std::vector<uint8_t> frame(150, 0x10);
  int stream_result = -1;
  // The lighting thread's frame arrives between the write and the reads of
  // a status read that is in progress on the same link.
  script.on_write = [&] {
    script.on_write = nullptr;
    stream_result = stream_light_frame(link, frame);
  };
  std::array<uint8_t, 6> status{};
  backend.push_read(kPath, test::reply_to(0x1A));
  EXPECT_EQ(read_status(link, status, 0), 1);
  log::set_debug_sink(nullptr);

  EXPECT_EQ(stream_result, 1) << "a dropped chunk is not an error";
  size_t streamed = 0;
  // Each term is true or false and adds 1 or 0. Only writes count, because a reply to the command
  // carries 0x12 in byte 3 as well.
  for (const auto& t : backend.transfers()) streamed += t.is_write && t.bytes[3] == 0x12;
  EXPECT_EQ(streamed, 0u);
  EXPECT_EQ(std::count(log_lines.begin(), log_lines.end(), "放弃灯光数据"), 3) << "three chunks dropped";

  // With the link free the frame goes out, with the quick exchange's limits.
  for (int i = 0; i < 3; ++i) backend.push_read(kPath, test::reply_to(0x12));
  EXPECT_EQ(stream_light_frame(link, frame), 1);
  std::vector<int> limits;
  for (const auto& t : backend.transfers())
    if (t.is_write && t.bytes[3] == 0x12) limits.push_back(t.timeout_ms);
  EXPECT_EQ(limits, (std::vector<int>{1000, 1000, 1000}));
}

// A streamed lighting mode (music, screen colour) sends frames from the
// lighting thread while the window reads and writes settings on the same
// link: no frame may go out between a command and its reply.
TEST(LightingStream, NoFrameFallsBetweenACommandAndItsReply) {
  SimRig rig;
  std::atomic<bool> stop{false};
  std::atomic<int> streamed{0};
  std::thread stream([&] {
    // 504 bytes are nine chunks on the cable, which gives each frame many chances to meet a
    // settings exchange.
    const std::vector<uint8_t> colours(4 * 126, 0x20);
    while (!stop.load()) {
      stream_light_frame(rig.link, colours);
      streamed.fetch_add(1);
    }
  });
  // The exchanges start once the stream runs, so that the two overlap.
  while (streamed.load() == 0) std::this_thread::yield();
  // Stops after the first round with a failure. No ASSERT is used until the thread is joined:
  // returning early would destroy a joinable std::thread and end the program.
  int failures = 0;
  for (int i = 0; i < 300 && failures == 0; ++i) {
    // The value wraps at 256 but always differs from that of the round before, so a stale byte
    // from an earlier round shows up as a failure.
    const std::array<uint8_t, 1> value{static_cast<uint8_t>(i)};
    std::array<uint8_t, 1> back{};
    failures += write_config_block(rig.link, value, 64) != 1;
    failures += read_config_block(rig.link, back, 64) != 1;
    failures += back[0] != value[0];
  }
  stop.store(true);
  stream.join();
  EXPECT_EQ(failures, 0) << "every settings exchange got its own reply";
  EXPECT_GT(streamed.load(), 0);

  // In the record, every frame the device took is followed by a read before
  // any other frame is written.
  bool awaiting_reply = false;
  int interleaved = 0;
  for (const SimTraffic& t : rig.sim.traffic()) {
    if (t.collection != kSimCommandCollection) continue;
    if (t.direction == SimTraffic::Direction::write) {
      // Adds 1 when a frame is written while the previous one still has no read after it.
      interleaved += awaiting_reply;
      // A write that failed never reached the device and leaves no reply to wait for.
      awaiting_reply = t.result > 0;
    } else {
      awaiting_reply = false;
    }
  }
  EXPECT_EQ(interleaved, 0);
}

}  // namespace
}  // namespace corvane
