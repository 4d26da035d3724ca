/*
 * Follows an assignment code of three bytes to the text a user reads. function_name returns either
 * nothing, which leaves a tooltip unchanged, or a list of parts, each marked as a text key or as
 * literal text; render_name then joins the parts, passing text keys through a translator.
 * key_button_tip combines the names of a key's current and default codes. The last test sends the
 * shipped codes through the same function and looks up each part in the language files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/key_code_table.h"
#include "keyboard/key_function_names.h"
#include "keyboard/key_positions.h"
#include "mouse/mouse_buttons.h"
#include "profile/basic_profiledata.h"
#include "profile/json_file.h"
#include "test_paths.h"

namespace corvane {
namespace {

// Names show as their text keys in brackets, so a test sees what was translated.
std::string bracketed(std::string_view key) { return "[" + std::string(key) + "]"; }

// Macros are numbered from 0, so 0x70 with byte1 = 1 names "second", while byte1 = 2 points past
// the end and gives no name.
const std::vector<std::string> kMacros = {"first", "second"};

// Keeps a missing name apart from an empty one by passing the nullopt on instead of rendering it.
std::optional<std::string> name_of(AssignmentCode code) {
  const auto name = function_name(code, kMacros);
  if (!name) return std::nullopt;
  return render_name(*name, bracketed);
}

TEST(KeyFunctionNames, EachKindHasItsName) {
  struct Case {
    AssignmentCode code;
    const char* name;  // nullptr: the tooltip stays as it was
  };
  // For kind 0x20, byte1 is a set of modifier bits: 0x03 is 0x01 plus 0x02, so LCtrl and LShift
  // both precede F1. A code found among the shortcuts, such as 0x20 0x10 0x12, gets the shortcut's
  // name instead. For 0x11 the top bit of byte2 gives the direction, so 0x94 is right and 0x14 is
  // left; for 0x12 byte2 is signed, so 0xFD is -3 and means down. An expected name without
  // brackets is literal text that never went through the translator.
  const Case cases[] = {
      {{0x20, 0x00, 0x04}, "[keyboard_key_A]"},
      {{0x20, 0x01, 0x00}, "[keyboard_key_LCtrl]"},
      {{0x20, 0x00, 0x00}, "[close_text]"},
      {{0x00, 0x00, 0x00}, "[close_text]"},
      {{0x20, 0x02, 0x04}, "[keyboard_key_LShift]+[keyboard_key_A]"},
      {{0x20, 0x03, 0x3A}, "[keyboard_key_LCtrl]+[keyboard_key_LShift]+[keyboard_key_F1]"},
      {{0x20, 0x10, 0x12}, "[custem_open]"},
      {{0x10, 0x10, 0x00}, "[mouse_key_forward]"},
      {{0x10, 0x20, 0x00}, nullptr},
      {{0x11, 0x39, 0x94}, "[mouse_key_right_Swing]"},
      {{0x11, 0x39, 0x14}, "[mouse_key_left_Swing]"},
      {{0x12, 0x39, 0xFD}, "[mouse_key_down_Swing]"},
      {{0x12, 0x39, 0x03}, "[mouse_key_up_Swing]"},
      {{0x13, 0x03, 0x00}, "[mouse_key_DPI_loop]"},
      {{0x14, 0x32, 0x02}, "[mouse_key_fire_key]"},
      {{0x16, 0x90, 0x01}, "[mouse_key_DPI_shift]"},
      {{0x22, 0x00, 0x02}, "[custem_paste]"},
      {{0x22, 0x00, 0x09}, nullptr},
      {{0x23, 0x00, 0x00}, "[show_window]"},
      {{0x30, 0xCD, 0x00}, "[media_play]"},
      {{0x30, 0xCD, 0x01}, nullptr},
      {{0x40, 0x04, 0x00}, "[system_wake_up]"},
      {{0x70, 0x01, 0x00}, "second"},
      {{0x71, 0x02, 0x05}, nullptr},  // no third macro
      {{0xA0, 0x02, 0x00}, "[mouse_key_smart_key]"},
      {{0xA0, 0x00, 0x00}, "[close_text]"},
      {{0xA0, 0x1B, 0x00}, "[keyboard_key_GM]"},
      {{0xD0, 0xA2, 0x03}, "[keyboard_key_M3]"},
      {{0xA0, 0x24, 0x00}, "[keyboard_key_special]"},
      {{0xB0, 0x01, 0x00}, nullptr},
      {{0x50, 0x01, 0x00}, nullptr},
      {{0x72, 0x01, 0x00}, "[keyset_gunkey_item_1]"},  // a mouse button playing recoil table 2
      {{0x72, 0x03, 0x00}, "[keyset_gunkey_item_3]"},
      {{0x72, 0x04, 0x00}, "关闭"},  // no fifth table
      {{0x72, 0x01, 0x01}, "关闭"},
      {{0x99, 0x00, 0x00}, "关闭"},
  };
  for (const Case& c : cases) {
    const auto name = name_of(c.code);
    if (c.name == nullptr) {
      EXPECT_FALSE(name) << std::hex << c.code.ToInt() << " gave " << name.value_or("");
    } else {
      EXPECT_EQ(name.value_or("<none>"), c.name) << std::hex << c.code.ToInt();
    }
  }
}

TEST(KeyFunctionNames, KeyButtonsMarkKeysThatKeepTheirDefault) {
  const AssignmentCode a{0x20, 0x00, 0x04};
  // The current code comes first and the default second. The title names the default, so it still
  // tells which key this is after the key is reassigned; the text names the current code.
  const KeyButtonTip kept = key_button_tip(a, a, kMacros, bracketed);
  EXPECT_EQ(kept.title, "[keyboard_key_A]");
  EXPECT_EQ(kept.text, "[Key_Set][keyboard_key_A]");
  EXPECT_TRUE(kept.is_default);

  const KeyButtonTip changed = key_button_tip({0x30, 0xE2, 0x00}, a, kMacros, bracketed);
  EXPECT_EQ(changed.title, "[keyboard_key_A]");
  EXPECT_EQ(changed.text, "[Key_Set][media_mute]");
  EXPECT_FALSE(changed.is_default);

  const AssignmentCode special_key{0xA0, 0x24, 0x00};
  const KeyButtonTip special = key_button_tip(special_key, special_key, kMacros, bracketed);
  EXPECT_EQ(special.title, "[keyboard_key_special]");
  EXPECT_EQ(special.text, "[Key_Set][keyboard_key_special]");
  EXPECT_TRUE(special.is_default);
}

// Every code the program ships (the keyboard's and the mouse's factory keys,
// the key code table, the key lists of the default profiles) has a name, and
// every part of it is a text of each language file.
TEST(KeyFunctionNames, EveryShippedCodeHasAReadableName) {
  std::vector<AssignmentCode> codes;
  // Positions without a key are left out, as they have no function to name.
  for (const KeyCode& c : kKeyboardDefaults)
    if (!is_no_key(c)) codes.push_back(c);
  codes.insert(codes.end(), kMouseButtonTable.begin(), kMouseButtonTable.end());
  for (const KeyCodeRow& row : kKeyCodeTable) codes.push_back(row.code);
  for (const char* file : {"keyboard.Json", "mouse.Json"}) {
    const Json::Value document = JsonFile::Read(std::filesystem::path(CORVANE_SOURCE_DATA_DIR) / file);
    // Stops here when the file gives no device list; otherwise its codes would be missing from the
    // check without notice.
    ASSERT_TRUE(document["Device"].isArray()) << file;
    size_t listed = 0;
    for (const Json::Value& block : document["Device"])
      for (const KeyAssignRecord& k : ParseKeyList(block)) {
        codes.push_back(k.current);
        // The fallback needs a name too, since it becomes the title of a reassigned key's tooltip.
        codes.push_back(k.fallback);
        ++listed;
      }
    // Device blocks with empty key lists would otherwise pass, having added no codes.
    EXPECT_GT(listed, 0u) << file << " lists no keys";
  }

  std::vector<Json::Value> languages;
  for (const char* lang : {"en.json", "zh_CN.json", "zh_TW.json"}) {
    languages.push_back(JsonFile::Read(std::filesystem::path(CORVANE_SOURCE_DIR) / "skin" / "lang" / lang));
    ASSERT_TRUE(languages.back().isObject()) << lang;
  }
  for (const AssignmentCode& code : codes) {
    // With no macros given, a shipped code that plays a macro finds no name and fails here.
    const auto name = function_name(code, {});
    ASSERT_TRUE(name) << std::hex << code.ToInt() << " has no name";
    for (const NamePart& part : *name) {
      // A literal part would look the same in every language. The literal that unknown kinds such
      // as 0x99 fall back to is caught by this check.
      EXPECT_TRUE(part.translate) << std::hex << code.ToInt() << " shows \"" << part.text << "\"";
      for (const Json::Value& texts : languages)
        EXPECT_TRUE(texts.isMember(part.text)) << std::hex << code.ToInt() << ": no text for " << part.text;
    }
  }
}

}  // namespace
}  // namespace corvane
