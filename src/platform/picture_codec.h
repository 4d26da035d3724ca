// Finding and loading the picture codec plug-in. The image and video
// libraries behind it map some 270 shared libraries, so the program maps
// them only when it first reads or writes a picture, never at start.
//
// The plug-in "corvane-picture-codec.so" is looked for in the folder named by
// CORVANE_PICTURE_CODEC_DIR when that is set (and only there), else beside
// the running program, then in the build tree, then where it is installed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture_codec_abi.h"

namespace corvane {

inline constexpr const char* kPictureCodecFile = "corvane-picture-codec.so";
inline constexpr const char* kPictureCodecFolderVariable = "CORVANE_PICTURE_CODEC_DIR";

// The folders searched, first first.
std::vector<std::filesystem::path> picture_codec_folders();

struct PictureCodecLoad {
  const corvane_picture_codec_table* table = nullptr;  // null when it could not be loaded
  std::string problem;                                  // why not, naming the file and the folders
};

// The plug-in's functions. Loaded once for the process; a failed load is
// tried again at the next use, so a plug-in installed meanwhile is found.
// A failure is logged, the same problem once. Safe from any thread.
PictureCodecLoad picture_codec();

}  // namespace corvane
