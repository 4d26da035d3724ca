// The macro upload against the simulated devices: what reaches their macro
// memory, the capacity edge, and every frame failing in turn.
#include <gtest/gtest.h>

#include <vector>

#include "device/sim_rig.h"
#include "macro/macro_image.h"
#include "macro/macro_upload.h"
#include "sim_fault_table.h"

#include "macro_key_event.h"

namespace corvane {
namespace {

using test::SimRig;

using test_macro::key;

// Two macros whose image (16 + 4 + 4 + 40 + 4 + 40 = 108 bytes) takes two 0x15 chunks.
MacroBlocks two_macros() {
  MacroBlocks blocks(2);
  // Key presses and releases alternate, and usage and delay both grow with i (press 0x04 after 0,
  // release 0x05 after 1), so no two events here are alike and a chunk stored at the wrong place
  // shows up in the comparison.
  for (uint8_t i = 0; i < 10; ++i) blocks[0].push_back(key(i % 2 == 0, 0x04 + i, i));
  // A delay of 300 is 0x012C, so it needs two bytes of the four that an event takes in the image.
  for (uint8_t i = 0; i < 10; ++i) blocks[1].push_back({i % 2 == 0, 1, macro_type::mouse_button, 300});
  return blocks;
}

// Byte 3 of a frame is its command, so the result is the order of commands as the rig recorded
// them. A frame lost to an unplug or a failed write is not among them.
std::vector<uint8_t> commands(const SimRig& rig) {
  std::vector<uint8_t> out;
  for (const SimReport& f : rig.frames()) out.push_back(f[3]);
  return out;
}

// The length is capped at the size of the region, which keeps the end iterator valid when n is
// larger than the macro memory.
std::vector<uint8_t> memory_prefix(const SimRig& rig, size_t n) {
  const std::vector<uint8_t> m = rig.sim.region(rig.device, SimRegion::macro);
  return {m.begin(), m.begin() + static_cast<std::ptrdiff_t>(std::min(n, m.size()))};
}

TEST(MacroUpload, TheImageLandsInTheKeyboardsMacroMemory) {
  SimRig rig;
  std::array<uint8_t, kDeviceInfoSize> info{};
  const MacroBlocks blocks = two_macros();
  EXPECT_EQ(upload_macro_image(rig.link, info, blocks, false), 0);
  const std::vector<uint8_t> image = build_macro_image(blocks);
  EXPECT_EQ(memory_prefix(rig, image.size()), image);
  // 0x03 reads the device information, 0x01 opens the transfer, the 108 bytes go out in two 0x15
  // frames and 0x02 closes it.
  EXPECT_EQ(commands(rig), (std::vector<uint8_t>{0x03, 0x01, 0x15, 0x15, 0x02}));
  EXPECT_EQ(info[6], sim_keyboard_spec().macro_units) << "the information read is kept";
}

TEST(MacroUpload, AnImageOfExactlyTheCapacityFitsALargerOneIsRefused) {
  SimDeviceSpec spec = sim_keyboard_spec();
  // The capacity is counted in units of 128 bytes and reaches the upload through byte 6 of the
  // information read.
  spec.macro_units = 1;  // 128 bytes
  {
    SimRig rig(spec);
    std::array<uint8_t, kDeviceInfoSize> info{};
    // An image costs 16 bytes, then 2 and 4 for each macro and 4 for each event. One macro alone
    // gives 22 + 4n, so 126 or 130 but not 128. The empty second macro adds the 6 bytes that make
    // the length land exactly on the limit.
    const MacroBlocks exact{std::vector<MacroEvent>(25, key(true, 4, 1)), {}};  // 16 + 4 + 104 + 4
    ASSERT_EQ(macro_image_length(exact), 128u);
    EXPECT_EQ(upload_macro_image(rig.link, info, exact, false), 0);
    EXPECT_EQ(memory_prefix(rig, 128), build_macro_image(exact));
  }
  {
    SimRig rig(spec);
    std::array<uint8_t, kDeviceInfoSize> info{};
    const MacroBlocks over{std::vector<MacroEvent>(27, key(true, 4, 1))};  // 16 + 2 + 4 + 108
    ASSERT_EQ(macro_image_length(over), 130u);
    // A positive result means the image is too long. The division drops the remainder: 2 / 4 is 0,
    // plus 1 is 1. Taking one event away leaves 126 bytes, which fits.
    EXPECT_EQ(upload_macro_image(rig.link, info, over, false), 1) << "(130 - 128) / 4 + 1";
    EXPECT_EQ(commands(rig), (std::vector<uint8_t>{0x03})) << "nothing is written when it does not fit";
  }
}

TEST(MacroUpload, NothingToSendAndNoKeyboard) {
  SimRig rig;
  std::array<uint8_t, kDeviceInfoSize> info{};
  EXPECT_EQ(upload_macro_image(rig.link, info, {}, false), 0);
  EXPECT_EQ(commands(rig), (std::vector<uint8_t>{0x03})) << "an empty list sends no image";

  // Without a connection there is no information read, so the capacity comes from what the
  // caller's array already holds. The traffic is cleared first so that the last check sees just
  // the two calls made while disconnected.
  rig.link.set_connected(false);
  rig.sim.clear_traffic();
  info[6] = 0;  // the last information read says there is no macro memory
  const MacroBlocks blocks = two_macros();
  EXPECT_EQ(upload_macro_image(rig.link, info, blocks, false), macro_overflow(108, 0));
  // 32 units are 4096 bytes, enough for the 108. The result is then 0 although no frame leaves, so
  // 0 alone does not prove that a device took the image.
  info[6] = 32;
  EXPECT_EQ(upload_macro_image(rig.link, info, blocks, false), 0);
  EXPECT_TRUE(rig.frames().empty());
}

TEST(MacroUpload, EveryFailingFrameIsReported) {
  size_t frames = 0;
  const std::vector<uint8_t> image = build_macro_image(two_macros());
  {
    // A run without faults supplies the number of frames to fail. Its command list also fixes what
    // the numbers mean below: 1 is the information read, 2 the opening, 3 and 4 the chunks, 5 the
    // closing.
    SimRig clean;
    std::array<uint8_t, kDeviceInfoSize> info{};
    ASSERT_EQ(upload_macro_image(clean.link, info, two_macros(), false), 0);
    frames = clean.frames().size();
    ASSERT_EQ(commands(clean), (std::vector<uint8_t>{0x03, 0x01, 0x15, 0x15, 0x02}));
  }
  for (int frame = 1; frame <= static_cast<int>(frames); ++frame) {
    for (const test::FaultRow& row : test::fault_table(frame)) {
      SCOPED_TRACE(test::fault_trace(row, frame));
      // A new rig for each row keeps faults and half-written memory from one case out of the next.
      SimRig rig;
      const std::vector<uint8_t> before = memory_prefix(rig, image.size());
      rig.sim.add_fault(rig.locator, row.fault);
      std::array<uint8_t, kDeviceInfoSize> info{};
      const int r = upload_macro_image(rig.link, info, two_macros(), false);
      // Some rows describe a disturbance that the upload gets over. Those must return 0 and, as
      // checked next, leave the complete image in memory.
      EXPECT_EQ(r, row.fails ? -1 : 0);
      if (r == 0) {
        EXPECT_EQ(memory_prefix(rig, image.size()), image);
      }
      // The chunks the keyboard took hold the new image, the rest what was there.
      EXPECT_TRUE(test::new_then_old(memory_prefix(rig, image.size()), before, image));
      if (row.unplugs()) {
        // The attempted count includes the frame that met the unplug, so it equals frame. The
        // recorded commands leave that one out, which is why the check further down expects frame
        // - 1.
        EXPECT_EQ(test::frames_attempted(rig.sim, rig.locator), static_cast<size_t>(frame))
            << "nothing is sent after an unplug";
      }
      if (!row.fails) continue;
      if (frame == 1) {
        EXPECT_EQ(memory_prefix(rig, image.size()), before) << "without the capacity nothing is sent";
        continue;
      }
      // What 0x01 opened, 0x02 closes, unless the keyboard took no more frames.
      const std::vector<uint8_t> sent = commands(rig);
      if (row.unplugs() || row.fault.kind == SimFault::Kind::write_failure) {
        EXPECT_EQ(sent.size(), static_cast<size_t>(frame - 1));
      } else {
        // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), 0x02);
      }
    }
  }
}

TEST(MacroUpload, AMouseBehindTheReceiverIsAskedFirst) {
  {
    SimRig rig(sim_mouse_spec(), SimLinkKind::receiver);
    // Through a receiver the upload first sends 0xAA to learn whether the mouse is awake. With no
    // answer it stops there, before the information read.
    rig.sim.set_asleep(rig.device, true);
    std::array<uint8_t, kDeviceInfoSize> info{};
    EXPECT_EQ(upload_macro_image(rig.link, info, two_macros(), true), 0) << "asleep: nothing sent, no failure";
    EXPECT_EQ(commands(rig), (std::vector<uint8_t>{0xAA}));
  }
  {
    SimRig rig(sim_mouse_spec(), SimLinkKind::receiver);
    std::array<uint8_t, kDeviceInfoSize> info{};
    const MacroBlocks blocks = two_macros();
    EXPECT_EQ(upload_macro_image(rig.link, info, blocks, true), 0);
    const std::vector<uint8_t> sent = commands(rig);
    // The 0x15 frames share one question, so the count does not grow with the number of chunks.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0xAA), 4) << "before the read and before 0x01, 0x15, 0x02";
    const std::vector<uint8_t> image = build_macro_image(blocks);
    EXPECT_EQ(memory_prefix(rig, image.size()), image);
  }
  {
    // The mouse goes to sleep after the information read: the upload fails.
    SimRig rig(sim_mouse_spec(), SimLinkKind::receiver);
    std::array<uint8_t, kDeviceInfoSize> info{};
    // The fault lies beyond the first question and the read. Silence at the very start counts as a
    // sleeping mouse and gives 0, but once the upload is under way it gives -1.
    rig.sim.add_fault(rig.locator, SimFault{.kind = SimFault::Kind::no_reply, .frame = 4, .count = 0});
    EXPECT_EQ(upload_macro_image(rig.link, info, two_macros(), true), -1);
  }
}

TEST(DeviceImage, RecoilTablesGoThroughTheSameSequence) {
  SimDeviceSpec spec = sim_mouse_spec();
  SimRig rig(spec);
  // Four tables of six events make 16 + 4 * 2 + 4 * (4 + 24) = 136 bytes, which is more than two
  // chunks of 56.
  const MacroBlocks guns(4, std::vector<MacroEvent>(6, MacroEvent{true, 1, macro_type::mouse_button, 10}));
  const std::vector<uint8_t> image = build_macro_image(guns);
  // The image is handed over ready-made together with the function that writes its chunks, so no
  // capacity is read and 0x01 is the first frame.
  EXPECT_EQ(send_device_image(rig.link, image, write_recoil_data, true), 0);
  const std::vector<uint8_t> sent = commands(rig);
  EXPECT_EQ(sent.front(), 0x01);
  EXPECT_EQ(sent.back(), 0x02);
  // Adding 55 before dividing rounds up: (136 + 55) / 56 = 3 frames, the last one partly filled.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x17), static_cast<long>((image.size() + 55) / 56));
}

}  // namespace
}  // namespace corvane
