// What the simulated devices do by themselves during `corvane-ctl --demo
// watch`: keys are pressed, settings and profiles change on the devices, the
// wireless mouse sleeps and wakes, the keyboard's cable comes and goes.
#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

namespace corvane {
class SimBackend;
}

namespace corvane::cli {

class DemoScript {
 public:
  DemoScript(SimBackend& sim, std::ostream& out);
  ~DemoScript();

 private:
  void run();

  SimBackend& sim_;
  std::ostream& out_;
  std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace corvane::cli
