// The keyboard's custom colour groups (lighting mode 19): per-key colours
// kept in the profile, loaded into the key colour buffer and written to the
// keyboard with the per-key colour command.
#include <algorithm>

#include "device/commands.h"
#include "device/config_sequence.h"
#include "device/result_codes.h"
#include "keyboard/keyboard_device.h"

namespace corvane {
namespace {

constexpr uint8_t kCustomColourMode = 19;
constexpr uint32_t kCustomColourStride = 512;
constexpr auto kWriteErrorPause = std::chrono::milliseconds(200);

}  // namespace

// Restarting the lighting takes the same mode-checked path as LoadCustomGroup, so in another mode
// the key colour buffer is left alone and nothing is sent.
void CTarnKeyboardDevice::OnLightingRestarted() {
  if (GetLightParams().mode == kCustomColourMode) LoadCustomGroup();
}

void CTarnKeyboardDevice::LoadCustomGroup() {
  if (GetLightParams().mode != kCustomColourMode) return;
  ReloadCustomGroup();
}

// Copies the stored group, without its alpha, into the key colour buffer first, because
// SendCustomColours takes its data from that buffer. The mode is not checked here; LoadCustomGroup
// does that for its callers.
int CTarnKeyboardDevice::ReloadCustomGroup() {
  const int group = GetLightParams().custom_group;
  const std::vector<Rgba>& stored = keyboard_profile().ReadCustomLightColours(group, lighting().buffer_length());
  std::vector<lighting::Rgb> colours(stored.size());
  std::transform(stored.begin(), stored.end(), colours.begin(),
                 [](const Rgba& c) { return lighting::Rgb{c.red, c.green, c.blue}; });
  lighting().set_colours(colours);
  return SendCustomColours();
}

// An index outside 0..kMaxCustomLightGroups - 1 is ignored. The lighting record must hold the new
// group before the last two calls: WriteConfig builds the settings block from the profile, and
// ReloadCustomGroup reads the group number from that record.
void CTarnKeyboardDevice::SetCustomGroup(int group) {
  if (group < 0 || group >= kMaxCustomLightGroups) return;
  keyboard_profile().WriteCustomLightGroupIndex(group);
  SaveProfile();
  LightInfoRecord record = GetLightParams();
  record.custom_group = static_cast<uint8_t>(group);
  SetLightParams(record);
  SaveProfile();
  WriteConfig();
  ReloadCustomGroup();
}

// The buffer is filled in any mode, but sent only in mode 19. The group is stored with the same
// colour for each key and alpha 255, whether or not a send took place or succeeded.
void CTarnKeyboardDevice::FillCustomGroup(int on) {
  const LightInfoRecord record = GetLightParams();
  const lighting::Rgb colour = on ? lighting::Rgb{record.red, record.green, record.blue} : lighting::Rgb{};
  const std::vector<lighting::Rgb> colours(lighting().buffer_length(), colour);
  lighting().set_colours(colours);
  if (record.mode == kCustomColourMode) SendCustomColours();
  std::vector<Rgba> stored(colours.size(), Rgba{colour.red, colour.green, colour.blue, 255});
  keyboard_profile().WriteCustomLightColours(record.custom_group, stored);
  SaveProfile();
}

int CTarnKeyboardDevice::WriteKeyColours(int position) {
  const LightInfoRecord record = GetLightParams();
  // The negative test comes before the cast; as a size_t, -1 would become a huge index.
  if (record.mode != kCustomColourMode || position < 0 ||
      static_cast<size_t>(position) >= lighting().buffer_length())
    return 0;
  // Starts from the key's present entry and replaces only red, green and blue, which is how its
  // level survives.
  LedColour key = lighting().key_colour(static_cast<size_t>(position));
  key.red = record.red;
  key.green = record.green;
  key.blue = record.blue;
  lighting().set_key_colour(static_cast<size_t>(position), key);
  if (record.custom_group >= kMaxCustomLightGroups) return 1;  // no group: the screen only
  std::vector<Rgba> stored;
  // A group is stored as a whole, so the snapshot of the entire buffer goes into the profile,
  // including the key just changed.
  for (const LedColour& c : lighting().snapshot()) stored.push_back(Rgba{c.red, c.green, c.blue, 255});
  keyboard_profile().WriteCustomLightColours(record.custom_group, stored);
  SaveProfile();
  return SendCustomColours();
}

int CTarnKeyboardDevice::SendCustomColours() {
  DeviceLink& link = command_link();
  // Without a connection this returns before the frame is built, and without the pause that
  // follows a failed write.
  if (!link.connected()) return result::kNoReply;
  const std::vector<uint8_t> frame =
      lighting::build_colour_frame(lighting().snapshot(), led_map(), static_cast<size_t>(led_count()));
  const int r =
      run_config_sequence(link, {.steps = [&] { return write_indexed_block(link, frame, 0, kCustomColourStride); }});
  // After a failed sequence the link rests for 200 ms before the caller can send again; the
  // failure code itself is passed on unchanged.
  if (r != result::kSuccess) link.pause(kWriteErrorPause);
  return r;
}

}  // namespace corvane
