/*
 * Keeps key assignments in step with the macro list after a macro is deleted, first for one key
 * list and then for each profile file except the selected one.
 */
#include "profile/macro_rewrite.h"

namespace corvane {
namespace {

constexpr std::uint8_t kMacroRepeat = 0x70;
constexpr std::uint8_t kMacroCycles = 0x71;

}  // namespace

// Deleting macro 2 gives keys on macro 2 their fallback, moves 3 to 2 and leaves 1 alone. Call it
// once per deletion, as a second pass would shift the numbers again.
bool RewriteKeysForDeletedMacro(std::vector<KeyAssignRecord>& keys, int deleted_macro) {
  bool changed = false;
  for (KeyAssignRecord& key : keys) {
    if (key.current.kind != kMacroRepeat && key.current.kind != kMacroCycles) continue;
    if (key.current.byte1 == deleted_macro) {
      key.current = key.fallback;
      changed = true;
    } else if (key.current.byte1 > deleted_macro) {
      --key.current.byte1;
      changed = true;
    }
  }
  return changed;
}

int RewriteOtherProfilesForDeletedMacro(ProfileList& list, CBasicProfiledata& profile, int deleted_macro) {
  int written = 0;
  const int count = static_cast<int>(list.Count());
  for (int i = 0; i < count; ++i) {
    if (i == list.SelectedIndex()) continue;
    const auto path = list.PathOf(i);
    if (!path) continue;
    profile.LoadSecondary(*path);
    std::vector<KeyAssignRecord> keys = profile.ReadSecondaryKeyList();
    // Files without an affected key are not rewritten.
    if (!RewriteKeysForDeletedMacro(keys, deleted_macro)) continue;
    profile.WriteSecondaryKeyList(keys);
    // A failed save is left out of the count, and the loop goes on.
    if (profile.SaveSecondaryTo(*path)) ++written;
  }
  return written;
}

}  // namespace corvane
