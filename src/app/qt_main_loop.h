// The core's main loop on the Qt event loop: posted calls are queued events,
// sent calls from other threads wait until the main thread has run them, and
// each (owner, id) timer is one single-shot QTimer.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/main_loop.h"

class QTimer;

namespace corvane {

class QtMainLoop final : public MainLoop {
 public:
  // Construct on the thread that runs the Qt event loop.
  QtMainLoop();
  ~QtMainLoop() override;
  QtMainLoop(const QtMainLoop&) = delete;
  QtMainLoop& operator=(const QtMainLoop&) = delete;

  void post(Task task) override;
  void send(Task task) override;
  void start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) override;
  void stop_timer(Owner owner, int id) override;
  void stop_timers(Owner owner) override;
  bool timer_active(Owner owner, int id) const override;
  std::chrono::milliseconds now() const override;
  bool on_main_thread() const override;

  // The delay the timer was last armed with, while it is armed; lets tests
  // check a time limit without waiting for it.
  std::optional<std::chrono::milliseconds> armed_delay(Owner owner, int id) const;
  // How many timers are armed now (an idle program keeps this small).
  size_t armed_count() const;

 private:
  using Key = std::pair<Owner, int>;
  struct Slot {
    QTimer* timer = nullptr;
    Task task;
    std::chrono::milliseconds delay{0};
    bool armed = false;
  };
  void fire(const Key& key);

  QObject context_;  // lives on the main thread; queued calls run in its thread
  QElapsedTimer clock_;
  mutable std::mutex mutex_;  // guards slots_ (timer_active may be asked from any thread)
  std::map<Key, Slot> slots_;
};

}  // namespace corvane
