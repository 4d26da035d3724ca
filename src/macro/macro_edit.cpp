/*
 * Edits an event list around its selected index. Inserting, moving and deleting all update the
 * selection together with the events, so successive edits continue from the event just placed or
 * moved.
 */
#include "macro/macro_edit.h"

#include <algorithm>

namespace corvane {
namespace {

// An index past the end, left over from a longer list, counts as no selection.
bool has_selection(const MacroEventList& list) { return list.selected && *list.selected < list.events.size(); }

bool insert_after_selection(MacroEventList& list, const MacroEvent& event) {
  if (list.events.size() >= kMaxMacroEvents) return false;
  // Without a selection the event goes to index 1, behind the first event, or to 0 in an empty
  // list.
  const size_t at = has_selection(list) ? *list.selected + 1 : std::min<size_t>(1, list.events.size());
  list.events.insert(list.events.begin() + static_cast<std::ptrdiff_t>(at), event);
  list.selected = at;
  return true;
}

}  // namespace

// For a click the press is inserted first and becomes the selection, which puts the release
// directly behind it.
bool insert_mouse_button(MacroEventList& list, uint8_t button, ButtonInsert what, uint16_t delay) {
  bool inserted = false;
  if (what != ButtonInsert::up) inserted |= insert_after_selection(list, mouse_button_event(button, true, delay));
  if (what != ButtonInsert::down) inserted |= insert_after_selection(list, mouse_button_event(button, false, delay));
  return inserted;
}

bool insert_move(MacroEventList& list, MoveDirection direction, int distance, uint16_t delay) {
  return insert_after_selection(list, move_event(direction, distance, delay));
}

bool move_selected_event(MacroEventList& list, EventMove where) {
  if (!has_selection(list)) return false;
  const size_t from = *list.selected;
  // Cannot underflow: a valid selection means the list has at least one event.
  const size_t last = list.events.size() - 1;
  size_t to = from;
  switch (where) {
    case EventMove::up: to = from > 0 ? from - 1 : from; break;
    case EventMove::down: to = from < last ? from + 1 : from; break;
    case EventMove::top: to = 0; break;
    case EventMove::bottom: to = last; break;
  }
  if (to == from) return false;
  const MacroEvent moved = list.events[from];
  // The target is the final index, so it needs no shift after the erase: moving A to the bottom of
  // A B C D leaves B C D, and inserting at 3 gives B C D A.
  list.events.erase(list.events.begin() + static_cast<std::ptrdiff_t>(from));
  list.events.insert(list.events.begin() + static_cast<std::ptrdiff_t>(to), moved);
  list.selected = to;
  return true;
}

bool delete_event(MacroEventList& list) {
  if (!has_selection(list)) return false;
  list.events.erase(list.events.begin() + static_cast<std::ptrdiff_t>(*list.selected));
  list.selected.reset();
  return true;
}

}  // namespace corvane
