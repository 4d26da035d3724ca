/*
 * Works out the user, device and shipped data folders from the environment, with fallbacks, each
 * time it is asked. The user and device folders are created on the way; the shipped one is only
 * looked up.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "corvane_build_paths.h"
#include "platform/log.h"

namespace corvane::paths {
namespace {

namespace fs = std::filesystem;

// An environment value that is set, non-empty and absolute (the XDG rules
// ignore relative values).
const char* absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return nullptr;
  return v;
}

// HOME wins over the password database, and /tmp is the last resort, so the result is never empty.
fs::path home_folder() {
  if (const char* home = absolute_env("HOME")) return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/tmp";
}

fs::path data_home() {
  if (const char* v = absolute_env("CORVANE_DATA_HOME")) return v;
  if (const char* v = absolute_env("XDG_DATA_HOME")) return v;
  return home_folder() / ".local" / "share";
}

// Normalising folds a doubled separator, so "/a/b" and "/a/b/" both end up as "/a/b/".
fs::path with_separator(fs::path p) {
  p += "/";
  return p.lexically_normal();
}

fs::path ensure_folder(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  // A failure is only logged and the path returned anyway, so callers cannot tell from the result
  // that the folder is missing.
  if (ec) log::warning(log::Fault::system, "cannot create folder " + p.string() + ": " + ec.message());
  return p;
}

}  // namespace

fs::path user_folder() {
  return ensure_folder(with_separator(data_home() / kProductName));
}

fs::path device_folder(std::string_view kind_folder_name) {
  return ensure_folder(with_separator(user_folder() / kind_folder_name));
}

fs::path default_data_folder() {
  // This folder is taken without checking that it exists; only the source tree's is tested before
  // use.
  if (const char* v = absolute_env("CORVANE_DEFAULT_DATA")) return with_separator(v);
  std::error_code ec;
  if (fs::is_directory(CORVANE_SOURCE_DATA_DIR, ec)) return with_separator(CORVANE_SOURCE_DATA_DIR);
  return with_separator(CORVANE_INSTALL_DATA_DIR);
}

}  // namespace corvane::paths
