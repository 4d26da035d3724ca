// What the profile bar's sequences ask of the device whose page they serve.
// The device objects implement this with their own operations of the same
// names; tests implement it with a recording fake.
#pragma once

#include <string>
#include <vector>

namespace corvane {

class ProfileDeviceHooks {
 public:
  virtual ~ProfileDeviceHooks() = default;

  // The device's active-profile identifier (its profile name).
  virtual void SetProfileName(const std::string& id) = 0;
  // Profile path := device folder + identifier + ".Json", light config path
  // := device folder + "vexo_light.config".
  virtual void SetProfilePaths() = 0;
  virtual int LoadProfile() = 0;
  // Keyboards: LoadProfile without the screen frame interval.
  virtual int ReloadProfile() = 0;
  // Keys bound to macros that no longer exist get their default back.
  virtual void ValidateMacroKeys() = 0;
  virtual void RefreshPage() = 0;
  // Keyboards: the page refresh used after a reset.
  virtual void RefreshKeys() = 0;
  // The settings block goes to the device.
  virtual int WriteConfig() = 0;
  // The macros the key assignment uses, and their upload: 0 done, -1 failed,
  // a positive number when the macros do not fit (roughly the events too many).
  virtual std::vector<int> CollectMacros() = 0;
  virtual int WriteMacros(const std::vector<int>& macros) = 0;
  // Keyboards: load the profile's selected per-key colour group and send it.
  virtual void LoadCustomGroup() = 0;
  virtual int WriteCurrentKeyTable(int block_index) = 0;
  // The default profile's block becomes the active profile's, saved under
  // its name and shown.
  virtual void ResetToDefault() {}
  // Whether the device is attached: a write to a device that is not there
  // is no failure to tell (the profile reaches it at the next attach).
  virtual bool DeviceAttached() const { return true; }
  // Whether the device is reached through its wireless receiver: a write
  // that got no answer there means the device is asleep.
  virtual bool BehindReceiver() const { return false; }
};

}  // namespace corvane
