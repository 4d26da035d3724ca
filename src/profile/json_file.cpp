/*
 * Reads JSON files into values with a status and a version stamp, and replaces files through a
 * temporary neighbour. A read checks the opened file, takes its stamp, loads the bytes and parses
 * them. A write runs in a fixed order: create, write, flush, stamp, close, rename, flush the
 * folder. The old file is untouched until the rename, so a failure before it only costs the
 * temporary file.
 */
#include "profile/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/log.h"
#include "profile/temp_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Owns one descriptor and closes it on every way out of a scope; -1 means none. Copying is
// disabled because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
  // nothing.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void debug_read_error(int error_code) {
  if (!log::debug_enabled()) return;
  // The question "did reading fail?" followed by the system's error number.
  log::debug("readjsonFile 错误吗：：" + std::to_string(error_code));
}

// One write call may take only part of the text, so the loop drops what was accepted and goes on:
// if 4096 of 10000 bytes are taken, 5904 remain. A call interrupted by a signal is repeated.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
JsonFile::Stamp stamp_of(const struct stat& st) {
  return JsonFile::Stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

std::optional<JsonFile::Stamp> JsonFile::StampOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_of(st);
}

JsonFile::ReadResult JsonFile::ReadWithStatus(const fs::path& path) {
  ReadResult result;
  // O_NONBLOCK: opening a FIFO planted at the path must not hang the program.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // Every failed open is reported as missing, a denied permission included.
  if (fd.get() < 0) {
    debug_read_error(errno);
    log::debug("missing: " + path.string());
    result.status = Status::missing;
    return result;
  }
  struct stat st {};
  // The open descriptor is examined, not the path, so these checks and the stamp belong to the
  // very file being read even if another one is renamed over the path meanwhile.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) > kMaxFileSize) {
    debug_read_error(errno);
    result.status = Status::invalid;
    return result;
  }
  // Taken before the bytes are read, so empty and unparsable files carry a stamp too.
  result.stamp = stamp_of(st);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // A read may return less than asked for, so it is repeated until the expected size is reached. A
  // file that shrank meanwhile ends the loop early, and the buffer is then cut to what arrived.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  debug_read_error(0);
  if (bytes.empty()) {
    log::debug("empty: " + path.string());
    result.status = Status::empty;
    return result;
  }
  result.status = parse(bytes, result.value) ? Status::ok : Status::invalid;
  return result;
}

Json::Value JsonFile::Parse(std::string_view text) {
  Json::Value root;
  parse(text, root);
  return root;
}

// On failure the root is null, never a partly built document, because it is reset both before
// parsing and after a failed attempt.
bool JsonFile::parse(std::string_view text, Json::Value& root) {
  root = Json::Value();
  Json::CharReaderBuilder builder;
  // Comments in a file are kept with the values, so the styled writer can put them out again.
  builder["collectComments"] = true;
  builder["stackLimit"] = 256;
  try {
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return true;
  } catch (const std::exception&) {
    // jsoncpp throws when the nesting is deeper than the stack limit.
  }
  root = Json::Value();
  return false;
}

std::string JsonFile::Styled(const Json::Value& value) {
  Json::StyledWriter writer;
  std::string text = writer.write(value);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  text += '\n';
  return text;
}

bool JsonFile::Write(const Json::Value& value, const fs::path& path, Stamp* written) {
  return WriteBytes(Styled(value), path, written);
}

bool JsonFile::WriteBytes(std::string_view text, const fs::path& path, Stamp* written) {
  // A bare file name has no parent path; its folder is the current one.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Writers killed mid-write (of any file of this folder) leave their temporary files.
  RemoveStaleTempFiles(folder);

  fs::path temp;
  Fd fd(-1);
  // O_EXCL refuses a name that already exists, and only that error leads to another attempt, at
  // most 100 in all. Other errors would not be cured by a new name.
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    temp = TempFileBeside(path, path.filename().string());
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST) break;
  }
  if (fd.get() < 0) {
    log::warning(log::Fault::system, "cannot create a file beside " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  // The data is flushed before the rename; otherwise a power cut could leave the new name pointing
  // to contents that never reached the disk.
  bool complete = write_all(fd.get(), text) && ::fsync(fd.get()) == 0;
  // The rename keeps the inode, size and time: this is the new file's stamp.
  struct stat st {};
  // The stamp is filled in before the rename, so the caller may rely on it only when the function
  // returns true.
  if (complete && written != nullptr) {
    complete = ::fstat(fd.get(), &st) == 0;
    *written = stamp_of(st);
  }
  // Closed by hand because close can still report a failed write, which must stop the rename.
  const int close_result = ::close(fd.release());
  if (!complete || close_result != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
    log::warning(log::Fault::system, "cannot write " + path.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is durable only once the folder itself is on the disk.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new file is already in place here, so the outcome of this flush does not change the
  // result.
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

}  // namespace corvane
