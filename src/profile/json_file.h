// Every JSON file of the program is read and written here.
//
// Reading: a missing, empty or unparsable file (or one that is not a regular
// file) gives a null value; nothing is thrown and nothing reaches the user.
// Writing: jsoncpp's styled form (3-space indentation) with one trailing
// newline. A write never leaves a half-written file behind: the text goes to
// a temporary file in the same folder, is flushed to the disk and renamed over
// the old file, and the folder entry is flushed too, so after a crash or a
// power cut the file holds either the old or the new document.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class JsonFile {
 public:
  enum class Status { ok, missing, empty, invalid };

  // Which version of a file is on the disk: every write replaces the file by
  // a new one (a new inode), and an edit in place changes its time or size.
  struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const Stamp&) const = default;
  };

  struct ReadResult {
    Json::Value value;  // null unless status is ok
    Status status = Status::missing;
    std::optional<Stamp> stamp;  // of the file that was read, when it was opened
  };

  // The stamp of the file at `path` now; none when it cannot be examined.
  static std::optional<Stamp> StampOf(const std::filesystem::path& path);

  // Reads and parses a whole file; tells why a null value came back.
  static ReadResult ReadWithStatus(const std::filesystem::path& path);
  static Json::Value Read(const std::filesystem::path& path) { return ReadWithStatus(path).value; }

  // Parses a document held in memory (null when it is not JSON).
  static Json::Value Parse(std::string_view text);

  // The styled text written to files, ending with exactly one newline.
  static std::string Styled(const Json::Value& value);

  // Replaces the file atomically; false when any step failed (the old file,
  // if any, is then left as it was).
  // `written`, when given, receives the stamp of the new file.
  static bool Write(const Json::Value& value, const std::filesystem::path& path, Stamp* written = nullptr);
  // The same atomic replacement for any bytes (bitmaps beside the JSON files).
  static bool WriteBytes(std::string_view bytes, const std::filesystem::path& path, Stamp* written = nullptr);

  // Files larger than this are not parsed (read as invalid).
  static constexpr std::uintmax_t kMaxFileSize = 256u * 1024u * 1024u;

 private:
  static bool parse(std::string_view text, Json::Value& root);
};

}  // namespace corvane
