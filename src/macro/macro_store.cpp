/*
 * Keeps a device kind's macros as a list in memory, mirrored in one list file, with the events of
 * each macro in a file of its own. Load fills the list, and Add, Rename, Import and Remove change
 * it and then write the whole list again. Callers name a macro by its index, and file_of turns
 * that index into a path or refuses it. WriteEvents touches the macro's own file and leaves the
 * list alone. Events are read and written as JSON, while Import and Export carry the file's bytes
 * over unchanged.
 */
#include "macro/macro_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "macro/macro_names.h"
#include "platform/log.h"
#include "profile/device_lists.h"
#include "profile/json_access.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

constexpr size_t kMaxIdLength = 64;
// Larger files are no macro (250 events take about 25 KiB of styled JSON).
constexpr std::uintmax_t kMaxMacroFileSize = 4u * 1024u * 1024u;

// The size is checked before the file is opened, so an oversized one is not pulled into memory.
// When the size cannot be read, file_size gives the largest possible value, which fails the same
// comparison.
std::optional<std::string> read_bytes(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMaxMacroFileSize)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes `bytes` through a temporary file renamed over `target`.
bool write_bytes(const std::filesystem::path& target, std::string_view bytes) {
  // The temporary file sits beside the target, so the rename stays within one folder.
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes are pushed out here so that a full disk shows in the stream's state before
    // the target is replaced. The block then closes the file ahead of the rename, which Windows
    // needs.
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

}  // namespace

// With no dot, slash or colon let through, an id that passes can name a file directly in the macro
// folder and nowhere else.
bool is_safe_macro_id(std::string_view id) {
  return !id.empty() && id.size() <= kMaxIdLength &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

std::vector<MacroEntry> parse_macro_list(const Json::Value& list) {
  std::vector<MacroEntry> entries;
  const Json::Value* macros = json::find_array(list, "MacroInfo");
  if (macros == nullptr) return entries;
  // The cut is made at the end, so the entries that are kept have the same index as in the file.
  const size_t n = std::min<size_t>(macros->size(), kMaxListedNames);
  for (size_t i = 0; i < n; ++i) {
    const Json::Value& m = (*macros)[static_cast<Json::ArrayIndex>(i)];
    entries.push_back({json::string_or(m, "MacroName"), json::string_or(m, "Guid")});
  }
  return entries;
}

std::vector<MacroEvent> macro_file_events(const Json::Value& file) {
  const Json::Value* events = json::find_array(file, "Events");
  return events ? read_macro_events(*events) : std::vector<MacroEvent>{};
}

MacroStore::MacroStore(std::filesystem::path folder, WallClock clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {}

void MacroStore::Load() {
  entries_ = parse_macro_list(JsonFile::Read(list_path()));
  // A bad id is logged and its entry stays: dropping it would move the macros behind it to other
  // numbers.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!is_safe_macro_id(entries_[i].id))
      log::warning(log::Fault::file, list_path().string() + ": macro " + std::to_string(i) +
                                         " has an id that names no macro file; it is left empty");
}

std::vector<std::string> MacroStore::names() const {
  std::vector<std::string> out;
  for (const MacroEntry& e : entries_) out.push_back(e.name);
  return out;
}

std::optional<std::filesystem::path> MacroStore::file_of(size_t index) const {
  if (index >= entries_.size() || !is_safe_macro_id(entries_[index].id)) return std::nullopt;
  return folder_ / (entries_[index].id + std::string(kMacroFileExtension));
}

// When two entries share a name, the lower index wins.
std::optional<size_t> MacroStore::find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (same_macro_name(entries_[i].name, name)) return i;
  return std::nullopt;
}

std::vector<MacroEvent> MacroStore::ReadEvents(size_t index) const {
  const auto path = file_of(index);
  if (!path) return {};
  return macro_file_events(JsonFile::Read(*path));
}

bool MacroStore::WriteEvents(size_t index, std::span<const MacroEvent> events) {
  const auto path = file_of(index);
  if (!path) return false;
  Json::Value file(Json::objectValue);
  // Name and id come from the list, so the first save of an imported macro replaces the values its
  // file brought along.
  file["MacroName"] = entries_[index].name;
  file["Guid"] = entries_[index].id;
  // The reference points into the document itself, so the appends below fill "Events" in place.
  Json::Value& list = file["Events"] = Json::Value(Json::arrayValue);
  for (size_t i = 0; i < events.size() && i < kMaxMacroEvents; ++i)
    list.append(macro_event_json(events[i]));
  file["Version"] = kMacroFileVersion;
  return JsonFile::Write(file, *path);
}

bool MacroStore::write_list() const {
  Json::Value list(Json::objectValue);
  Json::Value& info = list["MacroInfo"] = Json::Value(Json::arrayValue);
  for (const MacroEntry& e : entries_) {
    Json::Value m(Json::objectValue);
    m["MacroName"] = e.name;
    m["Guid"] = e.id;
    info.append(m);
  }
  std::error_code ec;
  // On a fresh installation the folder may not exist yet. The outcome is not checked here; the
  // result of the write is what the caller gets.
  std::filesystem::create_directories(folder_, ec);
  return JsonFile::Write(list, list_path());
}

std::string MacroStore::new_id() const {
  // Two macros made in one millisecond would share a file: the time moves on
  // until the id is free in the list and on disk.
  return MakeUniqueIdentifier(clock_(), [this](const std::string& id) {
    std::error_code ec;
    // The disk is asked as well because a macro file can outlive its entry: Remove drops the entry
    // even when the deletion fails.
    return std::any_of(entries_.begin(), entries_.end(), [&](const MacroEntry& e) { return e.id == id; }) ||
           std::filesystem::exists(folder_ / (id + std::string(kMacroFileExtension)), ec);
  });
}

MacroListOutcome MacroStore::Add() {
  if (entries_.size() >= kMaxMacros) return {false, {}, macro_text::list_full};
  // The names are taken before the new entry goes in, so its name is chosen against the other
  // macros alone.
  const std::vector<std::string> taken = names();
  entries_.push_back({new_macro_name(taken), new_id()});
  write_list();
  return {true, entries_.back().name, {}};
}

MacroListOutcome MacroStore::Rename(size_t index, std::string_view name) {
  // A bad index gives the default outcome: nothing changed and no message to show. A rename alters
  // the list file alone; the macro file holds the old name until WriteEvents runs.
  if (index >= entries_.size()) return {};
  const std::vector<std::string> taken = names();
  const RenameCheck check = check_macro_rename(name, taken);
  if (check.refused) return {false, {}, check.message};
  entries_[index].name = clamp_macro_name(name);
  write_list();
  return {true, entries_[index].name, {}};
}

MacroListOutcome MacroStore::Import(const std::filesystem::path& source) {
  if (source.empty()) return {};
  if (entries_.size() >= kMaxMacros) return {false, {}, macro_text::list_full};
  const std::optional<std::string> bytes = read_bytes(source);
  // The parsed document serves this check alone; the bytes as read are what gets copied.
  if (!bytes || json::find_array(JsonFile::Parse(*bytes), "Events") == nullptr)
    return {false, {}, macro_text::import_error};
  const std::vector<std::string> taken = names();
  // The entry goes in first because file_of needs its index. If the copy fails it is taken out
  // again, and the list file is written after the copy, so a failed import leaves that file as it
  // was.
  entries_.push_back({import_macro_name(source.stem().string(), taken), new_id()});
  // The copy keeps the file's own "MacroName" and "Guid" until the next save.
  if (!write_bytes(*file_of(entries_.size() - 1), *bytes)) {
    entries_.pop_back();
    return {false, {}, macro_text::import_error};
  }
  write_list();
  return {true, entries_.back().name, {}};
}

bool MacroStore::Export(size_t index, const std::filesystem::path& target) const {
  const auto path = file_of(index);
  // An entry without a macro file, such as one with a refused id, has nothing to export.
  if (!path || target.empty()) return false;
  const std::optional<std::string> bytes = read_bytes(*path);
  return bytes && write_bytes(target, *bytes);
}

bool MacroStore::Remove(size_t index) {
  if (index >= entries_.size()) return false;
  // An entry with a refused id has no file to delete but can still be removed from the list.
  if (const auto path = file_of(index)) {
    std::error_code ec;
    std::filesystem::remove(*path, ec);
  }
  // The macros behind the removed one move down: after removing index 2 of five, the former 3 is 2
  // and the former 4 is 3.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  return write_list();
}

}  // namespace corvane
