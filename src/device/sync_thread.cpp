#include "device/sync_thread.h"

#include "platform/log.h"

namespace corvane {

SyncThread::SyncThread(HidInterface& hid, CodeHandler handler, const char* exit_text)
    : hid_(hid), handler_(std::move(handler)), exit_text_(exit_text) {
  thread_.start([this] { run(); });
}

void SyncThread::run() {
  while (!thread_.wait_stop(std::chrono::milliseconds(1))) {
    if (!hid_.is_open()) continue;
    if (hid_.read_input_report(kInfiniteTimeout) != 1) continue;
    if (!hid_.unpack_input_report()) continue;
    const auto items = hid_.input_items();
    if (items.empty()) continue;
    const HidData& first = items.front();
    const uint16_t code = first.is_button ? (first.usage_list.empty() ? 0 : first.usage_list.front())
                                          : static_cast<uint16_t>(first.usage);
    log::debug("接收到自动添加设备的同步信息要求  TEST");
    handler_(code);
  }
  log::debug(exit_text_);
}

StopOutcome SyncThread::stop(std::chrono::milliseconds limit) {
  return thread_.stop(limit, [this] { hid_.close(); });
}

}  // namespace corvane
