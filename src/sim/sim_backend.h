// The simulator as a HidBackend: simulated devices plugged by cable or through
// their receiver, each connection one USB interface with four top-level
// collections (keyboard, system control, sync, command). Reads with a finite
// time limit do not wait for a report: with nothing deliverable they return 0,
// which the caller sees as a time-out (at once, or after the limit when the
// device's timing says so; see sim_timing.h). Only infinite reads block, until
// a report comes or the handle is aborted, closed or unplugged.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid_backend.h"
#include "sim/sim_devices.h"
#include "sim/sim_firmware.h"
#include "sim/sim_timing.h"
#include "sim/sim_traffic_log.h"

namespace corvane {

using SimDeviceId = int;
inline constexpr SimDeviceId kNoSimDevice = -1;

// Collection numbers of every simulated connection.
inline constexpr int kSimKeyboardCollection = 1;
inline constexpr int kSimSystemCollection = 2;
inline constexpr int kSimSyncCollection = 3;
inline constexpr int kSimCommandCollection = 4;

// A fault armed on one connection. Frames are counted per connection as they
// are written to its command collection; `frame` 1 is the first frame written
// after the fault was added. The fault applies to `count` frames from there
// (0: to every later frame).
struct SimFault {
  enum class Kind : uint8_t {
    no_reply,           // the frame is taken (and carried out) but never answered
    other_reply_first,  // a reply for `other_command` is queued before the real one
    status,             // answered with `status` in byte 7; the command is not carried out
    slow_reply,         // the reply only reaches a read whose limit is >= `min_timeout_ms`
    unplug,             // the write fails and the connection is unplugged
    write_failure,      // the write fails; nothing reaches the device
    garbled_reply,      // carried out, but the reply arrives with its command byte
                        // right and its status and payload scrambled (checksum no
                        // longer matches)
    other_reply_twice,  // carried out, but two replies for `other_command` come
                        // in place of its own
  };
  Kind kind = Kind::no_reply;
  int frame = 1;
  int count = 1;
  uint8_t status = kSimStatusRejected;
  uint8_t other_command = 0x1A;
  int min_timeout_ms = 0;  // kInfiniteTimeout: only an infinite read gets it
};

class SimBackend final : public HidBackend {
 public:
  SimBackend();
  ~SimBackend() override;
  SimBackend(const SimBackend&) = delete;
  SimBackend& operator=(const SimBackend&) = delete;

  // A physical device with its own firmware; it is reachable once plugged.
  SimDeviceId add_device(SimDeviceSpec spec);
  // Plugs the device's cable or its receiver; returns the connection's
  // locator ("sim:keyboard-cable-1"), the same on every re-plug, or "" when
  // the device has no such connection. Plugging a plugged connection does
  // nothing and returns its locator.
  std::string plug(SimDeviceId device, SimLinkKind link);
  // Adds a device and plugs it in one step.
  std::string plug(SimDeviceSpec spec, SimLinkKind link = SimLinkKind::cable);
  // Ends every open handle of the connection (blocked reads return 0) and
  // makes its paths stop opening. False when it was not plugged.
  bool unplug(std::string_view locator);

  SimDeviceId device_of(std::string_view locator) const;  // kNoSimDevice when unknown
  std::string locator(SimDeviceId device, SimLinkKind link) const;
  // Path of one collection of a connection.
  std::string path(std::string_view locator, int collection) const;
  bool plugged(std::string_view locator) const;

  // The wireless device behind a receiver sleeps (switched off, out of range)
  // or wakes. A cable connection is not affected.
  void set_asleep(SimDeviceId device, bool asleep);

  // How long the device's wire takes (instant unless set). set_timing_all
  // sets every device, and the ones added later.
  void set_timing(SimDeviceId device, const SimLinkTiming& timing);
  void set_timing_all(const SimLinkTiming& timing);
  // Where the wire's time is spent; a real clock unless set.
  void set_clock(std::shared_ptr<SimClock> clock);
  // The program's pauses between frames go to the same clock.
  void pause(std::chrono::milliseconds duration) override;

  // Sends a sync code (report 03 lo hi) on every plugged connection of the
  // device that reaches it; returns the number of open sync handles reached.
  int emit_sync(SimDeviceId device, uint16_t code);
  // Sends a raw input report on one collection of one connection.
  int emit_report(std::string_view locator, int collection, std::span<const uint8_t> report);
  // The user switched the on-board profile on the device: configuration byte
  // 0 changes and the device reports code 0x1000 | index.
  void switch_onboard_profile(SimDeviceId device, uint8_t index);
  // The user pressed a mouse's DPI button: byte 12 of the current on-board
  // block becomes `stage` and the mouse reports 0x1100 | stage << 4 | profile.
  void switch_dpi_stage(SimDeviceId device, uint8_t stage);

  void add_fault(std::string_view locator, const SimFault& fault);
  void clear_faults(std::string_view locator);
  // Lists the connection as present but refuses to open it (no permission).
  void set_accessible(std::string_view locator, bool accessible);
  // Makes enumerate fail as if the system could not be asked.
  void set_enumerate_fails(bool fails);

  std::vector<SimTraffic> traffic() const;
  // Only the frames written to a connection's command collection, in order.
  std::vector<SimReport> frames_written(std::string_view locator) const;
  void clear_traffic();
  // Recording keeps at most `limit` entries, dropping the oldest (demo runs).
  void set_traffic_limit(size_t limit);

  // The headset's LEDs as one of its two LED drivers (0x22, 0x44) holds them
  // from the output reports it took: red, green, blue of each of 13 LEDs.
  using HeadsetLeds = std::array<std::array<uint8_t, 3>, 13>;
  HeadsetLeds headset_leds(SimDeviceId device, uint8_t driver) const;
  // Output reports the device took.
  int output_reports_taken(SimDeviceId device) const;

  // Reads with no time limit that are waiting now; lets a test know that a
  // reader thread is parked in read() before it unplugs or aborts.
  int blocked_reads() const;
  // How many times a read with no time limit started waiting (once per read).
  int reader_parks() const;
  // How many times such a waiting read was woken.
  int parked_reader_wakes() const;
  // Waits until `count` such reads are waiting; false when `real_limit`
  // passed first (a test then fails instead of hanging).
  bool wait_for_blocked_reads(int count, std::chrono::milliseconds real_limit) const;

  // Runs `fn` on the device's firmware under the simulator's lock; `fn` must
  // not call back into the backend.
  void with_firmware(SimDeviceId device, const std::function<void(SimFirmware&)>& fn);
  // A copy of one memory region, taken under the lock.
  std::vector<uint8_t> region(SimDeviceId device, SimRegion r) const;

  // HidBackend
  bool enumerate(std::vector<HidDeviceInfo>& out) override;
  std::unique_ptr<HidHandle> open(const std::string& path, const HidOpenOptions& options,
                                  HidOpenError* error = nullptr) override;
  bool present(const std::string& path) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace corvane
