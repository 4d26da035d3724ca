/*
 * Keeps a device's screen frames on disk as a JSON list plus one numbered bitmap per frame, tied
 * together by index alone. Loading takes the pen and background colours from the list and the
 * picture from the bitmap; a list that can't be used is first replaced from the default folder.
 * Saving and removing read the list afresh or rebuild it, so no document is held between calls,
 * and they have to keep list positions and bitmap numbers in step.
 */
#include "screen/frame_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "screen/frame_bitmap.h"
#include "screen/picture_io.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

Json::Value colour_value(Rgb c) {
  Json::Value v(Json::objectValue);
  v["Red"] = c.red;
  v["Green"] = c.green;
  v["Blue"] = c.blue;
  return v;
}

Rgb colour_of(const Json::Value& element, std::string_view key, Rgb fallback) {
  const Json::Value* v = json::find_object(element, key);
  if (v == nullptr) return fallback;
  // Clamping comes before the narrowing cast: 300 becomes 255, where the cast alone would wrap it
  // to 44.
  auto part = [&](std::string_view name, uint8_t fb) {
    return static_cast<uint8_t>(std::clamp<int64_t>(json::int_or(*v, name, fb), 0, 255));
  };
  return {part("Red", fallback.red), part("Green", fallback.green), part("Blue", fallback.blue)};
}

bool copy_file_atomically(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty source counts as a failure, so the target is not replaced by an empty file.
  return !bytes.empty() && JsonFile::WriteBytes(bytes, to);
}

bool make_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The folder's presence decides, since create_directories also returns false when the folder was
  // already there.
  return fs::is_directory(folder, ec);
}

}  // namespace

ScreenFrameStore::ScreenFrameStore(fs::path device_folder, fs::path default_folder)
    : device_folder_(std::move(device_folder)), default_folder_(std::move(default_folder)) {}

fs::path ScreenFrameStore::bitmap_path(size_t index) const {
  return device_folder_ / kScreenFrameFolder / (std::to_string(index) + ".bmp");
}

Json::Value ScreenFrameStore::frame_element(const ScreenFrame& frame, size_t index, bool with_pixels) {
  Json::Value e(Json::objectValue);
  e["PenColor"] = colour_value(frame.pen);
  e["BkGroundColor"] = colour_value(frame.background);
  // Kept for other readers of the file; this program finds bitmaps by index.
  e["SaveFameDir"] = std::string(kScreenFrameFolder) + "\\" + std::to_string(index) + ".bmp";
  if (with_pixels) {
    Json::Value pixels(Json::arrayValue);
    pixels.resize(static_cast<Json::ArrayIndex>(frame.size()));
    for (size_t i = 0; i < frame.size(); ++i) {
      // The colour is stored as shown, with the frame's mark for that pixel beside it in "Flag".
      Json::Value p = colour_value(frame.shown(i));
      p["Flag"] = frame.set[i];
      pixels[static_cast<Json::ArrayIndex>(i)] = std::move(p);
    }
    e["Pixel"] = std::move(pixels);
  }
  return e;
}

// Null stands for a file that can't be read as well as for one without a "Frame" array; callers
// test isNull() and may otherwise rely on the array being there.
Json::Value ScreenFrameStore::read_document() const {
  const JsonFile::ReadResult read = JsonFile::ReadWithStatus(json_path());
  if (read.status == JsonFile::Status::ok && json::find_array(read.value, "Frame")) return read.value;
  return Json::Value();
}

// Returns true when a file was there and had to be replaced, so a first start without a list is
// not reported as a recovery.
bool ScreenFrameStore::recover(Json::Value& document) {
  std::error_code ec;
  const bool existed = fs::exists(json_path(), ec);
  if (existed) {
    // Keep what was there for the user to look at; the shipped copy replaces it.
    log::warning(log::Fault::file, json_path().string() + " is not a frame list; kept as " + backup_path().string());
    fs::rename(json_path(), backup_path(), ec);
  }
  document = JsonFile::Read(default_folder_ / kScreenFrameFile);
  // If the default folder has no usable list either, an empty one takes its place, so the caller
  // gets a "Frame" array in both cases.
  if (!json::find_array(document, "Frame")) {
    document = Json::Value(Json::objectValue);
    document["Frame"] = Json::Value(Json::arrayValue);
  }
  // What cannot be written now is tried again at the next load.
  JsonFile::Write(document, json_path());
  const Json::Value& list = document["Frame"];
  make_folder(device_folder_ / kScreenFrameFolder);
  for (Json::ArrayIndex i = 0; i < list.size() && i < kMaxStoredFrames; ++i) {
    // Bitmaps already present are kept; the default picture fills just the gaps.
    if (!fs::exists(bitmap_path(i), ec)) copy_file_atomically(default_folder_ / kDefaultFrameBitmap, bitmap_path(i));
  }
  return existed;
}

LoadedFrames ScreenFrameStore::load(const ScreenGeometry& g) {
  LoadedFrames out;
  Json::Value document = read_document();
  if (document.isNull()) out.recovered = recover(document);
  const Json::Value* list = json::find_array(document, "Frame");
  const size_t count = list ? std::min<size_t>(list->size(), kMaxStoredFrames) : 0;
  for (size_t i = 0; i < count; ++i) {
    const Json::Value& element = (*list)[static_cast<Json::ArrayIndex>(i)];
    const Rgb pen = colour_of(element, "PenColor", kWhite);
    const Rgb background = colour_of(element, "BkGroundColor", kBlack);
    // Stored bitmaps already face the screen's way: only their size is fitted.
    PictureRead picture = read_picture(bitmap_path(i), g, /*rotate=*/false);
    // A picture that can't be read still yields a blank frame with its stored colours, because
    // skipping it would shift the later frames away from their list positions and bitmap numbers.
    if (picture.error == PictureError::codec_missing) out.pictures_missing = true;
    if (picture.error == PictureError::none)
      out.frames.push_back(ScreenFrame::from_picture(g.width, g.height, std::move(picture.frames[0]), pen, background));
    else
      out.frames.push_back(ScreenFrame::blank(g.width, g.height, pen, background));
  }
  // Callers get at least one frame, even from an empty list.
  if (out.frames.empty()) out.frames.push_back(ScreenFrame::blank(g.width, g.height));
  return out;
}

bool ScreenFrameStore::save_frame(std::span<const ScreenFrame> frames, size_t index) {
  if (index >= frames.size()) return false;
  // A failed bitmap does not stop the list from being written; the result is true when both went
  // through.
  const bool bitmap_ok = make_folder(device_folder_ / kScreenFrameFolder) &&
                         write_frame_bitmap(bitmap_path(index), frames[index]);
  Json::Value document = read_document();
  if (document.isNull()) {
    document = Json::Value(Json::objectValue);
    document["Frame"] = Json::Value(Json::arrayValue);
  }
  Json::Value& list = document["Frame"];
  // Elements before the index that the file lacks are filled from the frames,
  // so that every element stays at its frame's index.
  for (size_t i = list.size(); i < index; ++i)
    list[static_cast<Json::ArrayIndex>(i)] = frame_element(frames[i], i, false);
  // With one element in the file and index 3, the loop above fills 1 and 2 without pixels, and
  // this line adds 3 with them. Elements after the index stay as they were.
  list[static_cast<Json::ArrayIndex>(index)] = frame_element(frames[index], index, true);
  const bool json_ok = JsonFile::Write(document, json_path());
  return bitmap_ok && json_ok;
}

bool ScreenFrameStore::save_all(std::span<const ScreenFrame> frames) {
  bool ok = make_folder(device_folder_ / kScreenFrameFolder);
  // The list is built anew, so "Pixel" arrays and other keys of the old file are not carried over.
  Json::Value document(Json::objectValue);
  Json::Value& list = document["Frame"] = Json::Value(Json::arrayValue);
  for (size_t i = 0; i < frames.size(); ++i) {
    // The write stands before "&& ok" so that one failure doesn't make the remaining frames be
    // skipped.
    ok = write_frame_bitmap(bitmap_path(i), frames[i]) && ok;
    list.append(frame_element(frames[i], i, false));
  }
  return JsonFile::Write(document, json_path()) && ok;
}

bool ScreenFrameStore::remove_frame(size_t index) {
  Json::Value document = read_document();
  bool ok = true;
  if (!document.isNull()) {
    Json::Value& list = document["Frame"];
    Json::Value removed;
    if (index < list.size()) list.removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
      // Elements behind the removed one have moved down by one, so their stored names are
      // renumbered to match.
      if (list[i].isObject()) list[i]["SaveFameDir"] = std::string(kScreenFrameFolder) + "\\" + std::to_string(i) + ".bmp";
    }
    ok = JsonFile::Write(document, json_path());
  }
  // Bitmaps are touched after the shortened list is on disk; if that write fails, the old list
  // still matches them.
  if (!ok) return false;
  std::error_code ec;
  fs::remove(bitmap_path(index), ec);
  // Going upwards, each file moves into the number just freed. Removing 1 from 0 to 3 deletes
  // 1.bmp, then renames 2 to 1 and 3 to 2. The loop ends at the first missing number.
  for (size_t i = index + 1; i < kMaxStoredFrames && fs::exists(bitmap_path(i), ec); ++i) {
    fs::rename(bitmap_path(i), bitmap_path(i - 1), ec);
    if (ec) ok = false;
  }
  return ok;
}

}  // namespace corvane
