/*
 * Turns arriving and departing interfaces, given as slot numbers, into device entries that the
 * window can show and select. An arrival finds or creates its entry, opens the path and starts a
 * delayed first read, which then sets off the lighting, power and presence timers. Questions that
 * may wait on a sleeping device run on the entry's worker, and the main loop acts on the answer.
 * The link's connected flag and the entry's visible and selected flags are the shared state. A
 * worker must be stopped before its entry goes away.
 */
#include "device/device_manager.h"

#include <cstdio>

#include "device/commands.h"
#include "device/device_kinds.h"
#include "platform/log.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

bool is_keyboard_or_mouse(DeviceType t) {
  return t == DeviceType::keyboard || t == DeviceType::keyboard_receiver || t == DeviceType::mouse ||
         t == DeviceType::mouse_receiver;
}
bool is_wired_type(DeviceType t) { return t == DeviceType::keyboard || t == DeviceType::mouse; }

// Built from the constant table rather than from slots_, so it can describe a device that is not
// plugged in.
SupportedInterface row_identity(size_t row) {
  const auto r = supported_row(row);
  return SupportedInterface{r.vid, r.pid, r.interface_number, r.collection, r.type, r.role, 0,
                            r.usage_page, r.usage, r.has_partner, r.partner, {}};
}

// The command row of the same device and connection as `slot`.
size_t command_row_of(size_t slot) {
  // A device can have a command row and a sync row under the same ids and type; either one leads
  // to the command row here.
  const auto s = supported_row(slot);
  for (size_t r = 0; r < kSupportedInterfaces.size(); ++r) {
    const auto row = supported_row(r);
    if (row.vid == s.vid && row.pid == s.pid && row.type == s.type && row.role == kCommandRole) return r;
  }
  return slot;
}

// The wired command row a kind's device is known by.
size_t wired_command_row(size_t kind_row) {
  const auto& kind = kDeviceKinds[kind_row];
  // The ids come from kind_usb_id rather than the kind's own row, because the headset's row has
  // none.
  const auto [vid, pid] = kind_usb_id(kind_row);
  for (size_t r = 0; r < kSupportedInterfaces.size(); ++r) {
    const auto row = supported_row(r);
    if (row.vid == vid && row.pid == pid && row.type == kind.type && row.role == kCommandRole) return r;
  }
  return 0;
}

const char* add_text(DeviceType t) {
  if (t == DeviceType::keyboard || t == DeviceType::keyboard_receiver) return "添加一个键盘设备";
  if (t == DeviceType::mouse || t == DeviceType::mouse_receiver) return "添加一个鼠标设备";
  return "添加一个鼠标垫设备";
}
const char* remove_text(DeviceType t) {
  if (t == DeviceType::keyboard || t == DeviceType::keyboard_receiver) return "删除一个键盘设备";
  if (t == DeviceType::mouse || t == DeviceType::mouse_receiver) return "删除一个鼠标设备";
  return "删除一个鼠标垫设备";
}

}  // namespace

DeviceManager::DeviceManager(HidBackend& backend, MainLoop& loop, DeviceCreator create, DeviceEvents& events)
    : loop_(loop), create_(std::move(create)), events_(events),
      discovery_(backend, loop, slots_, *this) {}

DeviceManager::~DeviceManager() { shutdown(); }

void DeviceManager::start(bool run_grab_thread) {
  // The mouse and keyboard pages exist, hidden, before any device comes.
  create_entry(kMouseKind);
  create_entry(kKeyboardKind);
  if (run_grab_thread) discovery_.start();
}

// Discovery stops first, so that it reports no further interfaces while the entries are taken
// down. The result is false when any part did not end in time; `&=` still runs every later stop
// after one has failed.
bool DeviceManager::shutdown() {
  bool in_time = discovery_.stop() == StopOutcome::ended;
  for (auto& entry : entries_) {
    // Timer callbacks hold the raw entry pointer, so they must be gone before entries_ is cleared.
    loop_.stop_timers(entry.get());
    in_time &= stop_worker(entry.get()) == StopOutcome::ended;
    if (entry->device) {
      in_time &= entry->device->close_sync(false) == StopOutcome::ended;
      in_time &= entry->device->close_sync(true) == StopOutcome::ended;
      in_time &= entry->device->StopLightingThread() == StopOutcome::ended;
    }
  }
  entries_.clear();
  return in_time;
}

// Builds the whole entry before it joins entries_: identity, loaded profiles, selected profile
// name and callbacks are in place when on_entries_changed is raised. Returns null, with nothing
// added, when the creator makes no device.
DeviceEntry* DeviceManager::create_entry(size_t kind_row) {
  auto device = create_(kind_row);
  if (!device) return nullptr;
  device->set_identity(row_identity(wired_command_row(kind_row)));
  auto entry = std::make_unique<DeviceEntry>();
  entry->kind_row = kind_row;
  const ProfileKind kind = kProfileKindOfRow[kind_row];
  entry->profiles = std::make_unique<ProfileList>(kind, DeviceFolderOf(kind), DefaultProfilePathOf(kind));
  entry->profiles->Load();
  device->set_profile_list(entry->profiles.get());
  device->SetProfileName(entry->profiles->SelectedIdentifier());
  device->set_entry_owner(entry.get());
  // The captured pointer stays valid when the unique_ptr moves into entries_, since the entry
  // itself does not move. A request made while disconnected is dropped; finish_first_read starts
  // the tick later if it is still wanted.
  device->set_lighting_tick_request([this, e = entry.get()] {
    if (e->device->command_link().connected()) start_lighting_tick(e);
  });
  device->set_job_runner([this, e = entry.get()](std::function<int()> job, std::function<void(int)> done) {
    // Losing the device stops its worker: `done` does not run then.
    worker_of(e).run<int>(
        std::move(job),
        [done = std::move(done)](int result) {
          if (done) done(result);
        },
        DeviceWorker::Origin::user, /*kept=*/true);
  });
  entry->device = std::move(device);
  entries_.push_back(std::move(entry));
  events_.on_entries_changed();
  // The local `entry` was moved from above, so the pointer is read back from the list.
  return entries_.back().get();
}

// Gives both connections of a device one identity, so a receiver and its cable find the same
// entry. With `to_command_row` a sync row is first taken to its command row.
SupportedInterface DeviceManager::reference_identity(size_t slot, bool to_command_row) const {
  size_t row = to_command_row ? command_row_of(slot) : slot;
  const auto& r = kSupportedInterfaces[row];
  // The swap needs the pairing to hold both ways: if receiver row 7 names row 5 as its partner,
  // row 5 must name 7, and the identity is then that of row 5. Otherwise the receiver keeps its
  // own.
  if (is_receiver_type(r.type) && r.has_partner && kSupportedInterfaces[r.partner].partner == row) row = r.partner;
  return row_identity(row);
}

DeviceEntry* DeviceManager::entry_for_identity(const SupportedInterface& identity) const {
  for (const auto& entry : entries_)
    if (same_identity(entry->device->identity(), identity)) return entry.get();
  return nullptr;
}

DeviceEntry* DeviceManager::entry_of_kind(size_t kind_row) const {
  for (const auto& entry : entries_)
    if (entry->kind_row == kind_row) return entry.get();
  return nullptr;
}

// Searches by the command row, so whichever interface of a device arrives first makes the entry
// and the others find it. Null means the row belongs to no known kind or its device could not be
// created.
DeviceEntry* DeviceManager::find_or_create(size_t slot) {
  if (DeviceEntry* entry = entry_for_identity(reference_identity(slot, true))) return entry;
  const auto kind = find_kind_row(command_row_of(slot));
  return kind ? create_entry(*kind) : nullptr;
}

// The entry must exist before either attach function runs, because they only look entries up. The
// interface event is raised even for a row that gets no entry; the power and window steps are not
// reached then.
void DeviceManager::on_device_add(size_t slot) {
  if (slot >= SlotList::size()) return;
  const SupportedInterface row = slots_.get(slot);
  log::debug(add_text(row.type));
  events_.on_interface_added(slot);
  if (find_or_create(slot) == nullptr) return;
  if (is_keyboard_or_mouse(row.type)) {
    attach_keyboard_or_mouse(slot);
  } else {
    attach_simple(slot);
  }
  set_power_suspended(false);
  events_.on_entries_changed();
  events_.on_raise_window();
}

void DeviceManager::on_product_message() {
  if (log::debug_enabled()) {
    char line[96];
    std::snprintf(line, sizeof line, "软件标示 %d，%xd%xd", 0, 0, 0);
    log::debug(line);
  }
  set_power_suspended(false);
  events_.on_product_message();
  events_.on_entries_changed();
  events_.on_raise_window();
}

// Opens the command path of a keyboard or mouse on whichever connection arrived. A sync row goes
// to attach_sync, and a cable arriving beside its receiver becomes a switch instead of a second
// open.
void DeviceManager::attach_keyboard_or_mouse(size_t slot) {
  const SupportedInterface row = slots_.get(slot);
  if (row.role != kCommandRole) {
    attach_sync(slot);
    return;
  }
  if (slots_.partner_present(slot)) {
    // The cable came while the receiver was in use: move to the cable. A
    // receiver claimed while the cable is connected is left alone.
    if (is_wired_type(row.type)) switch_connection(slot);
    return;
  }
  const SupportedInterface identity = reference_identity(slot, false);
  DeviceEntry* entry = entry_for_identity(identity);
  if (entry == nullptr) return;
  CTarnUSBDevice& device = *entry->device;
  DeviceLink& link = device.command_link();
  // A repeated arrival must not reopen a path in use or start another first read.
  if (link.connected()) return;
  const bool receiver = is_receiver_type(row.type);
  {
    // A running exchange holds this lock over its write and reads, so the open waits for it to
    // finish. If the open fails, the link stays disconnected and no timer is started.
    std::lock_guard lock(link.exchange_lock());
    HidInterface& path = receiver ? link.receiver() : link.wired();
    if (path.open(row.path, true, true, true, false) != 1) return;
    link.set_connected(true);
    link.set_mode(receiver ? 2 : 1);
    device.set_identity(identity);
  }
  // A cabled device is shown at once. Behind a receiver the open proves only that the receiver is
  // there, so the entry waits for first_read_reachable to hear the device itself.
  if (!receiver) show_entry(entry);
  start_first_read(entry, milliseconds(500));
}

// For devices without a receiver: only the wired interface is opened, and no presence question is
// needed before the entry is shown.
void DeviceManager::attach_simple(size_t slot) {
  const SupportedInterface row = slots_.get(slot);
  if (row.role != kCommandRole) {
    attach_sync(slot);
    return;
  }
  DeviceEntry* entry = entry_for_identity(reference_identity(slot, false));
  if (entry == nullptr) return;
  DeviceLink& link = entry->device->command_link();
  if (link.connected()) return;
  {
    std::lock_guard lock(link.exchange_lock());
    if (link.wired().open(row.path, true, true, true, false) != 1) return;
    link.set_connected(true);
    entry->device->set_identity(reference_identity(slot, false));
  }
  entry->visible = true;
  // Takes the selection even when another device has it, unlike show_entry.
  select_entry(entry);
  start_first_read(entry, milliseconds(500));
}

// Moves an entry's traffic between cable and receiver. Both callers pass the wired row, on its
// arrival or its loss, and the direction follows from the side the link is on now.
void DeviceManager::switch_connection(size_t slot) {
  const SupportedInterface row = slots_.get(slot);
  DeviceEntry* entry = entry_for_identity(row_identity(slot));
  if (entry == nullptr && row.has_partner) entry = entry_for_identity(row_identity(row.partner));
  if (entry == nullptr) return;
  CTarnUSBDevice& device = *entry->device;
  DeviceLink& link = device.command_link();
  // Writes the user started on the old path run again on the new one, after
  // the switch's own questions: the profile was saved before them, and the
  // device must not silently keep the old values. On a path that did not
  // open they fail, and their pages say so.
  std::vector<DeviceWorker::Job> redo;
  // Runs on every return below, a failed open included. It is declared after `redo`, so its
  // destructor runs while that vector still exists.
  struct AtExit {
    std::function<void()> run;
    ~AtExit() { run(); }
  } redo_after_switch{[&] {
    for (DeviceWorker::Job& j : redo) worker_of(entry).submit(std::move(j.job), std::move(j.done), DeviceWorker::Origin::user,
                                                         /*kept=*/true);
  }};
  // A query still running on the other path ends first (it holds the
  // exchange lock while it waits); the switch asks again as it needs.
  if (entry->worker && entry->worker->busy()) {
    redo = stop_worker_keeping(entry);
    // A timed power read ended with it: the timer goes on.
    if (entry->timed_power_read_out) {
      // The stopped read's completion does not run, so the flag it would have cleared is cleared
      // here; without the re-arming, the 5 s chain of power reads would end.
      entry->timed_power_read_out = false;
      arm_power_timer(entry);
    }
  }
  // Read before set_mode changes it, as everything below depends on the old side. From the
  // receiver the new path is the wired row's own; from the cable it is the partner's.
  const bool was_on_receiver = link.on_receiver();
  const std::string new_path = was_on_receiver ? row.path : slots_.get(row.partner).path;
  int opened;
  {
    std::lock_guard lock(link.exchange_lock());
    // While this is false, a new exchange returns at once without sending, so none starts on a
    // half-changed link. It stays false when the open fails.
    link.set_connected(false);
    HidInterface& target = was_on_receiver ? link.wired() : link.receiver();
    target.close();
    opened = target.open(new_path, true, true, true, false);
  }
  if (opened != 1) return;
  link.set_connected(true);
  events_.on_connection_switched(entry->kind_row, !was_on_receiver);
  if (!was_on_receiver) {
    link.set_mode(2);
    // A device that does not report power is not asked whether it is there; it counts as having
    // answered.
    if (device.battery()) {
      // Up to 11 queries 50 ms apart, each as long as the receiver's limit
      // while the device sleeps: they run on the device's worker.
      worker_of(entry).run<bool>(
          [&link] {
            bool answered = false;
            // Ends at the first answer. With none, the ten pauses add 500 ms to the eleven query
            // waits.
            for (int attempt = 0; attempt < 11 && !answered; ++attempt) {
              if (attempt > 0) link.pause(milliseconds(50));
              answered = query_wireless(link);
              if (!answered) log::debug("获取2.4G模式失败");
            }
            return answered;
          },
          [this, entry](bool answered) {
            // The device went away while it was asked: nothing is left to do.
            if (!entry->device->command_link().connected()) return;
            log::debug("获取2");
            read_power(entry, [this, entry, answered] { finish_switch_to_receiver(entry, answered); });
          },
          DeviceWorker::Origin::background);
      return;
    }
    finish_switch_to_receiver(entry, true);
  } else {
    link.set_mode(1);
    start_first_read(entry, milliseconds(500));
    set_reachable(entry->kind_row, true);
    if (close_waiting_window) close_waiting_window();
    if (device.battery()) read_power(entry);
  }
}

// Completes the move to the receiver. A silent device is not read; the presence timer alone goes
// on, and its first question after 2 s hides the entry or finds the device awake.
void DeviceManager::finish_switch_to_receiver(DeviceEntry* entry, bool answered) {
  CTarnUSBDevice& device = *entry->device;
  if (!answered) {
    loop_.start_timer(entry, entry_timer::kPresence, milliseconds(2000), [this, entry] { on_presence_timer(entry); });
    return;
  }
  begin_config(device.command_link());
  loop_.start_timer(entry, entry_timer::kPresence, milliseconds(2000), [this, entry] { on_presence_timer(entry); });
  device.ReadState();
  if (close_waiting_window) close_waiting_window();
}

void DeviceManager::on_device_lost(size_t slot) {
  if (slot >= SlotList::size()) return;
  const SupportedInterface row = slots_.get(slot);
  log::debug(remove_text(row.type));
  events_.on_interface_lost(slot);
  if (row.role != kCommandRole) {
    detach_sync(slot);
    return;
  }
  // With no partner left the device is gone. With one, only the loss of the cable matters; a
  // receiver pulled out while the cable is present changes nothing, because the traffic is not on
  // it.
  if (!slots_.partner_present(slot)) {
    lose_command_row(slot);
  } else if (is_wired_type(row.type)) {
    switch_connection(slot);  // back to the receiver
  }
}

// The entry is hidden, not deleted, so its profiles stay loaded and a later arrival finds it
// again.
void DeviceManager::lose_command_row(size_t slot) {
  DeviceEntry* entry = entry_for_identity(reference_identity(slot, false));
  if (entry == nullptr) return;
  const DeviceType type = kSupportedInterfaces[slot].type;
  if (type == DeviceType::keyboard || type == DeviceType::keyboard_receiver) log::debug("键盘设备丢失");
  if (type == DeviceType::mouse || type == DeviceType::mouse_receiver) log::debug("鼠标设备丢失");
  DeviceLink& link = entry->device->command_link();
  // Must come before stop_worker, which relies on it to keep the running job from sending more.
  link.set_connected(false);
  stop_worker(entry);
  link.wired().close();
  link.receiver().close();
  entry->device->StopLightingThread();
  entry_lost(entry);
}

// Opens the sync interface on entries whose wired identity matches. The cable and receiver sides
// are opened separately, so one may be open while the other is not.
void DeviceManager::attach_sync(size_t slot) {
  const SupportedInterface row = slots_.get(slot);
  const bool receiver = is_receiver_type(row.type);
  // Entries are compared by wired ids, so a receiver row is looked up through its partner.
  const size_t reference = receiver && row.has_partner ? row.partner : slot;
  const auto& ref = kSupportedInterfaces[reference];
  const bool every_device = is_keyboard_or_mouse(row.type);
  for (auto& entry : entries_) {
    CTarnUSBDevice& device = *entry->device;
    const auto& id = device.identity();
    if (device.sync_open(receiver) || id.vid != ref.vid || id.pid != ref.pid || id.type != ref.type) continue;
    device.open_sync(receiver, row.path);
    // Keyboards and mice go on to further entries with the same identity; other types stop at the
    // first match.
    if (!every_device) break;
  }
}

void DeviceManager::detach_sync(size_t slot) {
  const SupportedInterface row = slots_.get(slot);
  const bool receiver = is_receiver_type(row.type);
  const size_t reference = receiver && row.has_partner ? row.partner : slot;
  const auto& ref = kSupportedInterfaces[reference];
  for (auto& entry : entries_) {
    CTarnUSBDevice& device = *entry->device;
    const auto& id = device.identity();
    // Requires this side to be open, so an entry with only its other side open is passed over.
    if (!device.sync_open(receiver) || id.vid != ref.vid || id.pid != ref.pid || id.type != ref.type) continue;
    device.close_sync(receiver);
    break;
  }
}

void DeviceManager::show_entry(DeviceEntry* entry) {
  // Taken before the entry is made visible, or it could not be true. Selection moves only when
  // nothing was shown or selected, so a second device does not take it from the first.
  const bool none_visible = !any_visible();
  entry->visible = true;
  if (none_visible || selected() == nullptr) {
    select_entry(entry);
  } else {
    events_.on_entries_changed();
  }
}

// Applies an answer about presence to the entry. The event is raised even if the kind has no
// entry, and an entry already visible is not shown again.
void DeviceManager::set_reachable(size_t kind_row, bool reachable) {
  DeviceEntry* entry = entry_of_kind(kind_row);
  events_.on_reachable(kind_row, reachable);
  if (entry == nullptr) return;
  if (reachable) {
    if (!entry->visible) show_entry(entry);
  } else {
    entry_lost(entry);
    log::debug("2.4gcesvdfherhue 1");
  }
}

// Hides an entry and, if it was selected, passes the selection to the first visible one in list
// order. select_entry reports the change itself, hence the early return; with nothing left to
// select, it is reported below.
void DeviceManager::entry_lost(DeviceEntry* entry) {
  const bool was_selected = entry->selected;
  entry->visible = false;
  entry->selected = false;
  if (was_selected) {
    DeviceEntry* next = nullptr;
    for (auto& e : entries_)
      if (e->visible) {
        next = e.get();
        break;
      }
    if (next) {
      select_entry(next);
      return;
    }
  }
  events_.on_entries_changed();
}

void DeviceManager::select_entry(DeviceEntry* entry) {
  for (auto& e : entries_) e->selected = e.get() == entry && entry != nullptr;
  if (entry) entry->visible = true;
  // Can hold only for a null `entry`, since a given one has just been made visible.
  if (!any_visible()) {
    for (auto& e : entries_) e->device->command_link().set_same_mode(0);
  }
  events_.on_entries_changed();
}

void DeviceManager::select_prev() {
  std::vector<DeviceEntry*> visible;
  for (auto& e : entries_)
    if (e->visible) visible.push_back(e.get());
  if (visible.empty()) return;
  size_t at = 0;
  for (size_t i = 0; i < visible.size(); ++i)
    if (visible[i]->selected) at = i;
  // Adding the size first keeps the unsigned index from going below zero: with three visible and
  // the first selected, (0 + 3 - 1) % 3 is 2, the last. Hidden entries are skipped.
  select_entry(visible[(at + visible.size() - 1) % visible.size()]);
}

void DeviceManager::select_next() {
  std::vector<DeviceEntry*> visible;
  for (auto& e : entries_)
    if (e->visible) visible.push_back(e.get());
  if (visible.empty()) return;
  // Starting at the last position makes the step wrap to the first entry when none is selected:
  // with three visible, (2 + 1) % 3 is 0.
  size_t at = visible.size() - 1;
  for (size_t i = 0; i < visible.size(); ++i)
    if (visible[i]->selected) at = i;
  select_entry(visible[(at + 1) % visible.size()]);
}

bool DeviceManager::any_visible() const {
  for (const auto& e : entries_)
    if (e->visible) return true;
  return false;
}

DeviceEntry* DeviceManager::selected() const {
  for (const auto& e : entries_)
    if (e->selected) return e.get();
  return nullptr;
}

void DeviceManager::set_power_suspended(bool on) {
  for (auto& e : entries_)
    if (e->kind_row == kMouseKind || e->kind_row == kKeyboardKind) e->device->set_power_suspended(on);
}

void DeviceManager::start_first_read(DeviceEntry* entry, milliseconds delay) {
  loop_.start_timer(entry, entry_timer::kFirstRead, delay, [this, entry] { on_first_read(entry); });
}

// Reads directly on the cable; behind a connected receiver it first finds out whether the device
// is awake, and finish_first_read follows only on a yes.
void DeviceManager::on_first_read(DeviceEntry* entry) {
  CTarnUSBDevice& device = *entry->device;
  DeviceLink& link = device.command_link();
  if (link.on_receiver() && link.connected()) {
    // A sleeping device answers the query only at the receiver's limit: the
    // worker asks, the main loop goes on with the answer.
    worker_of(entry).run<bool>([&device] { return device.IsReachable(); },
                               [this, entry](bool reachable) { first_read_reachable(entry, reachable); },
                               DeviceWorker::Origin::background);
    return;
  }
  finish_first_read(entry);
}

void DeviceManager::first_read_reachable(DeviceEntry* entry, bool reachable) {
  // The device went away while it was asked: nothing is left to do.
  if (!entry->device->command_link().connected()) return;
  if (!reachable) {
    // Reported only if the entry was showing, so a device that stays asleep does not raise the
    // event again at each retry.
    if (entry->visible) set_reachable(entry->kind_row, false);
    entry->visible = false;
    start_first_read(entry, milliseconds(3000));
    return;
  }
  set_reachable(entry->kind_row, true);
  finish_first_read(entry);
}

// Reads the state, then starts the repeating work: lighting if wanted, power after 50 ms where the
// device reports it, and presence after 2 s behind a receiver. Later power reads come 5 s apart
// and presence questions 3 s apart.
void DeviceManager::finish_first_read(DeviceEntry* entry) {
  CTarnUSBDevice& device = *entry->device;
  DeviceLink& link = device.command_link();
  const bool receiver = link.on_receiver();
  device.ReadState();
  start_lighting_tick(entry);
  if (device.battery() && link.connected())
    loop_.start_timer(entry, entry_timer::kPower, milliseconds(50), [this, entry] { on_power_timer(entry); });
  if (receiver)
    loop_.start_timer(entry, entry_timer::kPresence, milliseconds(2000), [this, entry] { on_presence_timer(entry); });
}

// Made on first use and again after a stop, since stopping discards the worker. The busy callback
// keeps the kind row by value, not the entry.
DeviceWorker& DeviceManager::worker_of(DeviceEntry* entry) {
  if (!entry->worker)
    entry->worker = std::make_unique<DeviceWorker>(
        loop_, [this, kind_row = entry->kind_row](bool busy) { events_.on_device_busy(kind_row, busy); },
        worker_threading_);
  return *entry->worker;
}

// Stops the worker as stop_worker does, but returns the jobs it hands back so that
// switch_connection can submit them on the new path. Both interfaces may be closed afterwards, so
// the caller must open one.
std::vector<DeviceWorker::Job> DeviceManager::stop_worker_keeping(DeviceEntry* entry) {
  if (!entry->worker) return {};
  DeviceLink& link = entry->device->command_link();
  StopOutcome outcome = StopOutcome::ended;
  std::vector<DeviceWorker::Job> kept = entry->worker->stop_keeping(
      milliseconds(1000),
      [&link] {
        link.wired().close();
        link.receiver().close();
      },
      &outcome);
  entry->worker.reset();
  // A job that did not end may still run: it is not started a second time.
  if (outcome != StopOutcome::ended) kept.clear();
  return kept;
}

// Gives the job 1000 ms to end and passes the outcome on; an entry without a worker counts as
// ended.
StopOutcome DeviceManager::stop_worker(DeviceEntry* entry) {
  if (!entry->worker) return StopOutcome::ended;
  DeviceLink& link = entry->device->command_link();
  // Closing the interfaces ends the exchange the job waits in; the job's
  // later exchanges find the link disconnected and send nothing.
  const StopOutcome outcome = entry->worker->stop(milliseconds(1000), [&link] {
    link.wired().close();
    link.receiver().close();
  });
  entry->worker.reset();
  return outcome;
}

bool DeviceManager::workers_busy() const {
  for (const auto& e : entries_)
    if (e->worker && e->worker->busy()) return true;
  return false;
}

void DeviceManager::start_lighting_tick(DeviceEntry* entry) {
  // The active check keeps one tick chain per entry, as both a lighting request and a finished
  // first read come here.
  if (!entry->device->LightingTickWanted() || loop_.timer_active(entry, entry_timer::kLightingTick)) return;
  loop_.start_timer(entry, entry_timer::kLightingTick, milliseconds(5), [this, entry] { on_lighting_tick(entry); });
}

void DeviceManager::on_lighting_tick(DeviceEntry* entry) {
  CTarnUSBDevice& device = *entry->device;
  device.SendLightFrame();
  DeviceLink& link = device.command_link();
  // The chain ends here by not re-arming; start_lighting_tick begins a new one when light is
  // wanted again.
  if (!link.connected() || !device.LightingTickWanted()) return;
  // The wait is counted after the frame is sent, so the cable gets at most 200 frames a second and
  // the receiver at most 20.
  loop_.start_timer(entry, entry_timer::kLightingTick, milliseconds(link.on_receiver() ? 50 : 5),
                    [this, entry] { on_lighting_tick(entry); });
}

// The flag marks the timer chain as waiting for the worker. If switch_connection stops that read,
// the flag tells it to re-arm the timer in place of the completion below.
void DeviceManager::on_power_timer(DeviceEntry* entry) {
  // The next read is 5 s after this one ends, as when the read ran here.
  entry->timed_power_read_out = true;
  read_power(entry, [this, entry] {
    entry->timed_power_read_out = false;
    arm_power_timer(entry);
  });
}

void DeviceManager::arm_power_timer(DeviceEntry* entry) {
  if (entry->device->battery())
    loop_.start_timer(entry, entry_timer::kPower, milliseconds(5000), [this, entry] { on_power_timer(entry); });
}

// Fetches on the worker and shows the result in the completion, so the wait does not block the
// main loop.
void DeviceManager::read_power(DeviceEntry* entry, std::function<void()> then) {
  CTarnUSBDevice& device = *entry->device;
  worker_of(entry).run<std::optional<PowerStatusBytes>>(
      [&device] { return device.FetchPower(); },
      // Losing the device stops its worker: this does not run then.
      [entry, then = std::move(then)](const std::optional<PowerStatusBytes>& status) {
        if (status) entry->device->ShowPower(*status);
        // Runs without a status too, so a failed read does not break the power timer or leave a
        // switch to the receiver unfinished.
        if (then) then();
      },
      DeviceWorker::Origin::background);
}

void DeviceManager::on_presence_timer(DeviceEntry* entry) {
  CTarnUSBDevice& device = *entry->device;
  DeviceLink& link = device.command_link();
  // On the cable the chain ends; finish_switch_to_receiver or a first read behind the receiver
  // starts it again.
  if (!link.on_receiver()) {
    log::debug("2.4gcesvdfherhue  12312423");
    return;
  }
  // The query waits the receiver's limit while the device sleeps: on the worker.
  worker_of(entry).run<bool>([&link] { return query_wireless(link); }, [this, entry](bool answers) {
    CTarnUSBDevice& device = *entry->device;
    // Acts only on a change: an answering device that is shown, or a silent one that is hidden,
    // needs nothing.
    if (answers && !entry->visible) {
      log::debug("2.4gcesvdfherhue  12312423 123342341");
      set_reachable(entry->kind_row, true);
      if (device.battery()) read_power(entry);
    } else if (!answers && entry->visible) {
      log::debug("2.4gcesvdfherhue");
      set_reachable(entry->kind_row, false);
    }
    // Armed from the completion, so a slow query cannot overlap the next one of this chain.
    loop_.start_timer(entry, entry_timer::kPresence, milliseconds(3000), [this, entry] { on_presence_timer(entry); });
  }, DeviceWorker::Origin::background);
}

}  // namespace corvane
