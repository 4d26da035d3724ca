// Feeds arbitrary bytes to the reading of the keyboard screen's stored
// frames: the input is both the frame list "ScreenFrame.json" and the first
// frame's bitmap "ScreenFamres/0.bmp" of a device folder, which the store
// loads as the screen page does (a broken list is replaced by the shipped
// one, whose single frame then reads the bitmap through the picture codec).
// The header sniffing that refuses huge pictures reads it too. None may
// crash, assert or throw; every frame loaded has the screen's size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "screen/frame_store.h"
#include "screen/picture_io.h"

namespace {

namespace fs = std::filesystem;

// A device folder of this process, removed at exit. In memory where the
// system has such a folder: every JSON write is flushed to the disk.
const fs::path& DeviceFolder() {
  static const fs::path folder = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "corvane-screen-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(DeviceFolder(), ec);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const fs::path& folder = DeviceFolder();
  std::error_code ec;
  fs::remove_all(folder / kScreenFrameFolder, ec);
  fs::create_directories(folder / kScreenFrameFolder, ec);
  fs::remove(folder / (std::string(kScreenFrameFile) + ".broken"), ec);

  ScreenFrameStore store(folder, paths::default_data_folder());
  WriteFile(store.json_path(), data, size);
  WriteFile(store.bitmap_path(0), data, size);

  picture_header_size(store.bitmap_path(0));
  const ScreenGeometry geometry{kMaxScreenWidth, kMaxScreenHeight, false, kAnimationModeFrameLimit};
  const LoadedFrames loaded = store.load(geometry);
  if (loaded.frames.empty() || loaded.frames.size() > kMaxStoredFrames) __builtin_trap();
  for (const ScreenFrame& frame : loaded.frames)
    if (frame.width != geometry.width || frame.height != geometry.height || frame.size() != geometry.pixel_count())
      __builtin_trap();
  return 0;
}
