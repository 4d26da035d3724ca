#include "mouse/gated_write.h"

#include "device/commands.h"
#include "device/result_codes.h"

namespace corvane {

int gated_write_sequence(DeviceLink& link, const std::function<int()>& write) {
  if (!query_wireless(link)) return result::kNoReply;
  int r = begin_config(link);
  if (r != result::kSuccess) return r;
  if (!query_wireless(link)) return result::kNoReply;
  r = write();
  if (!query_wireless(link)) return result::kNoReply;
  const int end = end_config(link, 1);
  return r != result::kSuccess ? r : end;
}

}  // namespace corvane
