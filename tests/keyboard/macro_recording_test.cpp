// Recording, driven by synthetic keys and mouse buttons through the entry
// points the grab feeds, in virtual time.
#include <gtest/gtest.h>

#include <vector>

#include "keyboard/macro_keys.h"
#include "macro/macro_recorder.h"

#include "macro_key_event.h"

namespace corvane {
namespace {

// Scan codes as the keyboard driver reports them. The flag marks an extended key: right Ctrl
// shares 0x1D with left Ctrl and differs in the flag alone.
constexpr TypedKey kA{0x1E, false};
constexpr TypedKey kB{0x30, false};
constexpr TypedKey kC{0x2E, false};
constexpr TypedKey kCapsLock{0x3A, false};
constexpr TypedKey kRightCtrl{0x1D, true};
constexpr TypedKey kLeftShift{0x2A, false};
// The codes a macro event stores for the same letters, which are USB HID usages; recording
// translates the scan codes into these.
constexpr uint8_t kUsageA = 0x04, kUsageB = 0x05, kUsageC = 0x06;

using test_macro::key;

// A recorder, the list it fills and a clock that stands still until a test moves it, so delays
// come out exact.
struct Recording {
  std::chrono::milliseconds now{1000};
  // The lambda keeps a pointer to this object to read the clock, so a Recording must not be copied
  // or moved.
  MacroRecorder recorder{[this] { return now; }};
  MacroEventList list;
  void wait(int ms) { now += std::chrono::milliseconds(ms); }
  // The result is empty when the key gave no event.
  std::optional<size_t> type(TypedKey k, bool press) { return record_typed_key(recorder, list, press, k); }
  // The hold time passes between press and release, so in measured mode it shows up as the delay
  // of the press.
  void tap(TypedKey k, int hold_ms = 0) {
    type(k, true);
    wait(hold_ms);
    type(k, false);
  }
};

TEST(MacroRecording, KeysBecomeEventsOfTheirCode) {
  Recording r;
  r.recorder.Begin(RecordMode::none, InsertPosition::append);
  // A modifier is stored as its single bit in the HID modifier byte, 0x02 for left Shift and 0x10
  // for right Ctrl, with a type of its own. Caps Lock is an ordinary key with a usage code.
  r.type(kLeftShift, true);
  r.type(kRightCtrl, true);
  r.type(kCapsLock, true);  // recorded; the grab lets the system toggle it
  EXPECT_FALSE(r.type(TypedKey{0x00, false}, true)) << "a key no row knows gives no event";
  EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{{true, 0x02, macro_type::modifier, 0},
                                                     {true, 0x10, macro_type::modifier, 0},
                                                     key(true, 0x39, 0)}));
  r.recorder.End();
  EXPECT_FALSE(r.type(kA, true)) << "nothing is recorded outside a recording";
}

TEST(MacroRecording, AHeldKeyIsOnePressAndOneRelease) {
  Recording r;
  r.recorder.Begin(RecordMode::none, InsertPosition::append);
  // A held key repeats its press without a release in between; only the first one counts. The
  // release ends the hold, so the tap that follows gives a new pair.
  for (int i = 0; i < 30; ++i) r.type(kA, true);
  r.type(kA, false);
  r.tap(kA);
  EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{key(true, kUsageA, 0), key(false, kUsageA, 0),
                                                     key(true, kUsageA, 0), key(false, kUsageA, 0)}));
}

TEST(MacroRecording, DelayModes) {
  {
    Recording r;  // measured: a gap lands on the event before it
    r.recorder.Begin(RecordMode::measured, InsertPosition::append);
    // No event precedes this gap, so there is nothing it could be stored on and it is dropped.
    r.wait(40);
    r.tap(kA, 300);
    EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{key(true, kUsageA, 300), key(false, kUsageA, 0)}));
    // This gap belongs to the release of A, event 1, but is noted only when B arrives. Delays have
    // 16 bits, so 70000 is held at 65535. B stays at 0 because no event follows it.
    r.wait(70000);
    r.type(kB, true);
    r.recorder.End();
    EXPECT_EQ(r.list.events[1].delay, 65535) << "gaps stop at 65535";
    EXPECT_EQ(r.list.events[2].delay, 0) << "stopping changes nothing";
  }
  {
    Recording r;  // fixed, from a box holding 5
    // The lowest delay accepted is 10: the 5 is raised, and the flag tells the caller so.
    const FixedDelayInput box = r.recorder.Begin(RecordMode::fixed, InsertPosition::append, "5");
    EXPECT_EQ(box.value, 10);
    EXPECT_TRUE(box.corrected_up);
    // The 500 between press and release does not count in this mode; each event gets the fixed 10.
    r.tap(kA, 500);
    r.tap(kB, 500);
    EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{key(true, kUsageA, 10), key(false, kUsageA, 10),
                                                       key(true, kUsageB, 10), key(false, kUsageB, 10)}));
    EXPECT_EQ(r.recorder.Begin(RecordMode::fixed, InsertPosition::append, "99999").value, 65535);
    EXPECT_FALSE(r.recorder.Begin(RecordMode::fixed, InsertPosition::append, "120").corrected_up);
    EXPECT_EQ(r.recorder.fixed_delay(), 120) << "kept for inserted mouse events";
  }
  {
    Recording r;
    r.recorder.Begin(RecordMode::none, InsertPosition::append);
    r.tap(kA, 500);
    EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{key(true, kUsageA, 0), key(false, kUsageA, 0)}));
  }
}

// Two events are recorded into a list of two, and the selection has to move so that the second
// lands behind the first. With before, it stays on the old event, which slides down: x goes from 0
// to 2. With after, it follows the newest event: from 0 to 2 again, but now on the release of A.
// Appending leaves it alone.
TEST(MacroRecording, InsertPositions) {
  // The odd delays 77 and 88 tell the old events from the new ones and show that inserting does
  // not touch them.
  const MacroEvent x = key(true, kUsageC, 77);
  const MacroEvent y = key(false, kUsageC, 88);
  struct Case {
    InsertPosition position;
    size_t selected;
    std::vector<MacroEvent> events;
    std::optional<size_t> selection_after;
  };
  const Case cases[] = {
      // Before the first event: the new ones go to the top in order; the former first keeps its delay.
      {InsertPosition::before, 0, {key(true, kUsageA, 10), key(false, kUsageA, 10), x, y}, 2},
      {InsertPosition::before, 1, {x, key(true, kUsageA, 10), key(false, kUsageA, 10), y}, 3},
      {InsertPosition::after, 0, {x, key(true, kUsageA, 10), key(false, kUsageA, 10), y}, 2},
      {InsertPosition::after, 1, {x, y, key(true, kUsageA, 10), key(false, kUsageA, 10)}, 3},
      {InsertPosition::append, 0, {x, y, key(true, kUsageA, 10), key(false, kUsageA, 10)}, 0},
  };
  for (const Case& c : cases) {
    Recording r;
    r.list.events = {x, y};
    r.list.selected = c.selected;
    r.recorder.Begin(RecordMode::fixed, c.position, "10");
    r.tap(kA);
    EXPECT_EQ(r.list.events, c.events) << static_cast<int>(c.position) << " at " << c.selected;
    EXPECT_EQ(r.list.selected, c.selection_after) << static_cast<int>(c.position) << " at " << c.selected;
  }
}

TEST(MacroRecording, ReplaceKeepsActionAndDelay) {
  Recording r;
  r.list.events = {key(true, kUsageB, 20), key(false, kUsageB, 30)};
  r.list.selected = 1;
  // Mode none would record a delay of 0, so the 30 that remains comes from the replaced event. The
  // event also stays a release although a press of C arrived; the code is all that changes.
  r.recorder.Begin(RecordMode::none, InsertPosition::replace);
  r.tap(kC);
  EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{key(true, kUsageB, 20), key(false, kUsageC, 30)}));

  Recording none;  // without a selection, before / after / replace record nothing
  none.list.events = {key(true, kUsageB, 20)};
  for (InsertPosition p : {InsertPosition::before, InsertPosition::after, InsertPosition::replace}) {
    none.recorder.Begin(RecordMode::none, p);
    EXPECT_FALSE(none.type(kA, true));
    // Lets the key go again, so that the next round does not start with A held.
    none.type(kA, false);
  }
  EXPECT_EQ(none.list.events.size(), 1u);
}

TEST(MacroRecording, MouseButtons) {
  Recording r;
  r.recorder.Begin(RecordMode::none, InsertPosition::append);
  EXPECT_TRUE(r.recorder.RecordMouse(r.list, true, 2, false));
  EXPECT_FALSE(r.recorder.RecordMouse(r.list, true, 2, false)) << "the same message twice counts once";
  EXPECT_TRUE(r.recorder.RecordMouse(r.list, false, 2, false));
  // With the last argument true, the left button is ignored. The release has to be dropped along
  // with the press, or the macro would end with a release of a button it never pressed.
  EXPECT_FALSE(r.recorder.RecordMouse(r.list, true, 1, true)) << "the click on the stop control";
  EXPECT_FALSE(r.recorder.RecordMouse(r.list, false, 1, true));
  EXPECT_TRUE(r.recorder.RecordMouse(r.list, true, 16, true)) << "only the left button is kept out there";
  EXPECT_EQ(r.list.events, (std::vector<MacroEvent>{{true, 2, 1, 0}, {false, 2, 1, 0}, {true, 16, 1, 0}}));
}

// The limit counts single events, not pairs: with one place left, the press of A goes in and its
// release is refused. Mouse events meet the same limit.
TEST(MacroRecording, AFullMacroTakesNoMoreEvents) {
  Recording r;
  r.list.events.assign(kMaxMacroEvents - 1, key(true, kUsageC, 1));
  r.recorder.Begin(RecordMode::none, InsertPosition::append);
  EXPECT_TRUE(r.type(kA, true));
  EXPECT_FALSE(r.type(kA, false));
  EXPECT_FALSE(r.recorder.RecordMouse(r.list, true, 1, false));
  EXPECT_EQ(r.list.events.size(), kMaxMacroEvents);
}

}  // namespace
}  // namespace corvane
