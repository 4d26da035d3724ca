// Feeds arbitrary bytes to the readers of the lighting's own files: the
// colour picker's "color_option_info.config", the music styles'
// "AudioFile.json" and a light effect file "<guid>.light", whose steps are
// then played as the custom sequence plays them. None may crash, assert or
// throw; what they read stays inside its documented range.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lighting/colour_options.h"
#include "lighting/custom_sequence.h"
#include "lighting/music/audio_style_file.h"
#include "profile/basic_profiledata.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  using namespace corvane::lighting;
  const Json::Value document = fuzz::DocumentOf(data, size);

  const ColourOptions options = ParseColourOptions(document);
  if (options.preset_index < 0 || options.preset_index >= static_cast<int>(kColourSlots) || options.saved_index != -1)
    __builtin_trap();
  for (const SavedColour& slot : options.saved)
    if (ParseColourHex(ColourHex(slot.colour)) != slot.colour) __builtin_trap();

  const music::AudioStyleSet styles = music::ParseAudioStyles(document);
  if (styles.selected > 3) __builtin_trap();
  for (const std::string& name : styles.names)
    if (name.empty()) __builtin_trap();

  // The steps played in virtual time, one pass each 16 ms: long enough for
  // every step's effect to run through its whole cycle (up to 192 phases,
  // several passes each) before the next step takes over.
  std::vector<LedEffectStep> steps = ParseLightEffectSteps(document);
  const std::size_t count = steps.size();
  CustomSequence sequence;
  sequence.load(std::move(steps), 0);
  std::array<KeyColour, 16> buffer{};
  std::int64_t now = 0;
  const std::uint8_t speed = size > 0 ? data[size - 1] : 0;
  for (std::size_t pass = 0; pass < 1024 * std::min<std::size_t>(count + 1, 4); ++pass) {
    sequence.run_pass(buffer, speed, now);
    if (count > 0 && sequence.step_index() >= count) __builtin_trap();
    now += 16;
  }
  return 0;
}
