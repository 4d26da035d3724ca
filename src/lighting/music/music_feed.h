// The music analysis as the program runs it: the capture only while some
// keyboard wants music, each packet turned into a spectrum and band values
// on the capture's thread (once per packet for each kind of device, however
// many devices there are), and the band values handed to the main loop.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "lighting/music/audio_capture.h"
#include "lighting/music/band_analysis.h"
#include "lighting/music/spectrum.h"
#include "platform/main_loop.h"

namespace corvane::lighting::music {

class MusicFeed {
 public:
  using CaptureFactory = std::function<std::unique_ptr<AudioCapture>()>;
  // Band values for the present kinds, on the main thread.
  using Deliver = std::function<void(const BandAnalysis::Output&)>;

  MusicFeed(MainLoop& loop, CaptureFactory make_capture, Deliver deliver);
  ~MusicFeed();
  MusicFeed(const MusicFeed&) = delete;
  MusicFeed& operator=(const MusicFeed&) = delete;

  // Starts the capture when wanted and stops it (no sound-server client
  // left) when not. Main thread.
  void set_wanted(bool wanted);
  bool capturing() const { return capture_ != nullptr; }
  // The source captured now; empty when none.
  std::string source() const { return capture_ ? capture_->source() : std::string(); }
  // Which kinds have a device to take band values.
  void set_targets(bool keyboard, bool mouse);

  // One capture packet (capture thread).
  void packet(std::span<const int16_t> samples);
  // A spectrum handed in by another program (main thread): the same band path.
  void spectrum(const Spectrum& s);
  // Packets analysed so far.
  uint64_t packets() const { return packets_.load(std::memory_order_relaxed); }

 private:
  void analyse(const Spectrum& s);

  MainLoop& loop_;
  CaptureFactory make_capture_;
  Deliver deliver_;
  std::unique_ptr<AudioCapture> capture_;
  std::atomic<bool> keyboard_{false}, mouse_{false};
  std::atomic<uint64_t> packets_{0};
  std::mutex analysis_mutex_;  // the capture thread and copied-in spectra
  SpectrumAnalyser fft_;
  BandAnalysis bands_;
  // Posted deliveries check it: the feed may be gone when they run.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace corvane::lighting::music
