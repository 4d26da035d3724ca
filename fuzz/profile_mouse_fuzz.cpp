// Feeds arbitrary bytes to the mouse profile's readers. None may crash,
// assert or throw.
#include <cstddef>
#include <cstdint>

#include "profile/mouse_profiledata.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const Json::Value document = fuzz::DocumentOf(data, size);
  for (const Json::Value& block : fuzz::BlocksOf(document)) {
    CMouseProfiledata mouse;
    mouse.SetBlock(block);
    mouse.WriteDpiStages(mouse.ReadDpiStages());
    mouse.WriteSystemStages(mouse.ReadSystemStages());
    mouse.ReadCorrectInfo();
    mouse.ReadLightInfo();
    mouse.ReadKeyList();
  }
  return 0;
}
