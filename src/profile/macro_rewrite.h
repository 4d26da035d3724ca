// When a macro is deleted, key bindings in every profile of the kind follow:
// keys bound to the deleted macro get their default function back, and keys
// bound to a later macro move down one number, as the list itself does.
#pragma once

#include <vector>

#include "profile/basic_profiledata.h"
#include "profile/profile_list.h"

namespace corvane {

// Macro bindings are assignment kinds 0x70 (repeat mode) and 0x71 (cycle
// count); byte 1 is the macro number. True when a key changed.
bool RewriteKeysForDeletedMacro(std::vector<KeyAssignRecord>& keys, int deleted_macro);

// Rewrites every profile of `list` except the selected one (the device
// rewrites that one in its own key list), through the secondary block of
// `profile`. Returns how many profile files were written.
int RewriteOtherProfilesForDeletedMacro(ProfileList& list, CBasicProfiledata& profile, int deleted_macro);

}  // namespace corvane
