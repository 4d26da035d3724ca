/*
 * Hands the screen's colour from the GUI thread to asking threads through atomics, so no asker
 * waits for a grab. centre_colour notes a request, queues a start if sampling was idle, and
 * returns the last packed colour at once. On the GUI thread, tick uses up the request and samples
 * again, or stops the timer when no request came since the last tick.
 */
#include "app/screen_colour_sampler.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace corvane {
namespace {

constexpr int kSquare = 100;

// One word holds all three channels, so a reader never mixes two samples. Red 1, green 2, blue 3
// packs to 0x030201.
uint32_t pack(lighting::Rgb c) { return c.red | (c.green << 8) | (c.blue << 16); }
lighting::Rgb unpack(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
}

}  // namespace

lighting::Rgb average_colour(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
  // In this format each pixel is one QRgb, which the cast of the scan line below relies on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  uint64_t red = 0, green = 0, blue = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      red += qRed(line[x]);
      green += qGreen(line[x]);
      blue += qBlue(line[x]);
    }
  }
  // The division drops the fraction: two pixels with red 0 and 255 average to 127.
  const uint64_t n = static_cast<uint64_t>(rgb.width()) * static_cast<uint64_t>(rgb.height());
  return {static_cast<uint8_t>(red / n), static_cast<uint8_t>(green / n), static_cast<uint8_t>(blue / n)};
}

ScreenColourSampler::ScreenColourSampler(QObject* parent, Grab grab)
    : QObject(parent), grab_(grab ? std::move(grab) : Grab(&ScreenColourSampler::grab_screen_centre)) {
  timer_.setInterval(kSampleMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

lighting::Rgb ScreenColourSampler::centre_colour() {
  asked_.store(true);
  // Of several threads asking at once, exchange lets just one queue the start.
  if (!running_.exchange(true)) {
    // Queued to the GUI thread; dropped when the sampler is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
          sample();
          timer_.start();
        },
        Qt::QueuedConnection);
  }
  return unpack(latest_.load());
}

void ScreenColourSampler::tick() {
  if (!asked_.exchange(false)) {
    timer_.stop();
    // Cleared after the timer has stopped, so that the next centre_colour call can queue a new
    // start.
    running_.store(false);
    return;
  }
  sample();
}

void ScreenColourSampler::sample() { latest_.store(pack(average_colour(grab_()))); }

QImage ScreenColourSampler::grab_screen_centre() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // The null image turns into black in average_colour.
  if (screen == nullptr) return {};
  const QRect area = screen->geometry();
  // Window 0 is the whole desktop: the square's corner is in desktop coordinates.
  return screen
      ->grabWindow(0, area.x() + area.width() / 2 - kSquare / 2, area.y() + area.height() / 2 - kSquare / 2, kSquare,
                   kSquare)
      .toImage();
}

}  // namespace corvane
