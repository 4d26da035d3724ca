// The keyboard's macro upload: the macros its key list uses, read from the
// kind's macro files, as one image in its macro memory.
#include "keyboard/key_table_image.h"
#include "keyboard/keyboard_device.h"
#include "macro/macro_image.h"
#include "macro/macro_store.h"
#include "macro/macro_upload.h"
#include "profile/profile_kind.h"

namespace corvane {
namespace {

// Gives one block per number, in the order of `macros`. That order must be kept, since the list
// comes in slot order.
MacroBlocks read_blocks(const MacroStore& store, const std::vector<int>& macros) {
  MacroBlocks blocks;
  blocks.reserve(macros.size());
  for (const int number : macros) blocks.push_back(store.ReadEvents(static_cast<size_t>(number)));
  return blocks;
}

}  // namespace

std::vector<int> CTarnKeyboardDevice::CollectMacros() {
  MacroStore store(DeviceFolderOf(profile_kind()));
  store.Load();
  return macro_upload_list(key_list(), key_map(), store.count());
}

int CTarnKeyboardDevice::WriteMacros(const std::vector<int>& macros) {
  MacroStore store(DeviceFolderOf(profile_kind()));
  store.Load();
  // The upload works on a copy of the device information, which is stored back whatever the
  // result, so the caller gets a failure code with the information already updated.
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  const int result = upload_macro_image(command_link(), info, read_blocks(store, macros), false);
  set_device_info(info);
  return result;
}

size_t CTarnKeyboardDevice::key_table_macro_count(const std::vector<KeyAssignRecord>& keys) {
  MacroStore store(DeviceFolderOf(profile_kind()));
  store.Load();
  const std::vector<int> used = macro_upload_list(keys, key_map(), store.count());
  const size_t length = macro_image_length(read_blocks(store, used));
  // With no macros in use there is nothing to fit, so the overflow test is skipped. The value
  // returned is the number of macros in the store, not the number in use; an overflow of 0 means
  // the image fits.
  return used.empty() || macro_overflow(length, macro_capacity(device_info())) == 0 ? store.count() : 0;
}

}  // namespace corvane
