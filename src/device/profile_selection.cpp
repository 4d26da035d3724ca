#include "device/profile_selection.h"

#include <memory>
#include <utility>

namespace corvane {

void StartProfileSelection(ProfileList& list, int index, CTarnUSBDevice& device,
                           std::function<void(const SequenceOutcome&)> done) {
  auto out = std::make_shared<SequenceOutcome>(BeginProfileSelection(list, index, device));
  std::shared_ptr<WorkerProfileWrites> writes = out->list.ok() ? device.ProfileWritesForWorker() : nullptr;
  if (!writes) {
    if (out->list.ok()) RunSelectionWrites(list.kind(), device, *out);
    done(*out);
    return;
  }
  device.RunDeviceJob(
      [writes, out, kind = list.kind()] {
        RunSelectionWrites(kind, *writes, *out);
        return out->device_result;
      },
      [writes, out, done = std::move(done)](int) {
        writes->Keep();
        done(*out);
      });
}

}  // namespace corvane
