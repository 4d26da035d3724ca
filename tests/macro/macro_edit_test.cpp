// Inserting, moving and deleting events of the macro being edited.
#include <gtest/gtest.h>

#include "macro/macro_edit.h"

namespace corvane {
namespace {

// Checks the list operations behind macro editing: inserting button events and moves, reordering,
// and deleting. Each works on a MacroEventList, a vector of events plus an optional selected
// index, and the tests compare both after the call. The selection decides where an insertion goes
// and which event is moved or deleted, so it has to follow the list's changes.
MacroEvent key(uint8_t usage) { return {true, usage, macro_type::key, 5}; }
// Button 1 with a delay of 50, matching the arguments passed to insert_mouse_button below.
MacroEvent left(bool down) { return {down, 1, macro_type::mouse_button, 50}; }

TEST(MacroEdit, MouseButtonsGoAfterTheSelectionOrToThePlaceAfterTheFirst) {
  struct Case {
    std::vector<MacroEvent> events;
    std::optional<size_t> selected;
    ButtonInsert what;
    std::vector<MacroEvent> after;
    size_t selection;
  };
  const MacroEvent a = key(4), b = key(5);
  // Without a selection the new event goes to index 1, or to the front of an empty list. With
  // index 1 selected a click fills indexes 2 and 3, and the selection ends on the release, 3.
  const Case cases[] = {
      {{}, std::nullopt, ButtonInsert::click, {left(true), left(false)}, 1},
      {{a, b}, std::nullopt, ButtonInsert::down, {a, left(true), b}, 1},
      {{a, b}, 1, ButtonInsert::click, {a, b, left(true), left(false)}, 3},
      {{a, b}, 0, ButtonInsert::up, {a, left(false), b}, 1},
  };
  for (const Case& c : cases) {
    MacroEventList list{c.events, c.selected};
    EXPECT_TRUE(insert_mouse_button(list, 1, c.what, 50));
    EXPECT_EQ(list.events, c.after);
    EXPECT_EQ(list.selected, c.selection);
  }
}

TEST(MacroEdit, MovesKeepTheLowByteOfTheirDistance) {
  MacroEventList list;
  // 300 is 0x12C, whose low byte 0x2C is 44. The direction picks the axis and the press flag: left
  // gives move_x with true, down gives move_y with false.
  ASSERT_TRUE(insert_move(list, MoveDirection::left, 300, 7));
  ASSERT_TRUE(insert_move(list, MoveDirection::down, 12, 0));
  EXPECT_EQ(list.events, (std::vector<MacroEvent>{{true, 44, macro_type::move_x, 7}, {false, 12, macro_type::move_y, 0}}));
}

TEST(MacroEdit, AFullMacroTakesNothingMore) {
  // One place is left, so of the click's two events just the press goes in, and the call still
  // returns true.
  MacroEventList list{std::vector<MacroEvent>(kMaxMacroEvents - 1, key(4)), std::nullopt};
  EXPECT_TRUE(insert_mouse_button(list, 2, ButtonInsert::click, 0)) << "the press still fits";
  EXPECT_EQ(list.events.size(), kMaxMacroEvents);
  EXPECT_FALSE(insert_move(list, MoveDirection::up, 1, 0));
  EXPECT_EQ(list.events.size(), kMaxMacroEvents);
}

TEST(MacroEdit, MovingAndDeletingTheSelectedEvent) {
  const MacroEvent a = key(4), b = key(5), c = key(6);
  struct Case {
    size_t selected;
    EventMove where;
    bool moved;
    std::vector<MacroEvent> after;
  };
  // The first four rows push against an end of the list: the call returns false and the order
  // stays. The others move event k.selected past its neighbour or to an end.
  const Case cases[] = {
      {0, EventMove::up, false, {a, b, c}},    {0, EventMove::top, false, {a, b, c}},
      {2, EventMove::down, false, {a, b, c}},  {2, EventMove::bottom, false, {a, b, c}},
      {1, EventMove::up, true, {b, a, c}},     {1, EventMove::down, true, {a, c, b}},
      {2, EventMove::top, true, {c, a, b}},    {0, EventMove::bottom, true, {b, c, a}},
  };
  for (const Case& k : cases) {
    MacroEventList list{{a, b, c}, k.selected};
    EXPECT_EQ(move_selected_event(list, k.where), k.moved);
    EXPECT_EQ(list.events, k.after);
    if (k.moved) {
      // The index has to follow the event: moving c from 2 to the top must leave the selection at
      // 0.
      EXPECT_EQ(list.events[*list.selected], (std::vector<MacroEvent>{a, b, c})[k.selected]) << "it stays selected";
    }
  }
  MacroEventList list{{a, b, c}, 1};
  EXPECT_TRUE(delete_event(list));
  EXPECT_EQ(list.events, (std::vector<MacroEvent>{a, c}));
  // Deleting clears the selection instead of passing it to a neighbour, so the second call finds
  // nothing to delete and returns false.
  EXPECT_FALSE(list.selected);
  EXPECT_FALSE(delete_event(list));
}

}  // namespace
}  // namespace corvane
