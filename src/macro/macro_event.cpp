/*
 * Converts macro events between JSON and the in-memory record. Reading normalises each field
 * instead of rejecting the element, and text delays and numeric delays end in the same 0..65535
 * range.
 */
#include "macro/macro_event.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "profile/json_access.h"

namespace corvane {

uint16_t parse_macro_delay(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  // Clamping at each digit keeps the product far below the 32-bit limit: "70000" reaches 7000,
  // then 70000 becomes 65535. Later digits cannot bring it back down.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(text[i] - '0'), kMaxMacroDelay);
  // A minus sign gives 0 whatever digits follow, so "-5" is 0 while "+120ms" is 120.
  return negative ? 0 : static_cast<uint16_t>(value);
}

namespace {

uint16_t delay_of(const Json::Value* delay) {
  if (delay == nullptr) return 0;
  if (delay->isString()) return parse_macro_delay(delay->asString());
  if (delay->isNumeric()) {
    const double d = delay->asDouble();
    if (!(d > 0)) return 0;  // negative or not a number
    // The limit is applied before the cast, since converting an out-of-range double to an integer
    // is undefined; 12.9 becomes 12.
    return static_cast<uint16_t>(std::min<double>(std::floor(d), kMaxMacroDelay));
  }
  return 0;
}

}  // namespace

MacroEvent read_macro_event(const Json::Value& element) {
  MacroEvent e;
  e.down = json::string_or(element, "Action") == "down";
  e.button = json::byte_or(element, "Button");
  e.type = static_cast<uint8_t>(json::byte_or(element, "Type") & kMacroTypeMask);
  e.delay = delay_of(json::find(element, "Delay"));
  return e;
}

std::vector<MacroEvent> read_macro_events(const Json::Value& events, size_t limit) {
  std::vector<MacroEvent> out;
  if (!events.isArray()) return out;
  // Elements past the limit are dropped without being read.
  const size_t n = std::min<size_t>(events.size(), limit);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(read_macro_event(events[static_cast<Json::ArrayIndex>(i)]));
  return out;
}

// Press or release travels in "Action" alone, as the mask keeps the press bit out of "Type".
Json::Value macro_event_json(const MacroEvent& event, bool delay_as_text) {
  Json::Value v(Json::objectValue);
  v["Action"] = event.down ? "down" : "up";
  v["Button"] = event.button;
  v["Type"] = event.type & kMacroTypeMask;
  v["Delay"] = delay_as_text ? Json::Value(std::to_string(event.delay)) : Json::Value(event.delay);
  return v;
}

}  // namespace corvane
