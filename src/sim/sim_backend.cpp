/*
 * Simulated HID devices answer in memory what real ones would answer over a cable or a receiver. A
 * write on a handle goes through the armed faults to the device's firmware, and the reply is
 * queued on the readable handles of the same connection and collection, where read picks it up.
 * All of this shares one State under one mutex, owned jointly by the backend and its handles.
 * Waiting releases that mutex, so other threads can write, unplug or abort meanwhile. A device
 * must be added and then plugged before enumerate lists it or open accepts it.
 */
#include "sim/sim_backend.h"

#include <algorithm>
#include <utility>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "sim/sim_descriptor.h"

namespace corvane {
namespace {

struct Connection;

struct QueuedReport {
  SimReport bytes{};
  int length = 0;
  int min_timeout_ms = 0;  // shortest read limit that receives it; kInfiniteTimeout: only infinite reads
};

// What one open handle sees: its own queue of input reports, as every open
// hidraw file of a collection gets each report.
struct HandleState {
  Connection* connection = nullptr;
  HidDeviceInfo info;
  int path_id = 0;  // the path in the traffic log
  bool can_read = true;
  bool can_write = true;
  std::deque<QueuedReport> queue;
  // Set by abort() and not cleared again: later reads end at once and later writes return 0, so
  // the user has to open a new handle.
  bool aborted = false;
  bool dead = false;  // closed, or its connection was unplugged
  // set_output_report counts here as well while it waits. The handle's destructor waits for 0,
  // which keeps this object alive under a thread that has released the lock.
  int readers = 0;    // threads inside read() or write()
  // Wakes a reader parked with an empty queue: a report for this handle, or
  // its end (abort, close, unplug). Other changes do not concern it.
  std::condition_variable arrived;
};

// Both ends are inclusive and are compared with the number that take_frame gives each frame.
struct ArmedFault {
  SimFault fault;
  int first = 0;  // absolute frame numbers of the connection
  int last = 0;
};

struct Device;

// One way to reach a device. Cable and receiver have their own locator, faults and frame count but
// share the firmware, so a setting written over one link can be read over the other.
struct Connection {
  Device* device = nullptr;
  SimLinkKind link = SimLinkKind::cable;
  std::string locator;
  uint16_t product_id = 0;
  uint16_t version = 0;
  bool plugged = false;
  bool accessible = true;
  // Runs on through unplugging and plugging again, which keeps the frame numbers of armed faults
  // meaningful.
  int frames_written = 0;
  std::vector<ArmedFault> faults;
  // Not owned: a handle enters itself when it is opened and leaves on destruction or unplug.
  std::vector<HandleState*> handles;
};

// Connections and handles keep raw pointers into this object, so it lives behind a unique_ptr and
// its address stays the same when the device list grows.
struct Device {
  explicit Device(SimDeviceSpec spec) : firmware(std::move(spec)) {}
  SimFirmware firmware;
  bool asleep = false;
  SimLinkTiming timing;
  // A headset's LED registers: (driver, address) -> the 7 values of its last report.
  std::map<std::pair<uint8_t, uint8_t>, std::array<uint8_t, 7>> led_registers;
  int output_reports = 0;
  std::array<Connection, 2> connections;  // indexed by SimLinkKind

  Connection& connection(SimLinkKind link) { return connections[static_cast<size_t>(link)]; }
  const SimTiming& timing_of(SimLinkKind link) const {
    return link == SimLinkKind::cable ? timing.cable : timing.receiver;
  }
};

std::string collection_path(const Connection& c, int collection) {
  const SimDeviceSpec& s = c.device->firmware.spec();
  return make_hid_path(c.locator, s.vendor_id, c.product_id, s.interface_number, collection);
}

HidDeviceInfo describe(const Connection& c, const SimCollectionLayout& col) {
  const SimDeviceSpec& s = c.device->firmware.spec();
  HidDeviceInfo info;
  info.path = collection_path(c, col.number);
  info.vendor_id = s.vendor_id;
  info.product_id = c.product_id;
  info.version = c.version;
  info.interface_number = s.interface_number;
  info.collection = col.number;
  info.usage_page = col.usage_page;
  info.usage = col.usage;
  info.input_report_length = col.input_length;
  info.output_report_length = col.output_length;
  info.feature_report_length = col.feature_length;
  info.accessible = c.accessible;
  return info;
}

const char* link_word(SimLinkKind link) { return link == SimLinkKind::cable ? "cable" : "receiver"; }

// A report with a minimum of 200 is kept from a read with a limit of 100, and given to one with
// 200 or with no limit.
bool reaches(const QueuedReport& report, int timeout_ms) {
  if (timeout_ms == kInfiniteTimeout) return true;
  return report.min_timeout_ms != kInfiniteTimeout && timeout_ms >= report.min_timeout_ms;
}

// Answers `frame`, which must have at least 7 bytes, by echoing its bytes 3 to 6 and putting the
// status in byte 7. The checksum goes in last, low byte first, once the other bytes stand.
SimReport status_reply(std::span<const uint8_t> frame, uint8_t status) {
  SimReport reply{};
  reply[0] = 0x04;
  for (size_t i = 3; i < 7; ++i) reply[i] = frame[i];
  reply[7] = status;
  const uint16_t sum = sim_frame_checksum(reply);
  reply[1] = static_cast<uint8_t>(sum);
  reply[2] = static_cast<uint8_t>(sum >> 8);
  return reply;
}

// A well-formed reply, but for another command than `frame`'s.
SimReport reply_for_other(std::span<const uint8_t> frame, uint8_t other_command) {
  SimReport other = status_reply(frame, kSimStatusOk);
  other[3] = other_command;
  // Summed again because the command byte changed; with the old sum the reply would look damaged
  // instead of meant for another command.
  const uint16_t sum = sim_frame_checksum(other);
  other[1] = static_cast<uint8_t>(sum);
  other[2] = static_cast<uint8_t>(sum >> 8);
  return other;
}

// Scrambles the status and payload of a reply as a disturbed line would,
// leaving the report ID, checksum and command byte as they were. The bytes
// come from a small generator seeded by the frame number, so a run repeats.
void garble(SimReport& reply, int frame_number) {
  // The shifts below can never leave a state of 0. Frame numbers are positive ints and this
  // constant has its top bit set, so the two cannot cancel out.
  uint32_t x = 0x9E3779B9u ^ static_cast<uint32_t>(frame_number);
  const uint16_t sum_before = sim_frame_checksum(reply);
  for (size_t i = 7; i < reply.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    reply[i] = static_cast<uint8_t>(x >> 8);
  }
  // The scrambled bytes must not add up to the old sum by chance.
  if (sim_frame_checksum(reply) == sum_before) reply[63] = static_cast<uint8_t>(reply[63] + 1);
}

// Shorter input is filled up with zeros, longer input is cut to the size of a report.
SimReport to_report(std::span<const uint8_t> bytes) {
  SimReport report{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), report.size()), report.begin());
  return report;
}

}  // namespace

// Handles share ownership of this, so one that outlives the backend still finds its mutex and its
// connection. The functions here take no lock themselves: the caller must already hold `mutex`.
struct SimBackend::State {
  mutable std::mutex mutex;
  // The general signal, for threads that wait on something other than a first report: wire time, a
  // closing handle's last reader, a report held back by its minimum limit, or a test counting
  // parked readers.
  std::condition_variable changed;
  std::vector<std::unique_ptr<Device>> devices;
  SimTrafficLog traffic;
  bool enumerate_fails = false;
  // The number of reads parked at this moment; the two counters after it only grow.
  int blocked_reads = 0;
  int parks = 0;
  int park_wakes = 0;
  SimLinkTiming default_timing;
  std::shared_ptr<SimClock> clock = std::make_shared<RealSimClock>();

  Connection* find(std::string_view locator) {
    // A link without a product ID has an empty locator and is skipped, so an empty search text
    // does not match it.
    for (auto& d : devices)
      for (auto& c : d->connections)
        if (!c.locator.empty() && c.locator == locator) return &c;
    return nullptr;
  }
  Device* device(SimDeviceId id) {
    // An id is the index in the list. Devices are not removed, so an id stays valid for the life
    // of the backend.
    return id >= 0 && static_cast<size_t>(id) < devices.size() ? devices[static_cast<size_t>(id)].get() : nullptr;
  }

  void record(const HandleState& h, SimTraffic::Direction direction, std::span<const uint8_t> bytes, int result,
              int timeout_ms) {
    traffic.record(h.path_id, h.info.collection, direction, bytes, result, timeout_ms);
  }

  // Each matching handle gets its own copy, so one reader does not take a report away from
  // another. Handles opened without reading are passed over, and with no reader open the report is
  // lost. Returns the number of handles reached.
  int deliver(Connection& c, int collection, const QueuedReport& report) {
    int reached = 0;
    for (HandleState* h : c.handles) {
      if (h->info.collection != collection || !h->can_read || h->dead) continue;
      h->queue.push_back(report);
      h->arrived.notify_all();
      ++reached;
    }
    changed.notify_all();
    return reached;
  }

  // Ends the open handles for good but keeps the device and its locator. After plugging in again
  // the old handles stay dead and new ones must be opened. Reports still queued are thrown away.
  void unplug(Connection& c) {
    c.plugged = false;
    for (HandleState* h : c.handles) {
      h->dead = true;
      h->queue.clear();
      h->arrived.notify_all();
    }
    c.handles.clear();
    changed.notify_all();
  }

  int emit_sync(Device& d, uint16_t code) {
    // Code 0x1234 goes out as 03 34 12.
    const uint8_t bytes[] = {0x03, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    QueuedReport report{to_report(bytes), 3, 0};
    int reached = 0;
    for (auto& c : d.connections) {
      // A sleeping device is silent over the receiver but still reports over the cable. With both
      // plugged in and the device awake, the report goes out on both.
      if (!c.plugged || (c.link == SimLinkKind::receiver && d.asleep)) continue;
      reached += deliver(c, kSimSyncCollection, report);
    }
    return reached;
  }

  // The device end of a command frame written to connection `c`.
  int take_frame(Connection& c, std::span<const uint8_t> frame) {
    // Counted before the faults are looked at, so a failed write uses up a number too. With a
    // fault on frame 1 alone, the first write fails and the retry, number 2, goes through.
    const int number = ++c.frames_written;
    std::vector<const SimFault*> active;
    for (const ArmedFault& f : c.faults)
      if (number >= f.first && number <= f.last) active.push_back(&f.fault);
    const auto has = [&](SimFault::Kind kind) -> const SimFault* {
      for (const SimFault* f : active)
        if (f->kind == kind) return f;
      return nullptr;
    };

    // These two faults come before the firmware sees the frame, so the device's state does not
    // change. The write itself reports failure with 0.
    if (has(SimFault::Kind::write_failure)) return 0;
    if (has(SimFault::Kind::unplug)) {
      unplug(c);
      return 0;
    }

    Device& d = *c.device;
    // Out of the receiver's reach: the frame goes nowhere and nothing answers.
    if (c.link == SimLinkKind::receiver && d.asleep && d.timing.receiver.asleep_silent)
      return static_cast<int>(frame.size());
    SimReport reply;
    // A status fault answers in place of the firmware, which does not carry out the command. It
    // also wins over the sleep state unless the silent case above has already returned.
    if (const SimFault* f = has(SimFault::Kind::status))
      reply = status_reply(frame, f->status);
    else if (c.link == SimLinkKind::receiver)
      reply = sim_receiver_answer(d.firmware, !d.asleep, frame);
    else
      reply = d.firmware.answer(frame);

    // Here the firmware has already handled the frame and only its reply is lost, so a command
    // that writes has taken effect although the host hears nothing.
    if (has(SimFault::Kind::no_reply)) return static_cast<int>(frame.size());
    const SimFault* slow = has(SimFault::Kind::slow_reply);
    const int min_timeout = slow ? slow->min_timeout_ms : 0;
    // The real reply is not delivered in this case; both reports the host gets belong to the other
    // command.
    if (const SimFault* f = has(SimFault::Kind::other_reply_twice)) {
      const SimReport other = reply_for_other(frame, f->other_command);
      deliver(c, kSimCommandCollection, {other, 64, min_timeout});
      deliver(c, kSimCommandCollection, {other, 64, min_timeout});
      return static_cast<int>(frame.size());
    }
    if (const SimFault* f = has(SimFault::Kind::other_reply_first))
      deliver(c, kSimCommandCollection, {reply_for_other(frame, f->other_command), 64, min_timeout});
    // Comes after the foreign reply has been queued, so only the real one is scrambled.
    if (has(SimFault::Kind::garbled_reply)) garble(reply, number);
    deliver(c, kSimCommandCollection, {reply, 64, min_timeout});
    return static_cast<int>(frame.size());
  }
};

namespace {

class SimHandle final : public HidHandle {
 public:
  // The caller must hold the state's mutex, as open does, because this changes the connection's
  // handle list and the traffic log. The list keeps the address of h_, so the handle must not
  // move.
  SimHandle(std::shared_ptr<SimBackend::State> state, Connection& c, HidDeviceInfo info,
            const HidOpenOptions& options)
      : state_(std::move(state)) {
    h_.connection = &c;
    h_.info = std::move(info);
    h_.path_id = state_->traffic.intern(h_.info.path);
    h_.can_read = options.read;
    h_.can_write = options.write;
    c.handles.push_back(&h_);
  }

  // Marks the handle dead and wakes its readers before waiting for them; in another order a parked
  // reader would never leave. After an unplug the handle is no longer in the list and the erase
  // finds nothing.
  ~SimHandle() override {
    std::unique_lock lock(state_->mutex);
    h_.dead = true;
    h_.arrived.notify_all();
    auto& handles = h_.connection->handles;
    handles.erase(std::remove(handles.begin(), handles.end(), &h_), handles.end());
    state_->changed.notify_all();
    // A reader on another thread leaves read() before this handle goes away.
    state_->changed.wait(lock, [&] { return h_.readers == 0; });
  }

  const HidDeviceInfo& info() const override { return h_.info; }

  std::span<const uint8_t> report_descriptor() const override { return sim_report_descriptor(); }

  int read(std::span<uint8_t> buffer, int timeout_ms) override {
    std::unique_lock lock(state_->mutex);
    // Timing and clock are copied because the waits below release the lock, and set_timing or
    // set_clock may replace them meanwhile. The shared pointer keeps the old clock alive until
    // this read is done.
    const SimTiming timing = h_.connection->device->timing_of(h_.connection->link);
    const std::shared_ptr<SimClock> clock = state_->clock;
    bool ended = false;  // aborted, closed or unplugged: nothing to wait for
    int result = 0;
    SimReport got{};
    if (h_.can_read) {
      ++h_.readers;
      bool parked = false;
      for (;;) {
        if (h_.aborted || h_.dead) {
          ended = true;
          break;
        }
        // Only the front is looked at, so reports keep their order: one held back by its minimum
        // limit also holds back those queued after it.
        if (!h_.queue.empty() && reaches(h_.queue.front(), timeout_ms)) {
          const QueuedReport report = h_.queue.front();
          h_.queue.pop_front();
          // A buffer shorter than the report gets its beginning; the rest is gone, since the
          // report has left the queue.
          result = std::min(report.length, static_cast<int>(buffer.size()));
          std::copy_n(report.bytes.begin(), result, buffer.begin());
          std::copy_n(report.bytes.begin(), result, got.begin());
          break;
        }
        // A finite limit does not wait for a report: nothing deliverable now
        // counts as a time-out (which, with timing set, takes its limit below).
        if (timeout_ms != kInfiniteTimeout) break;
        // Parked once per read: every change wakes all readers, and one that
        // announced itself again on each wake-up would wake the others in
        // turn, so parked readers would keep one another running.
        if (!parked) {
          parked = true;
          ++state_->blocked_reads;
          ++state_->parks;
          state_->changed.notify_all();  // a test may wait for this reader to park
        }
        // With nothing queued only this handle's own news can end the wait,
        // so the exchanges of other handles (hundreds a second while colours
        // stream) do not wake it; a queued report not yet due waits for the
        // clock like everything else.
        if (h_.queue.empty())
          h_.arrived.wait(lock);
        else
          state_->changed.wait(lock);
        // Counts each return from a wait, whether or not it brought a report, so a test can see
        // needless wake-ups.
        ++state_->park_wakes;
      }
      if (parked) --state_->blocked_reads;
      state_->record(h_, SimTraffic::Direction::read, got, result, timeout_ms);
      // The log entry is already made, so entries stand in the order things happened, not in the
      // order calls returned. A received report costs the read time and a time-out its own limit;
      // an aborted, closed or unplugged handle returns without delay.
      if (result > 0)
        wire_wait(lock, *clock, timing.read_time);
      else if (!ended && timing.time_outs_wait && timeout_ms != kInfiniteTimeout)
        wire_wait(lock, *clock, std::chrono::milliseconds(timeout_ms));
      // Lowered only after the wire wait, because until then this thread still uses the handle.
      if (--h_.readers == 0) state_->changed.notify_all();
      return result;
    }
    state_->record(h_, SimTraffic::Direction::read, got, result, timeout_ms);
    return result;
  }

  int write(std::span<const uint8_t> report, int timeout_ms) override {
    std::unique_lock lock(state_->mutex);
    const SimTiming timing = h_.connection->device->timing_of(h_.connection->link);
    const std::shared_ptr<SimClock> clock = state_->clock;
    int result = 0;
    // A report must have the length and ID its collection declares. The lock
    // LEDs of the keyboard collection are taken and not shown anywhere.
    const SimCollectionLayout* layout = sim_collection(h_.info.collection);
    // The order of the tests matters: a nonzero length that matches guarantees that report[0]
    // exists. A refused report returns 0 and is still logged.
    if (h_.can_write && !h_.dead && !h_.aborted && layout && layout->output_length != 0 &&
        report.size() == layout->output_length && report[0] == layout->report_id)
      result = h_.info.collection == kSimCommandCollection ? state_->take_frame(*h_.connection, report)
                                                          : static_cast<int>(report.size());
    state_->record(h_, SimTraffic::Direction::write, report, result, timeout_ms);
    if (result > 0 && timing.write_time > std::chrono::microseconds::zero()) {
      // The wait releases the lock, so the handle must count as in use or its destructor could
      // finish underneath it.
      ++h_.readers;
      wire_wait(lock, *clock, timing.write_time);
      if (--h_.readers == 0) state_->changed.notify_all();
    }
    return result;
  }

  // Only the headset takes output reports: 17 bytes, ID 0xFF, then the LED
  // driver, the register address, a 0 and seven values.
  bool set_output_report(std::span<const uint8_t> report) override {
    std::unique_lock lock(state_->mutex);
    Device& d = *h_.connection->device;
    const SimTiming timing = d.timing_of(h_.connection->link);
    const std::shared_ptr<SimClock> clock = state_->clock;
    const bool taken = !h_.dead && !h_.aborted && d.firmware.spec().kind == SimDeviceKind::headset &&
                       report.size() == 17 && report[0] == 0xFF && report[3] == 0;
    if (taken) {
      std::array<uint8_t, 7> values{};
      std::copy_n(report.begin() + 4, values.size(), values.begin());
      // A later report for the same driver and register replaces the earlier values.
      d.led_registers[{report[1], report[2]}] = values;
      ++d.output_reports;
    }
    state_->record(h_, SimTraffic::Direction::write, report, taken ? static_cast<int>(report.size()) : 0, 0);
    if (taken && timing.write_time > std::chrono::microseconds::zero()) {
      ++h_.readers;
      wire_wait(lock, *clock, timing.write_time);
      if (--h_.readers == 0) state_->changed.notify_all();
    }
    return taken;
  }

  void abort() override {
    std::lock_guard lock(state_->mutex);
    // Both signals are needed: a reader with an empty queue waits on `arrived`, one in a wire wait
    // or with a held-back report on `changed`.
    h_.aborted = true;
    h_.arrived.notify_all();
    state_->changed.notify_all();
  }

 private:
  // The wire's time, with the lock released while waiting; a wire that takes
  // no time costs nothing, not even a release of the lock (each one is a
  // system call, and the lighting stream moves thousands of reports a second).
  void wire_wait(std::unique_lock<std::mutex>& lock, SimClock& clock, std::chrono::microseconds duration) {
    if (duration <= std::chrono::microseconds::zero()) return;
    // The condition turns true on abort, close or unplug, and each of these notifies `changed`.
    clock.wait(lock, state_->changed, duration, [this] { return h_.aborted || h_.dead; });
  }

  std::shared_ptr<SimBackend::State> state_;
  HandleState h_;
};

}  // namespace

SimBackend::SimBackend() : state_(std::make_shared<State>()) {}

// Unplugging ends reads still parked on handles that outlive the backend; the state itself stays
// until the last handle lets go.
SimBackend::~SimBackend() {
  std::lock_guard lock(state_->mutex);
  for (auto& d : state_->devices)
    for (auto& c : d->connections)
      if (c.plugged) state_->unplug(c);
}

SimDeviceId SimBackend::add_device(SimDeviceSpec spec) {
  std::lock_guard lock(state_->mutex);
  // Devices of the same name are numbered from 1, which keeps their locators apart: a second "pad"
  // gets "sim:pad-cable-2".
  int ordinal = 1;
  for (const auto& d : state_->devices)
    if (d->firmware.spec().name == spec.name) ++ordinal;
  auto device = std::make_unique<Device>(std::move(spec));
  device->timing = state_->default_timing;
  const SimDeviceSpec& s = device->firmware.spec();
  for (SimLinkKind link : {SimLinkKind::cable, SimLinkKind::receiver}) {
    Connection& c = device->connection(link);
    c.device = device.get();
    c.link = link;
    c.product_id = link == SimLinkKind::cable ? s.cable_product_id : s.receiver_product_id;
    c.version = link == SimLinkKind::cable ? s.cable_version : s.receiver_version;
    // A product ID of 0 means the device lacks this link. Its locator stays empty and plug then
    // refuses it.
    if (c.product_id != 0) c.locator = "sim:" + s.name + "-" + link_word(link) + "-" + std::to_string(ordinal);
  }
  state_->devices.push_back(std::move(device));
  return static_cast<SimDeviceId>(state_->devices.size() - 1);
}

// Returns the locator, also when the link was plugged in already, or an empty string for an
// unknown device or a link it lacks.
std::string SimBackend::plug(SimDeviceId device, SimLinkKind link) {
  std::lock_guard lock(state_->mutex);
  Device* d = state_->device(device);
  if (!d) return {};
  Connection& c = d->connection(link);
  if (c.locator.empty()) return {};
  c.plugged = true;
  return c.locator;
}

// Each of the two calls takes the lock for itself; holding it around them would deadlock. If the
// device lacks the link, it has been added all the same.
std::string SimBackend::plug(SimDeviceSpec spec, SimLinkKind link) { return plug(add_device(std::move(spec)), link); }

bool SimBackend::unplug(std::string_view locator) {
  std::lock_guard lock(state_->mutex);
  Connection* c = state_->find(locator);
  if (!c || !c->plugged) return false;
  state_->unplug(*c);
  return true;
}

SimDeviceId SimBackend::device_of(std::string_view locator) const {
  std::lock_guard lock(state_->mutex);
  for (size_t i = 0; i < state_->devices.size(); ++i)
    for (const auto& c : state_->devices[i]->connections)
      if (!c.locator.empty() && c.locator == locator) return static_cast<SimDeviceId>(i);
  return kNoSimDevice;
}

std::string SimBackend::locator(SimDeviceId device, SimLinkKind link) const {
  std::lock_guard lock(state_->mutex);
  Device* d = state_->device(device);
  return d ? d->connection(link).locator : std::string();
}

std::string SimBackend::path(std::string_view locator, int collection) const {
  std::lock_guard lock(state_->mutex);
  Connection* c = state_->find(locator);
  if (!c) return {};
  // The path is built whether or not the connection is plugged in, and the collection number is
  // not checked here.
  return collection_path(*c, collection);
}

bool SimBackend::plugged(std::string_view locator) const {
  std::lock_guard lock(state_->mutex);
  const Connection* c = state_->find(locator);
  return c && c->plugged;
}

void SimBackend::set_asleep(SimDeviceId device, bool asleep) {
  std::lock_guard lock(state_->mutex);
  if (Device* d = state_->device(device)) d->asleep = asleep;
}

void SimBackend::set_timing(SimDeviceId device, const SimLinkTiming& timing) {
  std::lock_guard lock(state_->mutex);
  if (Device* d = state_->device(device)) d->timing = timing;
}

void SimBackend::set_timing_all(const SimLinkTiming& timing) {
  std::lock_guard lock(state_->mutex);
  // The default reaches devices added later, the loop those that exist. Reads and writes already
  // under way keep the timing they copied.
  state_->default_timing = timing;
  for (auto& d : state_->devices) d->timing = timing;
}

void SimBackend::set_clock(std::shared_ptr<SimClock> clock) {
  std::lock_guard lock(state_->mutex);
  if (clock) state_->clock = std::move(clock);
}

void SimBackend::pause(std::chrono::milliseconds duration) {
  std::shared_ptr<SimClock> clock;
  {
    std::lock_guard lock(state_->mutex);
    // Only the pointer is fetched under the lock; pausing with it held would stop every other
    // thread that uses the backend.
    clock = state_->clock;
  }
  clock->pause(duration);
}

int SimBackend::emit_sync(SimDeviceId device, uint16_t code) {
  std::lock_guard lock(state_->mutex);
  Device* d = state_->device(device);
  return d ? state_->emit_sync(*d, code) : 0;
}

int SimBackend::emit_report(std::string_view locator, int collection, std::span<const uint8_t> report) {
  std::lock_guard lock(state_->mutex);
  Connection* c = state_->find(locator);
  if (!c || !c->plugged || report.empty()) return 0;
  const int length = static_cast<int>(std::min<size_t>(report.size(), 64));
  return state_->deliver(*c, collection, {to_report(report), length, 0});
}

void SimBackend::switch_onboard_profile(SimDeviceId device, uint8_t index) {
  std::lock_guard lock(state_->mutex);
  Device* d = state_->device(device);
  if (!d) return;
  // The firmware changes before the report goes out, and both happen under one lock, so a listener
  // that asks back at once finds the new profile.
  d->firmware.set_current_profile(index);
  state_->emit_sync(*d, static_cast<uint16_t>(sim_sync::profile | (index & 0x0F)));
}

void SimBackend::switch_dpi_stage(SimDeviceId device, uint8_t stage) {
  std::lock_guard lock(state_->mutex);
  Device* d = state_->device(device);
  if (!d) return;
  const uint8_t profile = d->firmware.current_profile();
  const auto config = d->firmware.region(SimRegion::config);
  // The stage is byte 12 of the profile's block: with a stride of 100, profile 2 has it at 212. An
  // offset beyond the region writes nothing, but the report is still sent.
  const size_t at = static_cast<size_t>(profile) * d->firmware.spec().config_stride + 12;
  if (at < config.size()) config[at] = stage;
  // Stage 3 on profile 1 puts 0x31 into the low byte.
  state_->emit_sync(*d, static_cast<uint16_t>(sim_sync::profile_and_value | (stage & 0x0F) << 4 | (profile & 0x0F)));
}

void SimBackend::add_fault(std::string_view locator, const SimFault& fault) {
  std::lock_guard lock(state_->mutex);
  Connection* c = state_->find(locator);
  if (!c) return;
  // Frames count from now: after 5 written frames, frame 1 with a count of 2 covers numbers 6 and
  // 7. A frame below 1 means the next one, and a count of 0 or less never runs out.
  const int first = c->frames_written + std::max(fault.frame, 1);
  const int last = fault.count <= 0 ? INT_MAX : first + fault.count - 1;
  c->faults.push_back({fault, first, last});
}

void SimBackend::clear_faults(std::string_view locator) {
  std::lock_guard lock(state_->mutex);
  if (Connection* c = state_->find(locator)) c->faults.clear();
}

void SimBackend::set_accessible(std::string_view locator, bool accessible) {
  std::lock_guard lock(state_->mutex);
  // Looked at when a path is opened or listed; handles already open go on working.
  if (Connection* c = state_->find(locator)) c->accessible = accessible;
}

void SimBackend::set_enumerate_fails(bool fails) {
  std::lock_guard lock(state_->mutex);
  state_->enumerate_fails = fails;
}

std::vector<SimTraffic> SimBackend::traffic() const {
  std::lock_guard lock(state_->mutex);
  return state_->traffic.entries();
}

std::vector<SimReport> SimBackend::frames_written(std::string_view locator) const {
  std::lock_guard lock(state_->mutex);
  return state_->traffic.writes(locator, kSimCommandCollection);
}

void SimBackend::clear_traffic() {
  std::lock_guard lock(state_->mutex);
  state_->traffic.clear();
}

void SimBackend::set_traffic_limit(size_t limit) {
  std::lock_guard lock(state_->mutex);
  state_->traffic.set_limit(limit);
}

int SimBackend::blocked_reads() const {
  std::lock_guard lock(state_->mutex);
  return state_->blocked_reads;
}

int SimBackend::reader_parks() const {
  std::lock_guard lock(state_->mutex);
  return state_->parks;
}

int SimBackend::parked_reader_wakes() const {
  std::lock_guard lock(state_->mutex);
  return state_->park_wakes;
}

bool SimBackend::wait_for_blocked_reads(int count, std::chrono::milliseconds real_limit) const {
  std::unique_lock lock(state_->mutex);
  // A reader notifies `changed` as it parks, which lets this wake without polling. The limit runs
  // on real time, not on the simulated clock; false means it passed with too few readers parked.
  return state_->changed.wait_for(lock, real_limit, [&] { return state_->blocked_reads >= count; });
}

void SimBackend::with_firmware(SimDeviceId device, const std::function<void(SimFirmware&)>& fn) {
  std::lock_guard lock(state_->mutex);
  // Runs with the mutex held, so `fn` must not call back into the backend: the mutex is not
  // recursive.
  if (Device* d = state_->device(device)) fn(d->firmware);
}

std::vector<uint8_t> SimBackend::region(SimDeviceId device, SimRegion r) const {
  std::lock_guard lock(state_->mutex);
  Device* d = state_->device(device);
  if (!d) return {};
  const auto bytes = std::as_const(d->firmware).region(r);
  // Handed out as a copy, because a view into the firmware could change once the lock is released.
  return {bytes.begin(), bytes.end()};
}

SimBackend::HeadsetLeds SimBackend::headset_leds(SimDeviceId device, uint8_t driver) const {
  std::lock_guard lock(state_->mutex);
  HeadsetLeds leds{};
  const Device* d = state_->device(device);
  if (!d) return leds;
  // Registers 0xAA..0xAC hold red, green, blue of LEDs 0..6; 0xAD..0xAF of LEDs 7..12.
  for (int channel = 0; channel < 3; ++channel) {
    for (int half = 0; half < 2; ++half) {
      // Green (channel 1) of the second half is register 0xAA + 3 + 1 = 0xAE. A register not
      // written yet leaves its LEDs at 0.
      auto it = d->led_registers.find({driver, static_cast<uint8_t>(0xAA + 3 * half + channel)});
      if (it == d->led_registers.end()) continue;
      // There are 13 LEDs, so the seventh value of the second half (7 + 6 = 13) has no LED and is
      // left out.
      for (int v = 0; v < 7 && 7 * half + v < 13; ++v) leds[static_cast<size_t>(7 * half + v)][channel] = it->second[v];
    }
  }
  return leds;
}

int SimBackend::output_reports_taken(SimDeviceId device) const {
  std::lock_guard lock(state_->mutex);
  const Device* d = state_->device(device);
  return d ? d->output_reports : 0;
}

bool SimBackend::enumerate(std::vector<HidDeviceInfo>& out) {
  std::lock_guard lock(state_->mutex);
  // Emptied before the failure check, so a failed call leaves no stale entries. Connections that
  // are not accessible are still listed, marked as such.
  out.clear();
  if (state_->enumerate_fails) return false;
  for (const auto& d : state_->devices)
    for (const Connection& c : d->connections)
      if (c.plugged)
        for (const SimCollectionLayout& col : sim_collections()) out.push_back(describe(c, col));
  return true;
}

std::unique_ptr<HidHandle> SimBackend::open(const std::string& path, const HidOpenOptions& options,
                                            HidOpenError* error) {
  std::lock_guard lock(state_->mutex);
  const auto fail = [&](HidOpenError e) -> std::unique_ptr<HidHandle> {
    if (error) *error = e;
    return nullptr;
  };
  Connection* c = state_->find(hid_path_locator(path));
  if (!c || !c->plugged) return fail(HidOpenError::no_device);
  for (const SimCollectionLayout& col : sim_collections()) {
    if (collection_path(*c, col.number) != path) continue;
    // Checked only once the path has matched a collection, so a wrong path gives no_device even on
    // a connection without permission.
    if (!c->accessible) return fail(HidOpenError::no_permission);
    if (error) *error = HidOpenError::none;
    return std::make_unique<SimHandle>(state_, *c, describe(*c, col), options);
  }
  return fail(HidOpenError::no_device);
}

bool SimBackend::present(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  Connection* c = state_->find(hid_path_locator(path));
  // Access rights play no part here: a path that open would refuse for lack of permission is still
  // present.
  if (!c || !c->plugged) return false;
  for (const SimCollectionLayout& col : sim_collections())
    if (collection_path(*c, col.number) == path) return true;
  return false;
}

}  // namespace corvane
