// A device's own thread for work that waits on the device, so that the GUI
// thread never does: jobs run one after another in the order given, and each
// job's result is handed to the main loop, where its continuation runs. While
// jobs are queued or their continuations pending the device counts as busy;
// its page shows so only for the user's own writes, as reads the program
// makes by itself (power, presence) must not disturb what the user is doing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/main_loop.h"
#include "platform/stoppable_thread.h"

namespace corvane {

class DeviceWorker {
 public:
  // Where jobs run: the worker's own thread, or (for tests of the sequences
  // alone) the calling thread, with the continuation still posted.
  enum class Threading { own_thread, caller };
  // Who asked for a job: the user (a write the page shows as busy) or the
  // program itself (periodic reads, which nobody is told about).
  enum class Origin { user, background };
  // `busy_changed` runs on the main loop when the device becomes busy or idle
  // with the user's jobs.
  DeviceWorker(MainLoop& loop, std::function<void(bool busy)> busy_changed = {},
               Threading threading = Threading::own_thread);
  ~DeviceWorker();
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  // Main thread: runs `job` on the worker after the jobs before it, then
  // `done` with its result on the main loop, unless the worker was stopped
  // in between.
  // A `kept` job is one of the user's writes (origin user): when the worker is stopped
  // with stop_keeping() before its continuation ran, it is handed back so
  // that it can run again (see there).
  template <class R>
  void run(std::function<R()> job, std::function<void(R)> done, Origin origin = Origin::user,
           bool kept = false) {
    auto result = std::make_shared<R>();
    submit([job = std::move(job), result] { *result = job(); },
           [done = std::move(done), result] { done(*result); }, origin, kept);
  }
  void submit(std::function<void()> job, std::function<void()> done, Origin origin = Origin::user,
              bool kept = false);

  struct Job {
    std::function<void()> job;
    std::function<void()> done;
  };

  // Main thread: jobs of either origin queued, running or waiting for their continuation.
  bool busy() const { return pending_ > 0; }
  // Main thread: the same for the user's jobs alone.
  bool user_busy() const { return user_pending_ > 0; }

  // Main thread: drops the queued jobs and every continuation not yet run,
  // runs `unblock` (which ends what the running job waits on: closing the
  // device's interfaces) and waits up to `limit` for the thread to end. The
  // worker takes no more jobs afterwards.
  StopOutcome stop(std::chrono::milliseconds limit, const std::function<void()>& unblock = {});
  // The same, and hands back, in the order given, every kept job whose
  // continuation has not run: queued, running (ended by `unblock`) or done.
  // Each may have reached the device or not; run again, its continuation
  // tells the page what the device took.
  std::vector<Job> stop_keeping(std::chrono::milliseconds limit, const std::function<void()>& unblock,
                                StopOutcome* outcome = nullptr);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs;
    bool stopping = false;
  };
  void body();
  void post_done(std::function<void()> done);
  void add_pending(Origin origin, int change);

  MainLoop& loop_;
  std::function<void(bool)> busy_changed_;
  Threading threading_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  // Continuations posted to the loop check this first: the worker may be
  // stopped or gone by the time the loop runs them.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  StoppableThread thread_;
  int pending_ = 0;
  int user_pending_ = 0;
  // Kept jobs whose continuation has not run, by the order they came in
  // (main thread only).
  std::map<uint64_t, Job> kept_;
  uint64_t next_kept_ = 0;
};

}  // namespace corvane
