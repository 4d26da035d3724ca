/*
 * Lists HID paths, opens one collection and decodes its input reports into items built from the
 * report descriptor. open() gets a handle from the backend, builds the items and sizes the
 * buffers; read_input_report() then fills the input buffer and unpack_input_report() decodes it.
 * One mutex guards the handle and another the buffers and items, and neither is held while a read
 * waits, so close() can abort it from another thread. Items and their sources are parallel
 * vectors, matched by index.
 */
#include "device/hid_interface.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace corvane {
namespace {

// Finds `key` ignoring case and scans the hexadecimal number after it, stopping
// at the first non-hex character.
uint32_t path_field(std::string_view path, std::string_view key) {
  // The casts matter: tolower is undefined for negative char values, which non-ASCII path bytes
  // can be.
  const auto it = std::search(path.begin(), path.end(), key.begin(), key.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  if (it == path.end()) return 0;
  uint32_t value = 0;
  for (auto p = it + static_cast<std::ptrdiff_t>(key.size()); p != path.end(); ++p) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    // Each digit shifts the earlier ones up by four bits: "320f&" gives 0x3, 0x32, 0x320, 0x320f
    // and stops at '&'.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

// The enum must run input, output, feature, since the item getters use the fixed indexes 0, 1 and
// 2.
size_t kind_index(ReportKind kind) { return static_cast<size_t>(kind); }

}  // namespace

uint16_t path_vid(std::string_view path) { return static_cast<uint16_t>(path_field(path, "vid_")); }
uint16_t path_pid(std::string_view path) { return static_cast<uint16_t>(path_field(path, "pid_")); }
uint16_t path_interface(std::string_view path) { return static_cast<uint16_t>(path_field(path, "&mi_")); }
// The number is hexadecimal here too: "&col0a" is collection 10, while "&col10" is 16.
uint16_t path_collection(std::string_view path) { return static_cast<uint16_t>(path_field(path, "&col")); }

int HidInterface::enumerate() {
  free_paths();
  if (backend_ == nullptr || !backend_->enumerate(enumerated_)) {
    // Drops whatever a failed listing may have left, so next_path() returns nullptr at once.
    enumerated_.clear();
    return 0;
  }
  return 1;
}

// The pointer refers into the list and is valid only until the next enumerate() or free_paths().
const std::string* HidInterface::next_path() {
  if (cursor_ >= enumerated_.size()) return nullptr;
  return &enumerated_[cursor_++].path;
}

void HidInterface::free_paths() {
  enumerated_.clear();
  cursor_ = 0;
}

// Returns a second reference, so the caller can use the handle without the mutex and a concurrent
// close() cannot destroy it in mid-call.
std::shared_ptr<HidHandle> HidInterface::current_handle() const {
  std::lock_guard lock(handle_mutex_);
  return handle_;
}

bool HidInterface::is_open() const { return current_handle() != nullptr; }

int HidInterface::open(const std::string& path, bool read, bool write, bool overlapped, bool exclusive) {
  // Also empties the items, which build_items() only appends to.
  close();
  opt_read_ = read;
  opt_write_ = write;
  opt_overlapped_ = overlapped;
  opt_exclusive_ = exclusive;
  path_ = path;
  last_error_ = HidOpenError::none;
  if (backend_ == nullptr) {
    last_error_ = HidOpenError::no_device;
    return 0;
  }
  HidOpenError error = HidOpenError::none;
  std::shared_ptr<HidHandle> handle =
      backend_->open(path, HidOpenOptions{read, write, overlapped, exclusive}, &error);
  if (!handle) {
    // A backend that returns no handle and gives no reason is reported as a missing device.
    last_error_ = error == HidOpenError::none ? HidOpenError::no_device : error;
    return 0;
  }
  // Held until the end, so no other thread sees half-built items. The lock order is data, then
  // handle; close() takes the two one after the other, never nested.
  std::lock_guard data_lock(data_mutex_);
  info_ = handle->info();
  interface_number_ = static_cast<int>(path_field(path, "&mi_"));
  collection_number_ = static_cast<int>(path_field(path, "&col"));
  // An interface whose report descriptor cannot be read is not opened.
  if (!build_items(handle->report_descriptor(), collection_number_)) {
    release_parsed_data();
    last_error_ = HidOpenError::unreadable;
    return 0;
  }
  input_buffer_.assign(info_.input_report_length, 0);
  output_buffer_.assign(info_.output_report_length, 0);
  feature_buffer_.assign(info_.feature_report_length, 0);
  std::lock_guard handle_lock(handle_mutex_);
  // Published last: until here is_open() is false and reads fail, so a failed open leaves no
  // handle behind.
  handle_ = std::move(handle);
  return 1;
}

bool HidInterface::build_items(std::span<const uint8_t> descriptor, int collection) {
  const auto collections = parse_report_descriptor(descriptor);
  if (!collections || collections->empty()) return false;
  // A path without a collection number names a single-collection interface.
  const size_t index = collection > 0 ? static_cast<size_t>(collection - 1) : 0;
  // Collection 4 is index 3, so a descriptor with three collections is refused.
  if (index >= collections->size()) return false;
  for (const ReportField& field : (*collections)[index].fields) {
    // Constant fields are padding and carry no usage.
    if (field.is_constant) continue;
    const size_t k = kind_index(field.kind);
    // One-bit fields are on/off switches and array elements name the usages that are on, so both
    // become one item with a usage list.
    const bool button = field.is_array || field.report_size == 1;
    const uint32_t lo = field.usages.empty() ? field.usage_minimum
                                             : *std::min_element(field.usages.begin(), field.usages.end());
    const uint32_t hi = field.usages.empty() ? field.usage_maximum
                                             : *std::max_element(field.usages.begin(), field.usages.end());
    if (button) {
      HidData item;
      item.is_button = true;
      item.usage_page = field.usage_page;
      item.report_id = field.report_id;
      item.usage_minimum = static_cast<uint16_t>(lo);
      item.usage_maximum = static_cast<uint16_t>(hi);
      // The most usages that can be on at once: an array of six elements gives 6, a bit field with
      // usages 224 to 231 gives 8.
      item.max_usage_list_length = field.is_array ? field.report_count : (hi - lo + 1);
      item.usage_list.assign(item.max_usage_list_length, 0);
      items_[k].push_back(std::move(item));
      // Pushed together with the item to keep the indexes equal. The element is unused for
      // buttons, as unpacking walks through all of them.
      sources_[k].push_back({field, 0});
      continue;
    }
    // One value item per usage; a range yields one for each usage in it.
    const uint32_t count = std::min<uint32_t>(field.report_count, field.usages.empty() ? hi - lo + 1
                                                                                      : static_cast<uint32_t>(field.usages.size()));
    for (uint32_t e = 0; e < count; ++e) {
      HidData item;
      item.usage_page = field.usage_page;
      item.report_id = field.report_id;
      item.usage = static_cast<uint16_t>(field.usages.empty() ? lo + e : field.usages[e]);
      items_[k].push_back(std::move(item));
      sources_[k].push_back({field, e});
    }
  }
  return true;
}

// Leaves info_ and path_ alone, so the identity getters still answer after a close.
void HidInterface::release_parsed_data() {
  for (auto& items : items_) items.clear();
  for (auto& sources : sources_) sources.clear();
  input_buffer_.clear();
  output_buffer_.clear();
  feature_buffer_.clear();
}

void HidInterface::close() {
  std::shared_ptr<HidHandle> handle;
  {
    std::lock_guard lock(handle_mutex_);
    // Taken out under the lock but aborted outside it: new calls find no handle, and the mutex is
    // not held during the abort.
    handle = std::move(handle_);
    handle_.reset();
  }
  // A reader on another thread keeps its own reference; the abort makes it
  // return at once, and the handle is released when the last user lets go.
  if (handle) handle->abort();
  std::lock_guard data_lock(data_mutex_);
  release_parsed_data();
}

std::vector<uint8_t> HidInterface::input_report_buffer() const {
  std::lock_guard lock(data_mutex_);
  return input_buffer_;
}
std::vector<HidData> HidInterface::input_items() const {
  std::lock_guard lock(data_mutex_);
  return items_[0];
}
std::vector<HidData> HidInterface::output_items() const {
  std::lock_guard lock(data_mutex_);
  return items_[1];
}
std::vector<HidData> HidInterface::feature_items() const {
  std::lock_guard lock(data_mutex_);
  return items_[2];
}

int HidInterface::read(std::span<uint8_t> buffer, size_t* transferred, int timeout_ms) {
  if (transferred) *transferred = 0;
  // This reference keeps the handle alive if close() runs during the wait.
  const auto handle = current_handle();
  if (!handle) return 0;
  read_pending_ = true;
  const int moved = handle->read(buffer, timeout_ms);
  read_pending_ = false;
  if (moved <= 0) return 0;
  if (transferred) *transferred = static_cast<size_t>(moved);
  return 1;
}

int HidInterface::write(std::span<const uint8_t> buffer, size_t* transferred, int timeout_ms) {
  if (transferred) *transferred = 0;
  const auto handle = current_handle();
  if (!handle) return 0;
  write_pending_ = true;
  const int moved = handle->write(buffer, timeout_ms);
  write_pending_ = false;
  if (moved <= 0) return 0;
  if (transferred) *transferred = static_cast<size_t>(moved);
  return 1;
}

bool HidInterface::set_output_report(std::span<const uint8_t> report) {
  const auto handle = current_handle();
  return handle && handle->set_output_report(report);
}

int HidInterface::read_input_report(int timeout_ms) {
  size_t length;
  {
    std::lock_guard lock(data_mutex_);
    length = input_buffer_.size();
  }
  if (length == 0) return 0;
  // A local buffer takes the report, so the data mutex stays free while the read waits.
  std::vector<uint8_t> report(length, 0);
  if (read(report, nullptr, timeout_ms) != 1) return 0;
  std::lock_guard lock(data_mutex_);
  // The interface may have been closed or reopened while the read waited.
  if (input_buffer_.size() != report.size()) return 0;
  input_buffer_ = std::move(report);
  return 1;
}

bool HidInterface::unpack_input_report() {
  std::lock_guard lock(data_mutex_);
  if (input_buffer_.empty()) return false;
  // The first byte is the report ID. Items of other reports keep their earlier values.
  const uint8_t report_id = input_buffer_[0];
  auto& items = items_[0];
  const auto& sources = sources_[0];
  for (size_t i = 0; i < items.size(); ++i) {
    HidData& item = items[i];
    if (item.report_id != report_id) continue;
    const ReportField& field = sources[i].field;
    if (item.is_button) {
      // Clears the previous report's usages, so released buttons disappear and a short list ends
      // in 0.
      std::fill(item.usage_list.begin(), item.usage_list.end(), 0);
      size_t n = 0;
      for (uint32_t e = 0; e < field.report_count && n < item.usage_list.size(); ++e) {
        const auto value = read_field_element(input_buffer_, field, e);
        if (!value) break;
        uint32_t usage;
        if (field.is_array) {
          // An array element holds an index into the usages; outside the
          // logical range (or the "none" value 0) it names no usage.
          if (*value < field.logical_minimum || *value > field.logical_maximum) continue;
          // With a logical minimum of 1 and usages from 224, the value 3 gives offset 2 and usage
          // 226.
          const uint32_t offset = static_cast<uint32_t>(*value - field.logical_minimum);
          usage = field.usages.empty() ? field.usage_minimum + offset
                                       : (offset < field.usages.size() ? field.usages[offset] : 0);
        } else {
          // In a bit field the position names the usage: with usages from 224, element 1 set means
          // 225.
          if (*value == 0) continue;
          usage = field.usages.empty() ? field.usage_minimum + e : (e < field.usages.size() ? field.usages[e] : 0);
        }
        // A 0 in the list would end it early for a reader, so it is never stored.
        if (usage == 0 || usage < item.usage_minimum || usage > item.usage_maximum) continue;
        item.usage_list[n++] = static_cast<uint16_t>(usage);
      }
      item.status = true;
    } else {
      const auto value = read_field_element(input_buffer_, field, sources[i].element);
      if (!value) {
        // Ends the whole unpack: items after this one are left as the previous report set them.
        item.status = false;
        return false;
      }
      item.raw_value = *value;
      item.scaled_value = *value;
      item.status = true;
    }
    // Stays true through later reports, until the items are rebuilt.
    item.is_set = true;
  }
  return true;
}

}  // namespace corvane
