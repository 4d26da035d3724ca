/*
 * Converts the pad's block between the form kept in memory and the form exchanged with the pad.
 * The two differ only in the lighting bytes 1 to 8; the rest pass through as they are, so what the
 * pad reported there is sent back to it.
 */
#include "mouse/pad_settings_block.h"

#include <algorithm>

#include "keyboard/settings_block.h"
#include "mouse/mouse_settings_block.h"

namespace corvane {

void put_pad_lighting(PadSettingsBlock& kept, const LightInfoRecord& l) {
  const uint8_t bytes[] = {l.mode, l.brightness, l.speed, l.direction, l.multicolor, l.red, l.green, l.blue};
  std::copy(std::begin(bytes), std::end(bytes), kept.begin() + 1);
}

LightInfoRecord pad_lighting(const PadSettingsBlock& k) {
  LightInfoRecord l;
  l.mode = k[1];
  l.brightness = k[2];
  l.speed = k[3];
  l.direction = k[4];
  l.multicolor = k[5];
  l.red = k[6];
  l.green = k[7];
  l.blue = k[8];
  return l;
}

PadSettingsBlock pad_block_to_device(const PadSettingsBlock& kept, std::span<const int> mode_values) {
  PadSettingsBlock out = kept;
  put_lighting_bytes(std::span<uint8_t, 8>(out.data() + 1, 8), pad_lighting(kept), mode_values);
  return out;
}

PadSettingsBlock pad_block_from_device(std::span<const uint8_t> device, const PadSettingsBlock& previous,
                                       std::span<const int> mode_values, std::vector<const char*>& faults) {
  if (device.size() < kPadSettingsBlockSize) {
    faults.push_back("a settings block too short to read");
    return previous;
  }
  PadSettingsBlock out{};
  std::copy_n(device.begin(), kPadSettingsBlockSize, out.begin());
  // Starting from the previous lighting lets a rejected mode or speed fall back to the last kept
  // one.
  LightInfoRecord light = pad_lighting(previous);
  take_lighting_bytes(std::span<const uint8_t, 8>(device.data() + 1, 8), light, mode_values, faults);
  // take_lighting_bytes leaves the direction alone, so it is taken here.
  light.direction = device[4];
  // Replaces the raw lighting bytes copied above. Left raw, a speed byte of 1 would be turned
  // round on the next write and go back as 4.
  put_pad_lighting(out, light);
  return out;
}

}  // namespace corvane
