/*
 * Keeps a device folder's profile list and its profile files in step. Operations refresh items_
 * and bound selected_ through ReadList, build the change on a copy of the entries, write it with
 * WriteList and take it into items_ once that write succeeds, so a failed list write leaves the
 * entries as read. New, Copy and Import write the profile file before the list that names it;
 * Delete works the other way round. selected_ starts at -1, and operations on the selected profile
 * refuse until one is selected.
 */
#include "profile/profile_list.h"

#include <algorithm>
#include <system_error>

#include "platform/log.h"
#include "profile/case_fold.h"
#include "profile/basic_profiledata.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/plain_name.h"
#include "profile/profile_messages.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Bounds how many entries a rebuild collects from the folder.
constexpr std::size_t kMaxRecoveredProfiles = 1000;

// An empty string counts as blank too, since the search finds nothing in it.
bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

ProfileOutcome Refused(ProfileResult result, std::string_view key = {}) {
  return ProfileOutcome{result, std::string(key), -1};
}

ProfileOutcome Done(int index = -1) { return ProfileOutcome{ProfileResult::ok, {}, index}; }

// Callers assign members by name, which jsoncpp does not allow on arrays, strings or numbers; such
// a value is replaced by an empty object.
Json::Value ObjectOr(Json::Value value) {
  return value.isObject() ? std::move(value) : Json::Value(Json::objectValue);
}

}  // namespace

int RenameResultCode(const ProfileOutcome& outcome) {
  switch (outcome.result) {
    case ProfileResult::ok: return 1;
    case ProfileResult::blank_name: return 2;
    // Every other failure, a failed write included, reports as 0.
    default: return 0;
  }
}

// Kept entries stay in file order, and list indexes elsewhere in the class are positions in this
// result, not in the raw array.
std::vector<ProfileEntry> ParseProfileList(const Json::Value& document) {
  std::vector<ProfileEntry> entries;
  const Json::Value* list = json::find_array(document, "profilelist");
  if (list == nullptr) return entries;
  std::size_t dropped = 0;
  for (const Json::Value& e : *list) {
    ProfileEntry entry{json::string_or(e, "profilename"), json::string_or(e, "profileUUID")};
    if (!IsPlainName(entry.id)) {
      ++dropped;
      continue;
    }
    entries.push_back(std::move(entry));
  }
  if (dropped > 0) {
    log::warning(log::Fault::file,
                 std::to_string(dropped) + " profile list entries without a usable identifier left out");
  }
  return entries;
}

int ParseProfileSelect(const Json::Value& document, std::size_t count) {
  const auto select = json::to_int(json::find(document, "profileselect"));
  // The negative test has to come before the cast, which would turn -1 into a huge count. With 3
  // entries, 2 is kept while 3 and -1 give 0; an empty list gives 0 as well.
  if (!select || *select < 0 || static_cast<std::uint64_t>(*select) >= count) return 0;
  return static_cast<int>(*select);
}

ProfileList::ProfileList(ProfileKind kind, fs::path device_folder, fs::path default_profile_path, WallClock clock)
    : kind_(kind),
      device_folder_(std::move(device_folder)),
      default_profile_path_(std::move(default_profile_path)),
      clock_(clock ? std::move(clock) : WallClock(&std::chrono::system_clock::now)) {}

std::string ProfileList::SelectedIdentifier() const {
  // The range check covers both the initial -1 and an empty list.
  return selected_ >= 0 && static_cast<std::size_t>(selected_) < items_.size() ? items_[selected_].id : std::string();
}

std::string ProfileList::SelectedName() const {
  return selected_ >= 0 && static_cast<std::size_t>(selected_) < items_.size() ? items_[selected_].name
                                                                               : std::string();
}

bool ProfileList::SetSelectedIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return false;
  selected_ = index;
  return true;
}

std::optional<fs::path> ProfileList::ProfilePathOf(std::string_view id) const {
  // Refusing here keeps a path from being formed outside the device folder.
  if (!IsPlainName(id)) return std::nullopt;
  return device_folder_ / (std::string(id) + std::string(kProfileExtension));
}

std::optional<fs::path> ProfileList::PathOf(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return std::nullopt;
  return ProfilePathOf(items_[index].id);
}

std::string ProfileList::NewIdentifier(const std::vector<ProfileEntry>& entries) const {
  // An identifier must be free in the entries and on disk: a profile file that no list entry
  // names, such as one left by an interrupted Delete, would otherwise be overwritten. The
  // dereference holds because MakeIdentifier yields a short text without separators, which
  // IsPlainName accepts.
  return MakeUniqueIdentifier(clock_(), [&](const std::string& id) {
    std::error_code ec;
    return std::ranges::any_of(entries, [&](const ProfileEntry& e) { return e.id == id; }) ||
           fs::exists(*ProfilePathOf(id), ec);
  });
}

bool ProfileList::NameTaken(std::string_view name, int except_index) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Passing -1 compares against all entries. Rename passes its own index, so a profile may
    // change just the letter case of its name.
    if (static_cast<int>(i) != except_index && SameNameIgnoringCase(items_[i].name, name)) return true;
  }
  return false;
}

// Stamps the entry's name and identifier over whatever the document carried, so a copied, imported
// or template document takes on its new identity. RecoverFromProfileFiles relies on these two
// members.
bool ProfileList::WriteProfileDocument(Json::Value document, const ProfileEntry& entry) {
  document = ObjectOr(std::move(document));
  document["profilename"] = entry.name;
  document["profileUUID"] = entry.id;
  const auto path = ProfilePathOf(entry.id);
  return path && JsonFile::Write(document, *path);
}

bool ProfileList::WriteList(Json::Value document, const std::vector<ProfileEntry>& entries, int select) {
  // Starting from the document that was read keeps its other top-level members. The entry array is
  // built anew, so extra members inside old entries are not carried over.
  document = ObjectOr(std::move(document));
  Json::Value list(Json::arrayValue);
  for (const ProfileEntry& e : entries) {
    Json::Value item(Json::objectValue);
    item["profilename"] = e.name;
    item["profileUUID"] = e.id;
    item["profileislink"] = 0;
    item["profilelinkmame"] = "";
    list.append(std::move(item));
  }
  document["profilelist"] = std::move(list);
  document["profileselect"] = select;
  return JsonFile::Write(document, ListPath());
}

std::vector<ProfileEntry> ProfileList::RecoverFromProfileFiles() const {
  std::vector<ProfileEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(device_folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != kProfileExtension || !it->is_regular_file(ec)) continue;
    const std::string id = p.stem().string();
    const Json::Value document = JsonFile::Read(p);
    // The stored identifier must equal the file's base name; a profile file copied or renamed by
    // hand is therefore not taken into the rebuilt list.
    if (!IsPlainName(id) || json::string_or(document, "profileUUID") != id) continue;
    entries.push_back({json::string_or(document, "profilename", id), id});
    if (entries.size() >= kMaxRecoveredProfiles) break;
  }
  // Directory order is unspecified. Identifiers start with the zero-padded creation time, so for
  // four-digit years sorting them as text puts the oldest profile first.
  std::ranges::sort(entries, {}, &ProfileEntry::id);
  if (!entries.empty()) {
    log::warning(log::Fault::file, "profile list rebuilt from " + std::to_string(entries.size()) +
                                       " profile files in " + device_folder_.string());
  }
  return entries;
}

void ProfileList::Load() {
  JsonFile::ReadResult read = JsonFile::ReadWithStatus(ListPath());
  if (read.status == JsonFile::Status::invalid || (read.status == JsonFile::Status::ok && !read.value.isObject())) {
    // Keep what was there before the list is rebuilt.
    ReadDocumentForUpdate(ListPath());
    read.value = Json::Value();
  }
  Json::Value document = ObjectOr(read.value);
  std::vector<ProfileEntry> entries = ParseProfileList(document);
  const Json::Value* raw_list = json::find_array(document, "profilelist");
  // A missing array or dropped entries mean that the file and memory differ, so the cleaned list
  // has to be written back.
  bool rewrite = raw_list == nullptr || raw_list->size() != entries.size();

  if (entries.empty()) {
    entries = RecoverFromProfileFiles();
    if (entries.empty()) {
      // No entries exist yet, so the new identifier is checked against the folder alone.
      const ProfileEntry first{"profile1", NewIdentifier({})};
      WriteProfileDocument(JsonFile::Read(default_profile_path_), first);
      entries.push_back(first);
    }
    // The stored index belonged to the list that was lost. Without it ParseProfileSelect falls
    // back to 0, the first rebuilt profile.
    document.removeMember("profileselect");
    rewrite = true;
  }
  const int select = ParseProfileSelect(document, entries.size());
  const auto stored = json::to_int(json::find(document, "profileselect"));
  // With 3 entries a stored 7 gives select 0, and the difference triggers the rewrite.
  if (!stored || *stored != select) rewrite = true;
  if (rewrite) WriteList(document, entries, select);
  items_ = std::move(entries);
  selected_ = select;
}

// Returns the document so that the caller can hand it to WriteList with its other members intact.
// Call it before using items_ or selected_, since another device of the kind may have changed the
// file.
Json::Value ProfileList::ReadList() {
  Json::Value document = JsonFile::Read(ListPath());
  items_ = ParseProfileList(document);
  if (items_.empty()) {
    // The list vanished or broke since it was loaded: rebuild it first, so an
    // operation never writes a list that has lost its profiles.
    Load();
    document = JsonFile::Read(ListPath());
    items_ = ParseProfileList(document);
  }
  // The list may have become shorter since the last read: selection 4 with 3 entries left becomes
  // 2. A selection of -1 stays as it is.
  if (selected_ >= static_cast<int>(items_.size())) selected_ = static_cast<int>(items_.size()) - 1;
  return ObjectOr(std::move(document));
}

std::size_t ProfileList::Count() {
  ReadList();
  return items_.size();
}

ProfileOutcome ProfileList::Select(int index) {
  Json::Value document = ReadList();
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return Refused(ProfileResult::not_found);
  if (!WriteList(std::move(document), items_, index)) return Refused(ProfileResult::write_failed);
  // Set after the write, so a failed write leaves the old selection in place.
  selected_ = index;
  return Done(index);
}

ProfileOutcome ProfileList::New() {
  Json::Value document = ReadList();
  if (items_.size() >= kMaxProfiles) return Refused(ProfileResult::limit_reached, profile_text::kProfileLimit);
  std::string name;
  // The empty name forces the first pass. With "profile1" and "profile2" taken, the loop stops at
  // "profile3"; a gap lower down is filled first.
  for (int n = 1; name.empty() || NameTaken(name, -1); ++n) name = "profile" + std::to_string(n);
  const ProfileEntry entry{name, NewIdentifier(items_)};
  // The profile file comes before the list, so a failure here leaves no list entry pointing at a
  // file that was not written.
  if (!WriteProfileDocument(JsonFile::Read(default_profile_path_), entry)) {
    return Refused(ProfileResult::write_failed);
  }
  std::vector<ProfileEntry> entries = items_;
  entries.push_back(entry);
  const int index = static_cast<int>(entries.size()) - 1;
  if (!WriteList(std::move(document), entries, index)) return Refused(ProfileResult::write_failed);
  items_ = std::move(entries);
  return Done(index);
}

ProfileOutcome ProfileList::Copy() {
  Json::Value document = ReadList();
  const auto source = PathOf(selected_);
  if (!source) return Refused(ProfileResult::nothing_selected);
  // The suffix repeats until the name is free: "game" becomes "game copy", and a second copy of it
  // "game copy copy".
  std::string name = items_[selected_].name + " copy";
  while (NameTaken(name, -1)) name += " copy";
  const ProfileEntry entry{name, NewIdentifier(items_)};
  if (!WriteProfileDocument(JsonFile::Read(*source), entry)) return Refused(ProfileResult::write_failed);
  std::vector<ProfileEntry> entries = items_;
  entries.push_back(entry);
  // Appending does not shift existing positions, so the start profile in the file stays the same;
  // the returned index points at the copy.
  const int select = ParseProfileSelect(document, entries.size());
  if (!WriteList(std::move(document), entries, select)) return Refused(ProfileResult::write_failed);
  items_ = std::move(entries);
  return Done(static_cast<int>(items_.size()) - 1);
}

ProfileOutcome ProfileList::Delete() {
  Json::Value document = ReadList();
  const auto path = PathOf(selected_);
  if (!path) return Refused(ProfileResult::nothing_selected);
  if (items_.size() <= 1) return Refused(ProfileResult::last_profile);
  std::vector<ProfileEntry> entries = items_;
  entries.erase(entries.begin() + selected_);
  // Deleting index 3 selects 2. Deleting index 0 selects 0 again, which is then the former second
  // profile.
  const int next = std::max(selected_ - 1, 0);
  // The list goes first: a crash in between leaves a stray file, never a list
  // entry without its file.
  if (!WriteList(std::move(document), entries, next)) return Refused(ProfileResult::write_failed);
  std::error_code ec;
  fs::remove(*path, ec);
  items_ = std::move(entries);
  selected_ = next;
  return Done(next);
}

ProfileOutcome ProfileList::Rename(std::string_view name) {
  // Both cases give blank_name, but just the white-space one carries a message to show; an empty
  // name is refused silently.
  if (name.empty()) return Refused(ProfileResult::blank_name);
  if (IsBlank(name)) return Refused(ProfileResult::blank_name, profile_text::kBlankName);
  Json::Value document = ReadList();
  const auto path = PathOf(selected_);
  if (!path) return Refused(ProfileResult::nothing_selected);
  if (NameTaken(name, selected_)) return Refused(ProfileResult::duplicate_name, profile_text::kDuplicateName);
  std::vector<ProfileEntry> entries = items_;
  entries[selected_].name = std::string(name);
  const int select = ParseProfileSelect(document, entries.size());
  if (!WriteList(std::move(document), entries, select)) return Refused(ProfileResult::write_failed);
  // The list on disk already holds the new name at this point, so items_ follows before the
  // profile file is updated.
  items_ = std::move(entries);
  Json::Value profile = ReadDocumentForUpdate(*path);
  profile["profilename"] = std::string(name);
  if (!JsonFile::Write(profile, *path)) return Refused(ProfileResult::write_failed);
  return Done(selected_);
}

ProfileOutcome ProfileList::ResetFile() {
  ReadList();
  const auto path = PathOf(selected_);
  if (!path) return Refused(ProfileResult::nothing_selected);
  Json::Value fresh = JsonFile::Read(default_profile_path_);
  // Without a template the reset would leave a profile with no settings at all.
  if (ProfileBlockOf(fresh).isNull()) return Refused(ProfileResult::no_template, profile_text::kDefaultProfileMissing);
  if (kind_ == ProfileKind::headset) {
    // The user's own equalisers survive a reset.
    const Json::Value current = ProfileBlockOf(JsonFile::Read(*path));
    Json::Value& block = fresh["Device"][0];
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      // A key the current profile lacks keeps the template's value.
      if (const Json::Value* kept = json::find(current, key)) block[key] = *kept;
    }
  }
  // Puts the selected entry's name and identifier over those of the template, so the list needs no
  // change.
  if (!WriteProfileDocument(std::move(fresh), items_[selected_])) return Refused(ProfileResult::write_failed);
  return Done(selected_);
}

ProfileOutcome ProfileList::Import(const fs::path& file) {
  Json::Value imported = JsonFile::Read(file);
  if (!imported.isObject()) return Refused(ProfileResult::ignored, profile_text::kImportUnreadable);
  // Their presence marks the document as a profile. The values do not matter, as
  // WriteProfileDocument replaces both with the file's base name and a new identifier.
  if (!imported.isMember("profilename") || !imported.isMember("profileUUID")) {
    return Refused(ProfileResult::ignored, profile_text::kImportNotProfile);
  }
  Json::Value document = ReadList();
  std::string name = file.stem().string();
  // Suffixes add up: with "game" and "game(1)" taken, the result is "game(1)(2)".
  for (int n = 1; NameTaken(name, -1); ++n) name += "(" + std::to_string(n) + ")";
  const ProfileEntry entry{name, NewIdentifier(items_)};
  if (!WriteProfileDocument(std::move(imported), entry)) return Refused(ProfileResult::write_failed);
  std::vector<ProfileEntry> entries = items_;
  entries.push_back(entry);
  // The imported profile goes to the end, so the stored start index still means the same profile,
  // and the import is not selected.
  const int select = ParseProfileSelect(document, entries.size());
  if (!WriteList(std::move(document), entries, select)) return Refused(ProfileResult::write_failed);
  items_ = std::move(entries);
  return Done(static_cast<int>(items_.size()) - 1);
}

ProfileOutcome ProfileList::Export(const fs::path& file) {
  ReadList();
  const auto path = PathOf(selected_);
  if (!path) return Refused(ProfileResult::nothing_selected);
  const Json::Value profile = JsonFile::Read(*path);
  // Checked before the write, so a profile that does not parse leaves an existing target file
  // untouched.
  if (!profile.isObject()) return Refused(ProfileResult::unreadable);
  if (!JsonFile::Write(profile, file)) return Refused(ProfileResult::write_failed);
  return Done(selected_);
}

}  // namespace corvane
