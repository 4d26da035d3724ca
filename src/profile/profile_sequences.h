// The profile bar's sequences that reach the device: selecting a profile and
// resetting it to the default profile. The window asks for confirmation and
// shows the messages; the device side goes through ProfileDeviceHooks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/profile_device_hooks.h"
#include "profile/profile_list.h"

namespace corvane {

struct ProfileMessage {
  std::string key;                // language text key
  std::optional<int> number;      // the value for a key whose text is a format
  bool operator==(const ProfileMessage&) const = default;
};

struct SequenceOutcome {
  ProfileOutcome list;                    // the profile list's part
  std::vector<ProfileMessage> messages;   // to show, in order
  // A reset also restores the user's music styles from their template; that
  // belongs to the main window, which does it when this is set.
  bool restore_music_styles = false;
  // The first failure of the device's settings and key-table writes (1 when
  // they all worked, or the device has none); a failure also adds the
  // message that the device did not take the profile.
  int device_result = 1;
};

// Selecting profile `index` (run by the window 400 ms after the user chose it):
// record the selection, give the device its identifier and paths, load the
// profile, drop key bindings of missing macros, show it, write the settings,
// upload the macros, load the keyboard's colour group and write the key table.
SequenceOutcome RunProfileSelection(ProfileList& list, int index, ProfileDeviceHooks& device);
// Its two halves: the selection up to showing the profile, and (when the
// first went through: `list.ok()`) the device's writes, which add their
// messages and result to `out`. The writes use only the hooks' writes and
// the device's attachment, so they may run where the device's waits run.
SequenceOutcome BeginProfileSelection(ProfileList& list, int index, ProfileDeviceHooks& device);
void RunSelectionWrites(ProfileKind kind, ProfileDeviceHooks& device, SequenceOutcome& out);

// Reset of the selected profile: its file is rewritten from the default
// profile, the device reloads and writes it; keyboards and mice upload their
// macros and key table again.
SequenceOutcome RunProfileReset(ProfileList& list, ProfileDeviceHooks& device);
// Its two halves, as for the selection.
SequenceOutcome BeginProfileReset(ProfileList& list, ProfileDeviceHooks& device);
void RunResetWrites(ProfileKind kind, ProfileDeviceHooks& device, SequenceOutcome& out);

// "default_btn": the device resets its active profile to the default profile
// (a headset's custom equalisers go with it, unlike the profile bar's reset),
// then writes its key table and its settings block. `list` only names the kind.
SequenceOutcome RunResetToDefault(const ProfileList& list, ProfileDeviceHooks& device);
// Its device half, after the device's ResetToDefault.
void RunDefaultWrites(ProfileKind kind, ProfileDeviceHooks& device, SequenceOutcome& out);

}  // namespace corvane
