// The operating system's side of HID: enumerate interfaces, open one by path,
// move raw reports with a time limit. HidInterface is the only user.
//
// A path names one top-level collection of one interface and always ends in
// the field form "#vid_320f&pid_511b&mi_01&col04", so discovery can read the
// four numbers from the path before it opens anything. What precedes '#' is
// the backend's own locator (a hidraw node, a simulated device).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace corvane {

// A time limit that never expires.
inline constexpr int kInfiniteTimeout = -1;

struct HidDeviceInfo {
  std::string path;
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint16_t version = 0;
  int interface_number = 0;
  int collection = 0;  // 1-based position of the top-level application collection
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  // Report lengths in bytes, each including the report-ID byte.
  uint16_t input_report_length = 0;
  uint16_t output_report_length = 0;
  uint16_t feature_report_length = 0;
  // False when the node exists but this user may not open it.
  bool accessible = true;
};

struct HidOpenOptions {
  bool read = true;
  bool write = true;
  bool overlapped = true;
  bool exclusive = false;
};

enum class HidOpenError { none, no_device, no_permission, unreadable };

// One open collection. read/write/set_output_report may run on different
// threads at once; abort may be called from any thread and makes a waiting
// read or write return 0 at once, and every later one too.
class HidHandle {
 public:
  virtual ~HidHandle() = default;
  virtual const HidDeviceInfo& info() const = 0;
  // The interface's whole report descriptor; empty when it could not be read.
  virtual std::span<const uint8_t> report_descriptor() const = 0;
  // One report of this collection; returns the bytes moved, 0 on time-out,
  // abort or error. A time-out of kInfiniteTimeout waits without limit.
  virtual int read(std::span<uint8_t> buffer, int timeout_ms) = 0;
  virtual int write(std::span<const uint8_t> report, int timeout_ms) = 0;
  virtual bool set_output_report(std::span<const uint8_t> report) = 0;
  virtual void abort() = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // Fills `out` with every present HID collection; false when the system
  // could not be asked (the list is then empty).
  virtual bool enumerate(std::vector<HidDeviceInfo>& out) = 0;
  virtual std::unique_ptr<HidHandle> open(const std::string& path, const HidOpenOptions& options,
                                          HidOpenError* error = nullptr) = 0;
  // Does the path still open (no access rights asked, closed at once)?
  virtual bool present(const std::string& path) = 0;
  // The program's own waits between frames (after a screen chunk, before an
  // end command). A real device takes them in real time; the simulator
  // spends them on its clock, so tests run them in virtual time.
  virtual void pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
};

// Builds the field form that every backend appends to its locator.
std::string make_hid_path(std::string_view locator, uint16_t vid, uint16_t pid, int interface_number,
                          int collection);
// The locator part of a path (before '#'); the whole path when it has none.
std::string_view hid_path_locator(std::string_view path);

}  // namespace corvane
