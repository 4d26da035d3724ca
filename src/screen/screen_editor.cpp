/*
 * A stroke paints squares straight into the caller's frame after a copy of its pixels and pen
 * marks has gone onto the history, and undo moves the newest copy back. stroke_to paints only
 * while a stroke is open, so a drag outside one changes nothing. The invert marks are not part of
 * a copy and stay as they are through an undo.
 */
#include "screen/screen_editor.h"

#include <algorithm>

namespace corvane {

void ScreenEditor::paint(ScreenFrame& f, int x, int y) const {
  // The brush square starts at the cell under the pointer and is clipped to the screen.
  for (int row = std::max(y, 0); row < std::min(y + brush_, f.height); ++row) {
    for (int col = std::max(x, 0); col < std::min(x + brush_, f.width); ++col) {
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(f.width) + static_cast<size_t>(col);
      if (tool_ == ScreenTool::pen) {
        f.pixels[i] = f.pen;
        f.set[i] = 1;
      } else if (f.set[i]) {
        f.pixels[i] = f.background;
        f.set[i] = 0;
      }
    }
  }
}

void ScreenEditor::begin_stroke(ScreenFrame& frame, int x, int y) {
  if (history_.size() >= kUndoHistoryLimit) history_.pop_front();
  history_.push_back({frame.pixels, frame.set});
  ++since_saved_;
  in_stroke_ = true;
  paint(frame, x, y);
}

void ScreenEditor::stroke_to(ScreenFrame& frame, int x, int y) {
  if (in_stroke_) paint(frame, x, y);
}

bool ScreenEditor::undo(ScreenFrame& frame) {
  if (history_.empty()) return false;
  Snapshot& last = history_.back();
  if (last.pixels.size() == frame.pixels.size()) {
    frame.pixels = std::move(last.pixels);
    frame.set = std::move(last.set);
  }
  history_.pop_back();
  // Saved after 2 strokes, then one undo: the count goes from 0 to -1 and the flag is set. The
  // next stroke brings the count back to 0, and only the flag still tells that the picture
  // differs.
  if (--since_saved_ < 0) undone_past_saved_ = true;
  in_stroke_ = false;
  return true;
}

}  // namespace corvane
