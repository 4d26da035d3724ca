// The headset's profile object: the sound settings, the equaliser presets
// and the user's custom equalisers.
#pragma once

#include <string>
#include <vector>

#include "profile/basic_profiledata.h"

namespace corvane {

class CHs6533Profiledata : public CBasicProfiledata {
 public:
  // "SystemSetStages" (all zero when absent).
  HeadsetSystemSetStages ReadSystemSetStages();
  void WriteSystemSetStages(const HeadsetSystemSetStages& stages);
  const HeadsetSystemSetStages& SystemSetStages() const { return system_set_stages_; }

  // "EQHzValueInfo": the ten band values of equaliser type t (1..12 are the
  // presets, 0 and values above 13 mean preset 1, 13 is the custom equaliser
  // and has no slot: it reads as an empty list and is never written). A
  // missing band is first created as {"value": 0}.
  std::vector<int> ReadEqBands(int eq_type);
  void WriteEqBands(int eq_type, const std::vector<int>& values);

  // "CustomEQHzValueInfo"[index], read and written like the presets. An
  // index outside 0..kMaxCustomEqualisers-1 reads as an empty list.
  std::vector<int> ReadCustomEqBands(int index);
  void WriteCustomEqBands(int index, const std::vector<int>& values);
  // Keeps only the first `count` custom equalisers' band values.
  void TruncateCustomEqBands(int count);

  // "CustomEQNameInfo": writing replaces the whole list.
  std::vector<std::string> ReadCustomEqNames();
  void WriteCustomEqNames(const std::vector<std::string>& names);

  // The slot of "EQHzValueInfo" used for an equaliser type, -1 for none.
  static int EqSlot(int eq_type);

 private:
  HeadsetSystemSetStages system_set_stages_;
  std::vector<int> bands_;
};

}  // namespace corvane
