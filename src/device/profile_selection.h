// Selecting or resetting a profile as the window runs it: the profile is loaded and shown
// on the main thread; the device's writes run on its worker when the device
// gives them as worker writes (a wireless mouse, which keeps each unanswered
// question waiting 10 s), else at once.
#pragma once

#include <functional>

#include "device/usb_device.h"
#include "profile/profile_sequences.h"

namespace corvane {

// A device's profile writes as exchanges alone: what they send was taken
// from the device when they were made, so the worker touches nothing else.
// The selection's local operations are not theirs.
class WorkerProfileWrites : public ProfileDeviceHooks {
 public:
  // Main loop, after the writes ran: what they read goes into the device.
  virtual void Keep() = 0;

  void SetProfileName(const std::string& /*id*/) override {}
  void SetProfilePaths() override {}
  int LoadProfile() override { return 0; }
  int ReloadProfile() override { return 0; }
  void ValidateMacroKeys() override {}
  void RefreshPage() override {}
  void RefreshKeys() override {}
  void LoadCustomGroup() override {}
};

// `done` gets the outcome on the main loop, unless the device went away
// meanwhile; at once when nothing ran on the worker.
void StartProfileSelection(ProfileList& list, int index, CTarnUSBDevice& device,
                           std::function<void(const SequenceOutcome&)> done);
// The profile bar's reset of the selected profile, the same way.
void StartProfileReset(ProfileList& list, CTarnUSBDevice& device, std::function<void(const SequenceOutcome&)> done);
// "default_btn": the device's own reset to the default profile, the same way.
void StartResetToDefault(const ProfileList& list, CTarnUSBDevice& device,
                         std::function<void(const SequenceOutcome&)> done);

}  // namespace corvane
