// The keyboard's profile object: system settings, screen frame interval and
// the per-key colour groups of the custom lighting mode.
#pragma once

#include <vector>

#include "profile/basic_profiledata.h"

namespace corvane {

class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  // "SystemStages", keyboard form (all zero when absent).
  KeyboardSystemStages ReadSystemStages();
  void WriteSystemStages(const KeyboardSystemStages& stages);

  // "FrameIntervalTime" (0 when absent) and "Default_Main_page" (write only).
  int ReadFrameIntervalTime();
  void WriteFrameIntervalTime(int interval);
  void WriteDefaultMainPage(int page);

  // "CustomLightMode": the colours of group g for n keys. A group or key
  // missing from the file is first created there as all zero. Groups outside
  // 0..kMaxCustomLightGroups-1 read as n zero colours and are never written.
  const std::vector<Rgba>& ReadCustomLightColours(int group, std::size_t key_count);
  void WriteCustomLightColours(int group, const std::vector<Rgba>& colours);
  int ReadCustomLightGroupIndex();
  void WriteCustomLightGroupIndex(int group);

  const KeyboardSystemStages& SystemStages() const { return system_stages_; }
  const std::vector<Rgba>& CustomLightColours() const { return custom_colours_; }
  int CustomLightGroupIndex() const { return custom_group_index_; }

 private:
  KeyboardSystemStages system_stages_;
  std::vector<Rgba> custom_colours_;
  int custom_group_index_ = 0;
};

}  // namespace corvane
