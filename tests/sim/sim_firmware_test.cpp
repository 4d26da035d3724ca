// The simulated firmware seen from the wire: frames in, replies out, memory.
#include "sim/sim_firmware.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sim/sim_devices.h"
#include "sim/sim_test_frames.h"

namespace corvane {
namespace {

using test::frame;
using test::pattern;
using test::reply_data;
using Bytes = std::vector<uint8_t>;
using SpecFactory = SimDeviceSpec (*)();

// Offset plus n must lie within the region; nothing here checks it. The bytes are copied, so a
// later command cannot change what a test holds.
Bytes region_bytes(const SimFirmware& fw, SimRegion r, size_t offset, size_t n) {
  const auto all = fw.region(r);
  return {all.begin() + static_cast<std::ptrdiff_t>(offset), all.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

// Used as a snapshot from before a command, to be compared with the region afterwards.
Bytes region_copy(const SimFirmware& fw, SimRegion r) {
  const auto all = fw.region(r);
  return {all.begin(), all.end()};
}

// Seals a copy again and compares: a reply that already carried the right checksum comes out
// unchanged.
bool reply_sealed(const SimReport& reply) {
  SimReport copy = reply;
  test::seal(copy);
  return copy == reply;
}

TEST(SimFrameChecksum, SumsBytesThreeToSixtyThree) {
  SimReport zeros{};
  SimReport begin{};
  begin[3] = 0x01;
  SimReport full{};
  full.fill(0xFF);
  // Bytes 3 to 63 are 61 bytes, and 61 * 255 = 15555. Counting the first three bytes as well would
  // give 16320, so the full frame shows where the sum starts.
  const std::tuple<SimReport, uint16_t> cases[] = {{zeros, 0x0000}, {begin, 0x0001}, {full, 15555}};
  for (const auto& [f, sum] : cases) EXPECT_EQ(sim_frame_checksum(f), sum);
}

struct ReadCase {
  std::string name;
  SpecFactory device;
  uint8_t command;
  uint32_t offset;
  // Also sets the length that is asked for: the test requests exactly as many bytes as are listed
  // here.
  Bytes expected;
};

TEST(SimFirmwareRead, AnswersTheFactoryMemoryAtTheAskedOffset) {
  // Several rows lean on the layout. Keys take three bytes each, so offset 15 is key index 5, the
  // sixth. The receiver chunk covers 24 + 13 = 37 bytes, the exact end of the information, and its
  // 240 at position 7 is the same byte 31 that the screen row starts with.
  const ReadCase cases[] = {
      {"keyboard key count and macro units", sim_keyboard_spec, 0x03, 5, {122, 32}},
      {"keyboard screen bytes", sim_keyboard_spec, 0x03, 31, {240, 135, 0, 1, 80, 0}},
      {"second receiver chunk of the information", sim_keyboard_spec, 0x03, 24,
       {0, 0, 0, 0, 0, 0, 0, 240, 135, 0, 1, 80, 0}},
      {"mouse sensor and DPI", sim_mouse_spec, 0x03, 5, {11, 16, 0, 0, 0x95, 0x33, 50, 0x08, 0x02, 50, 0}},
      {"keyboard first column: Esc then `", sim_keyboard_spec, 0x07, 0, {0x20, 0x00, 0x29, 0x20, 0x00, 0x35}},
      {"keyboard sixth key: left Ctrl", sim_keyboard_spec, 0x07, 15, {0x20, 0x01, 0x00}},
      {"mouse left and right buttons", sim_mouse_spec, 0x07, 0, {0x10, 0x01, 0x00, 0x10, 0x02, 0x00}},
      {"keyboard status", sim_keyboard_spec, 0x1A, 0, {85, 2, 0, 0, 85, 0}},
      {"mouse pad status", sim_mouse_pad_spec, 0x1A, 0, {80, 1, 0, 0, 80, 2}},
      {"keyboard lighting bytes of profile 0", sim_keyboard_spec, 0x05, 0, {0, 1, 4, 2, 0, 1, 0xFF, 0, 0}},
      {"keyboard byte 47 of profile 3", sim_keyboard_spec, 0x05, 3 * 64 + 47, {1}},
      {"mouse profile 1 at 128", sim_mouse_spec, 0x05, 128, {0, 1, 4}},
      {"keyboard attributes of the first column", sim_keyboard_spec, 0x1B, 0, {1, 1, 1, 1, 1, 1}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimFirmware fw(c.device());
    const SimReport reply =
        fw.answer(frame(c.command, static_cast<uint8_t>(c.expected.size()), c.offset));
    EXPECT_EQ(reply[0], 0x04);
    EXPECT_EQ(reply[3], c.command);
    EXPECT_EQ(reply[7], kSimStatusOk);
    EXPECT_EQ(reply_data(reply, c.expected.size()), c.expected);
    // The checksum is tested on its own, because the comparisons above do not look at bytes 1 and
    // 2.
    EXPECT_TRUE(reply_sealed(reply));
  }
}

struct WriteCase {
  std::string name;
  SpecFactory device;
  uint8_t write_command;
  uint8_t read_command;  // 0: the device has no read for this memory
  uint32_t offset;
  uint8_t length;
  SimRegion region;
};

TEST(SimFirmwareWrite, StoresThePayloadAtTheOffsetAndReadsItBack) {
  // Several offsets sit on an edge: 504 + 8 = 512 fills the key table to its last byte, and 32 *
  // 128 - 24 + 24 = 4096 does the same for the macros. Screen offset 65576 does not fit in 16
  // bits; cut to 16 it would land at 40.
  const WriteCase cases[] = {
      {"configuration block 2", sim_keyboard_spec, 0x06, 0x05, 2 * 64 + 1, 48, SimRegion::config},
      {"last key-table chunk", sim_keyboard_spec, 0x09, 0x07, 504, 8, SimRegion::key_table},
      {"colours at index 1, stride 512", sim_keyboard_spec, 0x0B, 0x0A, 512 + 10, 56, SimRegion::colours},
      {"mouse configuration at 128", sim_mouse_spec, 0x06, 0x05, 128, 56, SimRegion::config},
      {"lighting frame tail", sim_keyboard_spec, 0x12, 0, 480, 30, SimRegion::frame},
      {"macro memory end", sim_keyboard_spec, 0x15, 0, 32 * 128 - 24, 24, SimRegion::macro},
      {"recoil second chunk", sim_mouse_spec, 0x17, 0, 56, 56, SimRegion::recoil},
      {"screen beyond 64 KiB", sim_keyboard_spec, 0x21, 0, 65576, 40, SimRegion::screen},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimFirmware fw(c.device());
    const Bytes payload = pattern(c.length, 0x11);
    const SimReport reply = fw.answer(frame(c.write_command, c.length, c.offset, payload));
    EXPECT_EQ(reply[3], c.write_command);
    EXPECT_EQ(reply[7], kSimStatusOk);
    // Looks into the memory itself, the only proof for regions that have no read command.
    EXPECT_EQ(region_bytes(fw, c.region, c.offset, c.length), payload);
    if (c.read_command != 0) {
      const SimReport read = fw.answer(frame(c.read_command, c.length, c.offset));
      EXPECT_EQ(read[7], kSimStatusOk);
      EXPECT_EQ(reply_data(read, c.length), payload);
    }
  }
}

struct RefusedCase {
  std::string name;
  SpecFactory device;
  SimReport frame;
  // Rejected stands for a frame that is malformed or a command that is not known here, out of
  // range for a known command whose offset and length do not fit the device's memory.
  uint8_t status;
};

SimReport with_bad_checksum() {
  SimReport f = frame(0x06, 1, 1, {0x42});
  // Flips one bit after the frame was sealed. The rest is a valid write, so the checksum alone can
  // be the reason for the refusal.
  f[1] ^= 0x01;
  return f;
}

SimReport with_report_id(uint8_t id) {
  SimReport f = frame(0x06, 1, 1, {0x42});
  // Byte 0 lies outside the checksum, which therefore stays correct and leaves the report ID as
  // the only thing wrong.
  f[0] = id;
  return f;
}

TEST(SimFirmwareRefusal, AnswersAnErrorStatusAndLeavesMemoryAlone) {
  const Bytes eight(8, 0xEE);
  // The ranges are missed narrowly: 30 + 8 = 38 of 37 information bytes, 4 + 3 = 7 of 6 status
  // bytes, 504 + 9 = 513 of 512 key-table bytes, 255 + 2 = 257 of 256 configuration bytes. Offset
  // 0x10001 would look like a valid 1 if its upper bits were ignored. A frame has room for 64 - 8
  // = 56 payload bytes, so 57 is one too many.
  const RefusedCase cases[] = {
      {"checksum off by one", sim_keyboard_spec, with_bad_checksum(), kSimStatusRejected},
      {"report ID 5", sim_keyboard_spec, with_report_id(0x05), kSimStatusRejected},
      {"unknown command 0x04", sim_keyboard_spec, frame(0x04, 1, 1, {0x42}), kSimStatusRejected},
      {"unknown command 0x99", sim_keyboard_spec, frame(0x99), kSimStatusRejected},
      {"payload of 57 bytes", sim_keyboard_spec, frame(0x06, 57, 1, Bytes(56, 0x42)), kSimStatusRejected},
      {"offset bits 16-23 outside screen data", sim_keyboard_spec, frame(0x06, 1, 0x10001, {0x42}),
       kSimStatusRejected},
      {"key table block index 1", sim_keyboard_spec, frame(0x09, 8, 512, eight), kSimStatusOutOfRange},
      {"key table write across its end", sim_keyboard_spec, frame(0x09, 9, 504, Bytes(9, 0xEE)),
       kSimStatusOutOfRange},
      {"information read past 37 bytes", sim_keyboard_spec, frame(0x03, 8, 30), kSimStatusOutOfRange},
      {"macro beyond its capacity", sim_keyboard_spec, frame(0x15, 8, 32 * 128 - 4, eight), kSimStatusOutOfRange},
      {"configuration past the last profile", sim_keyboard_spec, frame(0x06, 2, 4 * 64 - 1, {1, 2}),
       kSimStatusOutOfRange},
      {"status past six bytes", sim_keyboard_spec, frame(0x1A, 3, 4), kSimStatusOutOfRange},
      {"screen past the frame limit", sim_keyboard_spec, frame(0x21, 8, 80u * 65536u, eight),
       kSimStatusOutOfRange},
      {"keyboard has no recoil memory", sim_keyboard_spec, frame(0x17, 8, 0, eight), kSimStatusOutOfRange},
      {"mouse has no per-key colours", sim_mouse_spec, frame(0x0B, 8, 0, eight), kSimStatusOutOfRange},
      {"mouse pad has no key table", sim_mouse_pad_spec, frame(0x07, 3, 0), kSimStatusOutOfRange},
      {"mouse has no screen to prepare", sim_mouse_spec, frame(0x23), kSimStatusRejected},
  };
  const SimRegion all[] = {SimRegion::info,    SimRegion::key_table, SimRegion::key_attributes,
                           SimRegion::config,  SimRegion::status,    SimRegion::colours,
                           SimRegion::frame,   SimRegion::macro,     SimRegion::recoil,
                           SimRegion::screen};
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimFirmware fw(c.device());
    std::vector<Bytes> before;
    for (SimRegion r : all) before.push_back(region_copy(fw, r));
    const SimReport reply = fw.answer(c.frame);
    // A refused command is still echoed in byte 3, so the caller can match the reply and has to
    // look at byte 7 for the outcome.
    EXPECT_EQ(reply[3], c.frame[3]);
    EXPECT_EQ(reply[7], c.status);
    EXPECT_EQ(reply_data(reply, 56), Bytes(56, 0));
    // Compares all regions, not just the one addressed, so that a write landing in the wrong
    // memory is noticed too.
    for (size_t i = 0; i < std::size(all); ++i) EXPECT_EQ(region_copy(fw, all[i]), before[i]) << "region " << i;
  }
}

TEST(SimFirmwareRefusal, FrameOfTheWrongSizeIsRejected) {
  SimFirmware fw(sim_keyboard_spec());
  const SimReport f = frame(0x01);
  EXPECT_EQ(fw.answer(std::span(f).first(63))[7], kSimStatusRejected);
  // The short frame carries the begin command; a count of 0 shows that it was not carried out.
  EXPECT_EQ(fw.begin_count(), 0);
}

TEST(SimFirmwareState, TracksBracketsHostLightingScreenAndProfile) {
  SimFirmware fw(sim_keyboard_spec());
  EXPECT_EQ(fw.answer(frame(0x01))[7], kSimStatusOk);
  EXPECT_TRUE(fw.in_configuration());
  EXPECT_EQ(fw.answer(frame(0x02))[7], kSimStatusOk);
  EXPECT_FALSE(fw.in_configuration());
  EXPECT_EQ(fw.begin_count(), 1);
  EXPECT_EQ(fw.end_count(), 1);

  EXPECT_FALSE(fw.host_lighting());
  fw.answer(frame(0x1C));
  EXPECT_TRUE(fw.host_lighting());

  // Puts known bytes into the screen memory first, so that the erasing done by the prepare command
  // becomes visible.
  fw.answer(frame(0x21, 4, 0, {1, 2, 3, 4}));
  EXPECT_EQ(fw.answer(frame(0x23))[7], kSimStatusOk);
  EXPECT_EQ(fw.screen_prepare_count(), 1);
  EXPECT_EQ(region_bytes(fw, SimRegion::screen, 0, 4), Bytes(4, 0xFF));  // prepared memory is erased

  // Byte 0 of the configuration memory is the current on-board profile.
  fw.answer(frame(0x06, 1, 0, {2}));
  EXPECT_EQ(fw.current_profile(), 2);
  // The other direction: a profile changed on the device itself must show up in a read over the
  // wire.
  fw.set_current_profile(3);
  EXPECT_EQ(reply_data(fw.answer(frame(0x05, 1, 0)), 1), Bytes{3});
}

TEST(SimFactoryKeys, KeyTablesFitOneBlockAndEveryKeyIsDistinct) {
  // The mouse pad is left out because it has no key table.
  for (SpecFactory make : {sim_keyboard_spec, sim_mouse_spec}) {
    const SimDeviceSpec spec = make();
    SCOPED_TRACE(spec.name);
    ASSERT_EQ(spec.factory_keys.size(), spec.key_count);
    // Three bytes per key have to fit into the 512 bytes of the table: 122 keys take 366.
    EXPECT_LE(3 * spec.key_count, 512);
    // The program finds each key by its code, so no code may appear twice.
    std::set<std::tuple<uint8_t, uint8_t, uint8_t>> codes;
    // The set drops duplicates, so it ends up smaller than the key list if two keys share all
    // three bytes.
    for (const SimKeyCode& k : spec.factory_keys) codes.insert({k.kind, k.byte1, k.byte2});
    EXPECT_EQ(codes.size(), spec.factory_keys.size());
    SimFirmware fw(spec);
    // What follows the last key must be zero; for 122 keys these are the 512 - 366 = 146 bytes
    // from offset 366 on.
    const Bytes tail = region_bytes(fw, SimRegion::key_table, 3u * spec.key_count, 512 - 3u * spec.key_count);
    EXPECT_EQ(tail, Bytes(tail.size(), 0));
  }
  const SimDeviceSpec keyboard = sim_keyboard_spec();
  for (const SimKeyCode special : {SimKeyCode{0xA0, 0x1B, 0}, SimKeyCode{0xA0, 0x24, 0}, SimKeyCode{0xA0, 0x01, 0},
                                   SimKeyCode{0xD0, 0xA2, 1}, SimKeyCode{0xD0, 0xA2, 5}, SimKeyCode{0x20, 0x80, 0}})
    EXPECT_THAT(keyboard.factory_keys, ::testing::Contains(special));
}

struct ReceiverCase {
  std::string name;
  bool awake;
  SimReport frame;
  uint8_t code;
  uint8_t status;
  uint8_t byte8;
};

TEST(SimReceiver, RelaysWhileAwakeAndAnswersAaWhileAsleep) {
  SimReport bad_query = frame(0xAA);
  // Damages the upper checksum byte only. The receiver has to check the query itself, since it
  // answers it without the device.
  bad_query[2] ^= 0x10;
  const ReceiverCase cases[] = {
      {"query, device awake", true, frame(0xAA), 0xAA, kSimStatusOk, 0xFF},
      {"query, device asleep", false, frame(0xAA), 0xAA, kSimStatusOk, 0x00},
      {"query with a bad checksum", true, bad_query, 0xAA, kSimStatusRejected, 0x00},
      {"information read relayed", true, frame(0x03, 1, 5), 0x03, kSimStatusOk, 122},
      {"information read while asleep", false, frame(0x03, 1, 5), 0xAA, kSimStatusOk, 0x00},
      {"configuration write while asleep", false, frame(0x06, 1, 1, {0x77}), 0xAA, kSimStatusOk, 0x00},
  };
  for (const ReceiverCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimFirmware fw(sim_keyboard_spec());
    // Takes the place of a direct call to the firmware: awake, frames other than the query are
    // passed on to it; asleep, they get the 0xAA reply.
    const SimReport reply = sim_receiver_answer(fw, c.awake, c.frame);
    EXPECT_EQ(reply[3], c.code);
    EXPECT_EQ(reply[7], c.status);
    EXPECT_EQ(reply[8], c.byte8);
    EXPECT_TRUE(reply_sealed(reply));
    // Byte 1 has the factory value 1. The sleeping write tries to set it to 0x77, so a relayed
    // frame would be seen here.
    EXPECT_EQ(region_bytes(fw, SimRegion::config, 1, 1), Bytes{1}) << "nothing reaches a sleeping device";
  }
}

TEST(SimReceiver, CableDoesNotKnowTheReceiverQuery) {
  SimFirmware fw(sim_mouse_spec());
  // Calling the firmware directly is the cable's path. The query belongs to the receiver's layer,
  // so the device treats it as an unknown command.
  EXPECT_EQ(fw.answer(frame(0xAA))[7], kSimStatusRejected);
}

}  // namespace
}  // namespace corvane
