/*
 * Moves the headset's sound settings and equaliser bands between the profile's JSON block and
 * plain structs and vectors. Presets and custom equalisers share the same two band helpers and
 * differ only in the array they use and in how a type or index is checked first. Band reads go
 * through the mutable block because they fill gaps in the document as they go, whereas settings
 * and names are read without changing it.
 */
#include "profile/hs6533_profiledata.h"

#include <algorithm>

#include "profile/json_access.h"

namespace corvane {
namespace {

// Returns kEqBandCount values whatever the file holds, and repairs the document on the way: a slot
// that is not an array becomes one, and a band that is not an object becomes a zero band. An
// object that merely lacks "value" reads as 0 and is left as it is.
std::vector<int> ReadBands(Json::Value& slots, int slot) {
  Json::Value& bands = json::element(slots, static_cast<Json::ArrayIndex>(slot));
  if (!bands.isArray()) bands = Json::Value(Json::arrayValue);
  std::vector<int> values;
  for (int b = 0; b < kEqBandCount; ++b) {
    Json::Value& band = bands[static_cast<Json::ArrayIndex>(b)];
    if (!band.isObject()) {
      band = Json::Value(Json::objectValue);
      band["value"] = 0;
    }
    values.push_back(json::int32_or(band, "value"));
  }
  return values;
}

// Overwrites bands from the front and ignores values past kEqBandCount. A shorter vector leaves
// the later bands at their stored values, so three values change bands 0 to 2 only.
void WriteBands(Json::Value& slots, int slot, const std::vector<int>& values) {
  Json::Value& bands = json::element(slots, static_cast<Json::ArrayIndex>(slot));
  const std::size_t n = std::min<std::size_t>(values.size(), kEqBandCount);
  for (std::size_t b = 0; b < n; ++b) {
    json::member(json::element(bands, static_cast<Json::ArrayIndex>(b)), "value") = values[b];
  }
}

// Checked before an index reaches the JSON array, where a negative one would turn into a huge
// unsigned position.
bool IsCustomIndex(int index) { return index >= 0 && index < kMaxCustomEqualisers; }

}  // namespace

// The type is the slot number itself, so slot 0 is never chosen: 5 gives 5, while 0, -2 and 14
// give 1. The test for 13 comes first and yields the -1 that callers must check before indexing.
int CHs6533Profiledata::EqSlot(int eq_type) {
  if (eq_type == 13) return -1;
  if (eq_type <= 0 || eq_type > 13) return 1;
  return eq_type;
}

// Starts from a default struct, so a missing object also resets the remembered copy instead of
// leaving old settings in it. The key spellings must match those in WriteSystemSetStages, or a
// saved field would read back as 0.
HeadsetSystemSetStages CHs6533Profiledata::ReadSystemSetStages() {
  HeadsetSystemSetStages s;
  if (const Json::Value* st = json::find_object(Block(), "SystemSetStages")) {
    s.magic_enable = json::int32_or(*st, "MagicEnable");
    s.magic_type = json::int32_or(*st, "MagicType");
    s.eq_type = json::int32_or(*st, "EqType");
    s.custom_eq_select_index = json::int32_or(*st, "CustomEqSeletIndex");
    s.mic_in_select = json::int32_or(*st, "MicInSelect");
    s.mic_in_value = json::int32_or(*st, "MicInValue");
    s.mic_monitor_select = json::int32_or(*st, "MicMoniterSelect");
    s.mic_monitor_value = json::int32_or(*st, "MicMoniterValue");
  }
  system_set_stages_ = s;
  return s;
}

void CHs6533Profiledata::WriteSystemSetStages(const HeadsetSystemSetStages& s) {
  system_set_stages_ = s;
  // An existing object is updated in place, so keys in it that are not set here survive.
  Json::Value& st = json::object_member(MutableBlock(), "SystemSetStages");
  st["MagicEnable"] = s.magic_enable;
  st["MagicType"] = s.magic_type;
  st["EqType"] = s.eq_type;
  st["CustomEqSeletIndex"] = s.custom_eq_select_index;
  st["MicInSelect"] = s.mic_in_select;
  st["MicInValue"] = s.mic_in_value;
  st["MicMoniterSelect"] = s.mic_monitor_select;
  st["MicMoniterValue"] = s.mic_monitor_value;
}

std::vector<int> CHs6533Profiledata::ReadEqBands(int eq_type) {
  const int slot = EqSlot(eq_type);
  // A type without a slot is settled before the block is touched, so asking for it adds nothing to
  // the document.
  bands_ = slot < 0 ? std::vector<int>() : ReadBands(json::array_member(MutableBlock(), "EQHzValueInfo"), slot);
  return bands_;
}

void CHs6533Profiledata::WriteEqBands(int eq_type, const std::vector<int>& values) {
  const int slot = EqSlot(eq_type);
  if (slot < 0) return;
  WriteBands(json::array_member(MutableBlock(), "EQHzValueInfo"), slot, values);
}

std::vector<int> CHs6533Profiledata::ReadCustomEqBands(int index) {
  bands_ = IsCustomIndex(index) ? ReadBands(json::array_member(MutableBlock(), "CustomEQHzValueInfo"), index)
                                : std::vector<int>();
  return bands_;
}

void CHs6533Profiledata::WriteCustomEqBands(int index, const std::vector<int>& values) {
  if (!IsCustomIndex(index)) return;
  WriteBands(json::array_member(MutableBlock(), "CustomEQHzValueInfo"), index, values);
}

void CHs6533Profiledata::TruncateCustomEqBands(int count) {
  Json::Value& slots = json::array_member(MutableBlock(), "CustomEQHzValueInfo");
  // A count at or above the current size changes no entries. With five slots and a count of 3,
  // slots 0 to 2 are copied to a new array that replaces the old one; a count of 0 leaves an empty
  // array.
  if (count < 0 || slots.size() <= static_cast<Json::ArrayIndex>(count)) return;
  Json::Value kept(Json::arrayValue);
  for (Json::ArrayIndex i = 0; i < static_cast<Json::ArrayIndex>(count); ++i) kept.append(slots[i]);
  slots = kept;
}

std::vector<std::string> CHs6533Profiledata::ReadCustomEqNames() {
  std::vector<std::string> names;
  if (const Json::Value* list = json::find_array(Block(), "CustomEQNameInfo")) {
    const std::size_t n = std::min<std::size_t>(list->size(), kMaxCustomEqualisers);
    for (std::size_t i = 0; i < n; ++i) names.push_back(json::string_or((*list)[static_cast<Json::ArrayIndex>(i)], "Name"));
  }
  return names;
}

void CHs6533Profiledata::WriteCustomEqNames(const std::vector<std::string>& names) {
  Json::Value list(Json::arrayValue);
  for (const std::string& name : names) {
    Json::Value e(Json::objectValue);
    e["Name"] = name;
    list.append(e);
  }
  json::member(MutableBlock(), "CustomEQNameInfo") = list;
}

}  // namespace corvane
