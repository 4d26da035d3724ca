/*
 * Reads input reports from one interface on its own thread and passes the code of each to a
 * handler, which therefore runs on that thread. The read waits without limit, so stop supplies a
 * callback that closes the interface.
 */
#include "device/sync_thread.h"

#include "platform/log.h"

namespace corvane {

std::optional<uint16_t> sync_code_of(std::span<const HidData> items) {
  if (items.empty()) return std::nullopt;
  const HidData& first = items.front();
  // A button item with no usage listed gives code 0, which still reaches the handler.
  return first.is_button ? (first.usage_list.empty() ? uint16_t{0} : first.usage_list.front())
                         : static_cast<uint16_t>(first.usage);
}

SyncThread::SyncThread(HidInterface& hid, CodeHandler handler, const char* exit_text)
    : hid_(hid), handler_(std::move(handler)), exit_text_(exit_text) {
  // Started in the body, once the members that run uses are set.
  thread_.start([this] { run(); });
}

void SyncThread::run() {
  while (!thread_.wait_stop(std::chrono::milliseconds(1))) {
    if (!hid_.is_open()) continue;
    if (hid_.read_input_report(kInfiniteTimeout) != 1) continue;
    if (!hid_.unpack_input_report()) continue;
    const std::optional<uint16_t> code = sync_code_of(hid_.input_items());
    if (!code) continue;
    log::debug("接收到自动添加设备的同步信息要求  TEST");
    handler_(*code);
  }
  log::debug(exit_text_);
}

StopOutcome SyncThread::stop(std::chrono::milliseconds limit) {
  return thread_.stop(limit, [this] { hid_.close(); });
}

}  // namespace corvane
