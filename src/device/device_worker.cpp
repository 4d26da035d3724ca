#include "device/device_worker.h"

#include <utility>

namespace corvane {

DeviceWorker::DeviceWorker(MainLoop& loop, std::function<void(bool)> busy_changed, Threading threading)
    : loop_(loop), busy_changed_(std::move(busy_changed)), threading_(threading) {
  if (threading_ == Threading::own_thread) thread_.start([this] { body(); });
}

DeviceWorker::~DeviceWorker() { stop(std::chrono::milliseconds(1000)); }

void DeviceWorker::submit(std::function<void()> job, std::function<void()> done, bool kept) {
  if (kept) {
    const uint64_t id = next_kept_++;
    kept_.emplace(id, Job{job, done});
    done = [this, id, done = std::move(done)] {
      kept_.erase(id);
      done();
    };
  }
  if (threading_ == Threading::caller) {
    if (!alive_) return;
    set_pending(pending_ + 1);
    job();
    post_done(std::move(done));
    return;
  }
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopping) return;
    shared_->jobs.emplace_back(std::move(job), std::move(done));
  }
  shared_->wake.notify_all();
  set_pending(pending_ + 1);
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
    next.first();
    post_done(std::move(next.second));
  }
}

void DeviceWorker::post_done(std::function<void()> done) {
  loop_.post([this, alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
    if (alive.expired()) return;
    set_pending(pending_ - 1);
    done();
  });
}

void DeviceWorker::set_pending(int pending) {
  const bool was_busy = pending_ > 0;
  pending_ = pending;
  if (busy_changed_ && was_busy != (pending_ > 0)) busy_changed_(pending_ > 0);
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
  if (pending_ > 0) set_pending(0);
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
