// Drawing on one frame: pen and eraser with a square brush, and the undo
// history of whole-frame snapshots taken at the start of each stroke.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "screen/screen_frame.h"

namespace corvane {

// The history keeps this many snapshots; a stroke beyond it drops the oldest.
inline constexpr size_t kUndoHistoryLimit = 511;

enum class ScreenTool { pen, eraser };

class ScreenEditor {
 public:
  void set_tool(ScreenTool tool) { tool_ = tool; }
  ScreenTool tool() const { return tool_; }
  // "Pixel_size_combo_Select": index + 1 cells square.
  void set_brush_size(int cells) { brush_ = cells < 1 ? 1 : cells; }
  int brush_size() const { return brush_; }

  // A press: the frame as it was goes into the history, then the brush paints.
  void begin_stroke(ScreenFrame& frame, int x, int y);
  // A drag while pressed.
  void stroke_to(ScreenFrame& frame, int x, int y);
  void end_stroke() { in_stroke_ = false; }
  // Back to the picture before the last stroke; false when there is none.
  bool undo(ScreenFrame& frame);
  bool can_undo() const { return !history_.empty(); }
  size_t history_size() const { return history_.size(); }
  // A frame was selected: its history starts empty.
  void reset() {
    history_.clear();
    in_stroke_ = false;
    mark_saved();
  }
  // The frame was saved as it is now; undo stays possible.
  void mark_saved() {
    since_saved_ = 0;
    undone_past_saved_ = false;
  }
  // Strokes made or undone since the frame was selected or saved.
  bool changed_since_saved() const { return since_saved_ != 0 || undone_past_saved_; }

 private:
  struct Snapshot {
    std::vector<Rgb> pixels;
    std::vector<uint8_t> set;
  };
  void paint(ScreenFrame& frame, int x, int y) const;

  ScreenTool tool_ = ScreenTool::pen;
  int brush_ = 1;
  bool in_stroke_ = false;
  std::deque<Snapshot> history_;
  // Strokes since the saved picture, less the undos (negative: undone past it).
  long since_saved_ = 0;
  // An undo went back past the saved picture: new strokes do not lead back to it.
  bool undone_past_saved_ = false;
};

}  // namespace corvane
