#include "profile/profile_sequences.h"

#include "profile/profile_messages.h"

namespace corvane {
namespace {

bool HasKeys(ProfileKind kind) { return kind == ProfileKind::keyboard || kind == ProfileKind::mouse; }

// Macro upload as a profile switch runs it: a report, never a stop.
void UploadMacros(ProfileDeviceHooks& device, std::vector<ProfileMessage>& messages) {
  const int result = device.WriteMacros(device.CollectMacros());
  if (result == -1) {
    messages.push_back({std::string(profile_text::kMacroUploadFailed), std::nullopt});
  } else if (result > 0) {
    messages.push_back({std::string(profile_text::kMacroMemoryFull), result});
  }
}

}  // namespace

SequenceOutcome RunProfileSelection(ProfileList& list, int index, ProfileDeviceHooks& device) {
  SequenceOutcome out;
  out.list = list.Select(index);
  if (!out.list.ok()) return out;
  device.SetProfileName(list.SelectedIdentifier());
  device.SetProfilePaths();
  device.LoadProfile();
  device.ValidateMacroKeys();
  device.RefreshPage();
  device.WriteConfig();
  UploadMacros(device, out.messages);
  if (list.kind() == ProfileKind::keyboard) device.LoadCustomGroup();
  device.WriteCurrentKeyTable(0);
  return out;
}

SequenceOutcome RunProfileReset(ProfileList& list, ProfileDeviceHooks& device) {
  SequenceOutcome out;
  out.list = list.ResetFile();
  if (!out.list.ok()) {
    if (!out.list.message_key.empty()) out.messages.push_back({out.list.message_key, std::nullopt});
    return out;
  }
  if (list.kind() == ProfileKind::keyboard) {
    device.ReloadProfile();
    device.RefreshKeys();
  } else {
    device.LoadProfile();
    device.RefreshPage();
  }
  device.WriteConfig();
  out.restore_music_styles = true;
  if (HasKeys(list.kind())) {
    UploadMacros(device, out.messages);
    device.WriteCurrentKeyTable(0);
  }
  return out;
}

}  // namespace corvane
