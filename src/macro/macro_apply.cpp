/*
 * Measures the macro memory a device's key bindings need, uploads macros with their key table, and
 * deletes a macro from the store. Deletion ties these together: it rewrites the bindings in the
 * profiles first, removes the macro, and ends in the same upload that a key assignment uses.
 */
#include "macro/macro_apply.h"

#include <algorithm>

#include "device/result_codes.h"
#include "macro/macro_image.h"
#include "macro/macro_names.h"
#include "profile/macro_rewrite.h"
#include "profile/profile_list.h"

namespace corvane {
namespace {

// Both kinds carry the macro number in byte1.
bool binds_macro(const std::vector<KeyAssignRecord>& keys, size_t number) {
  return std::any_of(keys.begin(), keys.end(), [&](const KeyAssignRecord& k) {
    return (k.current.kind == 0x70 || k.current.kind == 0x71) && k.current.byte1 == number;
  });
}

}  // namespace

MacroMemoryUse MacroMemoryUseOf(CTarnUSBDevice& device, const MacroStore& store) {
  MacroMemoryUse use;
  use.total = macro_capacity(device.device_info());
  MacroBlocks blocks;
  for (const int n : device.CollectMacros()) {
    blocks.push_back(store.ReadEvents(static_cast<size_t>(n)));
    const size_t number = static_cast<size_t>(n);
    use.macros.push_back({number, number < store.count() ? store.entries()[number].name : std::string(),
                          kMacroBlockHeaderSize + kMacroEventSize * blocks.back().size()});
  }
  // Without blocks the length would still be the 16-byte header, so used stays 0; blocks of 3 and
  // 1 events give 16 + 4 + 16 + 8 = 44.
  if (!blocks.empty()) use.used = macro_image_length(blocks);
  std::stable_sort(use.macros.begin(), use.macros.end(),
                   [](const MacroSize& a, const MacroSize& b) { return a.bytes > b.bytes; });
  return use;
}

MacroApplyOutcome ApplyMacroKeys(CTarnUSBDevice& device) {
  MacroApplyOutcome out;
  out.macro_result = device.WriteMacros(device.CollectMacros());
  // Only a positive result stops here, with key table and profile untouched; after -1 both are
  // still written.
  if (out.macro_result > 0) return out;
  out.table_written = device.WriteCurrentKeyTable(0) == result::kSuccess;
  device.SaveProfile();
  return out;
}

MacroDeletionOutcome DeleteMacro(MacroStore& store, size_t number, CTarnUSBDevice& device,
                                 const MacroConfirm& confirm) {
  MacroDeletionOutcome out;
  if (number >= store.count()) return out;
  // An empty confirm counts as a refusal when a key plays the macro.
  if (binds_macro(device.key_list(), number) && !(confirm && confirm(macro_text::delete_used_question))) return out;
  const int k = static_cast<int>(number);
  if (ProfileList* list = device.profile_list()) RewriteOtherProfilesForDeletedMacro(*list, device.profile(), k);
  // Works on a copy, which replaces the device's list only if a binding changed.
  std::vector<KeyAssignRecord> keys = device.key_list();
  out.active_changed = RewriteKeysForDeletedMacro(keys, k);
  if (out.active_changed) {
    device.profile().WriteKeyList(keys);
    device.set_key_list(std::move(keys));
    device.SaveProfile();
  }
  out.deleted = store.Remove(number);
  // The upload comes after Remove because the rewritten keys already use the numbering without the
  // deleted macro.
  if (out.active_changed) {
    device.BuildDeviceLists();
    device.RefreshPage();
    out.applied = ApplyMacroKeys(device);
  }
  return out;
}

}  // namespace corvane
