// Feeds arbitrary bytes to the headset profile's readers. None may crash,
// assert or throw; the equaliser indexes the file names go back into it.
#include <cstddef>
#include <cstdint>

#include "profile/hs6533_profiledata.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const Json::Value document = fuzz::DocumentOf(data, size);
  const int number = size > 0 ? static_cast<int>(static_cast<std::int8_t>(data[0])) : 0;
  for (const Json::Value& block : fuzz::BlocksOf(document)) {
    CHs6533Profiledata headset;
    headset.SetBlock(block);
    const HeadsetSystemSetStages stages = headset.ReadSystemSetStages();
    headset.WriteEqBands(stages.eq_type, headset.ReadEqBands(stages.eq_type));
    headset.WriteCustomEqBands(stages.custom_eq_select_index,
                               headset.ReadCustomEqBands(stages.custom_eq_select_index));
    headset.ReadEqBands(number);
    headset.WriteCustomEqNames(headset.ReadCustomEqNames());
  }
  return 0;
}
