// corvane-ctl macro and keys set ... macro, run against the demo keyboard.
#include "cli/macro_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/keyboard_command.h"
#include "ctl_run.h"
#include "device/discovery_rig.h"
#include "macro/macro_image.h"
#include "macro/macro_store.h"
#include "profile/json_file.h"
#include "profile/profile_kind.h"
#include "sim/sim_backend.h"

namespace corvane::cli {
namespace {

// Exit code and the texts of both output streams from one command line.
struct CtlRun {
  int code;
  std::string out;
  std::string err;
};

// Runs several command lines in turn against one demo keyboard, so that each run finds what the
// earlier ones left on disk and in the device. The member order matters: the scratch home comes
// before the context and goes after it, and the sink must exist before the context refers to it.
struct DemoKeyboard {
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = test::demo_context(sink, sink);

  // Parses into a new CLI::App and new argument structs, so no option from an earlier run lingers.
  // Words the parser itself rejects throw out of here; a test can only pass words that parse and
  // are then refused by the command.
  CtlRun run(std::vector<std::string> words) {
    CLI::App app;
    KeyboardCommandArgs keyboard_args;
    const KeyboardCommands keyboard = add_keyboard_commands(app, keyboard_args);
    MacroCommandArgs macro_args;
    CLI::App* macro = add_macro_command(app, macro_args);
    // CLI11 takes the words of a vector from its back, so they go in reversed. The parameter is a
    // copy, which leaves the caller's list in order.
    std::reverse(words.begin(), words.end());
    app.parse(words);
    std::ostringstream out, err;
    // The backend is lent to this run's context so that the output can go to the run's own
    // streams. It has to be moved back below, or the next run would have no keyboard.
    Context c{std::move(ctx.backend), out, err, ctx.sim};
    const int code = macro->parsed() ? run_macro_command(c, macro_args)
                                     : run_keyboard_command(c, keyboard, keyboard_args);
    ctx.backend = std::move(c.backend);
    return {code, out.str(), err.str()};
  }
  SimDeviceId keyboard() const { return ctx.sim->device_of(ctx.sim->locator(0, SimLinkKind::cable)); }
  // n must stay within the macro region.
  std::vector<uint8_t> memory(size_t n) const {
    const std::vector<uint8_t> m = ctx.sim->region(keyboard(), SimRegion::macro);
    return {m.begin(), m.begin() + static_cast<long>(n)};
  }
};

TEST(MacroCommand, AMacroBuiltOnTheCommandLineReachesTheKeyboard) {
  DemoKeyboard demo;
  ASSERT_EQ(demo.run({"macro", "new"}).out, "macro_1\n");
  ASSERT_EQ(demo.run({"macro", "new"}).out, "macro_2\n");
  // A click becomes two events, press and release, and both carry the delay of 50.
  ASSERT_EQ(demo.run({"macro", "add-event", "macro_2", "click", "a", "50"}).code, 0);
  ASSERT_EQ(demo.run({"macro", "add-event", "macro_2", "down", "mouse-right"}).code, 0);
  ASSERT_EQ(demo.run({"macro", "add-event", "macro_2", "move", "up", "300", "7"}).code, 0);

  // The macro is found although its name is typed in capitals.
  const CtlRun set = demo.run({"keys", "set", "Esc", "macro", "MACRO_2", "repeat", "times", "3"});
  ASSERT_EQ(set.code, 0) << set.err;
  // The printed code holds the store's macro number: 0x71, macro 1, three times. The key table
  // checked below holds the slot in the same place, 0, because macro_1 is bound to no key and is
  // not sent.
  EXPECT_EQ(set.out, "key 0 (Esc): macro_2 0x710103\n");
  const std::vector<MacroEvent> events{{true, 4, macro_type::key, 50},
                                       {false, 4, macro_type::key, 50},
                                       {true, 2, macro_type::mouse_button, 0},
                                       {true, 44, macro_type::move_y, 7}};
  const std::vector<uint8_t> image = build_macro_image(MacroBlocks{events});
  EXPECT_EQ(demo.memory(image.size()), image);
  const std::vector<uint8_t> table = demo.ctx.sim->region(demo.keyboard(), SimRegion::key_table);
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 3), (std::vector<uint8_t>{0x71, 0x00, 0x03}))
      << "macro 1 is the keyboard's slot 0";

  // Each run attaches the keyboard again; its key position map then no
  // longer finds Esc (its table now holds the macro code), so the capacity
  // counts no macro: what is asserted is that it is shown.
  const CtlRun listed = demo.run({"macro", "list"});
  EXPECT_NE(listed.out.find("1  macro_2  (4 events)"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(" / 4096 bytes"), std::string::npos) << listed.out;

  // Without --force the deletion of a bound macro fails and leaves it in the store, which is why
  // the forced run still finds it.
  const CtlRun refused = demo.run({"macro", "delete", "macro_2"});
  EXPECT_EQ(refused.code, kExitFailed);
  const CtlRun forced = demo.run({"macro", "delete", "macro_2", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err << forced.out;
  // A second store, loaded from the folder, shows what the commands wrote to disk.
  MacroStore store(DeviceFolderOf(ProfileKind::keyboard));
  store.Load();
  EXPECT_EQ(store.names(), std::vector<std::string>{"macro_1"});
  const CtlRun keys = demo.run({"keys", "list"});
  // 0x200029 is the default code of Esc: the deletion took the binding out of the profile too.
  EXPECT_NE(keys.out.find("    0  Esc              0x200029  Esc"), std::string::npos) << keys.out;
}

TEST(MacroCommand, WordsThatNameNothingChangeNothing) {
  DemoKeyboard demo;
  demo.run({"macro", "new"});
  const std::filesystem::path folder = DeviceFolderOf(ProfileKind::keyboard);
  // Valid JSON that holds no macro. The unnamed stream closes at the end of the statement, so the
  // text is in the file before the import case reads it.
  std::ofstream(folder / "profile.mac") << R"({"profilename":"x"})";
  // The error is a piece of the expected message, searched for in the error stream.
  struct Case {
    std::vector<std::string> words;
    int code;
    const char* error;
  };
  const Case cases[] = {
      {{"macro", "rename", "macro_1", "a&b"}, kExitFailed, "cannot contain"},
      {{"macro", "rename", "macro_1", "MACRO_1"}, kExitFailed, "already has this name"},
      {{"macro", "show", "nope"}, 1, "is no macro"},
      {{"macro", "add-event", "macro_1", "down", "Hyper"}, 1, "no key name"},
      {{"macro", "add-event", "macro_1", "press", "A"}, 1, "no action"},
      {{"macro", "import", (folder / "profile.mac").string()}, kExitFailed, "holds no macro"},
      {{"keys", "set", "Esc", "macro", "nope"}, 1, "is no macro"},
      {{"keys", "set", "Esc", "macro", "macro_1", "repeat", "times"}, 1, "only \"times\" takes a COUNT"},
      {{"keys", "set", "Esc", "macro", "macro_1", "repeat", "once", "3"}, 1, "only \"times\" takes a COUNT"},
  };
  // The cases share one keyboard and one folder, so the checks after the loop cover what all of
  // them left behind: still one macro with its old name and no events.
  for (const Case& c : cases) {
    const CtlRun r = demo.run(c.words);
    EXPECT_EQ(r.code, c.code) << c.words.back();
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  MacroStore store(folder);
  store.Load();
  EXPECT_EQ(store.names(), std::vector<std::string>{"macro_1"});
  EXPECT_TRUE(store.ReadEvents(0).empty());
}

}  // namespace
}  // namespace corvane::cli
