// Feeds arbitrary bytes to the keyboard profile's readers. None may crash,
// assert or throw; the custom colour group the file names is read back.
#include <cstddef>
#include <cstdint>

#include "profile/keyboard_profiledata.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const Json::Value document = fuzz::DocumentOf(data, size);
  for (const Json::Value& block : fuzz::BlocksOf(document)) {
    CKeyboardProfiledata keyboard;
    keyboard.SetBlock(block);
    keyboard.SetSecondaryBlock(block);
    keyboard.SetLightConfig(document);
    keyboard.SetLightConfigPath("/nonexistent/corvane-fuzz/vexo_light.config");
    keyboard.ReadLightInfo();
    keyboard.ReadAudioLightInfo();
    keyboard.ReadLightList();
    keyboard.ReadKeyList();
    keyboard.ReadSecondaryKeyList();
    keyboard.WriteSystemStages(keyboard.ReadSystemStages());
    keyboard.ReadFrameIntervalTime();
    keyboard.ReadLightEffectSteps();
    keyboard.ReadCustomLightColours(keyboard.ReadCustomLightGroupIndex(), 170);
  }
  return 0;
}
