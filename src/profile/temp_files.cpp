/*
 * Builds temporary file names that carry their writer's pid, reads that pid back out of a name,
 * and uses it to delete leftovers of processes that have ended. Builder and parser share the
 * marker and the order pid, dash, counter, so a change to one needs the same change in the other.
 */
#include "profile/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>

namespace corvane {
namespace {

constexpr std::string_view kMarker = ".tmp-";

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

}  // namespace

std::filesystem::path TempFileBeside(const std::filesystem::path& target, std::string_view name,
                                     std::string_view extension) {
  // The counter keeps names from several threads of one process apart; the pid does the same
  // between processes.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string file = ".";
  file += name;
  file += kMarker;
  file += std::to_string(::getpid()) + "-" + std::to_string(counter++);
  file += extension;
  return folder / file;
}

std::optional<pid_t> TempFileWriter(std::string_view file_name) {
  if (file_name.size() < 2 || file_name.front() != '.') return std::nullopt;
  // The last marker counts, so a target name that itself contains ".tmp-" still yields the right
  // pid.
  const std::size_t marker = file_name.rfind(kMarker);
  // Something must be named between the leading dot and the marker.
  if (marker == std::string_view::npos || marker < 2) return std::nullopt;
  std::string_view rest = file_name.substr(marker + kMarker.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid_text = rest.substr(0, dash);
  std::string_view counter_text = rest.substr(dash + 1);
  // With no dot, find gives npos and the whole text stays; "3.png" becomes "3".
  counter_text = counter_text.substr(0, counter_text.find('.'));  // the extension, if any
  if (!all_digits(pid_text) || !all_digits(counter_text)) return std::nullopt;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
  // An overflowing number is refused, and so is 0, because kill() takes pid 0 as the caller's own
  // process group.
  if (ec != std::errc() || end != pid_text.data() + pid_text.size() || pid <= 0) return std::nullopt;
  return pid;
}

int RemoveStaleTempFiles(const std::filesystem::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> writer = TempFileWriter(entry->d_name);
    if (!writer) continue;
    // A pid that exists (ours, or another user's: EPERM) may still be writing.
    if (::kill(*writer, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    // Symbolic links are not followed, so links and folders with a matching name stay.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace corvane
