// corvane-ctl's command lines, parsed and run as the program runs them: what
// each exits with and the words it prints, for values in and out of range.
#include "cli/ctl_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "device/discovery_rig.h"
#include "device/supported_interfaces.h"
#include "headset/hs6533_device.h"
#include "macro/macro_store.h"
#include "profile/profile_kind.h"
#include "sim/sim_timing.h"

namespace corvane::cli {
namespace {

// The outcome of one run: the exit code and everything written to each stream, copied out of the
// run so that it can be checked afterwards.
struct CtlResult {
  int code;
  std::string out;
  std::string err;
};

// Each run is a corvane-ctl of its own; the user folder is the test's.
class CtlApp : public ::testing::Test {
 protected:
  // The body runs before `home` and `clock` are destroyed. Both settings are made through free
  // functions and are not members, so a new fixture alone would not reset them.
  ~CtlApp() override {
    // --demo names the simulated headset; the next test starts without one.
    set_headset_identity({});
    set_headset_library_factory(nullptr);
  }
  // The demo devices' pauses between frames are spent on `clock`.
  CtlResult ctl(std::vector<std::string> words) {
    // The streams are local to the call, so a later run's text never mixes with an earlier one's.
    // They are read only after run_ctl has returned, when the code and the text belong to the same
    // finished run.
    std::ostringstream out, err;
    const int code = run_ctl(std::move(words), out, err, clock);
    return {code, out.str(), err.str()};
  }
  // Lives as long as one test, so several ctl() calls in a test see the same files: a macro made
  // by one run is found by the next.
  test::ScratchHome home;
  // Shared by every run of a test, so its total keeps growing. To time one command, compare the
  // total before and after it.
  std::shared_ptr<VirtualSimClock> clock = std::make_shared<VirtualSimClock>();
};

// One command line and what it must lead to. `shown` has to appear in the text; `not_shown` must
// not.
struct Case {
  std::vector<std::string> words;
  int code;
  const char* shown;      // in what the command prints (out or err)
  const char* not_shown;  // nullptr: nothing to miss
};

// Both sides of a limit are covered: microphone level 100 is accepted and 101 for the monitor is
// refused, each against the range 0 to 100. The rows without --demo either need no device or fail
// before one is used.
TEST_F(CtlApp, ValuesOutOfRangeAreRefusedWithTheirRangeAndOneExitCode) {
  const Case cases[] = {
      {{"--demo", "headset", "mic", "400"}, kExitUsage, "not in range 0 to 100", nullptr},
      {{"--demo", "headset", "mic", "-5"}, kExitUsage, "not in range 0 to 100", "1797693"},
      {{"--demo", "headset", "monitor", "101"}, kExitUsage, "not in range 0 to 100", nullptr},
      {{"--demo", "headset", "mic", "100"}, kExitOk, "microphone: level 100", nullptr},
      {{"--demo", "headset", "eq", "13"}, kExitUsage, "not in range 1 to 12", nullptr},
      {{"--demo", "mouse", "stage", "9"}, kExitUsage, "not in range 1 to 5", nullptr},
      {{"--demo", "mouse", "dpi", "1", "999999"}, kExitUsage, "outside this mouse's range", nullptr},
      {{"--demo", "lighting", "set", "--device", "pad", "--brightness", "9"}, kExitUsage, "runs 0..4", nullptr},
      {{"--demo", "lighting", "set", "--device", "keyboard", "--mode", "nosuchmode"}, kExitUsage, "no lighting mode",
       nullptr},
      {{"lighting", "render", "--mode", "1", "--colour", "12345G", "--print"}, kExitUsage, "six hex digits", nullptr},
      {{"lighting", "render", "--mode", "1", "--steps", "0", "--print"}, kExitUsage, "not in range 1 to 4096", nullptr},
      {{"--demo", "screen", "upload", "--frame", "-2"}, kExitUsage, "0 or more", "1797693"},
      {{"music", "watch", "--count", "-1"}, kExitUsage, "0 or more", "1797693"},
      {{"--demo", "profile", "--device", "mouse", "select", "7"}, kExitUsage, "there is no profile 7 (0..0)", nullptr},
      {{"--demo", "profile", "--device", "mouse", "--profile", "3", "export", "x.json"}, kExitUsage,
       "there is no profile 3 (0..0)", nullptr},
      {{"--demo", "keys", "set", "500", "off"}, kExitUsage, "no key position (0..169", nullptr},
      {{"--demo", "recoil", "set", "1", "31", "0", "0", "0"}, kExitUsage, "not in range 1 to 30", nullptr},
      {{"info", "--device", "toaster"}, kExitUsage, "toaster", nullptr},
      {{"frobnicate"}, kExitUsage, "A subcommand is required", nullptr},
      {{"--demo", "macro", "--device", "headset", "list"}, kExitUsage, "headset", nullptr},
      {{"--help"}, kExitOk, "corvane-ctl", nullptr},
      {{"--version"}, kExitOk, "corvane-ctl " CORVANE_VERSION, nullptr},
  };
  // All rows run in one fixture, sharing its folder and clock, so a row must not depend on a clean
  // start. The joined words become the trace, which tells a failing row apart from its neighbours.
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    SCOPED_TRACE(line);
    const CtlResult r = ctl(c.words);
    EXPECT_EQ(r.code, c.code) << r.err;
    // Both streams are searched as one text, because help and version are successes while the
    // refusals are errors, and the table does not say which stream carries which.
    const std::string printed = r.out + r.err;
    EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    // The check is needed: searching a std::string for a null pointer is undefined.
    if (c.not_shown) {
      EXPECT_EQ(printed.find(c.not_shown), std::string::npos) << printed;
    }
  }
}

// Scripts can tell a mistyped command from a device problem only if the codes differ. Frame 999 is
// a well-formed number that passes as an option value and is refused against the frames there are,
// still with the usage code. A missing pad gives the no-device code instead.
TEST_F(CtlApp, UsageErrorsShareACodeThatNoOtherOutcomeHas) {
  for (int other : {kExitOk, kExitNoDevice, kExitNoPermission, kExitNoAnswer, kExitFailed})
    EXPECT_NE(kExitUsage, other);
  const CtlResult no_frame = ctl({"--demo", "screen", "upload", "--frame", "999"});
  EXPECT_EQ(no_frame.code, kExitUsage);
  EXPECT_NE(no_frame.err.find("there is no frame 999 (frames 0.."), std::string::npos) << no_frame.err;
  EXPECT_EQ(ctl({"pad", "status"}).code, kExitNoDevice) << "no pad attached without --demo";
}

// The phone is to be named in words a user can read. The last two checks make sure that no picture
// file name or internal identifier reaches the output in its place.
TEST_F(CtlApp, PadStatusSpeaksInWords) {
  const CtlResult r = ctl({"--demo", "pad", "status"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("charging"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Samsung phone"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(".png"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Phone_type"), std::string::npos) << r.out;
}

// For `profile`, --kind and --device must select the same thing, so the two outputs are compared
// whole and not just the exit codes.
TEST_F(CtlApp, TheDeviceIsNamedWithDeviceEverywhereAndProfileKeepsKind) {
  const CtlResult by_device = ctl({"--demo", "profile", "--device", "mouse", "list"});
  const CtlResult by_kind = ctl({"--demo", "profile", "--kind", "mouse", "list"});
  EXPECT_EQ(by_device.code, kExitOk) << by_device.err;
  EXPECT_EQ(by_kind.code, kExitOk) << by_kind.err;
  EXPECT_EQ(by_device.out, by_kind.out);
  // words[0] is --demo in each row, so words[1] names the command in a failure message.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--demo", "info", "--device", "mouse"},
           {"--demo", "lighting", "show", "--device", "mouse"},
           {"--demo", "macro", "--device", "mouse", "list"},
       })
    EXPECT_EQ(ctl(words).code, kExitOk) << words[1];
}

// Each step is a separate run, so the macro passes from `new` to `add-event` to `upload` only
// through the files in the user folder. The name printed by the first run is the one the second
// uses.
TEST_F(CtlApp, MacrosOfTheMouseLiveWithTheMouseAndReachIt) {
  ASSERT_EQ(ctl({"--demo", "macro", "--device", "mouse", "new"}).out, "macro_1\n");
  const CtlResult added = ctl({"--demo", "macro", "--device", "mouse", "add-event", "macro_1", "click", "mouse-left", "20"});
  ASSERT_EQ(added.code, kExitOk) << added.err;
  // The stores are opened here directly, without the command line, to see in which device's folder
  // the macro was written. Names are read only after Load().
  MacroStore mouse(DeviceFolderOf(ProfileKind::mouse)), keyboard(DeviceFolderOf(ProfileKind::keyboard));
  mouse.Load();
  keyboard.Load();
  EXPECT_EQ(mouse.names(), std::vector<std::string>{"macro_1"});
  EXPECT_TRUE(keyboard.names().empty()) << "the keyboard's macros are its own";
  // Without --device the listing must leave the mouse's macro out, which repeats the check on the
  // folders through the command itself.
  EXPECT_EQ(ctl({"--demo", "macro", "list"}).out.find("macro_1"), std::string::npos);
  // Earlier runs of this test may already have spent time on the shared clock, so only the
  // difference belongs to the upload.
  const auto spent_before = clock->spent_total();
  const CtlResult upload = ctl({"--demo", "macro", "--device", "mouse", "upload"});
  EXPECT_EQ(upload.code, kExitOk) << upload.err;
  EXPECT_GE(clock->spent_total() - spent_before, std::chrono::milliseconds(10))
      << "the pause before the end command is spent on the given clock, not slept";
  EXPECT_NE(upload.out.find("macro memory:"), std::string::npos) << upload.out;
}

}  // namespace
}  // namespace corvane::cli
