// A device kind's macros on disk: the list "macro.config" ({"MacroInfo":
// [{"MacroName", "Guid"}]}, the index being the macro number) and one file
// "<id>.mac" per macro ({"MacroName", "Guid", "Events", "Version": 64}) in the
// kind's device folder. Every write replaces its file atomically.
//
// Ids come from files a user may edit: only ids of digits and underscores
// name files. An entry with another id keeps its place (key bindings count
// macros by place) but has no file: it reads as empty and is never written.
#pragma once

#include <json/value.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_event.h"
#include "profile/profile_identifier.h"

namespace corvane {

inline constexpr std::string_view kMacroListFileName = "macro.config";
inline constexpr std::string_view kMacroFileExtension = ".mac";
inline constexpr int kMacroFileVersion = 64;

struct MacroEntry {
  std::string name;
  std::string id;
  bool operator==(const MacroEntry&) const = default;
};

// True for a non-empty id of digits and underscores (at most 64 characters).
bool is_safe_macro_id(std::string_view id);

// The entries of a list document (at most the listed-name limit); anything
// but a "MacroInfo" array is an empty list, and an entry lacking a name or
// id has it empty.
std::vector<MacroEntry> parse_macro_list(const Json::Value& list);
// The events of a macro file's document (none without an "Events" array).
std::vector<MacroEvent> macro_file_events(const Json::Value& file);

// What an operation on the list did: the message to show ("" for none) and,
// when it changed the list, the macro's name.
struct MacroListOutcome {
  bool changed = false;
  std::string name;
  std::string_view message;
};

class MacroStore {
 public:
  explicit MacroStore(std::filesystem::path folder, WallClock clock = std::chrono::system_clock::now);

  // Reads the list file; a missing or malformed file is an empty list.
  void Load();
  const std::vector<MacroEntry>& entries() const { return entries_; }
  std::vector<std::string> names() const;
  size_t count() const { return entries_.size(); }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path list_path() const { return folder_ / kMacroListFileName; }
  // The macro file of entry `index`; nullopt without one (bad index or id).
  std::optional<std::filesystem::path> file_of(size_t index) const;
  // The number of the macro with this name (ignoring case), if any.
  std::optional<size_t> find(std::string_view name) const;

  // The events of macro `index` (at most 250; none when its file is missing).
  std::vector<MacroEvent> ReadEvents(size_t index) const;
  // Writes the macro file from the list's name and id and `events` (at most
  // 250 are kept), every "Delay" as text. False when nothing was written.
  bool WriteEvents(size_t index, std::span<const MacroEvent> events);

  // A new macro "macro_N" at the end of the list; no macro file until the
  // first save. message_text_32 when 50 macros exist.
  MacroListOutcome Add();
  MacroListOutcome Rename(size_t index, std::string_view name);
  // A copy of the file at `source` becomes a new macro named after the file.
  // Refused with import_erro_text when the file holds no "Events" array.
  MacroListOutcome Import(const std::filesystem::path& source);
  // Copies the macro's file to `target` byte for byte.
  bool Export(size_t index, const std::filesystem::path& target) const;
  // Removes entry `index` and its file.
  bool Remove(size_t index);

 private:
  bool write_list() const;
  std::string new_id() const;

  std::filesystem::path folder_;
  WallClock clock_;
  std::vector<MacroEntry> entries_;
};

}  // namespace corvane
