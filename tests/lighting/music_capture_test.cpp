// The capture against a real sound server that the test starts itself: a
// tone played into the default sink shows in its band; the capture follows
// a new default sink and comes back after the server restarts. A machine
// without PulseAudio skips it (a CI run fails instead).
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "lighting/music/audio_capture.h"
#include "lighting/music/band_analysis.h"
#include "lighting/music/spectrum.h"
#include "sound_server.h"

namespace corvane::lighting::music {
namespace {

using namespace std::chrono_literals;

// Stereo at 44.1 kHz with both channels equal: 1024 interleaved values span
// 512 frames, so a tone of f Hz lands in bin f × 1024 / 88200.
constexpr double hz_for_bin(int bin) { return bin * 88200.0 / 1024; }

// The loudest band of the spectra seen since the last reset.
class BandWatch {
 public:
  void packet(std::span<const int16_t> samples) {
    const Spectrum s = fft_.analyse(samples);
    std::lock_guard lock(m_);
    last_ = {};
    for (size_t k = 1; k < kSpectrumBins; ++k) {
      peak_[k / kBinsPerBand] = std::max(peak_[k / kBinsPerBand], s[k]);
      last_[k / kBinsPerBand] = std::max(last_[k / kBinsPerBand], s[k]);
    }
    ++packets_;
    cv_.notify_all();
  }
  void reset() {
    std::lock_guard lock(m_);
    peak_ = {};
    packets_ = 0;
  }
  // Waits (up to a generous real-time limit) until `band` stands out in the
  // latest packet (a click while the stream moves to another sink must not
  // outweigh the tone for good).
  bool wait_for_band(size_t band) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, 20s, [&] {
      return static_cast<size_t>(std::max_element(last_.begin(), last_.end()) - last_.begin()) == band &&
             last_[band] > 2000;
    });
  }
  bool wait_for_packets(int n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, 10s, [&] { return packets_ >= n; });
  }
  size_t loudest() const { return static_cast<size_t>(std::max_element(peak_.begin(), peak_.end()) - peak_.begin()); }

 private:
  SpectrumAnalyser fft_;
  std::mutex m_;
  std::condition_variable cv_;
  KeyboardBands peak_{};
  KeyboardBands last_{};
  int packets_ = 0;
};

TEST(MusicCapture, FollowsTheDefaultSinkAndTheServer) {
  test::SoundServer server;
  // Only a machine without the server program skips, and never in CI; an
  // installed server that does not start is a failure.
  if (!server.installed()) {
    if (test::in_ci()) FAIL() << "pulseaudio is not installed, and CI runs this test (scripts/deps installs it)";
    GTEST_SKIP() << "pulseaudio is not installed here (scripts/deps installs it)";
  }
  ASSERT_TRUE(server.available()) << "pulseaudio is installed but did not start; it said:\n" << server.start_log();
  BandWatch watch;
  auto capture = make_pulse_capture(server.address());
  ASSERT_TRUE(capture->start([&](std::span<const int16_t> s) { watch.packet(s); }));

  {
    test::TonePlayer tone(server.address(), "corvane_a", hz_for_bin(50));  // band 2
    ASSERT_TRUE(watch.wait_for_band(2)) << "loudest band " << watch.loudest();
  }
  EXPECT_EQ(capture->source(), "corvane_a.monitor");

  // A tone into the other sink is not heard until it becomes the default.
  watch.reset();
  {
    test::TonePlayer tone(server.address(), "corvane_b", hz_for_bin(170));  // band 8
    ASSERT_TRUE(watch.wait_for_packets(20));
    EXPECT_NE(watch.loudest(), 8u);
    ASSERT_TRUE(server.set_default_sink("corvane_b"));
    ASSERT_TRUE(watch.wait_for_band(8)) << "loudest band " << watch.loudest();
  }
  EXPECT_EQ(capture->source(), "corvane_b.monitor");

  // The server restarts (with sink a the default again): the capture finds it.
  server.stop();
  ASSERT_TRUE(server.start());
  watch.reset();
  {
    test::TonePlayer tone(server.address(), "corvane_a", hz_for_bin(110));  // band 5
    ASSERT_TRUE(watch.wait_for_band(5)) << "loudest band " << watch.loudest();
  }
  EXPECT_EQ(capture->source(), "corvane_a.monitor");

  capture->stop();
  watch.reset();
  EXPECT_EQ(capture->source(), "");
}

}  // namespace
}  // namespace corvane::lighting::music
