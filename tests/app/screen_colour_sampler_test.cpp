// The screen-colour mode's sampler: averages, and sampling only while asked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "app/screen_colour_sampler.h"

namespace corvane {
namespace {

QImage halves(QColor left, QColor right) {
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 50, 100, left);
  p.fillRect(50, 0, 50, 100, right);
  return image;
}

TEST(ScreenColourSampler, AveragesEveryPixel) {
  struct Case {
    QImage image;
    lighting::Rgb expected;
  };
  const Case cases[] = {
      {QImage(), {0, 0, 0}},
      {halves(QColor(10, 20, 30), QColor(10, 20, 30)), {10, 20, 30}},
      {halves(QColor(255, 0, 0), QColor(0, 0, 255)), {127, 0, 127}},
      {halves(QColor(255, 255, 255), QColor(0, 0, 0)), {127, 127, 127}},
  };
  for (const Case& c : cases) EXPECT_EQ(average_colour(c.image), c.expected);
}

TEST(ScreenColourSampler, SamplesOnTheGuiThreadOnlyWhileAskedAndStopsWhenNobodyAsks) {
  int grabs = 0;
  QColor colour(40, 80, 120);
  ScreenColourSampler sampler(nullptr, [&] {
    ++grabs;
    return halves(colour, colour);
  });
  EXPECT_FALSE(sampler.sampling());
  EXPECT_EQ(grabs, 0) << "nothing is grabbed before a lighting thread asks";

  // The first answer is black: the grab runs later, on the GUI thread.
  EXPECT_EQ(sampler.centre_colour(), (lighting::Rgb{0, 0, 0}));
  EXPECT_EQ(grabs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(grabs, 1);
  EXPECT_TRUE(sampler.sampling());
  EXPECT_EQ(sampler.centre_colour(), (lighting::Rgb{40, 80, 120}));

  // A tick after a request samples again; a tick without one stops the timer.
  colour = QColor(200, 100, 0);
  sampler.tick();
  EXPECT_EQ(grabs, 2);
  EXPECT_EQ(sampler.centre_colour(), (lighting::Rgb{200, 100, 0}));
  sampler.tick();
  EXPECT_EQ(grabs, 3);
  sampler.tick();
  EXPECT_FALSE(sampler.sampling());
  EXPECT_EQ(grabs, 3);

  // Asking again starts it again.
  sampler.centre_colour();
  QCoreApplication::processEvents();
  EXPECT_TRUE(sampler.sampling());
  EXPECT_EQ(grabs, 4);
}

}  // namespace
}  // namespace corvane
