// One-shot timers keyed by (owner, id), ordered by due time and then by the
// order they were armed. Shared by the loops; not thread-safe on its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/main_loop.h"

namespace corvane {

class TimerQueue {
 public:
  using Key = std::pair<MainLoop::Owner, int>;

  void start(MainLoop::Owner owner, int id, std::chrono::milliseconds due, MainLoop::Task task);
  void stop(MainLoop::Owner owner, int id) { timers_.erase({owner, id}); }
  void stop_all(MainLoop::Owner owner);
  bool active(MainLoop::Owner owner, int id) const { return timers_.count({owner, id}) != 0; }
  // The earliest due time, if any timer is armed.
  std::optional<std::chrono::milliseconds> next_due() const;
  // Removes and returns the earliest timer due at or before `now`.
  std::optional<MainLoop::Task> take_due(std::chrono::milliseconds now);

 private:
  struct Timer {
    std::chrono::milliseconds due;
    uint64_t sequence;
    MainLoop::Task task;
  };
  std::map<Key, Timer> timers_;
  uint64_t sequence_ = 0;
};

}  // namespace corvane
