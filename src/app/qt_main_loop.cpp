/*
 * Runs tasks and keyed timers on the thread that context_ lives in. Starts and stops from another
 * thread are posted there first, so those calls touch a QTimer on one thread only, while the mutex
 * lets other threads query the slots. start_timer fills and arms a slot; on timeout, fire disarms
 * it and runs the task with the lock released.
 */
#include "app/qt_main_loop.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace corvane {

QtMainLoop::QtMainLoop() { clock_.start(); }

QtMainLoop::~QtMainLoop() {
  std::lock_guard lock(mutex_);
  // The timers are children of context_; deleting one also takes it off its parent, so context_
  // does not delete it again.
  for (auto& [key, slot] : slots_) delete slot.timer;
  slots_.clear();
}

bool QtMainLoop::on_main_thread() const { return QThread::currentThread() == context_.thread(); }

void QtMainLoop::post(Task task) {
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtMainLoop::send(Task task) {
  // A blocking queued call to the caller's own thread would wait for itself forever, so the main
  // thread runs the task directly.
  if (on_main_thread()) {
    task();
    return;
  }
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::BlockingQueuedConnection);
}

void QtMainLoop::start_timer(Owner owner, int id, std::chrono::milliseconds delay, Task task) {
  if (!on_main_thread()) {
    // From another thread the timer is armed only when the event loop gets here, so timer_active
    // may still be false right after the call.
    post([this, owner, id, delay, task = std::move(task)]() mutable { start_timer(owner, id, delay, std::move(task)); });
    return;
  }
  const Key key{owner, id};
  QTimer* timer;
  {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[key];
    // A key that is started again reuses its QTimer. Connecting here, once, keeps a timeout from
    // calling fire several times.
    if (slot.timer == nullptr) {
      slot.timer = new QTimer(&context_);
      slot.timer->setSingleShot(true);
      // Long timers may be a little late; short ones (the lighting tick) keep time.
      slot.timer->setTimerType(delay.count() < 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
      QObject::connect(slot.timer, &QTimer::timeout, &context_, [this, key] { fire(key); });
    }
    slot.task = std::move(task);
    slot.delay = delay;
    slot.armed = true;
    timer = slot.timer;
  }
  // Starting a running QTimer restarts it, so a second start replaces both task and delay. A
  // negative delay counts as 0.
  timer->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, delay.count())));
}

void QtMainLoop::fire(const Key& key) {
  Task task;
  {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end() || !it->second.armed) return;
    // Disarmed and emptied before the task runs: timer_active is false inside the task, and a
    // start_timer made there is not wiped afterwards.
    it->second.armed = false;
    task = std::move(it->second.task);
    it->second.task = nullptr;
  }
  // The task may re-arm this very timer.
  if (task) task();
}

void QtMainLoop::stop_timer(Owner owner, int id) {
  if (!on_main_thread()) {
    post([this, owner, id] { stop_timer(owner, id); });
    return;
  }
  std::lock_guard lock(mutex_);
  auto it = slots_.find({owner, id});
  if (it == slots_.end()) return;
  it->second.timer->stop();
  it->second.armed = false;
  it->second.task = nullptr;
}

void QtMainLoop::stop_timers(Owner owner) {
  if (!on_main_thread()) {
    post([this, owner] { stop_timers(owner); });
    return;
  }
  // Declared before the lock because locals are destroyed in reverse order: the mutex is released
  // first.
  std::vector<Task> dropped;  // destroyed outside the lock: a task may own objects that stop timers
  std::lock_guard lock(mutex_);
  for (auto it = slots_.begin(); it != slots_.end();) {
    if (it->first.first != owner) {
      ++it;
      continue;
    }
    it->second.timer->stop();
    // This may be running inside this timer's own timeout, where a plain delete would destroy the
    // sender in mid-signal.
    it->second.timer->deleteLater();
    dropped.push_back(std::move(it->second.task));
    it = slots_.erase(it);
  }
}

bool QtMainLoop::timer_active(Owner owner, int id) const {
  std::lock_guard lock(mutex_);
  auto it = slots_.find({owner, id});
  return it != slots_.end() && it->second.armed;
}

std::optional<std::chrono::milliseconds> QtMainLoop::armed_delay(Owner owner, int id) const {
  std::lock_guard lock(mutex_);
  auto it = slots_.find({owner, id});
  if (it == slots_.end() || !it->second.armed) return std::nullopt;
  return it->second.delay;
}

size_t QtMainLoop::armed_count() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& [key, slot] : slots_) n += slot.armed ? 1 : 0;
  return n;
}

std::chrono::milliseconds QtMainLoop::now() const { return std::chrono::milliseconds(clock_.elapsed()); }

}  // namespace corvane
