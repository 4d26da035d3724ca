/*
 * Previews a lighting mode as a picture: render_steps runs its own EffectEngine on a computed
 * clock and copies the buffer after each step, and write_strip_png paints those copies into RGB
 * pixels for the picture codec. buffer_length_of sets the slot count, and cell_of decides which
 * slots are drawn and where. No lighting thread or light lock takes part.
 */
#include "lighting/lighting_render.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "lighting/lighting_thread.h"
#include "platform/picture_codec.h"

namespace corvane::lighting {
namespace {

constexpr int kCell = 16;
constexpr int kGap = 2;
constexpr int kKeyboardColumns = 21;
constexpr int kKeyboardRows = 6;

// Kinds other than the keyboard are drawn as one row with a cell per buffer slot, so a mouse frame
// is 15 cells wide.
int layout_columns(LightKind kind) {
  return kind == LightKind::keyboard ? kKeyboardColumns : static_cast<int>(buffer_length_of(kind));
}
int layout_rows(LightKind kind) { return kind == LightKind::keyboard ? kKeyboardRows : 1; }

}  // namespace

size_t buffer_length_of(LightKind kind) {
  switch (kind) {
    case LightKind::keyboard: return kKeySlots;
    case LightKind::mouse: return 15;  // 11 keys, 15 LEDs
    case LightKind::pad: return 15;
    case LightKind::headset: return 13;
  }
  return kKeySlots;
}

std::vector<Frame> render_steps(LightKind kind, const LightInfoRecord& record, int steps) {
  EffectEngine engine(kind, buffer_length_of(kind));
  engine.apply(record);
  std::vector<Frame> frames;
  int64_t now_ms = 0;
  // A threshold of 0 counts as one tick, or the clock would stand still. Threshold 3 gives 46875
  // µs, so the steps fall at 0, 46, 93 and 140 ms; multiplying by the step number keeps the
  // rounding from adding up.
  const int64_t step_us = std::max(engine.threshold(), 1) * kLightingTick.count();
  for (int i = 0; i < steps; ++i) {
    engine.step(now_ms);
    frames.emplace_back(engine.buffer().begin(), engine.buffer().end());
    now_ms = (i + 1) * step_us / 1000;
  }
  return frames;
}

bool cell_of(LightKind kind, size_t slot, int& column, int& row) {
  if (kind != LightKind::keyboard) {
    if (slot >= buffer_length_of(kind)) return false;
    column = static_cast<int>(slot);
    row = 0;
    return true;
  }
  // The search stops at the 82 real entries, as the rest of the table is padding. Slot 115 gives
  // column 10, row 5; a slot not found leaves column and row unchanged.
  for (size_t i = 0; i < kKeyOrderCount; ++i)
    if (kKeyOrder[i] == slot) {
      column = static_cast<int>(slot) % kKeyboardColumns;
      row = static_cast<int>(slot) / kKeyboardColumns;
      return true;
    }
  return false;
}

std::string write_strip_png(LightKind kind, const std::vector<Frame>& frames, const std::filesystem::path& path) {
  if (frames.empty()) return "no frames to write";
  const int pitch = kCell + kGap;
  const int frame_height = layout_rows(kind) * pitch + kGap;
  const int height = frame_height * static_cast<int>(frames.size()) + kGap;
  const int width = layout_columns(kind) * pitch + kGap;
  // The background is 24 in each channel, so an unlit key, painted 0, still stands out from it.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 24);
  for (size_t f = 0; f < frames.size(); ++f) {
    for (size_t slot = 0; slot < frames[f].size(); ++slot) {
      int column = 0, row = 0;
      if (!cell_of(kind, slot, column, row)) continue;
      const KeyColour& k = frames[f][slot];
      const uint8_t colour[3] = {scale(k.red, k.brightness), scale(k.green, k.brightness),
                                 scale(k.blue, k.brightness)};
      const int left = kGap + column * pitch;
      const int top = static_cast<int>(f) * frame_height + kGap + row * pitch;
      for (int y = top; y < top + kCell; ++y)
        for (int x = left; x < left + kCell; ++x)
          std::copy(colour, colour + 3, rgb.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 3);
    }
  }
  const PictureCodecLoad codec = picture_codec();
  if (!codec.table) return "cannot write " + path.string() + ": " + codec.problem;
  if (codec.table->write_picture(path.c_str(), width, height, rgb.data()) != 1) return "cannot write " + path.string();
  return {};
}

}  // namespace corvane::lighting
