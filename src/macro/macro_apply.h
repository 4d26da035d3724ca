// Sequences that reach a keyboard or mouse when its macros change: the key
// assignment's apply (macros, then key table and profile file) and the
// deletion of a macro, which rewrites the key bindings of every profile.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "device/usb_device.h"
#include "macro/macro_store.h"

namespace corvane {

struct MacroApplyOutcome {
  int macro_result = 0;        // 0 done, -1 failed, n > 0: the macros do not fit
  bool table_written = false;  // the key table reached the device
};

// The macros the key list uses go to the device; unless they do not fit, the
// key table follows and the profile is saved.
MacroApplyOutcome ApplyMacroKeys(CTarnUSBDevice& device);

// The device's macro memory as the next upload would fill it, and the
// macros it would hold, largest first (what to shorten when they do not fit).
struct MacroSize {
  size_t number = 0;
  std::string name;
  size_t bytes = 0;  // its block: 4 + 4 × events
};
struct MacroMemoryUse {
  size_t used = 0;   // image length; 0 when no key plays a macro
  size_t total = 0;  // capacity from the last device information
  std::vector<MacroSize> macros;
  bool fits() const { return used <= total; }
};
MacroMemoryUse MacroMemoryUseOf(CTarnUSBDevice& device, const MacroStore& store);

// Asked with a language key; true for OK.
using MacroConfirm = std::function<bool(std::string_view message_key)>;

struct MacroDeletionOutcome {
  bool deleted = false;
  bool active_changed = false;  // the active profile's keys changed; the device got them
  MacroApplyOutcome applied;
};

// Deletes macro `number` of `store` (the caller asked message_text_4 before):
// when the active profile binds a key to it, `confirm` is asked
// message_text_2 and anything but OK changes nothing. Keys bound to it get
// their default back and keys bound to later macros move down one, in every
// profile of the device's list and in the active one; the macro's file and
// entry go; when the active keys changed, the device's lists are rebuilt and
// its keys applied again.
MacroDeletionOutcome DeleteMacro(MacroStore& store, size_t number, CTarnUSBDevice& device,
                                 const MacroConfirm& confirm);

}  // namespace corvane
