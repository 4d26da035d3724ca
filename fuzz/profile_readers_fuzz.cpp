// Feeds arbitrary bytes to every reader of profile storage: the profile
// blocks of each kind, the profile list, the mode list, the light config and
// the light effect file. None may crash, assert or throw, whatever the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile/device_lists.h"
#include "profile/hs6533_profiledata.h"
#include "profile/json_file.h"
#include "profile/keyboard_profiledata.h"
#include "profile/mouse_profiledata.h"
#include "profile/profile_list.h"

namespace {

using namespace corvane;

// Several values read are written back into the same object, so the writers get what the readers
// made of the input. The blocks must be set beforehand; number comes straight from the input, as
// an index no reader has checked.
void ReadEveryBlock(CKeyboardProfiledata& keyboard, CMouseProfiledata& mouse, CHs6533Profiledata& headset,
                    int number) {
  keyboard.ReadLightInfo();
  keyboard.ReadAudioLightInfo();
  keyboard.ReadLightList();
  keyboard.WriteKeyList(keyboard.ReadKeyList());
  keyboard.ReadSecondaryKeyList();
  keyboard.WriteSystemStages(keyboard.ReadSystemStages());
  keyboard.ReadFrameIntervalTime();
  const int group = keyboard.ReadCustomLightGroupIndex();
  keyboard.WriteCustomLightColours(group, keyboard.ReadCustomLightColours(group, 170));
  // The mask keeps the count within 0 to 1023: 5 stays 5, while -1, all ones as size_t, gives
  // 1023. The group itself stays negative.
  keyboard.ReadCustomLightColours(number, static_cast<std::size_t>(number) & 0x3FF);
  keyboard.ReadLightEffectSteps();

  mouse.WriteDpiStages(mouse.ReadDpiStages());
  mouse.WriteSystemStages(mouse.ReadSystemStages());
  mouse.ReadCorrectInfo();

  const HeadsetSystemSetStages stages = headset.ReadSystemSetStages();
  headset.WriteEqBands(stages.eq_type, headset.ReadEqBands(stages.eq_type));
  headset.WriteCustomEqBands(stages.custom_eq_select_index,
                             headset.ReadCustomEqBands(stages.custom_eq_select_index));
  headset.ReadEqBands(number);
  headset.WriteCustomEqNames(headset.ReadCustomEqNames());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Json::Value document = JsonFile::Parse(text);
  // Going through int8_t lets negative indexes occur: a first byte of 0xFF gives -1. Empty input
  // has no byte to read and gives 0.
  const int number = size > 0 ? static_cast<int>(static_cast<std::int8_t>(data[0])) : 0;

  // The document as a whole profile file and as a bare profile block.
  for (const Json::Value& block : {ProfileBlockOf(document), document}) {
    // New objects for each block, so what ReadEveryBlock writes back in one pass cannot carry over
    // into the next.
    CKeyboardProfiledata keyboard;
    CMouseProfiledata mouse;
    CHs6533Profiledata headset;
    keyboard.SetBlock(block);
    keyboard.SetSecondaryBlock(block);
    keyboard.SetLightConfig(document);
    keyboard.SetLightConfigPath("/nonexistent/corvane-fuzz/vexo_light.config");
    mouse.SetBlock(block);
    headset.SetBlock(block);
    ReadEveryBlock(keyboard, mouse, headset, number);
    // Comes after the write-backs, so the text is made from the block as the writers left it.
    JsonFile::Styled(keyboard.Block());
  }

  const auto entries = ParseProfileList(document);
  // The list has to be parsed first, since its entry count is passed in here.
  ParseProfileSelect(document, entries.size());
  ParseLightEffectSteps(document);
  DeviceLists lists;
  ReadMacroNames(lists, document);
  // Starts at -1 so a negative type is tried too; the passes share one lists object.
  for (int type = -1; type <= 4; ++type) {
    ReadModeList(lists, document, type);
    ReadCustomEffectNames(lists, document, type);
  }
  return 0;
}
