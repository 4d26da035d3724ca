/*
 * Searches a list of folders for the plug-in, opens the first one that passes the checks and hands
 * out its function table. picture_codec is the entry point: it holds a lock over the whole search,
 * so threads that arrive together load it once. Success is remembered for good, while a failure is
 * returned with its reason and leaves the next call to search again.
 */
#include "platform/picture_codec.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "corvane_build_paths.h"
#include "platform/log.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

fs::path program_folder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program.parent_path();
}

// Compares whole path components, so "/a/build-2" is not within "/a/build" although the text
// begins alike. A folder counts as within itself.
bool within(const fs::path& folder, const fs::path& tree) {
  if (folder.empty()) return false;
  return std::mismatch(tree.begin(), tree.end(), folder.begin(), folder.end()).first == tree.end();
}

// Opens the plug-in at `file` and checks its table; the problem otherwise.
PictureCodecLoad open_codec(const fs::path& file) {
  PictureCodecLoad load;
  // RTLD_NOW resolves the plug-in's functions here, so an unresolved one fails the load with a
  // message instead of ending the program at a later call. RTLD_LOCAL keeps its symbols from
  // serving libraries loaded afterwards.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    load.problem = error ? error : "cannot be loaded";
    return load;
  }
  const auto entry = reinterpret_cast<corvane_picture_codec_entry>(::dlsym(handle, CORVANE_PICTURE_CODEC_ENTRY));
  const corvane_picture_codec_table* table = entry ? entry() : nullptr;
  // The version is tested before the function pointers, because a table of another version may be
  // laid out differently.
  if (!table || table->version != CORVANE_PICTURE_CODEC_VERSION || !table->read_picture || !table->read_animation ||
      !table->write_picture || !table->write_video) {
    ::dlclose(handle);
    load.problem = file.string() + " is not a picture codec plug-in of this version";
    return load;
  }
  load.table = table;  // kept open for the life of the process
  return load;
}

PictureCodecLoad find_and_open() {
  std::string looked_in, last_problem;
  for (const fs::path& folder : picture_codec_folders()) {
    looked_in += (looked_in.empty() ? "" : ", ") + folder.string();
    const fs::path file = folder / kPictureCodecFile;
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    PictureCodecLoad load = open_codec(file);
    if (load.table) return load;
    // An unusable plug-in does not end the search; if no later folder has a good one, the last
    // such problem is reported.
    last_problem = load.problem;
  }
  PictureCodecLoad missing;
  missing.problem = std::string("the picture plug-in ") + kPictureCodecFile + " could not be loaded (looked in " +
                    looked_in + ")" + (last_problem.empty() ? ": not found" : ": " + last_problem);
  return missing;
}

}  // namespace

std::vector<fs::path> picture_codec_folders() {
  // An empty value counts as unset.
  if (const char* chosen = std::getenv(kPictureCodecFolderVariable); chosen && *chosen) return {fs::path(chosen)};
  std::vector<fs::path> folders;
  const fs::path beside = program_folder();
  if (!beside.empty()) folders.push_back(beside);
  // The build tree's plug-in serves only programs of that build tree: an
  // installed program never loads code from a folder outside its installation.
  const fs::path build_plugins(CORVANE_BUILD_PLUGIN_DIR);
  // The test uses the parent of the plug-in folder: with plug-ins in "/b/plugins", a program in
  // "/b/bin" qualifies.
  if (within(beside, build_plugins.parent_path())) folders.push_back(build_plugins);
  folders.emplace_back(CORVANE_INSTALL_PLUGIN_DIR);
  return folders;
}

PictureCodecLoad picture_codec() {
  static std::mutex mutex;
  static const corvane_picture_codec_table* loaded = nullptr;
  static std::string told;  // a frame list of many pictures tells the same problem once
  const std::lock_guard lock(mutex);
  if (loaded) return {loaded, {}};
  PictureCodecLoad load = find_and_open();
  if (load.table) {
    loaded = load.table;
  } else if (load.problem != told) {
    // Only the latest problem is remembered, so a changed one is logged again.
    log::warning(log::Fault::system, load.problem);
    told = load.problem;
  }
  return load;
}

}  // namespace corvane
