/*
 * Serves the fixed interface table with its headset row filled in at run time. The headset
 * identity sits behind a mutex; supported_row lays it over the table's row, and both the slot list
 * and the row search go through supported_row. A slot list is a snapshot: an identity set later
 * does not reach a list already made.
 */
#include "device/supported_interfaces.h"

#include <mutex>

namespace corvane {
namespace {

std::mutex headset_mutex;
HeadsetIdentity headset;

}  // namespace

void set_headset_identity(const HeadsetIdentity& identity) {
  std::lock_guard lock(headset_mutex);
  headset = identity;
}

HeadsetIdentity headset_identity() {
  std::lock_guard lock(headset_mutex);
  return headset;
}

SupportedInterfaceRow supported_row(size_t index) {
  SupportedInterfaceRow row = kSupportedInterfaces[index];
  if (index == kHeadsetRow) {
    // One locked copy, so the six fields come from the same identity and not from two.
    const HeadsetIdentity h = headset_identity();
    row.vid = h.vid;
    row.pid = h.pid;
    row.interface_number = h.interface_number;
    row.collection = h.collection;
    row.usage_page = h.usage_page;
    row.usage = h.usage;
  }
  return row;
}

// The path is left out, so a claimed slot still equals its free counterpart.
bool same_identity(const SupportedInterface& a, const SupportedInterface& b) {
  return a.vid == b.vid && a.pid == b.pid && a.interface_number == b.interface_number &&
         a.collection == b.collection && a.type == b.type && a.role == b.role && a.usage_page == b.usage_page &&
         a.usage == b.usage;
}

std::array<SupportedInterface, kSupportedInterfaces.size()> make_slot_list() {
  std::array<SupportedInterface, kSupportedInterfaces.size()> slots;
  for (size_t i = 0; i < slots.size(); ++i) {
    const auto r = supported_row(i);
    slots[i] = SupportedInterface{r.vid,   r.pid,        r.interface_number, r.collection, r.type, r.role, 0,
                                  r.usage_page, r.usage, r.has_partner,      r.partner,    {}};
  }
  return slots;
}

std::optional<size_t> find_supported_row(uint16_t vid, uint16_t pid, uint16_t interface_number,
                                         uint16_t collection) {
  for (size_t i = 0; i < kSupportedInterfaces.size(); ++i) {
    const auto r = supported_row(i);
    // Product 0 marks a row without a USB identity; it is skipped even when the search itself asks
    // for 0.
    if (r.pid != 0 && r.vid == vid && r.pid == pid && r.interface_number == interface_number &&
        r.collection == collection)
      return i;
  }
  return std::nullopt;
}

bool is_receiver_type(DeviceType type) {
  return type == DeviceType::keyboard_receiver || type == DeviceType::mouse_receiver;
}

}  // namespace corvane
