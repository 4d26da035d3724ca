/*
 * Turns equaliser settings into the argument text of a PipeWire filter-chain, and answers reads
 * and writes of those settings. A write goes through EqualiserProperties::control, which hands a
 * changed copy to the callback and keeps it only when that succeeds. The text builder and the sink
 * search hold no state: the builder's target is meant to be the node name the search returns.
 */
#include "headset/linux/equaliser_filter_chain.h"

#include <algorithm>
#include <cstdio>

#include "headset/headset_limits.h"
#include "headset/headset_properties.h"

namespace corvane {
namespace {

namespace hp = headset_property;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string band_name(size_t band) { return "eq_band_" + std::to_string(band + 1); }

// The slider's position in the list is also its index into gains_db; the enable switch and foreign
// names give nothing.
std::optional<size_t> band_of(std::string_view property) {
  for (size_t b = 0; b < hp::eq_slider.size(); ++b)
    if (hp::eq_slider[b] == property) return b;
  return std::nullopt;
}

const std::string* property_of(const NodeProperties& node, std::string_view key) {
  const auto it = node.find(key);
  return it == node.end() ? nullptr : &it->second;
}

}  // namespace

// Card numbers are compared as text and the first match in list order wins. A sink with neither
// card property, as a virtual one may be, is passed over.
std::optional<std::string> choose_headset_sink(const std::vector<NodeProperties>& nodes, int card) {
  const std::string wanted = std::to_string(card);
  for (const NodeProperties& node : nodes) {
    const std::string* media_class = property_of(node, "media.class");
    const std::string* name = property_of(node, "node.name");
    if (media_class == nullptr || *media_class != "Audio/Sink" || name == nullptr || name->empty()) continue;
    const std::string* node_card = property_of(node, "api.alsa.pcm.card");
    // The fallback covers an absent property only: a first property that names another card rules
    // the node out.
    if (node_card == nullptr) node_card = property_of(node, "api.alsa.card");
    if (node_card != nullptr && *node_card == wanted) return *name;
  }
  return std::nullopt;
}

std::string spa_json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Unsigned, because the bytes of UTF-8 text are negative where char is signed and would pass
    // for control characters below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string filter_chain_arguments(const EqualiserSettings& settings, std::string_view target_sink,
                                   std::string_view description) {
  std::string nodes, links;
  for (size_t b = 0; b < kEqualiserBands; ++b) {
    const int gain = settings.enabled ? std::clamp(settings.gains_db[b], kEqBandMin, kEqBandMax) : 0;
    nodes += "      { type = builtin name = " + band_name(b) + " label = bq_peaking control = { \"Freq\" = " +
             std::to_string(kEqualiserBandHz[b]) + ".0 \"Q\" = " + number(kEqualiserBandQ) +
             " \"Gain\" = " + number(gain) + " } }\n";
    // Ten bands give nine links, from eq_band_1:Out into eq_band_2:In up to eq_band_9:Out into
    // eq_band_10:In; the last band has no successor.
    if (b + 1 < kEqualiserBands)
      links += "      { output = \"" + band_name(b) + ":Out\" input = \"" + band_name(b + 1) + ":In\" }\n";
  }
  const std::string name = spa_json_string(kEqualiserNodeName);
  return "{\n"
         "  node.description = " + spa_json_string(description) + "\n"
         "  media.name = " + spa_json_string(description) + "\n"
         "  filter.graph = {\n"
         "    nodes = [\n" + nodes + "    ]\n"
         "    links = [\n" + links + "    ]\n"
         "  }\n"
         "  audio.channels = 2\n"
         "  audio.position = [ FL FR ]\n"
         "  capture.props = { node.name = " + name + " media.class = \"Audio/Sink\" }\n"
         "  playback.props = { node.name = " + spa_json_string(std::string(kEqualiserNodeName) + ".output") +
         " node.passive = true stream.dont-remix = true target.object = " + spa_json_string(target_sink) + " }\n"
         "}\n";
}

bool EqualiserProperties::handles(std::string_view property) {
  return property == hp::eq_enable || band_of(property).has_value();
}

int EqualiserProperties::control(std::string_view property, PropertyValue& value, int mode) {
  if (!handles(property)) return kPropertyNotSupported;
  const std::optional<size_t> band = band_of(property);
  if (mode == kPropertyRead) {
    // A band answers its stored gain even while the equaliser is off, since switching off leaves
    // gains_db alone.
    value.set_text(std::to_string(band ? settings_.gains_db[*band] : (settings_.enabled ? 1 : 0)));
    return kLibraryOk;
  }
  // The change is made on a copy, so when apply_ refuses, reads go on answering the last settings
  // that were accepted.
  EqualiserSettings next = settings_;
  if (band) {
    next.gains_db[*band] = std::clamp(value.as_int(), kEqBandMin, kEqBandMax);
  } else {
    next.enabled = value.as_int() != 0;
  }
  if (!apply_(next)) return kLibraryFailed;
  settings_ = next;
  return kLibraryOk;
}

}  // namespace corvane
