/*
 * Keeps a bounded history of reports in a ring that grows up to the limit and then overwrites its
 * oldest slot. record() files each report under a number from intern(), and the readers turn that
 * number back into the path. entries() and writes() walk the ring through at(), which starts at
 * oldest_, so both copy out in the order of recording.
 */
#include "sim/sim_traffic_log.h"

#include <algorithm>

#include "device/hid_backend.h"

namespace corvane {

int SimTrafficLog::intern(const std::string& path) {
  const auto it = std::find(paths_.begin(), paths_.end(), path);
  if (it != paths_.end()) return static_cast<int>(it - paths_.begin());
  paths_.push_back(path);
  return static_cast<int>(paths_.size() - 1);
}

void SimTrafficLog::record(int path_id, int collection, SimTraffic::Direction direction,
                           std::span<const uint8_t> bytes, int result, int timeout_ms) {
  if (limit_ == 0) return;
  Entry* slot;
  if (ring_.size() < limit_) {
    slot = &ring_.emplace_back();
  } else {
    // With a limit of 3, the fourth report overwrites slot 0 and oldest_ becomes 1, so at(0) is
    // now the second report.
    slot = &ring_[oldest_];
    oldest_ = (oldest_ + 1) % ring_.size();
  }
  slot->path_id = path_id;
  slot->collection = collection;
  slot->direction = direction;
  // A reused slot still holds its previous report, so it is zeroed before the copy; a longer
  // report is cut to the slot's size.
  slot->bytes.fill(0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), slot->bytes.size()), slot->bytes.begin());
  slot->result = result;
  slot->timeout_ms = timeout_ms;
}

std::vector<SimTraffic> SimTrafficLog::entries() const {
  std::vector<SimTraffic> out;
  out.reserve(ring_.size());
  for (size_t i = 0; i < ring_.size(); ++i) {
    const Entry& e = at(i);
    out.push_back({paths_[static_cast<size_t>(e.path_id)], e.collection, e.direction, e.bytes, e.result,
                   e.timeout_ms});
  }
  return out;
}

std::vector<SimReport> SimTrafficLog::writes(std::string_view locator, int collection) const {
  std::vector<SimReport> out;
  for (size_t i = 0; i < ring_.size(); ++i) {
    const Entry& e = at(i);
    if (e.direction == SimTraffic::Direction::write && e.collection == collection && e.result > 0 &&
        hid_path_locator(paths_[static_cast<size_t>(e.path_id)]) == locator)
      out.push_back(e.bytes);
  }
  return out;
}

void SimTrafficLog::clear() {
  // paths_ stays, so numbers handed out by intern() remain valid after a clear.
  ring_.clear();
  oldest_ = 0;
}

void SimTrafficLog::set_limit(size_t limit) {
  limit_ = limit;
  // A ring below its limit must have oldest_ at 0, because record() then appends at the end. A
  // rotated ring is therefore rebuilt in order even when nothing is dropped.
  if (ring_.size() <= limit && oldest_ == 0) return;
  std::vector<Entry> kept;
  const size_t drop = ring_.size() > limit ? ring_.size() - limit : 0;
  kept.reserve(ring_.size() - drop);
  for (size_t i = drop; i < ring_.size(); ++i) kept.push_back(at(i));
  ring_ = std::move(kept);
  oldest_ = 0;
}

}  // namespace corvane
