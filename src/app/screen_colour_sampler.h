// The screen-colour lighting mode's sampler: the average colour of the
// 100 x 100 square at the centre of the primary screen.
//
// Screens may only be grabbed on the GUI thread, while the lighting threads
// ask from their own. So a timer on the GUI thread samples while a thread has
// asked since its last tick, and the threads read the latest sample. Nobody in
// that mode: no timer, no grabs.
#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

#include "lighting/effect_engine.h"

namespace corvane {

// The average red, green and blue of an image; black for an empty one.
lighting::Rgb average_colour(const QImage& image);

class ScreenColourSampler final : public QObject, public lighting::ScreenSampler {
 public:
  // What one sample grabs; by default the square at the primary screen's centre.
  using Grab = std::function<QImage()>;
  static constexpr int kSampleMs = 50;

  explicit ScreenColourSampler(QObject* parent = nullptr, Grab grab = {});

  // Any thread: the latest sample (black before the first), and a request to
  // keep sampling.
  lighting::Rgb centre_colour() override;
  bool sampling() const { return timer_.isActive(); }
  // What the timer runs: a sample when asked since the last tick, else the
  // timer stops.
  void tick();

 private:
  void sample();
  static QImage grab_screen_centre();

  Grab grab_;
  QTimer timer_;
  std::atomic<uint32_t> latest_{0};
  std::atomic<bool> asked_{false};
  std::atomic<bool> running_{false};
};

}  // namespace corvane
