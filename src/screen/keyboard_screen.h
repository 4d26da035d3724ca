// The keyboard screen's frames as the screen panel and corvane-ctl work on
// them: the frame list and the selected frame, the editor, import, saving and
// the upload. Operations return the panel's integer results and the language
// key of the message to show, if any.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "platform/main_loop.h"
#include "screen/frame_store.h"
#include "screen/screen_editor.h"
#include "screen/screen_frame.h"
#include "screen/screen_geometry.h"
#include "screen/screen_upload.h"

namespace corvane {

// What the screen needs of its keyboard.
struct ScreenAccess {
  DeviceLink* link = nullptr;
  std::function<ScreenGeometry()> geometry;
  // The settings block the keyboard would be sent now.
  std::function<std::vector<uint8_t>()> settings_block;
  std::function<int()> frame_interval;
  std::function<void(int)> store_frame_interval;
  std::filesystem::path device_folder;
  std::filesystem::path default_folder;
};

struct ScreenOutcome {
  ScreenOutcome() = default;
  ScreenOutcome(int r, const char* key = nullptr, std::optional<int> n = std::nullopt)
      : result(r), message(key), number(n) {}
  int result = 1;
  const char* message = nullptr;  // language key, or none
  std::optional<int> number;      // for a message whose text is a format
};

// Results of the upload operations.
namespace screen_result {
inline constexpr int kStarted = 1;
inline constexpr int kBusy = 0;              // an upload is running
inline constexpr int kThroughReceiver = -1;
inline constexpr int kTooManyFrames = -2;    // more than the keyboard accepts
inline constexpr int kNeedsConfirmation = -3;
inline constexpr int kNoScreen = -4;         // the keyboard reports no screen size
}  // namespace screen_result

class KeyboardScreen {
 public:
  KeyboardScreen(MainLoop& loop, ScreenAccess access);

  // Loads the frames the first time (a keyboard reporting a width or height
  // of 0 has no screen: refused with "screen_size_erro_text").
  ScreenOutcome open();
  bool is_open() const { return open_; }
  // Leaving the screen function: the frames are dropped until the next open.
  void close();

  const ScreenGeometry& geometry() const { return geometry_; }
  const std::vector<ScreenFrame>& frames() const { return frames_; }
  int count() const { return static_cast<int>(frames_.size()); }
  int selected() const { return selected_; }
  // Only while open: a closed screen has no frames.
  ScreenFrame& selected_frame() { return frames_[static_cast<size_t>(selected_)]; }
  int screen_mode() const { return screen_mode_; }
  void set_screen_mode(int mode) { screen_mode_ = mode; }
  int frame_limit() const { return mode_frame_limit(screen_mode_); }
  // An import that was not saved since, or strokes (or undos) since the
  // frame was saved.
  bool unsaved() const { return unsaved_import_ || editor_.changed_since_saved(); }
  void forget_unsaved();

  ScreenOutcome select_frame(int index);
  ScreenOutcome add_frame();
  ScreenOutcome delete_frame();
  void clear_frame();
  void clear_all_frames();
  void invert_frame();
  void invert_all_frames();
  ScreenOutcome save_frame();
  ScreenOutcome save_all_frames();
  ScreenOutcome import_picture(const std::filesystem::path& path);
  ScreenOutcome import_animation(const std::filesystem::path& path);
  ScreenOutcome save_picture(const std::filesystem::path& path);
  ScreenOutcome save_animation(const std::filesystem::path& path);
  // "data.txt" in the device folder: the upload data of all frames as hex text.
  ScreenOutcome export_upload_data();

  ScreenEditor& editor() { return editor_; }
  void set_pen_colour(Rgb colour) {
    if (open_) selected_frame().pen = colour;
  }
  void set_background_colour(Rgb colour) {
    if (open_) selected_frame().background = colour;
  }

  using Progress = ScreenUploader::Progress;
  using Finished = ScreenUploader::Finished;
  // Start the upload on its worker; the result is kStarted or why not.
  // `finished` gets the transfer's result; a whole upload that succeeded is saved first.
  ScreenOutcome upload_frame(Progress progress, Finished finished);
  ScreenOutcome upload_all_frames(bool confirmed, Progress progress, Finished finished);
  void cancel_upload() { uploader_.cancel(); }
  bool uploading() const { return uploader_.running(); }
  void wait_for_upload() { uploader_.join(); }
  ScreenFrameStore& store() { return store_; }

 private:
  ScreenOutcome start_upload(std::vector<ScreenFrame> frames, bool save_after, Progress progress,
                             Finished finished);
  int interval() const;

  ScreenAccess access_;
  ScreenFrameStore store_;
  ScreenGeometry geometry_;
  std::vector<ScreenFrame> frames_;
  int selected_ = 0;
  int screen_mode_ = 0;
  bool open_ = false;
  bool unsaved_import_ = false;
  ScreenEditor editor_;
  ScreenUploader uploader_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvane
