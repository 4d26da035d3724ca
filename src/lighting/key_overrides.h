// The per-key overrides of a profile's "LightList": entry i recolours key
// slot i after every lighting pass (breathing, static, blink, cycle, off).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lighting/effect_engine.h"
#include "profile/profile_records.h"

namespace corvane::lighting {

enum class OverrideType : uint8_t { breathing = 0, fixed = 1, blink = 2, cycle = 3, off = 4 };

class KeyOverrides {
 public:
  // Takes the entries (those past the buffer are ignored) and restarts their
  // breathing, blink and cycle state.
  void load(const std::vector<LightListEntry>& entries, size_t buffer_length, int64_t now_ms);
  // Applies every entry to its key slot.
  void run(std::span<KeyColour> buffer, int64_t now_ms);
  size_t size() const { return entries_.size(); }

 private:
  struct Running {
    uint8_t phase = 0;
    uint8_t colour_index = 0;
    bool on = false;
    int64_t last_toggle_ms = 0;
    int64_t blink_period_ms = 0;
    uint8_t counter = 0;
    uint8_t cycle_period = 0;
  };
  std::vector<LightListEntry> entries_;
  std::vector<Running> running_;
};

}  // namespace corvane::lighting
