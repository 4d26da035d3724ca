// The page's key lights: each key's cell in the colour the device shows.
#include <QImage>

#include <gtest/gtest.h>

#include "ui/key_lights_ui.h"

namespace corvane {
namespace {

TEST(KeyLights, KeysShowTheirColourAtTheirLevel) {
  CKeyLightsUI lights(lighting::LightKind::keyboard);
  lights.resize(lights.sizeHint());
  std::vector<LedColour> colours(lighting::kKeySlots);
  colours[12] = {200, 100, 50, 255};
  colours[0] = {200, 100, 50, 102};
  colours[16] = {255, 255, 255, 255};  // slot 16 holds no key
  lights.set_colours(colours);
  const QImage image = lights.grab().toImage();
  EXPECT_EQ(image.pixelColor(lights.cell_rect(12).center()), QColor(199, 99, 49));
  EXPECT_EQ(image.pixelColor(lights.cell_rect(0).center()), QColor(79, 39, 19)) << "colour × level / 256";
  EXPECT_TRUE(lights.cell_rect(16).isEmpty());
  EXPECT_FALSE(lights.cell_rect(12).intersects(lights.cell_rect(11)));
}

}  // namespace
}  // namespace corvane
