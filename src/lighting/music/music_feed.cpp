/*
 * Runs audio packets and handed-in spectra through one band analysis and posts the results to the
 * main loop. Both paths take the same mutex, because the analysis keeps state from one spectrum to
 * the next.
 */
#include "lighting/music/music_feed.h"

#include "platform/log.h"

namespace corvane::lighting::music {

MusicFeed::MusicFeed(MainLoop& loop, CaptureFactory make_capture, Deliver deliver)
    : loop_(loop), make_capture_(std::move(make_capture)), deliver_(std::move(deliver)) {}

MusicFeed::~MusicFeed() {
  // Stopping waits for the capture thread, so no packet can use the members while they are
  // destroyed.
  set_wanted(false);
  alive_->store(false);
}

void MusicFeed::set_wanted(bool wanted) {
  if (wanted == capturing()) return;
  if (!wanted) {
    capture_->stop();
    capture_.reset();
    log::debug("music capture stopped");
    return;
  }
  capture_ = make_capture_ ? make_capture_() : nullptr;
  // A failed start leaves capture_ null, so the next call with true tries again.
  if (capture_ && !capture_->start([this](std::span<const int16_t> s) { packet(s); })) {
    log::debug("music capture could not start; music stays silent");
    capture_.reset();
  }
}

void MusicFeed::set_targets(bool keyboard, bool mouse) {
  keyboard_.store(keyboard, std::memory_order_relaxed);
  mouse_.store(mouse, std::memory_order_relaxed);
}

void MusicFeed::packet(std::span<const int16_t> samples) {
  std::lock_guard lock(analysis_mutex_);
  packets_.fetch_add(1, std::memory_order_relaxed);
  analyse(fft_.analyse(samples));
}

void MusicFeed::spectrum(const Spectrum& s) {
  std::lock_guard lock(analysis_mutex_);
  analyse(s);
}

void MusicFeed::analyse(const Spectrum& s) {
  BandAnalysis::Output out = bands_.feed(s, keyboard_.load(std::memory_order_relaxed), mouse_.load(std::memory_order_relaxed));
  if (!out.keyboard && !out.mouse) return;
  // The closure holds copies and no this pointer, so it can run after the feed is gone.
  loop_.post([alive = alive_, deliver = deliver_, out] {
    if (alive->load() && deliver) deliver(out);
  });
}

}  // namespace corvane::lighting::music
