/*
 * Guards one array of slot rows with a mutex that each method here holds for its whole body.
 * Claiming and releasing change the present flag and the path together, and a slot counts as free
 * only when both are unset. A slot number past the end throws from `at`.
 */
#include "device/slot_list.h"

namespace corvane {

SupportedInterface SlotList::get(size_t slot) const {
  // Returns a copy, which stays valid after the lock is gone.
  std::lock_guard lock(mutex_);
  return rows_.at(slot);
}

bool SlotList::is_free(size_t slot) const {
  std::lock_guard lock(mutex_);
  return rows_.at(slot).present == 0 && rows_.at(slot).path.empty();
}

bool SlotList::any_free() const {
  std::lock_guard lock(mutex_);
  for (const auto& row : rows_)
    if (row.present == 0 && row.path.empty()) return true;
  return false;
}

void SlotList::claim(size_t slot, const std::string& path) {
  std::lock_guard lock(mutex_);
  rows_.at(slot).present = 1;
  rows_.at(slot).path = path;
}

void SlotList::release(size_t slot) {
  std::lock_guard lock(mutex_);
  rows_.at(slot).present = 0;
  rows_.at(slot).path.clear();
}

bool SlotList::partner_present(size_t slot) const {
  std::lock_guard lock(mutex_);
  const auto& row = rows_.at(slot);
  if (!row.has_partner || row.partner >= rows_.size()) return false;
  const auto& partner = rows_[row.partner];
  // The link must run both ways: slot 0 names 2, and 2 names 0.
  return partner.present != 0 && !partner.path.empty() && partner.partner == slot;
}

}  // namespace corvane
