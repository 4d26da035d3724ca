/*
 * Moves the mouse's settings between the JSON profile block and typed records held in the object.
 * The readers look values up in Block() and refresh the held copy; the writers set the held copy
 * first and then the same keys in MutableBlock(), so accessors and document agree after either.
 * DPI stages merge into what is already held, while system stages and correction entries are
 * replaced as a whole on each read.
 */
#include "profile/mouse_profiledata.h"

#include <algorithm>

#include "profile/json_access.h"

namespace corvane {

const std::vector<DpiStageRecord>& CMouseProfiledata::ReadDpiStages() {
  const Json::Value* block = json::find_object(Block(), "DPIStages");
  if (block == nullptr) return dpi_stages_;
  active_dpi_stage_ = json::int32_or(*block, "StageActive");
  if (const Json::Value* stages = json::find_array(*block, "StageDPIs")) {
    // The cap bounds the loop however long the array in the file is; elements past kMaxDpiStages
    // are ignored.
    const std::size_t n = std::min<std::size_t>(stages->size(), kMaxDpiStages);
    for (std::size_t j = 0; j < n; ++j) {
      const Json::Value& e = (*stages)[static_cast<Json::ArrayIndex>(j)];
      DpiStageRecord s;
      s.active = json::byte_or(e, "StageActive");
      s.xy = json::byte_or(e, "StageXY");
      s.dpi_x = json::low16_or(e, "StageDPIX");
      s.dpi_y = json::low16_or(e, "StageDPIY");
      s.red = json::byte_or(e, "StageColorR");
      s.green = json::byte_or(e, "StageColorG");
      s.blue = json::byte_or(e, "StageColorB");
      // With 2 stages held and 4 in the file, j = 0 and 1 overwrite and j = 2 and 3 append. As j
      // rises by one from 0, push_back lands exactly at index j.
      if (j < dpi_stages_.size()) {
        dpi_stages_[j] = s;
      } else {
        dpi_stages_.push_back(s);
      }
    }
  }
  return dpi_stages_;
}

void CMouseProfiledata::WriteDpiStages(const std::vector<DpiStageRecord>& stages) {
  dpi_stages_ = stages;
  Json::Value& list = json::array_member(json::object_member(MutableBlock(), "DPIStages"), "StageDPIs");
  // The loop visits the first n array elements and leaves any later ones in the document
  // untouched, whereas the held list takes the whole vector.
  const std::size_t n = std::min(stages.size(), kMaxDpiStages);
  for (std::size_t j = 0; j < n; ++j) {
    Json::Value& e = json::element(list, static_cast<Json::ArrayIndex>(j));
    json::member(e, "StageActive") = stages[j].active;
    e["StageXY"] = stages[j].xy;
    e["StageDPIX"] = stages[j].dpi_x;
    e["StageDPIY"] = stages[j].dpi_y;
    e["StageColorR"] = stages[j].red;
    e["StageColorG"] = stages[j].green;
    e["StageColorB"] = stages[j].blue;
  }
}

void CMouseProfiledata::SetActiveDpiStage(int stage) {
  active_dpi_stage_ = stage;
  json::member(json::object_member(MutableBlock(), "DPIStages"), "StageActive") = stage;
}

MouseSystemStages CMouseProfiledata::ReadSystemStages() {
  MouseSystemStages s;
  if (const Json::Value* st = json::find_object(Block(), "SystemStages")) {
    // Stays 0 when "ReportStages" is absent, so the other settings still load without a report
    // rate.
    std::uint16_t report_rate = 0;
    if (const Json::Value* report = json::find_object(Block(), "ReportStages")) {
      report_rate = json::low16_or(*report, "StageActive");
    }
    // Two 16-bit settings share one word. The order of the arguments has to match
    // WriteSystemStages, which takes the first from the low half and the second from the high
    // half.
    s.words[0] = KeyboardSystemStages::Pack(json::low16_or(*st, "DoubleClickTime"), json::low16_or(*st, "MouseSpeed"));
    s.words[1] = KeyboardSystemStages::Pack(json::low16_or(*st, "PointerPrecision"), json::low16_or(*st, "ScorllPage"));
    s.words[2] = KeyboardSystemStages::Pack(json::low16_or(*st, "WheelScorlllinse"), report_rate);
  }
  system_stages_ = s;
  return s;
}

void CMouseProfiledata::WriteSystemStages(const MouseSystemStages& s) {
  system_stages_ = s;
  Json::Value& st = json::object_member(MutableBlock(), "SystemStages");
  // The cast keeps the low 16 bits and the shift brings down the high ones: 0x000A01F4 gives
  // DoubleClickTime 500 and MouseSpeed 10. The key spellings, odd ones included, must equal those
  // in ReadSystemStages or the values would not be found again.
  st["DoubleClickTime"] = static_cast<std::uint16_t>(s.words[0]);
  st["MouseSpeed"] = static_cast<std::uint16_t>(s.words[0] >> 16);
  st["PointerPrecision"] = static_cast<std::uint16_t>(s.words[1]);
  st["ScorllPage"] = static_cast<std::uint16_t>(s.words[1] >> 16);
  st["WheelScorlllinse"] = static_cast<std::uint16_t>(s.words[2]);
  json::object_member(MutableBlock(), "ReportStages")["StageActive"] = s.report_rate();
}

const std::vector<CorrectEntry>& CMouseProfiledata::ReadCorrectInfo() {
  // Cleared before the lookup, so an absent list yields no entries rather than those of an earlier
  // read.
  correct_info_.clear();
  if (const Json::Value* list = json::find_array(Block(), "CorrectInfo")) {
    const std::size_t n = std::min<std::size_t>(list->size(), kMaxCorrectEntries);
    for (std::size_t i = 0; i < n; ++i) {
      const Json::Value& e = (*list)[static_cast<Json::ArrayIndex>(i)];
      correct_info_.push_back({json::byte_or(e, "CorrectPixThresh"), json::byte_or(e, "CorrectMinSq"),
                               json::byte_or(e, "CorrectSelect"), json::string_or(e, "CorrectName")});
    }
  }
  return correct_info_;
}

}  // namespace corvane
