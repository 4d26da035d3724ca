// corvane-ctl keyboard settings and keys, run as the command line runs them
// against the demo keyboard.
#include "cli/keyboard_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <sstream>

#include "ctl_run.h"
#include "device/discovery_rig.h"
#include "keyboard/key_positions.h"
#include "profile/json_file.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"
#include "sim/sim_backend.h"

namespace corvane::cli {
namespace {

using test::CtlRun;

// Parses the words as corvane-ctl would and runs them on `ctx`.
CtlRun ctl(Context& ctx, std::vector<std::string> words) {
  // The arguments object is handed over before parsing so that the parsed words can land in it,
  // and the run then reads the same object. Each call starts with a new parser and new arguments,
  // so no option carries over from an earlier call; what persists between calls is in the context.
  CLI::App app;
  KeyboardCommandArgs args;
  const KeyboardCommands commands = add_keyboard_commands(app, args);
  test::parse_ctl_words(app, std::move(words));
  return test::run_captured(ctx, [&](Context& run) { return run_keyboard_command(run, commands, args); });
}

// Loads the profile list anew and reads the selected file from disk, so a test sees what was saved
// and not what a command held in memory.
Json::Value selected_profile_block() {
  ProfileList list(ProfileKind::keyboard, DeviceFolderOf(ProfileKind::keyboard),
                   DefaultProfilePathOf(ProfileKind::keyboard));
  list.Load();
  return JsonFile::Read(DeviceFolderOf(ProfileKind::keyboard) / (list.SelectedIdentifier() + ".Json"))["Device"][0];
}

// The member order matters: the scratch home has to exist before the context is made and outlive
// it, and the context is given the sink, which must be constructed first.
struct DemoKeyboard {
  test::ScratchHome home;
  std::ostringstream sink;
  Context ctx = test::demo_context(sink, sink);
  SimDeviceId keyboard() const { return ctx.sim->device_of(ctx.sim->locator(0, SimLinkKind::cable)); }
};

TEST(KeyboardCommand, SettingsReachTheDemoKeyboardAndTheProfile) {
  DemoKeyboard demo;
  ASSERT_EQ(demo.ctx.sim->region(demo.keyboard(), SimRegion::key_table).at(0), 0x20) << "device 0 is the keyboard";
  // 250 is the raw value that goes to the keyboard and the profile; the 753 ms appear only in the
  // printed text.
  const CtlRun run = ctl(demo.ctx, {"keyboard", "settings", "--debounce", "250", "--6key", "1", "--polling", "2"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("250 (753 ms)"), std::string::npos) << run.out;
  const std::vector<uint8_t> config = demo.ctx.sim->region(demo.keyboard(), SimRegion::config);
  EXPECT_EQ(config[45], 250);
  EXPECT_EQ(config[20], 1);
  EXPECT_EQ(config[22], 2);
  const Json::Value stages = selected_profile_block()["SystemStages"];
  EXPECT_EQ(stages["KeyShake"].asInt(), 250);
  EXPECT_EQ(stages["Key6Flag"].asInt(), 1);
  EXPECT_EQ(stages["PollingRate"].asInt(), 2);
}

TEST(KeyboardCommand, KeysSetReachesTheDemoKeyboardsKeyTable) {
  DemoKeyboard demo;
  const CtlRun run = ctl(demo.ctx, {"keys", "set", "Esc", "move", "right", "3", "9", "20"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The 3 and the 9 share one byte as 0x39, and 20 (0x14) becomes 0x94, the same number with the
  // top bit set.
  EXPECT_EQ(run.out, "key 0 (Esc): mouse_key_right_Swing 0x113994\n");
  // Esc is the keyboard's first key in its scan order.
  const std::vector<uint8_t> table = demo.ctx.sim->region(demo.keyboard(), SimRegion::key_table);
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 3), (std::vector<uint8_t>{0x11, 0x39, 0x94}));
  // The profile stores the three bytes as one integer with the kind on top, so 0x11, 0x39, 0x94
  // reads 0x113994.
  EXPECT_EQ(selected_profile_block()["KeyList"][0]["Assignment"].asInt(), 0x113994);

  const CtlRun listed = ctl(demo.ctx, {"keys", "list"});
  EXPECT_NE(listed.out.find("*   0  Esc"), std::string::npos) << listed.out;
}

TEST(KeyboardCommand, WordsThatNameNoFunctionChangeNothing) {
  DemoKeyboard demo;
  // The rows share one demo keyboard, so the single table check after the loop catches a write by
  // any of them. Each row needs at least four words because the failure message reads words[3].
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"keys", "set", "Esc", "media", "loud"},
                                             {"keys", "set", "Esc", "move", "up", "1", "2", "3"},
                                             {"keys", "set", "Esc", "key", "hyper+A"},
                                             {"keys", "set", "Esc", "key", "Banana"},
                                             {"keys", "set", "Esc", "fire", "10"},
                                             {"keys", "set", "18", "default"},
                                             {"keys", "set", "Esc", "dance"}}) {
    const CtlRun run = ctl(demo.ctx, words);
    EXPECT_EQ(run.code, 1) << words[3] << " " << words.back();
    EXPECT_FALSE(run.err.empty());
  }
  const std::vector<uint8_t> table = demo.ctx.sim->region(demo.keyboard(), SimRegion::key_table);
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 3), (std::vector<uint8_t>{0x20, 0x00, 0x29}));
}

TEST(KeyboardCommand, FunctionWordsFillThePanel) {
  const auto code = [](std::vector<std::string> words) {
    KeyFunctionWords w = panel_for_words(words);
    EXPECT_EQ(w.error, "") << words[0];
    // The code 0x99 appears in no expectation below, so it would stand out if it were handed back.
    // The Esc code after it is what the word "default" has to return.
    return read_panel_code(w.panel, {0x99, 0, 0}, {0x20, 0, 0x29}, [](std::string_view k) { return cli_text(k); }, 0);
  };
  EXPECT_EQ(code({"key", "shift+b"}), (AssignmentCode{0x20, 0x02, 0x05}));
  EXPECT_EQ(code({"key", "Num Enter"}), (AssignmentCode{0x20, 0x00, 0x58}));
  // The second byte holds the modifiers as bits, 0x02 for shift and 0x08 for win; the third is the
  // key's USB HID usage.
  EXPECT_EQ(code({"key", "win+F12"}), (AssignmentCode{0x20, 0x08, 0x45}));
  EXPECT_EQ(code({"off"}), (AssignmentCode{0x20, 0x00, 0x00}));
  EXPECT_EQ(code({"default"}), (AssignmentCode{0x20, 0x00, 0x29}));
  // Scrolling down is a negative step in two's complement: 3 becomes 256 - 3 = 253, or 0xFD.
  EXPECT_EQ(code({"wheel", "down", "3", "9", "3"}), (AssignmentCode{0x12, 0x39, 0xFD}));
  // The first number is not stored as typed: 4 comes out as 10, while the 2 passes unchanged.
  EXPECT_EQ(code({"fire", "4", "2"}), (AssignmentCode{0x14, 10, 2}));
  EXPECT_EQ(code({"mouse", "back"}), (AssignmentCode{0x10, 0x08, 0x00}));
  EXPECT_EQ(code({"media", "mute"}), (AssignmentCode{0x30, 0xE2, 0x00}));
  EXPECT_EQ(code({"system", "sleep"}), (AssignmentCode{0x40, 0x02, 0x00}));
  EXPECT_EQ(code({"shortcut", "paste"}), (AssignmentCode{0x20, 0x10, 0x19}));

  struct Case {
    const char* word;
    std::optional<int> position;
  };
  // Names match in any case, and a plain number is taken as the position itself. Being a small
  // number is not enough: 17 is accepted but 18 is refused.
  for (const Case c : {Case{"Esc", 0}, Case{"a", 64}, Case{"num enter", 118}, Case{"M5", 124}, Case{"17", 17},
                       Case{"18", std::nullopt}, Case{"170", std::nullopt}, Case{"-1", std::nullopt},
                       Case{"Power", std::nullopt}, Case{"", std::nullopt}})
    EXPECT_EQ(parse_key_position(c.word), c.position) << '"' << c.word << '"';
}

}  // namespace
}  // namespace corvane::cli
