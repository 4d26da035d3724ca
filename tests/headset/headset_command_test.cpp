// corvane-ctl headset, run as the command line runs it against the demo
// headset, and against the profile alone when no headset is attached.
#include "cli/headset_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <sstream>

#include "ctl_run.h"
#include "device/discovery_rig.h"
#include "headset/hs6533_device.h"
#include "profile/json_file.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"
#include "sim/sim_backend.h"

namespace corvane::cli {
namespace {

using test::CtlRun;

// Builds the app, the parsed arguments and the command table anew for each call, so no word from
// one run carries into the next. What links two runs is the profile on disk. The lambda borrows
// the local commands and args, so it has to run before this function returns.
CtlRun ctl(Context& ctx, std::vector<std::string> words) {
  CLI::App app;
  HeadsetCommandArgs args;
  const HeadsetCommands commands = add_headset_commands(app, args);
  test::parse_ctl_words(app, std::move(words));
  return test::run_captured(ctx, [&](Context& run) { return run_headset_command(run, commands, args); });
}

// Reads the selected profile back from its file through a list of its own, so a test sees what was
// stored and not what a command still held in memory.
Json::Value selected_profile_block() {
  ProfileList list(ProfileKind::headset, DeviceFolderOf(ProfileKind::headset),
                   DefaultProfilePathOf(ProfileKind::headset));
  list.Load();
  return JsonFile::Read(DeviceFolderOf(ProfileKind::headset) / (list.SelectedIdentifier() + ".Json"))["Device"][0];
}

// The identity and the library factory are global to the process, so the destructor puts both back
// for the tests that follow. The context writes to sink, which is why sink is declared first and
// outlives it.
struct Demo {
  ~Demo() {
    set_headset_identity({});
    set_headset_library_factory(nullptr);
  }
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = make_context(true, sink, sink);
};

TEST(HeadsetCommand, ChangesReachTheDemoHeadsetsProfileAndShowReadsThem) {
  Demo demo;
  // Each run is a corvane-ctl of its own: the chip starts afresh, the profile keeps what was stored.
  struct Step {
    std::vector<std::string> words;
    const char* key;
    int value;
    const char* shown;
  };
  // The steps build on each other through the stored profile. Preset 4 gives bands 4 3 1 2 and so
  // on; the last step replaces the third with -7, giving 4 3 -7 2, and the type becomes 13. Muting
  // stores 0 in MicInSelect, the reverse of the word typed.
  const Step steps[] = {
      {{"headset", "eq", "4"}, "EqType", 4, "equaliser:  preset 4\nbands:      4 3 1 2 -2 -2 0 2 3 4"},
      {{"headset", "mic", "37"}, "MicInValue", 37, "microphone: level 37, not muted"},
      {{"headset", "mic", "100"}, "MicInValue", 100, "microphone: level 100, not muted"},
      {{"headset", "mute", "1"}, "MicInSelect", 0, ", muted"},
      {{"headset", "monitor", "15"}, "MicMoniterValue", 15, "monitoring: level 15,"},
      {{"headset", "band", "3", "-7"}, "EqType", 13, "bands:      4 3 -7 2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.words[1]);
    const CtlRun run = ctl(demo.ctx, s.words);
    EXPECT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(selected_profile_block()["SystemSetStages"][s.key].asInt(), s.value);
    EXPECT_NE(run.out.find(s.shown), std::string::npos) << run.out;
  }
  const CtlRun shown = ctl(demo.ctx, {"headset", "show"});
  EXPECT_NE(shown.out.find("equaliser:  custom"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("chip:       answering"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.err, "");
}

TEST(HeadsetCommand, WithoutAHeadsetOnlyTheProfileChanges) {
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = make_context(true, sink, sink);
  // Cleared after the context is made and before the run, so the command works with the empty
  // identity.
  set_headset_identity({});  // the shipped row: the demo headset is not claimed
  const CtlRun run = ctl(ctx, {"headset", "mic", "12"});
  // Storing to the profile alone still counts as success; the absence of a headset is only
  // reported on the error stream.
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_NE(run.err.find("no headset is attached"), std::string::npos);
  EXPECT_EQ(selected_profile_block()["SystemSetStages"]["MicInValue"].asInt(), 12);
  set_headset_library_factory(nullptr);
}

TEST(HeadsetCommand, WordsOutOfRangeAreRefusedBeforeAnythingRuns) {
  // The value 13 is refused as a word for eq even though the profile stores 13 once a band has
  // been set by hand.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"headset", "eq", "13"}, {"headset", "band", "11", "0"}, {"headset", "band", "1", "13"},
           {"headset", "mute", "2"}, {"headset", "mic", "-1"}}) {
    CLI::App app;
    HeadsetCommandArgs args;
    add_headset_commands(app, args);
    // CLI11 takes a vector of arguments last word first, so the words are turned round before
    // parsing.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    EXPECT_THROW(app.parse(reversed), CLI::ParseError) << words[1] << ' ' << words[2];
  }
}

}  // namespace
}  // namespace corvane::cli
