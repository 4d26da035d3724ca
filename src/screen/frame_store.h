// The frames on disk: "ScreenFrame.json" in the keyboard's device folder and
// one bitmap per frame, "ScreenFamres/<index>.bmp" (the folder is spelled so).
// Bitmaps are always found by their index, never by the path the JSON holds.
// Every write replaces its file atomically.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "screen/screen_frame.h"
#include "screen/screen_geometry.h"

namespace corvane {

inline constexpr const char* kScreenFrameFile = "ScreenFrame.json";
inline constexpr const char* kScreenFrameFolder = "ScreenFamres";
inline constexpr const char* kDefaultFrameBitmap = "midefault.bmp";
// A file never holds more frames than the larger mode allows.
inline constexpr size_t kMaxStoredFrames = kAnimationModeFrameLimit;

struct LoadedFrames {
  std::vector<ScreenFrame> frames;  // at least one
  // The JSON was broken: it is kept as the backup and the shipped copy took
  // its place. A missing JSON (the first use) is no recovery.
  bool recovered = false;
  // The picture plug-in could not be loaded: the frames are blanks standing
  // in for bitmaps that were not read, and must not be saved or sent.
  bool pictures_missing = false;
};

class ScreenFrameStore {
 public:
  ScreenFrameStore(std::filesystem::path device_folder, std::filesystem::path default_folder);

  std::filesystem::path json_path() const { return device_folder_ / kScreenFrameFile; }
  std::filesystem::path bitmap_path(size_t index) const;
  // Where a broken "ScreenFrame.json" is kept.
  std::filesystem::path backup_path() const { return device_folder_ / (std::string(kScreenFrameFile) + ".broken"); }

  // The stored frames. A missing or broken JSON is replaced by the shipped
  // one (a broken one is kept as backup_path()), and the shipped picture is
  // copied only where a frame's bitmap is missing.
  LoadedFrames load(const ScreenGeometry& geometry);

  // One frame's bitmap, then its element (with its "Pixel" array) at its
  // index in "Frame" (missing elements before it are filled), then the JSON.
  // False when either write failed.
  bool save_frame(std::span<const ScreenFrame> frames, size_t index);
  // Every frame's bitmap and element, then the JSON; false when any write failed.
  bool save_all(std::span<const ScreenFrame> frames);
  // Takes element `index` out of the JSON and renames the later bitmaps down
  // by one, so that bitmaps keep following their index.
  bool remove_frame(size_t index);

  static Json::Value frame_element(const ScreenFrame& frame, size_t index, bool with_pixels);

 private:
  Json::Value read_document() const;
  // Puts the shipped list in place; true when a file that was there is now the backup.
  bool recover(Json::Value& document);

  std::filesystem::path device_folder_;
  std::filesystem::path default_folder_;
};

}  // namespace corvane
