/*
 * Keeps the slot list in step with the HID interfaces that are present. A pass filters the listed
 * paths by the numbers in them, opens a candidate, matches the attributes it reports and claims a
 * slot, then frees slots whose path no longer opens. The slot changes first; the handler hears of
 * it through send_to_main, which waits until the call has run or a stop is requested.
 */
#include "device/discovery.h"

#include <optional>

#include "device/hid_interface.h"
#include "platform/log.h"

namespace corvane {
namespace {

// Compares only what a path can tell; usage page and usage need an open interface and are checked
// later.
bool same_place(const SupportedInterface& row, uint16_t vid, uint16_t pid, uint16_t interface_number,
                uint16_t collection) {
  return row.vid == vid && row.pid == pid && row.interface_number == interface_number && row.collection == collection;
}

}  // namespace

bool DeviceDiscovery::claim_new_interfaces() {
  HidInterface list(&backend_);
  // An empty listing still counts as success: the loop below then does nothing.
  if (list.enumerate() != 1) return false;
  while (const std::string* next = list.next_path()) {
    const std::string path = *next;
    const uint16_t vid = path_vid(path), pid = path_pid(path);
    const uint16_t iface = path_interface(path), col = path_collection(path);
    // An interface is opened only if a free slot could take it, so one whose slot is already
    // claimed is not probed again on each pass.
    bool wanted = false;
    for (size_t s = 0; s < SlotList::size() && !wanted; ++s)
      wanted = same_place(slots_.get(s), vid, pid, iface, col) && slots_.is_free(s);
    if (!wanted) continue;

    HidInterface probe(&backend_);
    // Read access only, not exclusive. After a failure the slot stays free, so a later pass tries
    // the path again.
    if (probe.open(path, true, false, true, false) != 1) continue;
    if (probe.product_id() == 0) continue;
    // The attributes, not the path, say what the interface is.
    const uint16_t real_vid = probe.vendor_id(), real_pid = probe.product_id();
    const uint16_t usage_page = probe.usage_page(), usage = probe.usage();
    probe.close();
    std::optional<SupportedInterfaceRow> row;
    // The scan has no early exit: of several matching rows the last one counts.
    for (size_t i = 0; i < kSupportedInterfaces.size(); ++i) {
      const SupportedInterfaceRow r = supported_row(i);
      if (r.vid == real_vid && r.pid == real_pid && r.collection == col && r.interface_number == iface &&
          r.usage_page == usage_page && r.usage == usage)
        row = r;
    }
    if (!row) continue;
    for (size_t s = 0; s < SlotList::size(); ++s) {
      const SupportedInterface slot = slots_.get(s);
      if (same_place(slot, real_vid, real_pid, iface, col) && slot.usage_page == usage_page && slot.usage == usage &&
          slot.type == row->type && slot.role == row->role && slots_.is_free(s)) {
        // The claim comes before the call, so the handler finds the slot already taken. The break
        // keeps one path from filling two slots.
        slots_.claim(s, path);
        send_to_main([this, s] { handler_.on_device_add(s); });
        break;
      }
    }
  }
  return true;
}

void DeviceDiscovery::release_lost_interfaces() {
  for (size_t s = 0; s < SlotList::size(); ++s) {
    const SupportedInterface slot = slots_.get(s);
    if (slot.present == 0) continue;
    if (backend_.present(slot.path)) continue;
    slots_.release(s);
    send_to_main([this, s] { handler_.on_device_lost(s); });
  }
}

bool DeviceDiscovery::run_pass() {
  if (slots_.any_free()) {
    if (!claim_new_interfaces()) return false;
    if (!first_pass_done_) {
      first_pass_done_ = true;
      // The weak pointer is tested when the task runs; once this object is gone the task does
      // nothing.
      loop_.post([this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.expired()) handler_.on_product_message();
      });
    }
  }
  release_lost_interfaces();
  return true;
}

void DeviceDiscovery::send_to_main(MainLoop::Task task) {
  // Waiting here for a posted task would block the very thread that has to run it.
  if (loop_.on_main_thread()) {
    task();
    return;
  }
  // Like MainLoop::send, but a stop ends the wait: the main thread may itself
  // be waiting for this thread to end.
  struct Pending {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool cancelled = false;
  };
  // Shared, because the waiter may return on a stop while the task is still queued.
  auto pending = std::make_shared<Pending>();
  loop_.post([pending, task = std::move(task)] {
    {
      std::lock_guard lock(pending->mutex);
      if (pending->cancelled) return;
    }
    task();
    std::lock_guard lock(pending->mutex);
    pending->done = true;
    pending->cv.notify_all();
  });
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    if (thread_.stop_requested()) {
      pending->cancelled = true;
      return;
    }
    // The short time limit lets the loop look at the stop request about every 10 ms, even without
    // a notification.
    pending->cv.wait_for(lock, std::chrono::milliseconds(10));
  }
}

void DeviceDiscovery::run() {
  for (;;) {
    if (thread_.wait_stop(std::chrono::milliseconds(1))) {
      log::debug("抓取设备线程设定退出");
      break;
    }
    if (!run_pass()) {
      log::warning(log::Fault::system, "the HID interfaces could not be listed; devices plugged in from now on are not seen");
      break;
    }
    if (thread_.wait_stop(kDiscoveryPeriod)) {
      log::debug("抓取设备线程设定退出");
      break;
    }
  }
}

void DeviceDiscovery::start() {
  thread_.start([this] { run(); });
}

StopOutcome DeviceDiscovery::stop(std::chrono::milliseconds limit) { return thread_.stop(limit); }

}  // namespace corvane
