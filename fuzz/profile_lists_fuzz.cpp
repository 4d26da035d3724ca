// Feeds arbitrary bytes to the readers of the list files: the profile list,
// the mode list, the macro names, the custom effect names and the light
// effect steps. None may crash, assert or throw.
#include <cstddef>
#include <cstdint>

#include "profile/device_lists.h"
#include "profile/profile_list.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const Json::Value document = fuzz::DocumentOf(data, size);
  const auto entries = ParseProfileList(document);
  ParseProfileSelect(document, entries.size());
  ParseLightEffectSteps(document);
  DeviceLists lists;
  ReadMacroNames(lists, document);
  for (int type = -1; type <= 4; ++type) {
    ReadModeList(lists, document, type);
    ReadCustomEffectNames(lists, document, type);
  }
  return 0;
}
