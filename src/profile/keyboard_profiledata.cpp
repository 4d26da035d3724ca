/*
 * Translates the keyboard's settings and per-key colours between the profile's JSON block and
 * compact structs, and remembers the last stages, colours and group index read or written for the
 * accessors. Frame interval and main page go straight to the document without a remembered copy.
 * Reading colours can change the document, since missing groups and keys are created in it; the
 * other reads leave it alone.
 */
#include "profile/keyboard_profiledata.h"

#include <algorithm>

#include "profile/json_access.h"

namespace corvane {
namespace {

bool IsStoredGroup(int group) { return group >= 0 && group < kMaxCustomLightGroups; }

Json::Value ZeroColour() {
  Json::Value c(Json::objectValue);
  c["Red"] = 0;
  c["Green"] = 0;
  c["Blue"] = 0;
  c["Alpha"] = 0;
  return c;
}

}  // namespace

KeyboardSystemStages CKeyboardProfiledata::ReadSystemStages() {
  KeyboardSystemStages s;
  if (const Json::Value* st = json::find_object(Block(), "SystemStages")) {
    // Two 16-bit settings share a word, and only "KeyShake" has one to itself. The order of the
    // Pack arguments has to agree with the accessors that WriteSystemStages uses to take the words
    // apart. Larger numbers keep their low 16 bits: 65537 becomes 1.
    s.words[0] = KeyboardSystemStages::Pack(json::low16_or(*st, "Repeat"), json::low16_or(*st, "RepeatDelay"));
    s.words[1] = KeyboardSystemStages::Pack(json::low16_or(*st, "Key6Flag"), json::low16_or(*st, "PollingRate"));
    s.words[2] = KeyboardSystemStages::Pack(json::low16_or(*st, "WFlag"), json::low16_or(*st, "WinFlag"));
    s.words[3] = json::low16_or(*st, "KeyShake");
  }
  system_stages_ = s;
  return s;
}

void CKeyboardProfiledata::WriteSystemStages(const KeyboardSystemStages& s) {
  system_stages_ = s;
  Json::Value& st = json::object_member(MutableBlock(), "SystemStages");
  st["Repeat"] = s.repeat();
  st["RepeatDelay"] = s.repeat_delay();
  st["Key6Flag"] = s.key6_flag();
  st["PollingRate"] = s.polling_rate();
  st["WFlag"] = s.w_flag();
  st["WinFlag"] = s.win_flag();
  st["KeyShake"] = s.key_shake();
}

int CKeyboardProfiledata::ReadFrameIntervalTime() { return json::int32_or(Block(), "FrameIntervalTime"); }

void CKeyboardProfiledata::WriteFrameIntervalTime(int interval) {
  json::member(MutableBlock(), "FrameIntervalTime") = interval;
}

void CKeyboardProfiledata::WriteDefaultMainPage(int page) { json::member(MutableBlock(), "Default_Main_page") = page; }

// The returned reference is to the remembered colours, so the next colour read or write replaces
// what it shows. Copy it to keep it.
const std::vector<Rgba>& CKeyboardProfiledata::ReadCustomLightColours(int group, std::size_t key_count) {
  key_count = std::min(key_count, kMaxKeyColours);
  // Zeroed before the group check, so a group that is not stored and keys missing from the file
  // need no further work on this vector.
  custom_colours_.assign(key_count, Rgba{});
  if (!IsStoredGroup(group)) return custom_colours_;
  Json::Value& groups = json::array_member(json::object_member(MutableBlock(), "CustomLightMode"), "LightColorInfo");
  Json::Value& colours = json::element(groups, static_cast<Json::ArrayIndex>(group));
  if (!colours.isArray()) colours = Json::Value(Json::arrayValue);
  for (std::size_t i = 0; i < key_count; ++i) {
    Json::Value& c = colours[static_cast<Json::ArrayIndex>(i)];
    if (!c.isObject()) {
      c = ZeroColour();
      continue;
    }
    // Only the low 8 bits count: a stored 300 reads as 44.
    custom_colours_[i] = {json::byte_or(c, "Red"), json::byte_or(c, "Green"), json::byte_or(c, "Blue"),
                          json::byte_or(c, "Alpha")};
  }
  return custom_colours_;
}

void CKeyboardProfiledata::WriteCustomLightColours(int group, const std::vector<Rgba>& colours) {
  // The remembered copy takes the whole vector, even for a group that is not stored or for colours
  // beyond kMaxKeyColours; the limits apply to the document only.
  custom_colours_ = colours;
  if (!IsStoredGroup(group)) return;
  Json::Value& groups = json::array_member(json::object_member(MutableBlock(), "CustomLightMode"), "LightColorInfo");
  Json::Value& stored = json::element(groups, static_cast<Json::ArrayIndex>(group));
  // A shorter vector updates the first keys and leaves the later ones as stored.
  const std::size_t n = std::min(colours.size(), kMaxKeyColours);
  for (std::size_t i = 0; i < n; ++i) {
    Json::Value& c = json::element(stored, static_cast<Json::ArrayIndex>(i));
    // This call must come first: it turns the entry into an object when it is something else,
    // which the plain [] of the next lines relies on.
    json::member(c, "Red") = colours[i].red;
    c["Green"] = colours[i].green;
    c["Blue"] = colours[i].blue;
    c["Alpha"] = colours[i].alpha;
  }
}

int CKeyboardProfiledata::ReadCustomLightGroupIndex() {
  // Reset first, so a profile without the setting gives 0 and not the index of an earlier read.
  custom_group_index_ = 0;
  if (const Json::Value* mode = json::find_object(Block(), "CustomLightMode")) {
    custom_group_index_ = json::int32_or(*mode, "CustomLightModeGroupIndex");
  }
  return custom_group_index_;
}

// The index is stored without a range check; for one outside the stored groups,
// ReadCustomLightColours answers with zero colours.
void CKeyboardProfiledata::WriteCustomLightGroupIndex(int group) {
  custom_group_index_ = group;
  json::member(json::object_member(MutableBlock(), "CustomLightMode"), "CustomLightModeGroupIndex") = group;
}

}  // namespace corvane
