#include "device/sync_thread.h"

#include "platform/log.h"

namespace corvane {

const char* stop_outcome_text(StopOutcome outcome) {
  return outcome == StopOutcome::ended ? "线程退出：：对象处于激发状态\n" : "线程退出：：对象处于非激发状态，超时\n";
}

SyncThread::SyncThread(HidInterface& hid, CodeHandler handler, const char* exit_text)
    : hid_(hid), handler_(std::move(handler)), exit_text_(exit_text), thread_([this] { run(); }) {}

SyncThread::~SyncThread() { stop(std::chrono::milliseconds(1000)); }

bool SyncThread::wait_stop(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return stop_cv_.wait_for(lock, duration, [&] { return stop_; });
}

void SyncThread::run() {
  while (!wait_stop(std::chrono::milliseconds(1))) {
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
  finished_.set_value();
}

StopOutcome SyncThread::stop(std::chrono::milliseconds limit) {
  if (!thread_.joinable()) return StopOutcome::ended;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stop_cv_.notify_all();
  hid_.close();
  const auto outcome = finished_.get_future().wait_for(limit) == std::future_status::ready ? StopOutcome::ended
                                                                                           : StopOutcome::timed_out;
  log::debug(stop_outcome_text(outcome));
  thread_.join();
  return outcome;
}

}  // namespace corvane
