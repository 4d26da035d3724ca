// The simulator's record of the reports moved through its handles, oldest
// first, at most a set number of entries. Entries live in a ring of fixed-size
// slots and paths are kept once each, so recording a report allocates nothing
// once the ring has grown: a demo streaming lighting records thousands of
// reports a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/sim_firmware.h"

namespace corvane {

// One report moved through a simulated handle, as the caller asked for it.
struct SimTraffic {
  enum class Direction : uint8_t { write, read };
  std::string path;
  int collection = 0;
  Direction direction = Direction::write;
  SimReport bytes{};   // zero-padded to 64 bytes
  int result = 0;      // bytes moved; 0 for a failed write or a read that got nothing
  int timeout_ms = 0;  // the limit the caller asked for
};

class SimTrafficLog {
 public:
  // The number that stands for `path` in record(); the same for the same path.
  int intern(const std::string& path);
  void record(int path_id, int collection, SimTraffic::Direction direction, std::span<const uint8_t> bytes,
              int result, int timeout_ms);

  std::vector<SimTraffic> entries() const;
  // The bytes of successful writes to `collection` of paths whose locator is
  // `locator`, in order.
  std::vector<SimReport> writes(std::string_view locator, int collection) const;
  size_t size() const { return ring_.size(); }
  void clear();
  // Keeps the newest `limit` entries; 0 records nothing.
  void set_limit(size_t limit);

 private:
  struct Entry {
    int path_id = 0;
    int collection = 0;
    SimTraffic::Direction direction = SimTraffic::Direction::write;
    SimReport bytes{};
    int result = 0;
    int timeout_ms = 0;
  };
  // Slot of the i-th oldest entry.
  const Entry& at(size_t i) const { return ring_[(oldest_ + i) % ring_.size()]; }

  std::vector<std::string> paths_;
  std::vector<Entry> ring_;
  size_t oldest_ = 0;  // once the ring is full, also where the next entry goes
  size_t limit_ = 200000;
};

}  // namespace corvane
