/*
 * Follows the keyboard's system settings from the packed words to the page and back.
 * system_page_view turns the stored words into what the page shows, and apply_system_control takes
 * a control's name and input and returns new words, with a flag that says whether the settings
 * block must be written. Text typed into the debounce edit is read as a number and limited to one
 * byte. Stored values outside the options are shown as an option but are not corrected in the
 * words.
 */
#include <gtest/gtest.h>

#include <string>

#include "keyboard/edit_number.h"
#include "keyboard/system_settings.h"

namespace corvane {
namespace {

// Packs seven readable values into the four stored words. Pairs share a word, repeat with delay,
// key6 with polling and w with win, so changing one value must leave its partner alone.
KeyboardSystemStages words(uint16_t repeat, uint16_t delay, uint16_t key6, uint16_t polling, uint16_t w, uint16_t win,
                           uint16_t shake) {
  KeyboardSystemStages s;
  s.words = {KeyboardSystemStages::Pack(repeat, delay), KeyboardSystemStages::Pack(key6, polling),
             KeyboardSystemStages::Pack(w, win), shake};
  return s;
}

TEST(SystemPage, ShowsStoredValuesThroughTheOptionClamps) {
  // Polling 7 and delay 9 match no option, so both show option 0. The flags 3 and 2 count as set
  // because they are not zero.
  const SystemPageView odd = system_page_view(words(12, 9, 3, 7, 0, 2, 250));
  EXPECT_EQ(odd.polling_option, 0) << "polling 7 shows option 0";
  EXPECT_EQ(odd.repeat_delay_option, 0);
  EXPECT_EQ(odd.repeat_delay_ms, 250);
  EXPECT_TRUE(odd.key6_flag) << "any non-zero flag shows selected";
  EXPECT_TRUE(odd.win_lock);
  EXPECT_FALSE(odd.w_flag);
  // Debounce is shown as three times the stored value plus 3: 250 * 3 + 3 = 753, and a stored 0
  // still shows 3 ms.
  EXPECT_EQ(odd.key_shake_ms, 753);
  EXPECT_EQ(key_shake_label(250), "753 ms");
  EXPECT_EQ(key_shake_label(0), "3 ms");

  const SystemPageView usual = system_page_view(words(12, 2, 0, 3, 1, 0, 1));
  EXPECT_EQ(usual.polling_option, 3);
  EXPECT_EQ(usual.repeat_delay_option, 2);
  // The delay is 250 ms for option 0 and 250 more for each further option: option 2 gives 3 * 250
  // = 750.
  EXPECT_EQ(usual.repeat_delay_ms, 750);
  EXPECT_EQ(usual.repeat, 12);
  EXPECT_EQ(repeat_delay_label("Delay: ", 3), "Delay: 1000ms");
}

TEST(SystemPage, EachControlChangesItsWord) {
  // Each expected result differs from this in the value its control owns, or not at all where the
  // input gives the same number.
  const KeyboardSystemStages base = words(20, 1, 0, 3, 0, 0, 1);
  struct Case {
    std::string control;
    // Holds the selected state, the slider position and the edit text. A control uses the one that
    // fits its kind; the option and check controls take their value from the number at the end of
    // the name.
    SystemControlInput input;
    KeyboardSystemStages expected;
    bool write_block;
  };
  const Case cases[] = {
      {"polling_rate_option_2", {}, words(20, 1, 0, 2, 0, 0, 1), true},
      {"repeat_delay_check_3", {}, words(20, 3, 0, 3, 0, 0, 1), false},
      {"repeat_rate_slider", {false, 31, ""}, words(31, 1, 0, 3, 0, 0, 1), false},
      {"winlockflag_option", {true, 0, ""}, words(20, 1, 0, 3, 0, 1, 1), true},
      {"wflag_option", {true, 0, ""}, words(20, 1, 0, 3, 1, 0, 1), true},
      {"6flag_option", {true, 0, ""}, words(20, 1, 1, 3, 0, 0, 1), true},
      {"key_shake_slider", {false, 9, ""}, words(20, 1, 0, 3, 0, 0, 9), true},
      {"key_shake_edit", {false, 0, "250"}, words(20, 1, 0, 3, 0, 0, 250), true},
      // What users type into the debounce edit: clamped to the block's byte.
      {"key_shake_edit", {false, 0, ""}, words(20, 1, 0, 3, 0, 0, 0), true},
      {"key_shake_edit", {false, 0, "-40"}, words(20, 1, 0, 3, 0, 0, 0), true},
      {"key_shake_edit", {false, 0, "fast"}, words(20, 1, 0, 3, 0, 0, 0), true},
      {"key_shake_edit", {false, 0, "99999999999999"}, words(20, 1, 0, 3, 0, 0, 255), true},
      {"key_shake_edit", {false, 0, " 12ms"}, words(20, 1, 0, 3, 0, 0, 12), true},
      {"repeat_rate_slider", {false, -3, ""}, words(0, 1, 0, 3, 0, 0, 1), false},
  };
  // The result is empty for an unknown control, so it has to be tested before it is dereferenced.
  // Repeat rate and repeat delay are the changes here that do not ask for the block to be written.
  for (const Case& c : cases) {
    const auto change = apply_system_control(base, c.control, c.input);
    ASSERT_TRUE(change) << c.control;
    EXPECT_EQ(change->words, c.expected) << c.control << " '" << c.input.text << "'";
    EXPECT_EQ(change->write_block, c.write_block) << c.control;
  }
  // Both flags of the third word are on, so a write that replaced the whole word would clear the
  // Windows-key lock too.
  const KeyboardSystemStages flags_on = words(20, 1, 1, 3, 1, 1, 1);
  EXPECT_EQ(apply_system_control(flags_on, "wflag_option", {false, 0, ""})->words, words(20, 1, 1, 3, 0, 1, 1))
      << "unselecting clears only its own flag";
}

TEST(SystemPage, ControlsThatAreNoSettingChangeNothing) {
  const KeyboardSystemStages base = words(20, 1, 0, 3, 0, 0, 1);
  // The number at the end of the name must be an option from 0 to 3: a letter, 4, nothing and -1
  // all fail. The other names belong to no system setting, and valid input does not change that.
  for (const char* control : {"polling_rate_option_x", "polling_rate_option_4", "repeat_delay_check_",
                              "repeat_delay_check_-1", "reset_repeat_btn", "deng_light_slider"})
    EXPECT_FALSE(apply_system_control(base, control, {true, 5, "5"})) << control;
}

TEST(EditNumber, ReadsWhatUsersType) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading spaces and a sign are accepted, and reading stops at the first character that is no
  // digit, so 12abc gives 12 and abc gives 0. Numbers too large for an int stop at its limits. The
  // lowest int is written as a subtraction because 2147483648 itself does not fit an int.
  for (const Case c : {Case{"", 0}, Case{"42", 42}, Case{"  7", 7}, Case{"-3", -3}, Case{"+8", 8}, Case{"abc", 0},
                       Case{"12abc", 12}, Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}})
    EXPECT_EQ(parse_edit_number(c.text), c.value) << '"' << c.text << '"';
  // With a range given, the number is read first and then moved to the nearer bound.
  EXPECT_EQ(parse_edit_number("300", 10, 255), 255);
  EXPECT_EQ(parse_edit_number("4", 10, 255), 10);
}

}  // namespace
}  // namespace corvane
