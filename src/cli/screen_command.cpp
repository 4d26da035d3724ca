#include "cli/screen_command.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <ostream>

#include "cli/devices_command.h"
#include "cli/value_checks.h"
#include "device/result_codes.h"
#include "keyboard/keyboard_device.h"
#include "platform/paths.h"
#include "profile/profile_kind.h"
#include "screen/frame_store.h"
#include "screen/picture_io.h"
#include "screen/screen_upload.h"

namespace corvane::cli {
namespace {

constexpr int kUsage = kExitUsage;
// The keyboard with a screen has this one; without a keyboard the stored
// frames are read at this size.
constexpr ScreenGeometry kStoredScreen{kMaxScreenWidth, kMaxScreenHeight, false, kAnimationModeFrameLimit};

std::atomic<bool> g_interrupted{false};
extern "C" void on_interrupt(int) { g_interrupted.store(true); }

ScreenFrameStore frame_store() {
  return ScreenFrameStore(DeviceFolderOf(ProfileKind::keyboard), paths::default_data_folder());
}

bool is_animation(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".gif" || ext == ".avi" || ext == ".mp4" || ext == ".mkv" || ext == ".webm" || ext == ".mov";
}

std::string hex_colour(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

// The English texts of the messages these commands can end with.
constexpr std::pair<std::string_view, std::string_view> kScreenTexts[] = {
    {"import_erro_text", "the file could not be read as a picture or an animation"},
    {"import_too_large_text", "the picture is too large to import"},
    {"message_erro_over_text", "that is more frames than the screen can keep"},
    {"save_erro_text", "the frames could not be saved"},
    {"upload_erro_text", "the screen can only be uploaded over the keyboard's cable"},
    {"screen_size_erro_text", "the keyboard reports no screen size"},
    {"picture_plugin_missing_text",
     "pictures cannot be read or written: the picture plug-in (corvane-picture-codec.so) is missing or broken"},
    {"upload_cancel_text", "the upload was stopped; the screen shows part of the new frames"},
    {"upload_unplug_text", "the keyboard went away during the upload"},
    {"upload_fail_text", "the keyboard refused the upload"},
};

std::string_view screen_text(std::string_view key) {
  for (const auto& [k, text] : kScreenTexts)
    if (k == key) return text;
  return key;
}

int fail(std::ostream& err, std::string_view key) {
  err << "corvane-ctl: " << screen_text(key) << '\n';
  return kExitFailed;
}

int run_import(const ScreenCommandArgs& args, std::ostream& out, std::ostream& err) {
  ScreenFrameStore store = frame_store();
  std::vector<ScreenFrame> frames;
  if (!args.replace) {
    LoadedFrames loaded = store.load(kStoredScreen);
    if (loaded.pictures_missing) return fail(err, "picture_plugin_missing_text");
    frames = std::move(loaded.frames);
  }
  const int room = static_cast<int>(kMaxStoredFrames) - static_cast<int>(frames.size());
  const int wanted = args.frames.value_or(room);
  PictureRead read = is_animation(args.path)
                         ? read_animation(args.path, kStoredScreen, std::min(wanted, room), wanted <= room)
                         : read_picture(args.path, kStoredScreen, true);
  if (read.error == PictureError::too_many_frames) return fail(err, "message_erro_over_text");
  if (read.error == PictureError::too_large) return fail(err, "import_too_large_text");
  if (read.error == PictureError::codec_missing) return fail(err, "picture_plugin_missing_text");
  if (read.error != PictureError::none) return fail(err, "import_erro_text");
  if (static_cast<int>(read.frames.size()) > room) return fail(err, "message_erro_over_text");
  for (std::vector<Rgb>& p : read.frames)
    frames.push_back(ScreenFrame::from_picture(kStoredScreen.width, kStoredScreen.height, std::move(p)));
  if (!store.save_all(frames)) return fail(err, "save_erro_text");
  out << "imported " << read.frames.size() << (read.frames.size() == 1 ? " frame" : " frames") << "; "
      << frames.size() << " stored\n";
  return kExitOk;
}

int run_list(std::ostream& out) {
  ScreenFrameStore store = frame_store();
  const LoadedFrames loaded = store.load(kStoredScreen);
  if (loaded.recovered) out << "(the stored frame list was broken; the shipped one replaced it)\n";
  for (size_t i = 0; i < loaded.frames.size(); ++i) {
    const ScreenFrame& f = loaded.frames[i];
    out << "frame " << i << "  pen " << hex_colour(f.pen) << "  background " << hex_colour(f.background) << "  "
        << store.bitmap_path(i).string() << '\n';
  }
  return kExitOk;
}

int run_export(const ScreenCommandArgs& args, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(args.path, ec);
  const LoadedFrames loaded = frame_store().load(kStoredScreen);
  if (loaded.pictures_missing) return fail(err, "picture_plugin_missing_text");
  for (size_t i = 0; i < loaded.frames.size(); ++i) {
    const std::filesystem::path file = std::filesystem::path(args.path) / ("frame-" + std::to_string(i) + ".png");
    if (write_picture(file, loaded.frames[i]) != PictureError::none) {
      err << "corvane-ctl: cannot write " << file.string() << '\n';
      return kExitFailed;
    }
    out << file.string() << '\n';
  }
  return kExitOk;
}

}  // namespace

CLI::App* add_screen_command(CLI::App& app, ScreenCommandArgs& args) {
  CLI::App* screen = app.add_subcommand("screen", "the keyboard screen's frames: import, list, export, upload");
  screen->require_subcommand(1);
  CLI::App* import = screen->add_subcommand("import", "add a picture's or an animation's frames to the stored frames");
  import->add_option("FILE", args.path, "PNG, JPEG, BMP, ... or GIF, AVI, MP4, ...")->required();
  import->add_option("--frames", args.frames, "take at most N frames of an animation")->check(CLI::Range(1, 80));
  import->add_flag("--replace", args.replace, "replace the stored frames instead of adding to them");
  CLI::App* list = screen->add_subcommand("list", "list the stored frames");
  CLI::App* exp = screen->add_subcommand("export", "write every stored frame as DIR/frame-N.png");
  exp->add_option("DIR", args.path)->required();
  CLI::App* upload = screen->add_subcommand("upload", "send the stored frames to the keyboard");
  auto* one = upload->add_option("--frame", args.frame, "only frame N")->check(AtLeast(0));
  auto* all = upload->add_flag("--all", args.all, "every frame (the default)");
  one->excludes(all);
  for (CLI::App* sub : {import, list, exp, upload})
    sub->callback([&args, sub] { args.action = sub->get_name(); });
  return screen;
}

int run_screen_upload_on(CTarnKeyboardDevice& keyboard, const ScreenCommandArgs& args, std::ostream& out,
                         std::ostream& err, const std::atomic<bool>& stop) {
  DeviceLink& link = keyboard.command_link();
  if (link.on_receiver()) return fail(err, "upload_erro_text");
  const ScreenGeometry g = screen_geometry_from_info(keyboard.device_info());
  if (!g.usable()) return fail(err, "screen_size_erro_text");
  LoadedFrames loaded = frame_store().load(g);
  if (loaded.pictures_missing) return fail(err, "picture_plugin_missing_text");
  std::vector<ScreenFrame> frames = std::move(loaded.frames);
  if (args.frame) {
    if (*args.frame >= static_cast<int>(frames.size())) {
      err << "corvane-ctl: there is no frame " << *args.frame << " ("
          << (frames.empty() ? std::string("no frames are stored") : "frames 0.." + std::to_string(frames.size() - 1))
          << ")\n";
      return kUsage;
    }
    frames = {frames[static_cast<size_t>(*args.frame)]};
  } else if (static_cast<int>(frames.size()) > g.device_frame_limit) {
    err << "corvane-ctl: " << frames.size() << " frames; the keyboard takes at most " << g.device_frame_limit << '\n';
    return kExitFailed;
  }
  ScreenUploadJob job;
  const SettingsBlock block = keyboard.CurrentSettingsBlock();
  job.settings_block.assign(block.begin(), block.end());
  job.frames = std::move(frames);
  job.interval_ms = clamp_frame_interval(keyboard.frame_interval());
  const bool long_upload = job.frames.size() > static_cast<size_t>(kConfirmUploadFrames);
  if (long_upload) set_long_wait(true);
  int shown = -1;
  const int r = run_screen_upload(
      link, job,
      [&](int done, int percent) {
        if (done != 0 || percent == shown) return;
        shown = percent;
        out << "\ruploading " << job.frames.size() << (job.frames.size() == 1 ? " frame: " : " frames: ") << percent
            << "%" << std::flush;
      },
      [&] { return stop.load(); });
  if (long_upload) set_long_wait(false);
  out << '\n';
  if (const char* key = upload_outcome_text(r, link.connected())) {
    err << "corvane-ctl: " << screen_text(key) << " (" << r << ")\n";
    return r == result::kCancelled ? kExitFailed : kExitNoAnswer;
  }
  out << "uploaded\n";
  return kExitOk;
}

int run_screen_command(Context& ctx, const ScreenCommandArgs& args) {
  if (args.action == "import") return run_import(args, ctx.out, ctx.err);
  if (args.action == "list") return run_list(ctx.out);
  if (args.action == "export") return run_export(args, ctx.out, ctx.err);
  return with_attached_device(ctx, "keyboard", [&](CTarnUSBDevice* device) {
    auto* keyboard = dynamic_cast<CTarnKeyboardDevice*>(device);
    if (keyboard == nullptr) {
      ctx.err << "corvane-ctl: no keyboard is attached\n";
      return kExitNoDevice;
    }
    g_interrupted.store(false);
    auto* previous = std::signal(SIGINT, on_interrupt);
    const int r = run_screen_upload_on(*keyboard, args, ctx.out, ctx.err, g_interrupted);
    std::signal(SIGINT, previous);
    return r;
  });
}

}  // namespace corvane::cli
