// corvane-ctl lighting show and set against the demo devices: what the
// simulated devices' settings blocks and the profiles hold afterwards, and
// the refusals of values a device cannot take.
#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include "cli/lighting_command.h"
#include "ctl_run.h"
#include "device/discovery_rig.h"
#include "sim/sim_backend.h"

namespace corvane::cli {
namespace {

using test::CtlRun;

// Each case builds its own Demo, so what one case writes to devices and profiles cannot show up in
// the next. Members are built in declaration order: the scratch home stands before the context is
// made, and sink exists before ctx takes it for both output streams.
struct Demo {
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = test::demo_context(sink, sink);
  // The demo plugs the keyboard (0), the mouse (1) and the pad (2) in this order.
  SimDeviceId device(int plugged, SimLinkKind link) const { return ctx.sim->device_of(ctx.sim->locator(plugged, link)); }

  // Parses one command line into args, then runs the chosen subcommand on the shared ctx. Because
  // ctx outlives the call, a show that follows a set sees what the set left behind.
  CtlRun ctl(std::vector<std::string> words) {
    CLI::App app;
    LightingRenderArgs render_args;
    add_lighting_command(app, render_args);
    LightingDeviceArgs args;
    // The device subcommands hang below "lighting", so add_lighting_command must have run on app
    // first: CLI11's get_subcommand throws when the name is not there.
    const LightingDeviceCommands commands = add_lighting_device_commands(*app.get_subcommand("lighting"), args);
    test::parse_ctl_words(app, std::move(words));
    return test::run_captured(ctx, [&](Context& run) { return run_lighting_device_command(run, commands, args); });
  }
  std::vector<uint8_t> config(SimDeviceId id) const { return ctx.sim->region(id, SimRegion::config); }
};

TEST(LightingCommand, SetReachesEachDemoDeviceAndShowReadsItBack) {
  struct Case {
    std::vector<std::string> words;
    int plugged;
    SimLinkKind link;
    // Expected bytes from byte 1 of the block onwards. A shorter list checks just that many:
    // {0xFE} for keyboard mode 21 looks at byte 1 alone.
    std::vector<uint8_t> bytes_1_to_8;
    const char* shown;
  };
  // The speed byte runs against the option: --speed 1 is held as 4, 4 as 1 and 0 as 5, which is 5
  // minus the value. Colour 12AB34 lands in bytes 6 to 8 as red, green, blue.
  const Case cases[] = {
      {{"lighting", "set", "--device", "keyboard", "--mode", "breathing", "--brightness", "3", "--speed", "1",
        "--direction", "0", "--colour", "12AB34"},
       0, SimLinkKind::cable, {2, 3, 4, 0, 0, 0x12, 0xAB, 0x34}, "mode         2 breathing  (runs on the device)"},
      {{"lighting", "set", "--device", "keyboard", "--mode", "21", "--multicolour", "1"},
       0, SimLinkKind::cable, {0xFE}, "(driven by Corvane while it runs)"},
      {{"lighting", "set", "--device", "mouse", "--mode", "3", "--brightness", "4", "--speed", "4", "--colour", "#010203"},
       1, SimLinkKind::receiver, {3, 4, 1}, "brightness   4 of 0..4"},
      {{"lighting", "set", "--device", "pad", "--mode", "Blink", "--brightness", "0", "--speed", "0"},
       2, SimLinkKind::cable, {4, 0, 5}, "mode         4 blink"},
  };
  for (const Case& c : cases) {
    // Rows are read by position, so a new one must keep the order lighting, set, --device, name,
    // --mode, value; the name is also used for the show below.
    SCOPED_TRACE(c.words[3] + " " + c.words[5]);
    Demo demo;
    const SimDeviceId id = demo.device(c.plugged, c.link);
    ASSERT_NE(id, kNoSimDevice);
    const CtlRun run = demo.ctl(c.words);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<uint8_t> block = demo.config(id);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 1, block.begin() + 1 + static_cast<long>(c.bytes_1_to_8.size())),
              c.bytes_1_to_8);
    const CtlRun shown = demo.ctl({"lighting", "show", "--device", c.words[3]});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find(c.shown), std::string::npos) << shown.out;
  }
}

TEST(LightingCommand, ValuesTheDeviceCannotTakeAreRefusedAndNothingIsWritten) {
  // Brightness 5 is one above the mouse's top of 4; 12345 is a digit short, while GG0000 has the
  // right length but digits that are not hexadecimal.
  const std::vector<std::vector<std::string>> refused = {
      {"lighting", "set", "--device", "mouse", "--brightness", "5"},
      {"lighting", "set", "--device", "keyboard", "--speed", "-1"},
      {"lighting", "set", "--device", "mouse", "--mode", "10"},
      {"lighting", "set", "--device", "pad", "--mode", "marquee_plus"},
      {"lighting", "set", "--device", "keyboard", "--colour", "12345"},
      {"lighting", "set", "--device", "keyboard", "--colour", "GG0000"},
  };
  for (const auto& words : refused) {
    SCOPED_TRACE(words[3] + " " + words[4] + " " + words[5]);
    Demo demo;
    const SimDeviceId id = demo.device(words[3] == "keyboard" ? 0 : words[3] == "mouse" ? 1 : 2,
                                       words[3] == "mouse" ? SimLinkKind::receiver : SimLinkKind::cable);
    // The attach writes the keyboard's block once (its clock); the lighting
    // bytes 1..8 stay as they were.
    auto lighting_bytes = [&] {
      const std::vector<uint8_t> c = demo.config(id);
      return std::vector<uint8_t>(c.begin() + 1, c.begin() + 9);
    };
    const std::vector<uint8_t> before = lighting_bytes();
    const CtlRun run = demo.ctl(words);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(lighting_bytes(), before);
  }
}

}  // namespace
}  // namespace corvane::cli
