// corvane-ctl lighting same-mode against the demo devices: every attached
// device takes the keyboard's lighting in its own mode; a mode without a
// same-mode form and a missing device are said plainly.
#include "cli/lighting_same_mode_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/devices_command.h"
#include "ctl_run.h"
#include "device/discovery_rig.h"
#include "lighting/lit_device.h"
#include "profile/json_file.h"
#include "sim/sim_backend.h"
#include "sim/sim_firmware.h"

namespace corvane::cli {
namespace {

// The tests prepare devices with set_lighting, run the command through ctl, and read the outcome
// from the profile files with saved_mode. All three work on the one ctx, which is built after sink
// because it writes there.
struct Demo {
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = make_context(true, sink, sink);

  test::CtlRun ctl(std::vector<std::string> words) {
    CLI::App app;
    LightingSameModeArgs args;
    add_lighting_same_mode_command(app, args);
    test::parse_ctl_words(app, std::move(words));
    return test::run_captured(ctx, [&](Context& run) { return run_lighting_same_mode(run, args); });
  }
  // The device's saved lighting, changed as a user would have left it.
  void set_lighting(const char* kind, LightInfoRecord r) {
    // Profile and device are both brought to the new lighting: the parameters are set first, then
    // saved, then written, since the later two steps act on what was set.
    with_attached_device(ctx, kind, [&](CTarnUSBDevice* d) {
      auto* lit = dynamic_cast<LitDevice*>(d);
      EXPECT_NE(lit, nullptr) << kind;
      // EXPECT_NE does not end the function, so a device that is not a LitDevice has to leave here
      // before the pointer is used.
      if (lit == nullptr) return 1;
      lit->SetLightParams(r);
      lit->SaveProfile();
      EXPECT_EQ(lit->WriteConfig(), 1) << kind;  // the device reports its lighting when next read
      return 0;
    });
  }
  int saved_mode(const char* kind) {
    // Stays -1 when the callback does not get to run, which matches no mode the tests expect.
    int mode = -1;
    with_attached_device(ctx, kind, [&](CTarnUSBDevice* d) {
      // Read from the file on disk rather than from the device object, so a mode that was changed
      // but not saved would be noticed.
      mode = JsonFile::Read(d->profile().ProfilePath())["Device"][0]["LightInfo"]["SelectItem"].asInt();
      return 0;
    });
    return mode;
  }
  SimDeviceId device(size_t kind_row, SimLinkKind link) const {
    return ctx.sim->device_of(ctx.sim->locator(static_cast<SimDeviceId>(kind_row), link));
  }
};

TEST(LightingSameModeCommand, EveryDemoDeviceTakesTheKeyboardsLighting) {
  Demo demo;
  demo.set_lighting("keyboard", {.mode = 23, .brightness = 5, .speed = 2, .red = 1, .green = 2, .blue = 3});
  const test::CtlRun run = demo.ctl({"lighting", "same-mode"});
  ASSERT_EQ(run.code, kExitOk) << run.err << run.out;
  EXPECT_NE(run.out.find("keyboard: mode 23"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("mouse: mode 4"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("pad: mode 4"), std::string::npos) << run.out;
  // The newline is part of the search: the headset's line must end right after its mode, with no
  // remark behind it.
  EXPECT_NE(run.out.find("headset: mode 4\n"), std::string::npos) << "its lights are the program's: nothing to refuse" << run.out;
  EXPECT_EQ(demo.saved_mode("mouse"), 4);
  EXPECT_EQ(demo.saved_mode("pad"), 4);
}

TEST(LightingSameModeCommand, AModeWithoutASameModeFormChangesNothing) {
  Demo demo;
  demo.set_lighting("keyboard", {.mode = 5});
  // The mouse gets a known mode of its own, so the check at the end can tell an untouched profile
  // from one that followed the keyboard.
  demo.set_lighting("mouse", {.mode = 2});
  const test::CtlRun run = demo.ctl({"lighting", "same-mode", "--device", "keyboard"});
  EXPECT_EQ(run.code, kExitFailed) << run.err;
  EXPECT_NE(run.err.find("no same-mode form"), std::string::npos) << run.err;
  EXPECT_EQ(demo.saved_mode("mouse"), 2);
}

TEST(LightingSameModeCommand, AMissingSourceIsSaid) {
  Demo demo;
  // An ASSERT, because with the keyboard still attached the command would have its source and the
  // checks below would mean nothing.
  ASSERT_TRUE(demo.ctx.sim->unplug(demo.ctx.sim->locator(demo.ctx.sim->device_of("sim:keyboard-cable-1"), SimLinkKind::cable)));
  const test::CtlRun run = demo.ctl({"lighting", "same-mode"});
  EXPECT_EQ(run.code, kExitNoDevice);
  EXPECT_NE(run.err.find("no keyboard is attached"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace corvane::cli
