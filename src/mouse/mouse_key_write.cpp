/*
 * Sends the mouse its key table, alone or after the macros it may point at. One MouseKeyWrite
 * travels through both functions: each step reads its inputs there and leaves the device
 * information and the macro result in it.
 */
#include "mouse/mouse_key_write.h"

#include "device/result_codes.h"
#include "keyboard/key_table_image.h"
#include "macro/macro_upload.h"
#include "mouse/gated_write.h"
#include "mouse/mouse_buttons.h"

namespace corvane {

int write_mouse_key_table(DeviceLink& link, MouseKeyWrite& write) {
  if (!link.connected()) return result::kNoReply;
  if (!query_wireless(link)) return result::kNoReply;
  int r = read_device_info(link, write.info);
  if (r != result::kSuccess) return r;
  // Worked out after the fresh read, so it follows what the mouse just reported: a byte of 20
  // gives 60 bytes, and even 255 gives 765, which fits the 16-bit argument.
  const size_t size = 3u * write.info[5];
  if (link.set_block_size(static_cast<uint16_t>(size)) != 1) return result::kBlockIndexOutOfRange;
  const std::vector<uint8_t> image =
      build_key_table_image(write.key_table, size, write.key_map, write.keys, write.macro_count, kNoMouseButton);
  return gated_write_sequence(link, [&] { return write_key_table(link, image, 0); });
}

int apply_mouse_keys(DeviceLink& link, MouseKeyWrite& write) {
  write.macro_result = upload_macro_image(link, write.info, write.macros, link.on_receiver());
  // The same result as for a silent mouse; macro_result tells the two apart.
  if (write.macro_result > 0) return result::kNoReply;
  // The macro memory does not hold what the new table would point at: the
  // mouse keeps its table.
  if (write.macro_result < 0) return result::kWriteFailed;
  return write_mouse_key_table(link, write);
}

}  // namespace corvane
