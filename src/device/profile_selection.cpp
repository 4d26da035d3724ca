/*
 * Runs a profile sequence in two halves. Each entry point does the local half at once, then hands
 * its outcome and a matching write function to one shared helper, which picks where the writes
 * run. The outcome sits in a shared object, so the worker job and its completion see the same
 * result. A failed local half skips the writes but still reaches `done`.
 */
#include "device/profile_selection.h"

#include <memory>
#include <utility>

namespace corvane {
namespace {

using Writes = void (*)(ProfileKind, ProfileDeviceHooks&, SequenceOutcome&);

// The device's half of a sequence whose local half gave `begun`.
void FinishOnDevice(SequenceOutcome begun, ProfileKind kind, CTarnUSBDevice& device, Writes writes,
                    std::function<void(const SequenceOutcome&)> done) {
  auto out = std::make_shared<SequenceOutcome>(std::move(begun));
  std::shared_ptr<WorkerProfileWrites> hooks = out->list.ok() ? device.ProfileWritesForWorker() : nullptr;
  if (!hooks) {
    if (out->list.ok()) writes(kind, device, *out);
    done(*out);
    return;
  }
  // Both lambdas hold the shared pointers, so hooks and outcome outlive this call.
  device.RunDeviceJob(
      [hooks, out, kind, writes] {
        writes(kind, *hooks, *out);
        return out->device_result;
      },
      [hooks, out, done = std::move(done)](int) {
        // Keep comes first, so that `done` finds the device already holding what the writes read.
        hooks->Keep();
        done(*out);
      });
}

}  // namespace

void StartProfileSelection(ProfileList& list, int index, CTarnUSBDevice& device,
                           std::function<void(const SequenceOutcome&)> done) {
  FinishOnDevice(BeginProfileSelection(list, index, device), list.kind(), device, RunSelectionWrites, std::move(done));
}

void StartProfileReset(ProfileList& list, CTarnUSBDevice& device, std::function<void(const SequenceOutcome&)> done) {
  FinishOnDevice(BeginProfileReset(list, device), list.kind(), device, RunResetWrites, std::move(done));
}

void StartResetToDefault(const ProfileList& list, CTarnUSBDevice& device,
                         std::function<void(const SequenceOutcome&)> done) {
  device.ResetToDefault();
  FinishOnDevice(SequenceOutcome{}, list.kind(), device, RunDefaultWrites, std::move(done));
}

}  // namespace corvane
