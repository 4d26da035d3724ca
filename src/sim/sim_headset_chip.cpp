/*
 * Plays the headset's audio chip from two property maps, one for the output and one for the
 * microphone, with values held as doubles. The endpoint list has to be created before endpoints
 * can be counted or fetched. Property traffic goes through PropertyControl(), which counts the
 * call, applies armed faults, reads or stores, and logs the call with its result. One mutex guards
 * the maps and the log.
 */
#include "sim/sim_headset_chip.h"

#include <cstdio>

namespace corvane {
namespace {

// The microphone's range in dB, and the monitor's.
constexpr double kMicMinDb = -40.0, kMicMaxDb = 12.0, kMicStepDb = 0.5;
constexpr double kMonitorMinDb = -30.0, kMonitorMaxDb = 0.0, kMonitorStepDb = 1.0;

std::string two_places(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Decides both how a write's value is taken out of PropertyValue and how a read is formatted, so
// the two stay consistent.
bool is_float_property(std::string_view p) { return p == "VolumeScalarControl" || p == "AAVolumeScalarControl"; }

}  // namespace

// Only properties seeded here or written later have a stored value; reading another one fails,
// unless read() computes it.
SimHeadsetChip::SimHeadsetChip() {
  output_ = {{"Enable_EQ_GFX", 0}, {"Enable_RFX_GFX", 0}, {"RFX_ENVIRONMENT", 0}, {"RFX_ROOMSIZE", 0},
             {"XearSurrHP_Enable", 0}, {"VirtualSurroundEffectControl", 0}};
  for (int b = 1; b <= 10; ++b) output_["EQ_Slider" + std::to_string(b)] = 0;
  microphone_ = {{"VolumeScalarControl", 0.5}, {"MuteControl", 0},          {"AAVolumeScalarControl", 0.2},
                 {"AAMuteControl", 1},         {"Enable_MAGICVOICE", 0},    {"MagicVoice_Selection", 0},
                 {"Enable_MICECHO", 1},        {"Enable_ENC_LFX", 1},       {"ENC_SELFCALIB", 0}};
}

void SimHeadsetChip::forget(const std::string& property) {
  std::lock_guard lock(mutex_);
  // Erased from both maps, since the caller doesn't say which endpoint holds it.
  output_.erase(property);
  microphone_.erase(property);
}

std::vector<SimChipCall> SimHeadsetChip::calls() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can inspect it while further calls are being logged.
  return calls_;
}

void SimHeadsetChip::clear_calls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::optional<double> SimHeadsetChip::value(const std::string& property) const {
  std::lock_guard lock(mutex_);
  if (auto it = output_.find(property); it != output_.end()) return it->second;
  if (auto it = microphone_.find(property); it != microphone_.end()) return it->second;
  return std::nullopt;
}

int SimHeadsetChip::GetDeviceCount(int direction, int& count) {
  if (!list_built_) return kLibraryFailed;
  // The configurable count affects only this answer; GetDeviceById() still serves indexes 0 and 1.
  count = direction == kOutputEndpoints ? output_count_ : 2;
  return kLibraryOk;
}

int SimHeadsetChip::GetDeviceById(int direction, int index, EndpointDescriptor& out) {
  if (!list_built_ || index < 0 || index > 1) return kLibraryFailed;
  if (direction == kOutputEndpoints) {
    // A line output (type 4) comes first; the headphones second.
    out = index == 0 ? EndpointDescriptor{{7, 4, 0, 1}} : kOutput;
  } else {
    // As with the outputs, index 0 is not the wanted endpoint: PropertyControl() fails calls sent
    // to it, so a caller has to select by descriptor rather than take the first.
    out = index == 0 ? EndpointDescriptor{{7, 3, 1, 1}} : kMicrophone;
  }
  return kLibraryOk;
}

// Runs with mutex_ already held by PropertyControl(); locking it again here would be an error, as
// std::mutex is not recursive.
int SimHeadsetChip::read(const std::string& property, PropertyValue& value) const {
  auto stored = [&](const std::map<std::string, double>& m) -> std::optional<double> {
    auto it = m.find(property);
    return it == m.end() ? std::nullopt : std::optional<double>(it->second);
  };
  if (property == "GetSupportFeature") return value.set_text(support_feature_), kLibraryOk;
  if (property == "GetMaxVol") return value.set_text(two_places(kMicMaxDb)), kLibraryOk;
  if (property == "GetMinVol") return value.set_text(two_places(kMicMinDb)), kLibraryOk;
  if (property == "GetVolStep") return value.set_text(two_places(kMicStepDb)), kLibraryOk;
  if (property == "GetAAMaxVol") return value.set_text(two_places(kMonitorMaxDb)), kLibraryOk;
  if (property == "GetAAMinVol") return value.set_text(two_places(kMonitorMinDb)), kLibraryOk;
  if (property == "GetAAVolStep") return value.set_text(two_places(kMonitorStepDb)), kLibraryOk;
  if (property == "VolumeControl") {
    auto it = microphone_.find("VolumeScalarControl");
    if (it == microphone_.end()) return kLibraryFailed;
    // The decibel value is derived from the stored scalar, so the two can't disagree: 0.5 gives
    // -40 + 0.5 × 52 = "-14.00". Forgetting the scalar makes this read fail too.
    return value.set_text(two_places(kMicMinDb + it->second * (kMicMaxDb - kMicMinDb))), kLibraryOk;
  }
  if (property == "AAVolumeControl") {
    auto it = microphone_.find("AAVolumeScalarControl");
    if (it == microphone_.end()) return kLibraryFailed;
    // The same mapping over the monitor's range: the initial 0.2 gives -30 + 0.2 × 30 = "-24.00".
    return value.set_text(two_places(kMonitorMinDb + it->second * (kMonitorMaxDb - kMonitorMinDb))), kLibraryOk;
  }
  std::optional<double> v = stored(microphone_);
  if (!v) v = stored(output_);
  if (!v) return kLibraryFailed;
  if (is_float_property(property)) {
    value.set_text(two_places(*v));
  } else {
    value.set_text(std::to_string(static_cast<int>(*v)));
  }
  return kLibraryOk;
}

int SimHeadsetChip::PropertyControl(EndpointDescriptor endpoint, std::string_view property_view,
                                    PropertyValue& value, ChannelSelector channel, int mode) {
  std::lock_guard lock(mutex_);
  const std::string property(property_view);
  SimChipCall call{endpoint, property, mode, std::vector<int32_t>(channel.begin(), channel.end()), 0, 0};
  if (mode == kPropertyWrite)
    call.value = is_float_property(property) ? static_cast<double>(value.as_float()) : value.as_int();
  // Incremented before the comparison with fail_at_: after 5 calls, fail_call(1) arms 6, and the
  // next call becomes number 6 and fails. Failed calls count as well.
  ++calls_made_;
  const bool known_endpoint = endpoint == kOutput || endpoint == kMicrophone;
  if (!known_endpoint || calls_made_ == fail_at_ || failing_.contains({property, mode})) {
    call.result = kLibraryFailed;
  } else if (mode == kPropertyRead) {
    call.result = read(property, value);
  } else {
    // A write lands on the endpoint it was sent to.
    auto& memory = endpoint == kOutput ? output_ : microphone_;
    // Creates the property if it is absent, which is how a forgotten one comes back.
    memory[property] = call.value;
    call.result = kLibraryOk;
  }
  // Failed calls are logged too, with the value a write tried to store.
  calls_.push_back(call);
  return call.result;
}

}  // namespace corvane
