#include "profile/profile_sequences.h"

#include "profile/profile_messages.h"

namespace corvane {
namespace {

// A write the device took no frame of (the write-failed result): it is gone,
// and nothing more is sent to it.
constexpr int kDeviceGone = -1;

bool HasKeys(ProfileKind kind) { return kind == ProfileKind::keyboard || kind == ProfileKind::mouse; }

enum class DeviceWrite { config, key_table, macros };

// Which writes a kind really makes: keyboards and mice write their settings,
// macros and key table; the pad only its settings block. The others' base
// operations answer 0 for "nothing written", which is no failure.
bool Reported(ProfileKind kind, DeviceWrite write) {
  if (HasKeys(kind)) return true;
  return kind == ProfileKind::mouse_pad && write == DeviceWrite::config;
}

// The device's writes of a sequence: the first failure is kept and told once.
// A mouse behind its receiver that does not answer is asleep, and is said so.
void NoteDeviceWrite(const ProfileDeviceHooks& device, ProfileKind kind, DeviceWrite write, int result,
                     SequenceOutcome& out) {
  if (!Reported(kind, write) || result == 1 || out.device_result != 1 || !device.DeviceAttached()) return;
  out.device_result = result;
  const bool asleep = kind == ProfileKind::mouse && result == 0 && device.BehindReceiver();
  out.messages.push_back({std::string(asleep ? profile_text::kMouseAsleep : profile_text::kDeviceWriteFailed), std::nullopt});
}

// Macro upload as a profile switch runs it. A failure ends the sequence: a
// key table written after it would point at macros the memory lacks.
bool UploadMacros(ProfileDeviceHooks& device, ProfileKind kind, SequenceOutcome& out) {
  const int result = device.WriteMacros(device.CollectMacros());
  if (result > 0) out.messages.push_back({std::string(profile_text::kMacroMemoryFull), result});
  if (result >= 0) return true;
  out.messages.push_back({std::string(profile_text::kMacroUploadFailed), std::nullopt});
  NoteDeviceWrite(device, kind, DeviceWrite::macros, result, out);
  return false;
}

}  // namespace

SequenceOutcome RunProfileSelection(ProfileList& list, int index, ProfileDeviceHooks& device) {
  SequenceOutcome out = BeginProfileSelection(list, index, device);
  if (out.list.ok()) RunSelectionWrites(list.kind(), device, out);
  return out;
}

SequenceOutcome BeginProfileSelection(ProfileList& list, int index, ProfileDeviceHooks& device) {
  SequenceOutcome out;
  out.list = list.Select(index);
  if (!out.list.ok()) return out;
  device.SetProfileName(list.SelectedIdentifier());
  device.SetProfilePaths();
  device.LoadProfile();
  device.ValidateMacroKeys();
  device.RefreshPage();
  return out;
}

void RunSelectionWrites(ProfileKind kind, ProfileDeviceHooks& device, SequenceOutcome& out) {
  NoteDeviceWrite(device, kind, DeviceWrite::config, device.WriteConfig(), out);
  if (out.device_result == kDeviceGone) return;
  if (!UploadMacros(device, kind, out)) return;
  if (kind == ProfileKind::keyboard) device.LoadCustomGroup();
  NoteDeviceWrite(device, kind, DeviceWrite::key_table, device.WriteCurrentKeyTable(0), out);
}

SequenceOutcome RunProfileReset(ProfileList& list, ProfileDeviceHooks& device) {
  SequenceOutcome out = BeginProfileReset(list, device);
  if (out.list.ok()) RunResetWrites(list.kind(), device, out);
  return out;
}

SequenceOutcome BeginProfileReset(ProfileList& list, ProfileDeviceHooks& device) {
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
  out.restore_music_styles = true;
  return out;
}

void RunResetWrites(ProfileKind kind, ProfileDeviceHooks& device, SequenceOutcome& out) {
  NoteDeviceWrite(device, kind, DeviceWrite::config, device.WriteConfig(), out);
  if (HasKeys(kind) && out.device_result != kDeviceGone) {
    if (UploadMacros(device, kind, out))
      NoteDeviceWrite(device, kind, DeviceWrite::key_table, device.WriteCurrentKeyTable(0), out);
  }
}

SequenceOutcome RunResetToDefault(const ProfileList& list, ProfileDeviceHooks& device) {
  SequenceOutcome out;
  device.ResetToDefault();
  RunDefaultWrites(list.kind(), device, out);
  return out;
}

void RunDefaultWrites(ProfileKind kind, ProfileDeviceHooks& device, SequenceOutcome& out) {
  NoteDeviceWrite(device, kind, DeviceWrite::key_table, device.WriteCurrentKeyTable(0), out);
  if (out.device_result != kDeviceGone) NoteDeviceWrite(device, kind, DeviceWrite::config, device.WriteConfig(), out);
}

}  // namespace corvane
