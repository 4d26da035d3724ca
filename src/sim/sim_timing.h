// How long the simulated wire takes. By default the simulator answers at
// once; with timing set, every report moved costs its time on the calling
// thread, as a real full-speed USB transfer does (one 1 ms frame out, one in),
// and a read that gets nothing waits its whole limit. Time goes through a
// SimClock: real sleeps for the demo programs, a virtual account for tests and
// the stall probe, which then know how long each thread waited on the wire.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace corvane {

struct SimTiming {
  std::chrono::microseconds write_time{0};  // host to device, per report
  std::chrono::microseconds read_time{0};   // device to host, per report delivered
  // A read with a finite limit and nothing to deliver waits that limit.
  bool time_outs_wait = false;
  // A sleeping device behind the receiver gets no answer at all (the receiver
  // stays silent until it wakes), instead of the receiver's quick 0xAA.
  bool asleep_silent = false;
  bool operator==(const SimTiming&) const = default;
};

// The two connections of one device.
struct SimLinkTiming {
  SimTiming cable;
  SimTiming receiver;
  bool operator==(const SimLinkTiming&) const = default;
};

// Answers at once, sleeping devices get the receiver's quick 0xAA: what every
// test of the protocol uses.
inline constexpr SimLinkTiming kInstantTiming{};

// Real devices: about 1 ms per direction on the cable; the receiver relays
// over the air and takes longer each way; a sleeping wireless device is
// silent until woken.
inline constexpr SimLinkTiming kRealisticTiming{
    .cable = {std::chrono::microseconds(1000), std::chrono::microseconds(1000), true, true},
    .receiver = {std::chrono::microseconds(2000), std::chrono::microseconds(3000), true, true},
};

class SimClock {
 public:
  virtual ~SimClock() = default;
  // The calling thread waits `duration` on the wire, or less once `ended`
  // holds (its handle was aborted, closed or unplugged, as a real device
  // node's wait ends). Called with `lock` held on the simulator's mutex;
  // `changed` is signalled on every change of the simulator.
  virtual void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                    std::chrono::microseconds duration, const std::function<bool()>& ended) = 0;
  // The program's own pause between frames, off the wire.
  virtual void pause(std::chrono::microseconds duration) = 0;
};

// Really waits: `corvane --demo --realistic`.
class RealSimClock final : public SimClock {
 public:
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, std::chrono::microseconds duration,
            const std::function<bool()>& ended) override {
    changed.wait_for(lock, duration, ended);
  }
  void pause(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }
};

// Returns at once and keeps an account per thread of the time it would have
// waited.
class VirtualSimClock : public SimClock {
 public:
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, std::chrono::microseconds duration,
            const std::function<bool()>& ended) override;
  void pause(std::chrono::microseconds duration) override { spend(duration); }
  void spend(std::chrono::microseconds duration);
  std::chrono::microseconds spent_by(std::thread::id thread) const;
  std::chrono::microseconds spent_total() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::thread::id, std::chrono::microseconds> spent_;
  std::chrono::microseconds total_{0};
};

}  // namespace corvane
