// The headset found by discovery when its row carries an identity, its sound
// layer started at the first read, and its lights reaching the simulated
// headset's LED drivers.
#include <gtest/gtest.h>

#include "device/discovery_rig.h"
#include "headset/hs6533_device.h"
#include "sim/sim_devices.h"
#include "sim/sim_headset_chip.h"

namespace corvane {
namespace {

// The slot list copies the table when the device handling is made, so the
// identity is set before.
struct HeadsetIdentitySet {
  explicit HeadsetIdentitySet(bool identity) { set_headset_identity(identity ? sim_headset_identity() : HeadsetIdentity{}); }
};

struct HeadsetRig : HeadsetIdentitySet, test::DiscoveryRig {
  explicit HeadsetRig(bool identity = true) : HeadsetIdentitySet(identity) {
    set_headset_library_factory([this](const SupportedInterface& id) {
      EXPECT_EQ(id.pid, sim_headset_identity().pid);
      auto chip = std::make_unique<SimHeadsetChip>();
      this->chip = chip.get();
      return chip;
    });
    device = sim.add_device(sim_headset_spec());
    locator = sim.plug(device, SimLinkKind::cable);
  }
  ~HeadsetRig() {
    set_headset_identity({});
    set_headset_library_factory(nullptr);
  }
  CTarnHS6533Device* headset() {
    DeviceEntry* e = manager.entry_of_kind(kHeadsetKind);
    return e ? dynamic_cast<CTarnHS6533Device*>(e->device.get()) : nullptr;
  }

  SimDeviceId device = kNoSimDevice;
  std::string locator;
  SimHeadsetChip* chip = nullptr;
};

TEST(HeadsetDevice, TheShippedRowClaimsNoHeadset) {
  HeadsetRig rig(/*identity=*/false);
  rig.pass();
  rig.advance(1000);
  EXPECT_EQ(rig.headset(), nullptr);
}

TEST(HeadsetDevice, ARowWithTheHeadsetsIdentityAttachesItAndStartsItsChip) {
  HeadsetRig rig;
  rig.pass();
  CTarnHS6533Device* hs = rig.headset();
  ASSERT_NE(hs, nullptr);
  EXPECT_TRUE(rig.manager.entry_of_kind(kHeadsetKind)->visible);
  rig.advance(510);  // first read, then the first lighting tick
  ASSERT_NE(rig.chip, nullptr);
  EXPECT_TRUE(hs->sound().active());
  EXPECT_EQ(hs->sound().stages().eq_type, 1);  // the shipped default profile
  EXPECT_EQ(hs->sound().SetMicLevel(64), 1);
  EXPECT_NEAR(*rig.chip->value("VolumeScalarControl"), 0.64, 1e-6);
  // The whole first frame went out: all LEDs dark.
  EXPECT_EQ(rig.sim.output_reports_taken(rig.device), 12);
  EXPECT_TRUE(rig.commands(rig.locator).empty()) << "the headset gets no command frames";
}

TEST(HeadsetDevice, LightsReachBothLedDriversOnlyWhenTheyChange) {
  HeadsetRig rig;
  rig.pass();
  rig.advance(510);
  CTarnHS6533Device& hs = *rig.headset();
  const int first = rig.sim.output_reports_taken(rig.device);

  hs.SetLedColour(0, {255, 255, 255, 255});
  hs.SetLedColour(12, {0, 100, 0, 128});
  EXPECT_TRUE(hs.LightingTickWanted());
  hs.SendLightFrame();
  for (uint8_t driver : {0x22, 0x44}) {
    const SimBackend::HeadsetLeds leds = rig.sim.headset_leds(rig.device, driver);
    EXPECT_EQ(leds[0], (std::array<uint8_t, 3>{247, 247, 247}));
    EXPECT_EQ(leds[12], (std::array<uint8_t, 3>{0, 50, 0}));
  }
  EXPECT_EQ(rig.sim.output_reports_taken(rig.device), first + 8);  // LED 0: 3 colours, LED 12: green, twice
  EXPECT_TRUE(hs.LightingTickWanted()) << "the lighting engine may change the LEDs at any tick";
  hs.SendLightFrame();
  EXPECT_EQ(rig.sim.output_reports_taken(rig.device), first + 8);

  hs.set_host_lighting_control(false);
  hs.SetLedColour(3, {9, 9, 9, 255});
  hs.SendLightFrame();
  EXPECT_EQ(rig.sim.output_reports_taken(rig.device), first + 8) << "no host lighting control, nothing sent";

  hs.set_host_lighting_control(true);
  rig.sim.unplug(rig.locator);
  hs.SendLightFrame();
  EXPECT_TRUE(hs.LightingTickWanted()) << "a frame that did not go out is still due";
}

}  // namespace
}  // namespace corvane
