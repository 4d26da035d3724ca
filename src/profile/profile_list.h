// The list of named profiles of one device kind: "ProfileList.ini" (a JSON
// document despite its name) beside the profile files in the device folder,
// and the operations of the profile bar on them.
//
// The list file is re-read at the start of every operation and written back
// at its end, so two devices of one kind share one list. The selection held
// here is the profile the device uses (the combo box selection); the file's
// "profileselect" is the profile chosen at the next start, which New() sets
// to the new profile without selecting it.
#pragma once

#include <json/value.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/profile_identifier.h"
#include "profile/profile_kind.h"

namespace corvane {

struct ProfileEntry {
  std::string name;  // "profilename"
  std::string id;    // "profileUUID": identifier and file base name
  bool operator==(const ProfileEntry&) const = default;
};

enum class ProfileResult {
  ok,
  limit_reached,     // New with 50 profiles
  blank_name,        // Rename to "" or white space
  duplicate_name,    // Rename to another profile's name
  nothing_selected,
  last_profile,      // Delete of the only profile
  not_found,         // an index outside the list
  ignored,           // Import of a file that is not a profile
  no_template,       // Reset without a default profile
  unreadable,        // Export of a profile file that does not parse
  write_failed,
};

struct ProfileOutcome {
  ProfileResult result = ProfileResult::ok;
  std::string message_key;  // language key to show, empty for none
  int index = -1;           // the profile made, or the one to select next
  bool ok() const { return result == ProfileResult::ok; }
};

// The profile bar's rename result: 1 renamed, 2 blank name, 0 taken (or
// nothing selected).
int RenameResultCode(const ProfileOutcome& outcome);

// The entries of a list document. Entries whose "profileUUID" is not a plain
// file name are left out: they could name a file outside the device folder.
std::vector<ProfileEntry> ParseProfileList(const Json::Value& document);
// "profileselect" as an index into a list of `count` entries: a value that is
// absent, of another type or outside the list selects profile 0.
int ParseProfileSelect(const Json::Value& document, std::size_t count);

class ProfileList {
 public:
  static constexpr std::size_t kMaxProfiles = 50;
  static constexpr std::string_view kListFileName = "ProfileList.ini";
  static constexpr std::string_view kProfileExtension = ".Json";

  ProfileList(ProfileKind kind, std::filesystem::path device_folder, std::filesystem::path default_profile_path,
              WallClock clock = {});

  // Reads the list when the page is built. A missing, empty or unreadable list
  // is rebuilt: from the profile files in the folder when there are any
  // (each carries its own name and identifier), else with one profile
  // "profile1" made from the default profile. An out-of-list "profileselect"
  // is corrected to 0 and written back. Selects "profileselect".
  void Load();

  ProfileKind kind() const { return kind_; }
  const std::filesystem::path& device_folder() const { return device_folder_; }
  const std::filesystem::path& default_profile_path() const { return default_profile_path_; }
  std::filesystem::path ListPath() const { return device_folder_ / kListFileName; }

  // The entries as last read (the combo box items).
  const std::vector<ProfileEntry>& Items() const { return items_; }
  int SelectedIndex() const { return selected_; }
  std::string SelectedIdentifier() const;
  std::string SelectedName() const;
  // Moves the selection without writing the list (the target of the next
  // operation); false when the index is outside the list.
  bool SetSelectedIndex(int index);

  // Re-reads the list file and returns its length.
  std::size_t Count();
  // Device folder + identifier of profile i + ".Json", from the last read.
  std::optional<std::filesystem::path> PathOf(int index) const;
  std::optional<std::filesystem::path> ProfilePathOf(std::string_view id) const;

  // Selects profile `index` and records it as "profileselect".
  ProfileOutcome Select(int index);
  ProfileOutcome New();
  ProfileOutcome Copy();
  // Deletes the selected profile; on success `index` is the profile to select
  // next (the caller runs the selection sequence for it).
  ProfileOutcome Delete();
  ProfileOutcome Rename(std::string_view name);
  // Rewrites the selected profile's file from the default profile, keeping its
  // name and identifier (and a headset's custom equalisers).
  ProfileOutcome ResetFile();
  ProfileOutcome Import(const std::filesystem::path& file);
  ProfileOutcome Export(const std::filesystem::path& file);

 private:
  // Reads the list file into items_ (the document is kept for writing).
  Json::Value ReadList();
  bool WriteList(Json::Value document, const std::vector<ProfileEntry>& entries, int select);
  std::vector<ProfileEntry> RecoverFromProfileFiles() const;
  std::string NewIdentifier(const std::vector<ProfileEntry>& entries) const;
  bool NameTaken(std::string_view name, int except_index) const;
  bool WriteProfileDocument(Json::Value document, const ProfileEntry& entry);

  ProfileKind kind_;
  std::filesystem::path device_folder_;
  std::filesystem::path default_profile_path_;
  WallClock clock_;
  std::vector<ProfileEntry> items_;
  int selected_ = -1;
};

}  // namespace corvane
