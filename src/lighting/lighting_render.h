// A mode's look without a device: K steps of the engine for a record, and a
// picture of them (one frame of the device's key layout per row of a strip).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lighting/effect_engine.h"

namespace corvane::lighting {

using Frame = std::vector<KeyColour>;

// The buffer length of a kind: max(key count, LED count).
size_t buffer_length_of(LightKind kind);

// `steps` frames: each is the buffer after one more step of the mode (the
// custom sequence modes show their empty sequence: dark). The clock moves by
// the mode's threshold between steps, as the lighting thread would.
std::vector<Frame> render_steps(LightKind kind, const LightInfoRecord& record, int steps);

// Where a key or LED sits in the picture: column and row of its cell, or
// false for a slot without a key.
bool cell_of(LightKind kind, size_t slot, int& column, int& row);

// Writes the frames as a PNG strip (one frame per band, top to bottom),
// each key a square of the colour the device shows (colour × level / 256).
// An error text, empty on success.
std::string write_strip_png(LightKind kind, const std::vector<Frame>& frames, const std::filesystem::path& path);

}  // namespace corvane::lighting
