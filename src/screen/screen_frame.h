// One frame of the keyboard's screen: its pixels with their pen marks, its
// pen and background colours and the invert marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

struct ScreenFrame {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;       // row-major
  std::vector<uint8_t> set;      // 1: painted with the pen, 0: background
  std::vector<uint8_t> inverted; // toggled by the invert commands
  Rgb pen = kWhite;
  Rgb background = kBlack;

  // A frame of the background colour, nothing painted.
  static ScreenFrame blank(int width, int height, Rgb pen = kWhite, Rgb background = kBlack);
  // `picture` (width × height pixels) with every pixel marked painted.
  static ScreenFrame from_picture(int width, int height, std::vector<Rgb> picture, Rgb pen = kWhite,
                                  Rgb background = kBlack);

  size_t size() const { return pixels.size(); }
  // What the screen shows of a pixel: an inverted pixel shows its colour's
  // complement, which is also what is saved and uploaded.
  Rgb shown(size_t i) const;
  std::vector<Rgb> shown_pixels() const;
  // Every pixel takes the background colour and loses its mark.
  void clear();
  // Every pixel's invert mark toggles.
  void invert();
  // Replaces the pixels with a picture of the same size (marks set, invert marks cleared).
  void set_picture(std::vector<Rgb> picture);
};

}  // namespace corvane
