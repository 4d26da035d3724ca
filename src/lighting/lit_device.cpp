/*
 * Ties a device's profile, lighting runtime, lighting thread and frame output together.
 * ApplyProfile loads the profile's records into the runtime, the lighting thread advances it
 * through LightingPass, and SendLightFrame copies the resulting colours to the view and, in the
 * streaming modes, to the device. Music arrives through AudioLevels, which shares its bands with
 * the engine through atomics. Access to the engine goes through runtime_, whose lock is taken anew
 * by each call, so two calls in a row are not one atomic step.
 */
#include "lighting/lit_device.h"

#include <algorithm>

#include "lighting/effects.h"
#include "lighting/light_settings.h"
#include "profile/profile_kind.h"
#include "lighting/music/music_levels.h"

namespace corvane {
namespace {

lighting::LightKind light_kind(size_t kind_row) {
  switch (kind_row) {
    case kKeyboardKind: return lighting::LightKind::keyboard;
    case kMouseKind: return lighting::LightKind::mouse;
    case kMousePadKind: return lighting::LightKind::pad;
    default: return lighting::LightKind::headset;
  }
}

// The buffer must hold whichever is larger, keys or LEDs, because effects index it by both.
// kind_row is used as an index without a check and must be a valid row of kDevicePages.
size_t buffer_length(size_t kind_row) {
  const DevicePage& page = kDevicePages[kind_row];
  return static_cast<size_t>(std::max(page.key_count, page.led_count));
}

constexpr int kMusicMode = 21;

}  // namespace

std::array<int32_t, 25> SharedMusicBands::take() {
  std::array<int32_t, 25> out{};
  // Reading and zeroing are one operation per band, so a value is handed out once and none is lost
  // between the two. The 25 bands together are not one snapshot: a store running at the same time
  // can leave old and new bands mixed.
  for (size_t i = 0; i < out.size(); ++i) out[i] = bands_[i].exchange(0, std::memory_order_relaxed);
  return out;
}

void SharedMusicBands::store(std::span<const int32_t> values) {
  // Input shorter than the array leaves the remaining bands as they were, and extra values are
  // ignored.
  for (size_t i = 0; i < bands_.size() && i < values.size(); ++i) bands_[i].store(values[i], std::memory_order_relaxed);
}

void SharedMusicBands::clear() {
  for (auto& b : bands_) b.store(0, std::memory_order_relaxed);
}

LitDevice::LitDevice(size_t kind_row, HidBackend* backend, MainLoop& loop, DeviceEvents& events,
                     std::unique_ptr<CBasicProfiledata> profile)
    : CTarnUSBDevice(kind_row, backend, loop, events, std::move(profile)),
      runtime_(light_kind(kind_row), buffer_length(kind_row)),
      streamer_(command_link()) {
  runtime_.set_music_bands(&music_bands_);
  set_key_reaction_sink([this](int key, int action) {
    if (key == kAllKeys)
      runtime_.click_all();
    else
      runtime_.key_event(key, action);
  });
}

LitDevice::~LitDevice() {
  // The sink holds `this` and calls into runtime_, so it is removed before anything is torn down.
  // The thread and the streamer are then stopped while the members they use still exist.
  set_key_reaction_sink(nullptr);
  thread_.stop();
  streamer_.stop();
}

int LitDevice::ApplyProfile() {
  CBasicProfiledata& p = profile();
  const LightInfoRecord record = p.ReadLightInfo();
  const std::vector<LightListEntry>& overrides = p.ReadLightList();
  std::vector<LedEffectStep> steps = p.ReadLightEffectSteps();
  if (kind_row() == kKeyboardKind) {
    const AudioLightInfoRecord audio = p.ReadAudioLightInfo();
    // Set before runtime_.apply, so the engine already has the new audio settings when the new
    // mode starts.
    runtime_.with_engine([&](lighting::EffectEngine& e) {
      e.set_audio_record(audio);
      return 0;
    });
  }
  if (runtime_.apply(record, overrides, std::move(steps), clock_())) OnLightingRestarted();
  request_lighting_tick();
  events_.on_lighting_applied(kind_row());
  return 1;
}

// The choice of step and the step itself happen under one hold of the light lock. The functions
// passed in must therefore work on the engine they are given and not call runtime_, which would
// lock the same mutex again.
void LitDevice::run_effect(void (*keyboard_step)(lighting::EffectEngine&),
                           void (*device_step)(lighting::EffectEngine&)) {
  runtime_.with_engine([&](lighting::EffectEngine& e) {
    (e.kind() == lighting::LightKind::keyboard ? keyboard_step : device_step)(e);
    return 0;
  });
}

void LitDevice::EffectFrame1() { run_effect(lighting::StepBreathing, lighting::StepDeviceBreathing); }
void LitDevice::EffectFrame2() { run_effect(lighting::StepFourColourBreathing, lighting::StepFourColourBreathing); }
void LitDevice::EffectFrame3() { run_effect(lighting::StepStatic, lighting::StepDeviceStatic); }
void LitDevice::EffectFrame4() { run_effect(lighting::StepColourCycle, lighting::StepColourCycle); }
void LitDevice::EffectFrame5() { run_effect(lighting::StepBlink, lighting::StepBlink); }
void LitDevice::EffectFrame6() { run_effect(lighting::StepFourColourBlink, lighting::StepFourColourBlink); }
void LitDevice::EffectFrame7() { run_effect(lighting::StepOff, lighting::StepOff); }
// For the three Aux calls the two functions do different work: the keyboard gets an operation on
// the whole engine or its fronts, the other kinds their own EffectAux function.
void LitDevice::EffectAux1() { run_effect(lighting::ResetEngine, lighting::EffectAux1); }
void LitDevice::EffectAux2() { run_effect(lighting::RenderFronts, lighting::EffectAux2); }
void LitDevice::EffectAux3() { run_effect(lighting::MoveFrontsSpreading, lighting::EffectAux3); }

void LitDevice::StepKeyReaction(size_t led, int profile) {
  runtime_.with_engine([&](lighting::EffectEngine& e) {
    lighting::StepKeyReaction(e, led, profile);
    return 0;
  });
}

void LitDevice::MarkKeyReactions() {
  runtime_.with_engine([](lighting::EffectEngine& e) {
    lighting::MarkKeyReactions(e);
    return 0;
  });
}

void LitDevice::RotateColumnBuffer(int argument) {
  runtime_.with_engine([&](lighting::EffectEngine& e) {
    lighting::RotateColumnBuffer(e, lighting::kColumns, argument);
    return 0;
  });
}

void LitDevice::ClearEffectBuffers() {
  runtime_.with_engine([](lighting::EffectEngine& e) {
    lighting::ClearEffectBuffers(e);
    return 0;
  });
}

void LitDevice::AudioLevels(std::span<const int32_t> bands) {
  if (kind_row() != kKeyboardKind) return;
  // Stored before the style check, as the engine reads these bands in the other music styles too.
  music_bands_.store(bands);
  const bool beat_style = runtime_.with_engine(
      [](lighting::EffectEngine& e) { return e.mode() == kMusicMode && e.audio_record().audio_mode == 2; });
  // The order of the test matters: the shared accumulator is fed only while the beat style is
  // active.
  if (!beat_style || !lighting::music::BeatAccumulator::shared().add(bands)) return;
  // A beat: key 51 starts fronts, and the values that made it are used up.
  runtime_.with_engine([](lighting::EffectEngine& e) {
    lighting::SeedFrontsAtKey(e, 51);
    return 0;
  });
  music_bands_.clear();
}

void LitDevice::AudioBlock(std::span<const int32_t> values) {
  // Cleared first, so a block shorter than the last one leaves zeros and not old values at its
  // end; a longer one is cut to fit.
  audio_block_.fill(0);
  std::copy_n(values.begin(), std::min(values.size(), audio_block_.size()), audio_block_.begin());
}

bool LitDevice::wants_music() const {
  return kind_row() == kKeyboardKind && runtime_.record().mode == kMusicMode && command_link().connected();
}

void LitDevice::SetLightParams(const LightInfoRecord& record) { profile().WriteLightInfo(record); }

const DeviceLists& LitDevice::LightModeLists() {
  static const DeviceLists kNone;
  return kNone;
}

void LitDevice::ClampLightParams(size_t mode_count) {
  const LightInfoRecord stored = profile().ReadLightInfo();
  const LightInfoRecord clamped =
      lighting::clamp_light_record(KindInfo(profile_kind()).kind_code, stored, mode_count);
  // Written back only when clamping changed something, so a record already in range causes no
  // profile write.
  if (clamped != stored) SetLightParams(clamped);
}

void LitDevice::SetKeyMap(const std::vector<uint8_t>& map) {
  CTarnUSBDevice::SetKeyMap(map);
  // The base class keeps the map as given, while this copy is patched for the keyboard and used
  // only to place colours in LED frames.
  led_map_ = map;
  if (kind_row() == kKeyboardKind) lighting::patch_keyboard_led_map(led_map_);
}

void LitDevice::SetLedColour(size_t index, LedColour colour) { runtime_.set_key_colour(index, colour); }

LedColour LitDevice::GetLedColour(size_t index) const { return runtime_.key_colour(index); }

bool LitDevice::streams_frames() const {
  if (kind_row() != kKeyboardKind) return false;
  const int mode = runtime_.record().mode;
  return mode == kMusicMode || mode == 22;
}

bool LitDevice::LightingTickWanted() const {
  if (kind_row() != kMouseKind && !host_lighting_control()) return false;
  return streams_frames() || (view_ != nullptr && view_->key_colours_visible(*this));
}

void LitDevice::SendLightFrame() {
  if (kind_row() != kMouseKind && !host_lighting_control()) return;
  // One copy serves both the view and the device, so both show the same moment even if the
  // lighting thread steps meanwhile.
  runtime_.snapshot_into(colours_);
  if (view_ != nullptr && view_->key_colours_visible(*this)) {
    // Off the lighting page the key buttons show black.
    shown_.assign(colours_.begin(), colours_.end());
    // Only the view's copy turns black; the frame below is built from colours_ and keeps its
    // colours.
    if (FunctionType() != 1) std::fill(shown_.begin(), shown_.end(), LedColour{});
    // The tick comes faster than the effects step: unchanged colours are not painted again.
    if (shown_ != painted_) {
      view_->show_key_colours(*this, shown_);
      painted_.assign(shown_.begin(), shown_.end());
    }
  }
  if (streams_frames() && command_link().connected()) {
    lighting::build_led_frame_into(frame_, colours_, led_map_, static_cast<size_t>(led_count()));
    streamer_.submit(frame_);
  }
}

// The thread keeps the exit text as a bare pointer and logs it when it ends, so it must be a
// literal or outlive the thread.
void LitDevice::StartLightingThread() {
  thread_.start([this](int64_t now, int ticks) { return LightingPass(now, ticks); },
                kind_row() == kKeyboardKind ? "KB灯光线程设定退出" : "MS灯光线程设定退出");
}

StopOutcome LitDevice::StopLightingThread() { return thread_.stop(); }

int LitDevice::LightingPass(int64_t now_ms, int ticks) {
  DeviceLink& link = command_link();
  // 0 makes the thread wait 100 ms before it looks again, while the 1 returned below checks on the
  // next tick. Neither case touches the runtime, so the effect stands still and later goes on from
  // where it was.
  if (!link.connected()) return 0;
  // The same-mode thread owns the colours of a device that follows it.
  if (link.same_mode() != 0) return 1;
  return runtime_.pass(now_ms, ticks);
}

}  // namespace corvane
