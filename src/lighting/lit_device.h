// The lighting part shared by every kind's device object: the engine and
// its lighting thread, the apply step, the device's effect operations, the
// frame output (page painting, and the keyboard's stream in its
// software-driven modes) and the key reactions. Kinds derive from it.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "device/usb_device.h"
#include "lighting/frame_output.h"
#include "lighting/lighting_runtime.h"
#include "lighting/lighting_thread.h"
#include "profile/device_lists.h"

namespace corvane {

// Band values handed over from the music analysis, taken by the lighting thread.
class SharedMusicBands final : public lighting::MusicBands {
 public:
  std::array<int32_t, 25> take() override;
  void store(std::span<const int32_t> values);
  void clear();

 private:
  std::array<std::atomic<int32_t>, 25> bands_{};
};

class LitDevice : public CTarnUSBDevice {
 public:
  LitDevice(size_t kind_row, HidBackend* backend, MainLoop& loop, DeviceEvents& events,
            std::unique_ptr<CBasicProfiledata> profile);
  ~LitDevice() override;

  // --- Lighting operations.
  // Restarts the lighting from the profile: record, overrides, custom sequence.
  int ApplyProfile() override;
  void EffectFrame1();  // breathing
  void EffectFrame2();  // four-colour breathing
  void EffectFrame3();  // static
  void EffectFrame4();  // colour cycle
  void EffectFrame5();  // blink
  void EffectFrame6();  // four-colour blink
  void EffectFrame7();  // off
  // Paints the page and, on a keyboard in its music or screen mode, streams
  // the frame. Nothing with host lighting control off (mice excepted).
  void SendLightFrame() override;
  bool LightingTickWanted() const override;
  void SetLedColour(size_t index, LedColour colour) override;
  LedColour GetLedColour(size_t index) const override;
  void StepKeyReaction(size_t led, int profile);
  void MarkKeyReactions();
  void RotateColumnBuffer(int argument);
  void ClearEffectBuffers();
  // The device's lighting record, stored in the device and its profile block.
  virtual void SetLightParams(const LightInfoRecord& record);
  // The profile's record brought into the kind's ranges and its mode list
  // (a file may hold anything); stored when that changed it.
  void ClampLightParams(size_t mode_count);
  // The mode list the lighting panel offers (built from the files when
  // empty); kinds without one give an empty list.
  virtual const DeviceLists& LightModeLists();
  // The key-to-LED map of the per-key colour frames: the key map, with the
  // keyboard's key 108 on LED 85. Made when the key map is set at attach.
  void SetKeyMap(const std::vector<uint8_t>& map) override;
  const std::vector<uint8_t>& led_map() const { return led_map_; }
  LightInfoRecord GetLightParams() const { return const_cast<LitDevice*>(this)->profile().LightInfo(); }
  // Band values for the music mode (25 on a keyboard; other kinds ignore
  // theirs). In the beat-ripple style they also drive the beat.
  void AudioLevels(std::span<const int32_t> bands);
  // Six values another program hands the keyboard; kept, no effect draws on them yet.
  void AudioBlock(std::span<const int32_t> values);
  std::array<int32_t, 6> audio_block() const { return audio_block_; }
  // An attached keyboard in the music mode: the capture should run.
  bool wants_music() const;
  void EffectAux1();
  void EffectAux2();
  void EffectAux3();

  // --- Lighting thread.
  void StartLightingThread();
  StopOutcome StopLightingThread() override;
  bool lighting_thread_running() const { return thread_.running(); }
  // What the thread does each pass: nothing while the link is closed
  // (returns 0) or the device follows same-mode lighting; otherwise one
  // pass. Returns the ticks until the next pass is due.
  int LightingPass(int64_t now_ms, int ticks = 1);

  lighting::LightingRuntime& lighting() { return runtime_; }
  const lighting::LightingRuntime& lighting() const { return runtime_; }
  lighting::FrameStreamer& streamer() { return streamer_; }
  // Time of the apply step (tests run it in virtual time).
  void set_lighting_clock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
  // Whether this device streams its frames (a keyboard in mode 21 or 22).
  bool streams_frames() const;

 protected:
  // After the effect restarted (the keyboard loads its custom group).
  virtual void OnLightingRestarted() {}
  int64_t lighting_now() const { return clock_(); }

 private:
  void run_effect(void (*keyboard_step)(lighting::EffectEngine&), void (*device_step)(lighting::EffectEngine&));

  lighting::LightingRuntime runtime_;
  SharedMusicBands music_bands_;
  std::array<int32_t, 6> audio_block_{};
  lighting::LightingThread thread_;
  lighting::FrameStreamer streamer_;
  std::function<int64_t()> clock_ = lighting::steady_ms;
  // The frame output's buffers (main thread), kept so that a tick allocates nothing.
  std::vector<LedColour> colours_;  // the key colour buffer as the tick found it
  std::vector<LedColour> shown_;    // what the page would show now
  std::vector<LedColour> painted_;  // what the page shows
  std::vector<uint8_t> frame_;      // the keyboard's frame
  std::vector<uint8_t> led_map_;
};

}  // namespace corvane
