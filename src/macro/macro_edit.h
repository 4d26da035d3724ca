// Edits of the macro being edited that do not come from a recording:
// inserting mouse buttons and moves, moving and deleting events.
#pragma once

#include <cstdint>

#include "macro/macro_mouse_table.h"
#include "macro/macro_recorder.h"

namespace corvane {

enum class ButtonInsert : uint8_t { down, up, click };
enum class EventMove : uint8_t { up, down, top, bottom };

// A press, a release, or both of a mouse button (its bit), each with
// `delay`: after the selected event, or at position 1 without a selection (0
// in an empty list); the selection follows the new event. Nothing beyond 250
// events. False when nothing was inserted.
bool insert_mouse_button(MacroEventList& list, uint8_t button, ButtonInsert what, uint16_t delay);
// A pointer move of `distance` counts (its low 8 bits), placed the same way.
bool insert_move(MacroEventList& list, MoveDirection direction, int distance, uint16_t delay);
// Moves the selected event; it stays selected. False when it cannot move.
bool move_selected_event(MacroEventList& list, EventMove where);
// Removes the selected event; nothing is selected afterwards.
bool delete_event(MacroEventList& list);

}  // namespace corvane
