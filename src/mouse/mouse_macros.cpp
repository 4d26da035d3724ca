// The mouse's macro upload: the macros its buttons play, read from the
// mouse's macro files, as one image in its macro memory; behind the
// receiver the mouse is asked before each command.
#include "keyboard/key_table_image.h"
#include "macro/macro_image.h"
#include "macro/macro_store.h"
#include "macro/macro_upload.h"
#include "mouse/mouse_buttons.h"
#include "mouse/mouse_device.h"
#include "profile/profile_kind.h"

namespace corvane {

std::vector<int> CTarnMouseDevice::CollectMacros() {
  MacroStore store(DeviceFolderOf(profile_kind()));
  store.Load();
  return macro_upload_list(key_list(), key_map(), store.count(), kNoMouseButton);
}

int CTarnMouseDevice::WriteMacros(const std::vector<int>& macros) {
  MacroStore store(DeviceFolderOf(profile_kind()));
  store.Load();
  MacroBlocks blocks;
  for (const int number : macros) blocks.push_back(store.ReadEvents(static_cast<size_t>(number)));
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  const int result = upload_macro_image(command_link(), info, blocks, command_link().on_receiver());
  set_device_info(info);
  return result;
}

}  // namespace corvane
