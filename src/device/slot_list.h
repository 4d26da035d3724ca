// The main window's copy of the supported-interface table, which discovery
// marks: a slot is free, or claimed with the path of its interface. The grab
// thread claims and frees slots while the main thread reads them.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "device/supported_interfaces.h"

namespace corvane {

class SlotList {
 public:
  SlotList() : rows_(make_slot_list()) {}

  static constexpr size_t size() { return kSupportedInterfaces.size(); }
  SupportedInterface get(size_t slot) const;
  bool is_free(size_t slot) const;
  bool any_free() const;
  void claim(size_t slot, const std::string& path);
  void release(size_t slot);
  // The slot's partner is claimed and links back to it.
  bool partner_present(size_t slot) const;

 private:
  mutable std::mutex mutex_;
  std::array<SupportedInterface, kSupportedInterfaces.size()> rows_;
};

}  // namespace corvane
