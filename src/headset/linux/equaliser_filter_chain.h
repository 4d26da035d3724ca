// The headset's 10-band equaliser as a PipeWire filter-chain: the chain's
// module arguments (a virtual sink whose sound goes through ten peaking
// filters into the headset's own sink), the choice of that sink among the
// server's nodes, and the equaliser properties the sound layer writes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headset/headset_config_library.h"

namespace corvane {

inline constexpr size_t kEqualiserBands = 10;
// The bands' centres: the octaves of a graphic equaliser, 31 Hz to 16 kHz.
inline constexpr std::array<int, kEqualiserBands> kEqualiserBandHz{31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// One octave wide.
inline constexpr double kEqualiserBandQ = 1.41;
// The equaliser's own sink, which the user picks as the output.
inline constexpr std::string_view kEqualiserNodeName = "corvane_headset_equaliser";

struct EqualiserSettings {
  bool enabled = false;
  std::array<int, kEqualiserBands> gains_db{};  // each within kEqBandMin..kEqBandMax
  bool operator==(const EqualiserSettings&) const = default;
};

// A node of the server, by its properties ("media.class", "node.name", ...).
using NodeProperties = std::map<std::string, std::string, std::less<>>;

// The headset card's playback sink: an "Audio/Sink" whose ALSA card is
// `card` ("api.alsa.pcm.card", else "api.alsa.card"); its "node.name".
std::optional<std::string> choose_headset_sink(const std::vector<NodeProperties>& nodes, int card);

// `text` as a quoted SPA-JSON string: quotes, backslashes and control
// characters are escaped, so a node name cannot add to the arguments.
std::string spa_json_string(std::string_view text);

// The filter-chain module's arguments: the equaliser sink named
// kEqualiserNodeName, described as `description`, playing into `target_sink`.
// A switched-off equaliser is flat (every gain 0), so the sink stays.
std::string filter_chain_arguments(const EqualiserSettings& settings, std::string_view target_sink,
                                   std::string_view description);

// The equaliser's properties ("Enable_EQ_GFX", "EQ_Slider1".."EQ_Slider10")
// over settings kept here; every write hands the new settings to `apply`,
// whose result is the write's (a value out of range is clamped first).
class EqualiserProperties {
 public:
  using Apply = std::function<bool(const EqualiserSettings&)>;
  explicit EqualiserProperties(Apply apply) : apply_(std::move(apply)) {}

  // kPropertyNotSupported for a property that is not the equaliser's.
  int control(std::string_view property, PropertyValue& value, int mode);
  static bool handles(std::string_view property);
  const EqualiserSettings& settings() const { return settings_; }

 private:
  Apply apply_;
  EqualiserSettings settings_;
};

}  // namespace corvane
