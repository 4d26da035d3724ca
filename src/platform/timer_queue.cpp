/*
 * Keeps armed timers in a map by key and finds the earliest by scanning them, so the map's order
 * does not decide which fires first.
 */
#include "platform/timer_queue.h"

namespace corvane {

void TimerQueue::start(MainLoop::Owner owner, int id, std::chrono::milliseconds due, MainLoop::Task task) {
  // Arming a key again replaces its timer and takes a new sequence, so it goes behind others due
  // at the same time.
  timers_[{owner, id}] = Timer{due, sequence_++, std::move(task)};
}

void TimerQueue::stop_all(MainLoop::Owner owner) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    it = it->first.first == owner ? timers_.erase(it) : std::next(it);
  }
}

std::optional<std::chrono::milliseconds> TimerQueue::next_due() const {
  std::optional<std::chrono::milliseconds> best;
  for (const auto& [key, timer] : timers_)
    if (!best || timer.due < *best) best = timer.due;
  return best;
}

std::optional<MainLoop::Task> TimerQueue::take_due(std::chrono::milliseconds now) {
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    // With now at 50 and timers due at 40, 40 and 60, the 60 is skipped and the lower sequence of
    // the two 40s wins.
    if (it->second.due > now) continue;
    if (best == timers_.end() || it->second.due < best->second.due ||
        (it->second.due == best->second.due && it->second.sequence < best->second.sequence))
      best = it;
  }
  if (best == timers_.end()) return std::nullopt;
  MainLoop::Task task = std::move(best->second.task);
  timers_.erase(best);
  return task;
}

}  // namespace corvane
