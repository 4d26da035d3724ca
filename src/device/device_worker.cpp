/*
 * Runs jobs in submission order and returns each one's continuation to the main loop. submit()
 * queues a pair of job and continuation under the shared mutex, body() takes one pair at a time,
 * and post_done() sends the continuation back. The counts and the kept jobs are touched on the
 * main thread alone, so they need no lock.
 */
#include "device/device_worker.h"

#include <utility>

namespace corvane {

DeviceWorker::DeviceWorker(MainLoop& loop, std::function<void(bool)> busy_changed, Threading threading)
    : loop_(loop), busy_changed_(std::move(busy_changed)), threading_(threading) {
  if (threading_ == Threading::own_thread) thread_.start([this] { body(); });
}

DeviceWorker::~DeviceWorker() { stop(std::chrono::milliseconds(1000)); }

void DeviceWorker::submit(std::function<void()> job, std::function<void()> done, Origin origin, bool kept) {
  if (kept) {
    // The copy stays here because the queue takes the original. It is erased before done() runs,
    // so a continuation that stops the worker does not get its own job back.
    const uint64_t id = next_kept_++;
    kept_.emplace(id, Job{job, done});
    done = [this, id, done = std::move(done)] {
      kept_.erase(id);
      done();
    };
  }
  // The continuation undoes its own job's count, whichever origin it had.
  auto counted_done = [this, origin, done = std::move(done)] {
    add_pending(origin, -1);
    done();
  };
  if (threading_ == Threading::caller) {
    if (!alive_) return;
    add_pending(origin, +1);
    job();
    post_done(std::move(counted_done));
    return;
  }
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopping) return;
    shared_->jobs.emplace_back(std::move(job), std::move(counted_done));
  }
  shared_->wake.notify_all();
  // Counting after queueing is safe: the matching decrement runs on the main loop, which cannot
  // run it until this call has returned.
  add_pending(origin, +1);
}

void DeviceWorker::body() {
  for (;;) {
    std::pair<std::function<void()>, std::function<void()>> next;
    {
      std::unique_lock lock(shared_->mutex);
      shared_->wake.wait(lock, [&] { return shared_->stopping || !shared_->jobs.empty(); });
      if (shared_->stopping) return;
      next = std::move(shared_->jobs.front());
      shared_->jobs.pop_front();
    }
    // Runs without the mutex, so submit() and stop() are not held up while a job waits on the
    // device.
    next.first();
    post_done(std::move(next.second));
  }
}

void DeviceWorker::post_done(std::function<void()> done) {
  loop_.post([alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
    if (alive.expired()) return;
    done();
  });
}

void DeviceWorker::add_pending(Origin origin, int change) {
  pending_ += change;
  if (origin != Origin::user) return;
  const bool was_busy = user_pending_ > 0;
  user_pending_ += change;
  // Tells only of changes between idle and busy: counts going 0, 1, 2, 1, 0 give one true and one
  // false.
  if (busy_changed_ && was_busy != (user_pending_ > 0)) busy_changed_(user_pending_ > 0);
}

StopOutcome DeviceWorker::stop(std::chrono::milliseconds limit, const std::function<void()>& unblock) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->jobs.clear();
  }
  shared_->wake.notify_all();
  // body() reads alive_ to post: it is dropped only once the thread ended.
  const StopOutcome outcome = thread_.stop(limit, unblock);
  alive_.reset();
  // Expired continuations never undo their counts, so these are cleared by hand.
  pending_ = 0;
  if (user_pending_ > 0) {
    user_pending_ = 0;
    if (busy_changed_) busy_changed_(false);
  }
  return outcome;
}

std::vector<DeviceWorker::Job> DeviceWorker::stop_keeping(std::chrono::milliseconds limit,
                                                          const std::function<void()>& unblock,
                                                          StopOutcome* outcome) {
  const StopOutcome stopped = stop(limit, unblock);
  if (outcome) *outcome = stopped;
  std::vector<Job> jobs;
  for (auto& [id, job] : kept_) jobs.push_back(std::move(job));
  kept_.clear();
  return jobs;
}

}  // namespace corvane
