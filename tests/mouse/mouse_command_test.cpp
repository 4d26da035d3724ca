// corvane-ctl mouse and pad, run as the command line runs them against the
// demo devices.
#include "cli/mouse_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ctl_run.h"
#include "device/discovery_rig.h"
#include "sim/sim_backend.h"

namespace corvane::cli {
namespace {

using test::CtlRun;

// One Demo is one simulated session: commands run through it share the context, so a later command
// sees what an earlier one changed. Members are built in this order and destroyed in reverse, so
// the scratch home and the sink outlive the context.
struct Demo {
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = test::demo_context(sink, sink);
  SimDeviceId mouse() const { return ctx.sim->device_of(ctx.sim->locator(1, SimLinkKind::receiver)); }

  CtlRun ctl(std::vector<std::string> words) {
    // The parser and its arguments are new for each call, so an option given to one command cannot
    // linger in the next. The commands must be added before the words are parsed.
    CLI::App app;
    MouseCommandArgs args;
    const MouseCommands commands = add_mouse_commands(app, args);
    test::parse_ctl_words(app, std::move(words));
    return test::run_captured(ctx, [&](Context& run) { return run_mouse_command(run, commands, args); });
  }
  std::vector<uint8_t> config() const { return ctx.sim->region(mouse(), SimRegion::config); }
};

TEST(MouseCommand, DpiStageAndRateReachTheDemoMouse) {
  Demo demo;
  ASSERT_NE(demo.mouse(), kNoSimDevice) << "the demo mouse is on its receiver";
  CtlRun run = demo.ctl({"mouse", "dpi", "3", "3200", "--colour", "#00ff80"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("stage 3          on   3200 DPI  #00FF80"), std::string::npos) << run.out;
  std::vector<uint8_t> c = demo.config();
  // Stage 3 on the command line is index 2 in the block, hence the 18. 3200 DPI is position (3200
  // - 50) / 50 = 63.
  EXPECT_EQ(c[14 + 18 + 2] | c[14 + 18 + 3] << 8, 63);
  EXPECT_EQ(std::vector<uint8_t>(c.begin() + 14 + 18 + 6, c.begin() + 14 + 18 + 9), (std::vector<uint8_t>{0, 0xFF, 0x80}));

  ASSERT_EQ(demo.ctl({"mouse", "rate", "500"}).code, 0);
  ASSERT_EQ(demo.ctl({"mouse", "stage", "5"}).code, 0);
  // config() returns a copy, so it has to be fetched again after the two commands. Rate 500 is
  // stored as 2 and stage 5 as index 4.
  c = demo.config();
  EXPECT_EQ(c[11], 2);
  EXPECT_EQ(c[12], 4);
  run = demo.ctl({"mouse", "show"});
  EXPECT_NE(run.out.find("500 Hz"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("stage 5          on   3200 DPI  #FF00FF  (active)"), std::string::npos) << run.out;
}

TEST(MouseCommand, ASleepingMouseIsSaidPlainlyAndTheProfileKeepsTheChange) {
  Demo demo;
  demo.ctx.sim->set_asleep(demo.mouse(), true);
  const std::vector<uint8_t> before = demo.config();
  const CtlRun run = demo.ctl({"mouse", "stage", "4"});
  EXPECT_EQ(run.code, kExitNoAnswer);
  EXPECT_NE(run.err.find("the mouse does not answer: move it to wake it"), std::string::npos) << run.err;
  EXPECT_EQ(demo.config(), before);
  // The change is found again in the profile. With the mouse asleep the line gives the bare
  // position 31 instead of a DPI figure.
  EXPECT_NE(demo.ctl({"mouse", "show"}).out.find("stage 4          on   position 31  #FFFF00  (active)"),
            std::string::npos);
}

TEST(MouseCommand, PadStatusShowsTheDisplayValues) {
  Demo demo;
  const CtlRun run = demo.ctl({"pad", "status"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("80%"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("20 of 100"), std::string::npos);
  // The line break belongs to the expected text, so anything printed after the value fails the
  // check.
  EXPECT_NE(run.out.find("state            charging\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("phone            Samsung phone\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(".png"), std::string::npos) << "no picture names";
  EXPECT_EQ(run.out.find("Phone_type"), std::string::npos) << "no text keys";
}

}  // namespace
}  // namespace corvane::cli
