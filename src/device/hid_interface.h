// One HID interface (one top-level collection of a device), opened or not.
// Every other layer talks to devices through this class only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid_backend.h"
#include "device/report_descriptor.h"

namespace corvane {

// One parsed field of a report: a button item (a list of usages that are on)
// or a value item (one usage with its value).
struct HidData {
  bool is_button = false;
  uint16_t usage_page = 0;
  bool status = false;  // did the last unpack read this item
  uint8_t report_id = 0;
  bool is_set = false;
  // Button part.
  uint16_t usage_minimum = 0;
  uint16_t usage_maximum = 0;
  size_t max_usage_list_length = 0;
  std::vector<uint16_t> usage_list;  // 0-terminated when shorter than its capacity
  // Value part.
  uint16_t usage = 0;
  int32_t raw_value = 0;
  int32_t scaled_value = 0;
};

// Path fields: the hexadecimal number after "vid_", "pid_", "&mi_" or "&col"
// (any letter case), truncated to 16 bits; 0 when the key is absent.
uint16_t path_vid(std::string_view path);
uint16_t path_pid(std::string_view path);
uint16_t path_interface(std::string_view path);
uint16_t path_collection(std::string_view path);

class HidInterface {
 public:
  explicit HidInterface(HidBackend* backend = nullptr) : backend_(backend) {}
  ~HidInterface() { close(); }
  HidInterface(const HidInterface&) = delete;
  HidInterface& operator=(const HidInterface&) = delete;

  void set_backend(HidBackend* backend) { backend_ = backend; }
  HidBackend* backend() const { return backend_; }

  // Enumeration: fills the path list and resets its cursor. 1 success, 0 failure.
  int enumerate();
  // The path at the cursor, advancing it; nullptr at the end.
  const std::string* next_path();
  void free_paths();
  // The details the backend reported with the last enumeration.
  const std::vector<HidDeviceInfo>& enumerated() const { return enumerated_; }

  // Opens `path`, closing a previous opening first. 1 success, 0 failure;
  // last_open_error() then tells "no permission" from "no device".
  int open(const std::string& path, bool read, bool write, bool overlapped, bool exclusive);
  // Makes a waiting read or write return 0 at once, then releases the handle.
  // Safe to call from another thread and on a closed interface.
  void close();
  bool is_open() const;
  HidOpenError last_open_error() const { return last_error_; }

  // Moves one report; 1 success, 0 failure (time-out, abort, error).
  // `transferred` (when given) receives the bytes moved, 0 on failure.
  int read(std::span<uint8_t> buffer, size_t* transferred, int timeout_ms);
  int write(std::span<const uint8_t> buffer, size_t* transferred, int timeout_ms);
  bool set_output_report(std::span<const uint8_t> report);

  // Reads one report into the input report buffer, for unpack_input_report.
  int read_input_report(int timeout_ms);
  // Parses the input report buffer into the input items; false when a value
  // could not be read.
  bool unpack_input_report();
  // Copies, taken under the lock that a concurrent close or reopen takes.
  std::vector<uint8_t> input_report_buffer() const;
  std::vector<HidData> input_items() const;
  std::vector<HidData> output_items() const;
  std::vector<HidData> feature_items() const;

  const std::string& path() const { return path_; }
  uint16_t vendor_id() const { return info_.vendor_id; }
  uint16_t product_id() const { return info_.product_id; }
  uint16_t version() const { return info_.version; }
  uint16_t usage_page() const { return info_.usage_page; }
  uint16_t usage() const { return info_.usage; }
  uint16_t input_report_length() const { return info_.input_report_length; }
  uint16_t output_report_length() const { return info_.output_report_length; }
  uint16_t feature_report_length() const { return info_.feature_report_length; }
  int interface_number() const { return interface_number_; }
  int collection_number() const { return collection_number_; }
  bool read_pending() const { return read_pending_; }
  bool write_pending() const { return write_pending_; }

 private:
  std::shared_ptr<HidHandle> current_handle() const;
  void release_parsed_data();
  bool build_items(std::span<const uint8_t> descriptor, int collection);

  HidBackend* backend_ = nullptr;
  std::vector<HidDeviceInfo> enumerated_;
  size_t cursor_ = 0;

  bool opt_read_ = false, opt_write_ = false, opt_overlapped_ = false, opt_exclusive_ = false;
  mutable std::mutex handle_mutex_;  // guards handle_ against a close from another thread
  std::shared_ptr<HidHandle> handle_;
  // Guards the report buffers and items: a reader thread unpacks while the
  // owning thread may close or reopen the interface.
  mutable std::mutex data_mutex_;
  std::string path_;
  HidDeviceInfo info_;
  HidOpenError last_error_ = HidOpenError::none;
  std::vector<uint8_t> input_buffer_, output_buffer_, feature_buffer_;
  std::vector<HidData> items_[3];  // input, output, feature
  // Where each item's bits live: the field and, for value items, the element.
  struct ItemSource {
    ReportField field;
    uint32_t element = 0;
  };
  std::vector<ItemSource> sources_[3];
  int interface_number_ = 0;
  int collection_number_ = 0;
  std::atomic<bool> read_pending_{false};
  std::atomic<bool> write_pending_{false};
};

}  // namespace corvane
