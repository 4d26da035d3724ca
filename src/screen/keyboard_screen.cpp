/*
 * Keeps a keyboard's frame list in memory and connects it to the store on disk, the picture codec,
 * the editor and the uploader. Work starts with open(), which loads the frames and sets open_;
 * until then frames_ is empty and the operations refuse or do nothing. Edits, additions and
 * imports change memory and reach the disk through a save, whereas deleting a frame writes at
 * once. Uploads hand a copy of the frames to the uploader, and its completion callback comes back
 * here to save after a successful upload of the whole list. unsaved_import_ and the editor's own
 * change mark together tell whether a save is due.
 */
#include "screen/keyboard_screen.h"

#include <string_view>

#include "device/result_codes.h"
#include "profile/json_file.h"
#include "screen/picture_io.h"
#include "screen/upload_data.h"

namespace corvane {
namespace {

// Language keys, not texts to show. As string literals they live as long as the program, so an
// outcome can carry the bare pointer.
constexpr const char* kOverLimit = "message_erro_over_text";
constexpr const char* kSaved = "save_succeed";
constexpr const char* kSaveFailed = "save_erro_text";
constexpr const char* kNoScreenText = "screen_size_erro_text";
constexpr const char* kNoPictureCodec = "picture_plugin_missing_text";

// Has no default case, so that a compiler can warn when a new PictureError is left out. The
// fall-through answer is the import text, so an error that belongs to writing needs its own case
// here.
const char* picture_error_text(PictureError e) {
  switch (e) {
    case PictureError::none: return nullptr;
    case PictureError::too_large: return "import_too_large_text";
    case PictureError::too_many_frames: return kOverLimit;
    case PictureError::write_failed: return kSaveFailed;
    case PictureError::codec_missing: return kNoPictureCodec;
    case PictureError::unreadable: break;
  }
  return "import_erro_text";
}

}  // namespace

// access_ is declared before store_ and so is initialised first. The folders must be read from the
// member, because the parameter has already been moved from.
KeyboardScreen::KeyboardScreen(MainLoop& loop, ScreenAccess access)
    : access_(std::move(access)), store_(access_.device_folder, access_.default_folder), uploader_(loop) {}

// Can be called again while open: the geometry is asked for anew, but the frames, selection and
// editor stay as they are, so unsaved work survives.
ScreenOutcome KeyboardScreen::open() {
  geometry_ = access_.geometry ? access_.geometry() : ScreenGeometry{};
  if (!geometry_.usable()) return {-1, kNoScreenText};
  if (!open_) {
    LoadedFrames loaded = store_.load(geometry_);
    // Blanks in place of unread bitmaps would be saved over the stored ones.
    if (loaded.pictures_missing) return {-1, kNoPictureCodec};
    frames_ = std::move(loaded.frames);
    selected_ = 0;
    editor_.reset();
    unsaved_import_ = false;
    // Set last, after the pictures check has passed, so a refused load leaves the screen closed
    // and the next call tries again.
    open_ = true;
  }
  return {};
}

// Besides dropping the frames this puts the tool back to the pen at size 1. The screen mode and
// the geometry are kept.
void KeyboardScreen::close() {
  frames_.clear();
  selected_ = 0;
  editor_.reset();
  editor_.set_tool(ScreenTool::pen);
  editor_.set_brush_size(1);
  unsaved_import_ = false;
  open_ = false;
}

// Drops the marks, not the pixels: frames_ still holds the changed pictures afterwards, and a
// later save would write them.
void KeyboardScreen::forget_unsaved() {
  unsaved_import_ = false;
  editor_.reset();
}

ScreenOutcome KeyboardScreen::select_frame(int index) {
  // Needs no check of open_: a closed screen has a count of 0, so no index passes. With 3 frames,
  // 0 to 2 are accepted.
  if (index < 0 || index >= count()) return {-1};
  selected_ = index;
  editor_.reset();
  return {};
}

ScreenOutcome KeyboardScreen::add_frame() {
  if (!open_) return {-1};
  if (count() >= frame_limit()) return {-1, kOverLimit};
  // The new frame goes to the end in memory, and the selection stays where it was.
  frames_.push_back(ScreenFrame::blank(geometry_.width, geometry_.height));
  return {};
}

ScreenOutcome KeyboardScreen::delete_frame() {
  // The last remaining frame cannot be deleted, which keeps selected_frame() valid for as long as
  // the screen is open.
  if (!open_ || count() <= 1 || selected_ < 0 || selected_ >= count()) return {-1, "delete_erro_text"};
  const size_t index = static_cast<size_t>(selected_);
  const bool stored = store_.remove_frame(index);
  // The frame leaves the list even when the store failed; the outcome then reports the failure.
  frames_.erase(frames_.begin() + selected_);
  // Deleting index 2 of 3 leaves a count of 2, so the selection moves to 1. Deleting index 0 keeps
  // the selection at 0, now the following frame.
  if (selected_ >= count()) selected_ = count() - 1;
  editor_.reset();
  return stored ? ScreenOutcome{} : ScreenOutcome{-1, kSaveFailed};
}

void KeyboardScreen::clear_frame() {
  if (open_) selected_frame().clear();
}

void KeyboardScreen::clear_all_frames() {
  for (ScreenFrame& f : frames_) f.clear();
  unsaved_import_ = false;
}

void KeyboardScreen::invert_frame() {
  if (open_) selected_frame().invert();
}

void KeyboardScreen::invert_all_frames() {
  for (ScreenFrame& f : frames_) f.invert();
}

int KeyboardScreen::interval() const {
  // Clamped here once, so that saving, video export and upload work with the same permitted
  // interval whatever the callback returns.
  return clamp_frame_interval(access_.frame_interval ? access_.frame_interval() : kDefaultFrameInterval);
}

ScreenOutcome KeyboardScreen::save_frame() {
  if (!open_) return {-1};
  const bool ok = store_.save_frame(frames_, static_cast<size_t>(selected_));
  // The interval is stored even when the frame could not be written. The unsaved marks are cleared
  // further down, after the failure check, so a failed save still counts as unsaved.
  if (access_.store_frame_interval) access_.store_frame_interval(interval());
  if (!ok) return {-1, kSaveFailed};
  unsaved_import_ = false;
  editor_.mark_saved();
  return {1, kSaved};
}

ScreenOutcome KeyboardScreen::save_all_frames() {
  if (!open_) return {-1};
  // More frames than the mode keeps are not written: say so rather than "saved".
  if (count() > frame_limit()) return {-1, kOverLimit};
  const bool ok = store_.save_all(frames_);
  if (access_.store_frame_interval) access_.store_frame_interval(interval());
  if (!ok) return {-1, kSaveFailed};
  unsaved_import_ = false;
  editor_.mark_saved();
  return {1, kSaved};
}

ScreenOutcome KeyboardScreen::import_picture(const std::filesystem::path& path) {
  if (!open_) return {-1, kNoScreenText};
  PictureRead read = read_picture(path, geometry_, /*rotate=*/true);
  if (read.error != PictureError::none) return {-1, picture_error_text(read.error)};
  // frames[0] exists here: read_picture reports success for exactly one frame. The picture
  // replaces that of the selected frame, in memory.
  selected_frame().set_picture(std::move(read.frames[0]));
  unsaved_import_ = true;
  return {};
}

ScreenOutcome KeyboardScreen::import_animation(const std::filesystem::path& path) {
  if (!open_) return {-1, kNoScreenText};
  // Lowering the mode can leave more frames than its limit. With 12 frames and a limit of 10 the
  // room would be -2, which is passed on as 0.
  const int room = frame_limit() - count();
  PictureRead read = read_animation(path, geometry_, room < 0 ? 0 : room);
  if (read.error != PictureError::none) return {-1, picture_error_text(read.error)};
  for (std::vector<Rgb>& picture : read.frames)
    frames_.push_back(ScreenFrame::from_picture(geometry_.width, geometry_.height, std::move(picture)));
  unsaved_import_ = true;
  // The loop moved the pixels out of the inner vectors, but the outer one keeps its size, so this
  // is still the number of frames added.
  return {static_cast<int>(read.frames.size())};
}

ScreenOutcome KeyboardScreen::save_picture(const std::filesystem::path& path) {
  if (!open_) return {-1};
  const PictureError e = write_picture(path, selected_frame());
  return e == PictureError::none ? ScreenOutcome{1, kSaved} : ScreenOutcome{-1, picture_error_text(e)};
}

ScreenOutcome KeyboardScreen::save_animation(const std::filesystem::path& path) {
  if (!open_) return {-1};
  const PictureError e = write_animation(path, frames_, interval());
  return e == PictureError::none ? ScreenOutcome{1, kSaved} : ScreenOutcome{-1, picture_error_text(e)};
}

ScreenOutcome KeyboardScreen::export_upload_data() {
  if (!open_) return {-1};
  const std::string text = upload_data_hex(frames_upload_data(frames_));
  return JsonFile::WriteBytes(text, access_.device_folder / "data.txt") ? ScreenOutcome{1, kSaved}
                                                                          : ScreenOutcome{-1, kSaveFailed};
}

ScreenOutcome KeyboardScreen::upload_frame(Progress progress, Finished finished) {
  if (!open_) return {screen_result::kNoScreen, kNoScreenText};
  // start_upload dereferences the link without a check, so both upload operations must rule out
  // null first.
  if (access_.link == nullptr || access_.link->on_receiver()) return {screen_result::kThroughReceiver, "upload_erro_text"};
  return start_upload({selected_frame()}, false, std::move(progress), std::move(finished));
}

ScreenOutcome KeyboardScreen::upload_all_frames(bool confirmed, Progress progress, Finished finished) {
  if (!open_) return {screen_result::kNoScreen, kNoScreenText};
  if (access_.link == nullptr || access_.link->on_receiver()) return {screen_result::kThroughReceiver, "upload_erro_text"};
  if (screen_mode_ == 1) {
    // Tested before the confirmation, so confirming cannot lift the keyboard's limit. With a limit
    // of 60, 61 frames are refused and the 60 is returned for the message; exactly 60 go on to the
    // next test.
    if (count() > geometry_.device_frame_limit)
      return {screen_result::kTooManyFrames, "upload_erro_over_text", geometry_.device_frame_limit};
    if (count() > kConfirmUploadFrames && !confirmed) return {screen_result::kNeedsConfirmation, "message_wait_text"};
  }
  return start_upload(frames_, true, std::move(progress), std::move(finished));
}

ScreenOutcome KeyboardScreen::start_upload(std::vector<ScreenFrame> frames, bool save_after, Progress progress,
                                           Finished finished) {
  if (uploader_.running()) return {screen_result::kBusy};
  ScreenUploadJob job;
  // Settings, frames and interval are gathered into the job up front, so the job has its own copy
  // of the frames and later edits to frames_ do not alter it.
  job.settings_block = access_.settings_block ? access_.settings_block() : std::vector<uint8_t>{};
  job.frames = std::move(frames);
  job.interval_ms = interval();
  // The callback may run after this object is gone. alive_ dies with the object, so an expired
  // weak pointer keeps the callback away from the members, while `finished` is still called with
  // the result.
  std::weak_ptr<char> alive = alive_;
  auto done = [this, alive, save_after, finished = std::move(finished)](int r) {
    // What was uploaded and saved is no unsaved change any more.
    if (!alive.expired() && save_after && r == result::kSuccess && open_ && store_.save_all(frames_)) {
      unsaved_import_ = false;
      editor_.mark_saved();
    }
    if (finished) finished(r);
  };
  // The uploader can still refuse after the running() test above, and that counts as busy too.
  if (!uploader_.start(*access_.link, std::move(job), std::move(progress), std::move(done)))
    return {screen_result::kBusy};
  return {screen_result::kStarted};
}

}  // namespace corvane
