/*
 * Runs discovery passes over simulated keyboards and mice and checks which entries show, which
 * connection carries the commands, and when timers start, repeat and stop. A pass finds or loses
 * connections; the first read, power reads and presence checks come from timers, so the tests
 * alternate passes with advances of virtual time, which lets them test a limit to the millisecond.
 * Traffic is compared by the command byte of each frame written on one connection. Frames and
 * pauses pile up over a test, so they are cleared before a step whose own frames or pauses are
 * counted.
 */
#include <gtest/gtest.h>

#include "device/discovery_rig.h"
#include "keyboard/key_positions.h"
#include "keyboard/keyboard_device.h"
#include "sim/sim_devices.h"

namespace corvane {
namespace {

using test::DiscoveryRig;

// The state read of a keyboard: begin, information, key table, key
// attributes, end, then the current profile index and its settings block,
// and the settings block written once (which also sets the keyboard's clock).
// 122 keys: a 366-byte key table in seven 56-byte chunks, 122 attribute bytes in three.
const std::vector<uint8_t> kKeyboardStateRead = {0x01, 0x03, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x1B,
                                                 0x1B, 0x1B, 0x02, 0x05, 0x05, 0x01, 0x06, 0x02};

// Drops each occurrence of `code` and keeps the order of the rest, so that traffic with an extra
// command mixed in can still be compared with a fixed sequence. The list is taken by value, so the
// caller's stays whole.
std::vector<uint8_t> without(std::vector<uint8_t> commands, uint8_t code) {
  commands.erase(std::remove(commands.begin(), commands.end(), code), commands.end());
  return commands;
}

TEST(Discovery, ProductMessageAfterTheFirstPassEvenWhenNothingWasFound) {
  DiscoveryRig rig;
  rig.pass();
  // The second pass finds nothing either and must not raise the count again.
  rig.pass();
  EXPECT_EQ(rig.events.product_messages, 1);
  EXPECT_FALSE(rig.manager.any_visible());
  EXPECT_FALSE(rig.keyboard().visible) << "the keyboard page exists, hidden, before any keyboard comes";
  EXPECT_FALSE(rig.mouse().visible);
}

TEST(Discovery, CabledKeyboardIsFoundShownAndReadWithinOnePass) {
  DiscoveryRig rig;
  const std::string cable = rig.sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
  rig.pass();
  EXPECT_EQ(rig.manager.slots().get(0).present, 1);
  EXPECT_EQ(rig.manager.slots().get(1).present, 1) << "the sync interface is claimed in the same pass";
  EXPECT_TRUE(rig.keyboard().visible);
  EXPECT_TRUE(rig.keyboard().selected);
  EXPECT_TRUE(rig.keyboard().device->sync_open(false));
  EXPECT_TRUE(rig.commands(cable).empty()) << "nothing is read before the first-read timer";
  EXPECT_EQ(rig.manager.entries().size(), 2u) << "no second keyboard page";

  // 499 ms and then 1 ms more pin the first read to exactly 500 ms after the pass: no frame before
  // it, the whole sequence at it.
  rig.advance(499);
  EXPECT_TRUE(rig.commands(cable).empty());
  rig.advance(1);
  EXPECT_EQ(rig.commands(cable), kKeyboardStateRead);
  EXPECT_FALSE(rig.timer(rig.keyboard(), entry_timer::kLightingTick)) << "no software lighting to send";
  EXPECT_TRUE(rig.timer(rig.keyboard(), entry_timer::kPower));
  EXPECT_FALSE(rig.timer(rig.keyboard(), entry_timer::kPresence)) << "no presence polling on the cable";

  // Every named key position finds its key in the keyboard's own order.
  const auto& map = rig.keyboard().device->key_map();
  // A wrong size ends the test here, before the loop indexes the map up to `kKeyPositions`.
  ASSERT_EQ(map.size(), kKeyPositions);
  // Comparing the two conditions checks both directions: a position with a key must be mapped, and
  // a position without one must stay unmapped.
  for (size_t j = 0; j < kKeyPositions; ++j)
    EXPECT_EQ(map[j] == kNoDeviceKey, is_no_key(kKeyboardDefaults[j])) << "position " << j;

  rig.advance(50);
  ASSERT_EQ(rig.events.power.size(), 1u) << "power is read 50 ms after the state";
  ASSERT_EQ(rig.events.shown.size(), 1u);
  EXPECT_EQ(rig.events.shown[0][3], 0) << "status byte 3 marks the cable";
  // The first power read came at 550 ms, so this advance ends exactly at 5550 ms, when the second
  // falls due.
  rig.advance(5000);
  EXPECT_EQ(rig.events.power.size(), 2u) << "then every 5 s";
}

TEST(Discovery, KeyboardMovesToItsCableAndBackToItsReceiver) {
  DiscoveryRig rig;
  const SimDeviceId kb = rig.sim.add_device(sim_keyboard_spec());
  const std::string receiver = rig.sim.plug(kb, SimLinkKind::receiver);
  rig.pass();
  // One reference serves the whole test, because the entry keeps its device object while the
  // keyboard changes connections; the checks below watch the same link move.
  DeviceLink& link = rig.keyboard().device->command_link();
  ASSERT_TRUE(link.connected());
  EXPECT_TRUE(link.on_receiver());
  // The smaller chunk means more frames for the same data: a 366-byte key table takes 16 chunks of
  // 24 bytes, against 7 of 56 on the cable.
  EXPECT_EQ(link.chunk_size(), 24);
  EXPECT_FALSE(rig.keyboard().visible) << "a receiver entry shows only once the keyboard answers";
  rig.advance(500);
  EXPECT_TRUE(rig.keyboard().visible);
  EXPECT_EQ(rig.events.reachable_log.back(), std::make_pair(size_t{kKeyboardKind}, true));
  EXPECT_TRUE(rig.timer(rig.keyboard(), entry_timer::kPresence));

  const std::string cable = rig.sim.plug(kb, SimLinkKind::cable);
  rig.pass();
  EXPECT_FALSE(link.on_receiver()) << "the cable takes over";
  EXPECT_EQ(link.chunk_size(), 56);
  EXPECT_EQ(link.wired().path(), rig.sim.path(cable, kSimCommandCollection));
  rig.advance(500);
  // 0x1A may turn up in the cable's traffic but is not part of the state read, so it is taken out;
  // what remains must match in full and in order.
  EXPECT_EQ(without(rig.commands(cable), 0x1A), kKeyboardStateRead) << "the first read runs again on the cable";

  // From here on, the receiver's list holds just what the unplugging causes, so `after[0]` is the
  // first command sent because of it.
  rig.sim.clear_traffic();
  rig.pauses.clear();
  rig.sim.unplug(cable);
  rig.pass();
  EXPECT_TRUE(link.connected());
  EXPECT_TRUE(link.on_receiver()) << "back to the receiver";
  const auto after = rig.commands(receiver);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], 0xAA) << "the receiver is asked whether the keyboard answers";
  EXPECT_EQ(std::count(after.begin(), after.end(), 0xAA), 2) << "one query, and the power read's own";
  EXPECT_TRUE(rig.keyboard().visible);
}

TEST(Discovery, ReceiverWithItsKeyboardSwitchedOffHidesTheEntryAndShowsItAgain) {
  DiscoveryRig rig;
  const SimDeviceId kb = rig.sim.add_device(sim_keyboard_spec());
  rig.sim.plug(kb, SimLinkKind::receiver);
  // Asleep before the first pass, the keyboard leaves the query at 500 ms unanswered, so the entry
  // is never shown and the first-read timer is set again.
  rig.sim.set_asleep(kb, true);
  rig.pass();
  rig.advance(500);
  EXPECT_FALSE(rig.keyboard().visible);
  EXPECT_TRUE(rig.timer(rig.keyboard(), entry_timer::kFirstRead)) << "asked again every 3 s";

  // The next query is due at 3500 ms. The keyboard wakes at 2500 ms, is still hidden at 3499 ms,
  // and appears with the last millisecond, so waking alone does not show the entry; the answer to
  // a query does.
  rig.advance(2000);
  rig.sim.set_asleep(kb, false);
  rig.advance(999);
  EXPECT_FALSE(rig.keyboard().visible);
  rig.advance(1);
  EXPECT_TRUE(rig.keyboard().visible) << "shown within 3 s of the keyboard answering";

  // Switched off again: the presence timer hides it.
  rig.sim.set_asleep(kb, true);
  // The presence check falls due 2 s after the successful first read. Once it has gone unanswered
  // the next follows 3 s later, which is why the advance that brings the entry back is longer.
  rig.advance(2000);
  EXPECT_FALSE(rig.keyboard().visible);
  EXPECT_EQ(rig.events.reachable_log.back(), std::make_pair(size_t{kKeyboardKind}, false));
  rig.sim.set_asleep(kb, false);
  rig.advance(3000);
  EXPECT_TRUE(rig.keyboard().visible);
}

TEST(Discovery, CableUnpluggedWithTheKeyboardAsleepPollsUpToElevenTimes) {
  DiscoveryRig rig;
  const SimDeviceId kb = rig.sim.add_device(sim_keyboard_spec());
  const std::string cable = rig.sim.plug(kb, SimLinkKind::cable);
  // Both connections are there before the first pass, so the choice of the cable does not depend
  // on which was plugged in earlier.
  const std::string receiver = rig.sim.plug(kb, SimLinkKind::receiver);
  rig.pass();
  EXPECT_FALSE(rig.keyboard().device->command_link().on_receiver()) << "cable preferred";
  rig.advance(500);
  rig.sim.set_asleep(kb, true);
  rig.sim.clear_traffic();
  rig.pauses.clear();
  rig.sim.unplug(cable);
  rig.pass();
  const auto sent = rig.commands(receiver);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 0xAA), 11 + 1) << "eleven queries, then the power read's own";
  // The pauses stand between queries, so eleven queries have ten. The rig records each pause
  // instead of sleeping, which keeps the count exact and the test quick.
  EXPECT_EQ(std::count(rig.pauses.begin(), rig.pauses.end(), 50), 10) << "50 ms apart";
  EXPECT_TRUE(rig.timer(rig.keyboard(), entry_timer::kPresence));
}

TEST(Discovery, SecondMouseOfTheSameModelWaitsForTheFirstToGo) {
  DiscoveryRig rig;
  const std::string first = rig.sim.plug(sim_mouse_spec(), SimLinkKind::cable);
  rig.pass();
  const std::string second = rig.sim.plug(sim_mouse_spec(), SimLinkKind::cable);
  rig.pass();
  EXPECT_EQ(rig.manager.slots().get(4).path, rig.sim.path(first, kSimCommandCollection));
  // The pass that notices the loss only frees slot 4. The second mouse, plugged in all along, gets
  // the slot one pass later, so two passes are needed before its page shows.
  rig.sim.unplug(first);
  rig.pass();
  EXPECT_TRUE(rig.manager.slots().is_free(4)) << "freed in the pass that noticed it";
  EXPECT_FALSE(rig.mouse().visible);
  rig.pass();
  EXPECT_EQ(rig.manager.slots().get(4).path, rig.sim.path(second, kSimCommandCollection));
  EXPECT_TRUE(rig.mouse().visible);
  EXPECT_EQ(rig.manager.entries().size(), 2u) << "the same mouse page serves the second mouse";
}

TEST(Discovery, FirmwareVersionBelowTheMinimumIsReportedOncePerDevice) {
  struct Case {
    uint16_t version;
    size_t reports;
  };
  // The two versions lie on either side of the limit: 0x0203 is reported and 0x0204, the lowest
  // accepted, is not.
  for (const Case c : {Case{0x0203, 1}, Case{0x0204, 0}}) {
    DiscoveryRig rig;
    auto spec = sim_keyboard_spec();
    spec.cable_version = c.version;
    rig.sim.plug(spec, SimLinkKind::cable);
    rig.pass();
    rig.advance(500);
    // The first read has already run at 500 ms. This second read of the same device must leave one
    // report at one, not make it two.
    rig.keyboard().device->ReadState();
    EXPECT_EQ(rig.events.outdated.size(), c.reports) << std::hex << c.version;
  }
}

TEST(Discovery, KeyCountThatNeedsMoreThanOneBlockStopsTheStateRead) {
  DiscoveryRig rig;
  auto spec = sim_keyboard_spec();
  // At three bytes a key, 171 keys need a 513-byte table, against 366 bytes for the usual 122. The
  // count is known once the information command is answered, so the read stops right after 0x03.
  spec.key_count = 171;
  const std::string cable = rig.sim.plug(spec, SimLinkKind::cable);
  rig.pass();
  rig.advance(500);
  const auto sent = rig.commands(cable);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], 0x01);
  EXPECT_EQ(sent[1], 0x03);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x07), 0) << "no key table";
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x02), 0) << "and no end command";
}

TEST(Discovery, PathThatStopsOpeningMidReadIsLostWithoutHarm) {
  DiscoveryRig rig;
  const std::string cable = rig.sim.plug(sim_keyboard_spec(), SimLinkKind::cable);
  rig.pass();
  // A full state read is 18 frames, so a fault at frame 3 cuts the connection while the read is
  // under way. The pass after it then finds the path gone and frees the slot.
  rig.sim.add_fault(cable, SimFault{.kind = SimFault::Kind::unplug, .frame = 3});
  rig.advance(500);
  rig.pass();
  EXPECT_FALSE(rig.keyboard().visible);
  EXPECT_FALSE(rig.keyboard().device->command_link().connected());
  EXPECT_TRUE(rig.manager.slots().is_free(0));
  // 10 s is longer than the 3 s presence and 5 s power periods, so a timer left running would fire
  // within it.
  rig.advance(10000);  // no timer of the lost device touches it again
  EXPECT_FALSE(rig.keyboard().device->command_link().connected());
}

// A keyboard whose lighting is computed by the program.
class StreamingKeyboard final : public CTarnKeyboardDevice {
 public:
  using CTarnKeyboardDevice::CTarnKeyboardDevice;
  // The test clears `streaming` to say that there is nothing more to send, which must end the
  // tick.
  bool LightingTickWanted() const override { return streaming; }
  // Counts instead of sending, so `frames` is the number of ticks that sent a frame.
  void SendLightFrame() override { ++frames; }
  bool streaming = true;
  int frames = 0;
};

TEST(Discovery, LightingTickRunsEveryFiveMillisecondsOnTheCableAndFiftyThroughTheReceiver) {
  struct Case {
    SimLinkKind link;
    int frames_in_100ms;
  };
  // The expected counts are 100 ms divided by the period: 100 / 5 = 20 on the cable and 100 / 50 =
  // 2 through the receiver.
  for (const Case c : {Case{SimLinkKind::cable, 20}, Case{SimLinkKind::receiver, 2}}) {
    // The parts are set up by hand, as the rig's own factory would make a plain keyboard. Locals
    // are destroyed in reverse order, so the manager goes while the simulator, loop and scratch
    // folder still exist.
    test::ScratchHome home;
    SimBackend sim;
    ManualLoop loop;
    DeviceEvents events;
    StreamingKeyboard* keyboard = nullptr;
    DeviceManager manager(sim, loop,
                          [&](size_t kind) -> std::unique_ptr<CTarnUSBDevice> {
                            if (kind != kKeyboardKind) return make_device(kind, &sim, loop, events);
                            auto device = std::make_unique<StreamingKeyboard>(&sim, loop, events);
                            device->command_link().set_pause([](std::chrono::milliseconds) {});
                            // A borrowed pointer, taken before the return hands ownership over; it
                            // is good only while the manager keeps the device.
                            keyboard = device.get();
                            return device;
                          },
                          events);
    manager.set_worker_threading(DeviceWorker::Threading::caller);  // the first read's query at its virtual time
    manager.start(false);
    sim.plug(sim_keyboard_spec(), c.link);
    manager.discovery().run_pass();
    loop.advance(std::chrono::milliseconds(500));
    ASSERT_NE(keyboard, nullptr);
    // Ticks may already have run during the first 500 ms, so only the difference from here is
    // compared.
    const int before = keyboard->frames;
    loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(keyboard->frames - before, c.frames_in_100ms);
    keyboard->streaming = false;
    // This first span lets a tick that was already set run out and find `streaming` false; the
    // count is taken after it, and the next 100 ms must add nothing.
    loop.advance(std::chrono::milliseconds(100));
    const int stopped = keyboard->frames;
    loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(keyboard->frames, stopped) << "the tick stops when there is nothing to send";
    manager.shutdown();
  }
}

TEST(Discovery, EnumerationFailureEndsDiscovery) {
  DiscoveryRig rig;
  rig.sim.set_enumerate_fails(true);
  // Calls `run_pass()` directly, because the rig's `pass()` asserts that the pass succeeds.
  EXPECT_FALSE(rig.manager.discovery().run_pass());
}

}  // namespace
}  // namespace corvane
