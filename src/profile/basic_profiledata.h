// The profile object of a device: the parsed profile block of its profile
// file plus the fixed records read from it. The mouse pad uses this class as
// it is; keyboards, mice and the headset use the subclasses.
//
// A profile file is {"Device": [block], "profilename", "profileUUID"}; the
// program always uses "Device"[0]. Readers take a block from the JSON into a
// record (and keep it); writers put a record into the JSON. Nothing reaches
// the disk until Save().
#pragma once

#include <json/value.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "profile/json_file.h"
#include "profile/profile_records.h"

namespace corvane {

class CBasicProfiledata {
 public:
  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;
  CBasicProfiledata(const CBasicProfiledata&) = delete;
  CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

  // Paths. Empty paths are ignored by the setters.
  void SetProfilePath(const std::filesystem::path& path);
  const std::filesystem::path& ProfilePath() const { return profile_path_; }
  void SetDefaultProfilePath(const std::filesystem::path& path);
  const std::filesystem::path& DefaultProfilePath() const { return default_profile_path_; }
  void SetLightConfigPath(const std::filesystem::path& path) { light_config_path_ = path; }
  const std::filesystem::path& LightConfigPath() const { return light_config_path_; }
  // Index into "Device" (0..kMaxDeviceIndex; devices always use 0).
  void SetDeviceIndex(int index);
  // Which entry of the light config's "LightInfo" holds this device's custom
  // effects: the device-type index (keyboard 0, mouse 1, mouse pad 2, headset 3).
  void SetLightConfigTypeIndex(int type_index) { light_config_type_index_ = type_index; }
  void SetFirstCustomEffectIndex(int index) { first_custom_effect_ = index; }

  // Whole documents. Each returns false when the file could not be written
  // (or the block or path was refused); a file that already holds the block
  // is left alone and counts as saved.
  virtual bool Save();
  // Reads the document at `path`, sets its "Device"[device index] to `block`
  // and writes it back; the other root keys stay. A null block is refused.
  // The file is parsed again only when it changed since this object last
  // read or wrote it.
  virtual bool SaveBlockTo(const Json::Value& block, const std::filesystem::path& path);
  virtual bool SaveSecondaryTo(const std::filesystem::path& path);
  // Writes `document` as the whole file (a null document is refused).
  virtual bool WriteDocument(const Json::Value& document, const std::filesystem::path& path);

  // Reads the document at `path` and takes "Device"[device index] as the
  // profile block. A document without that block is repaired from the
  // default profile file, and the repair is written into the file at `path`;
  // a file that exists but does not parse is first kept beside it as
  // "<name>.broken". Returns the profile block (null when neither file has
  // one).
  const Json::Value& Load(const std::filesystem::path& path);
  const Json::Value& LoadSecondary(const std::filesystem::path& path);
  Json::Value LoadLightConfig(const std::filesystem::path& path);

  // Makes the default profile's block the profile block (nothing is written;
  // Save() stores it). False, with the block unchanged, when the default
  // profile file has no block.
  bool LoadDefaults();

  const Json::Value& Block() const { return block_; }
  void SetBlock(Json::Value block) { block_ = std::move(block); }
  const Json::Value& SecondaryBlock() const { return secondary_block_; }
  void SetSecondaryBlock(Json::Value block) { secondary_block_ = std::move(block); }
  const Json::Value& LightConfig() const { return light_config_; }
  void SetLightConfig(Json::Value config) { light_config_ = std::move(config); }

  // "LightInfo" (every kind).
  LightInfoRecord ReadLightInfo();
  void WriteLightInfo(const LightInfoRecord& record);
  const LightInfoRecord& LightInfo() const { return light_info_; }

  // "AudioLightInfo" (keyboards).
  AudioLightInfoRecord ReadAudioLightInfo();
  void WriteAudioLightInfo(const AudioLightInfoRecord& record);

  // "LightList" (read only; comes from the default profile).
  const std::vector<LightListEntry>& ReadLightList();

  // The steps of the custom light effect selected by "SelectItem": the light
  // config names the effect's file, which lies in the device folder (the
  // folder of the light config file).
  const std::vector<LedEffectStep>& ReadLightEffectSteps();
  const std::vector<LedEffectStep>& LightEffectSteps() const { return effect_steps_; }

  // "KeyList" (keyboards and mice), on the profile block and on the
  // secondary block used to rewrite other profiles.
  const std::vector<KeyAssignRecord>& ReadKeyList();
  void WriteKeyList(const std::vector<KeyAssignRecord>& keys);
  const std::vector<KeyAssignRecord>& ReadSecondaryKeyList();
  void WriteSecondaryKeyList(const std::vector<KeyAssignRecord>& keys);
  const std::vector<KeyAssignRecord>& KeyList() const { return key_list_; }

 protected:
  Json::Value& MutableBlock() { return block_; }

 private:
  const Json::Value& LoadInto(const std::filesystem::path& path, Json::Value& target);
  Json::Value DefaultBlock() const;
  // The document this object last read from or wrote to `path`, while the
  // file is still that version; else nullptr.
  Json::Value* KnownDocument(const std::filesystem::path& path);
  // Parses the file and remembers it; nullptr when it is not a JSON object.
  Json::Value* ReadKnown(const std::filesystem::path& path);
  bool WriteKnown(Json::Value document, const std::filesystem::path& path);

  // A profile file is some 170 KB of JSON: parsing it again for every saved
  // setting cost milliseconds per change. The last document seen is kept with
  // the stamp its file had then.
  struct SeenDocument {
    std::filesystem::path path;
    JsonFile::Stamp stamp;
    Json::Value document;
    bool trusted = true;  // false: read too soon after a change to rely on the stamp
  };
  static constexpr long long kRacyWindowNs = 100'000'000;
  std::optional<SeenDocument> seen_;

  std::filesystem::path profile_path_;
  std::filesystem::path default_profile_path_;
  int first_custom_effect_ = 0;
  LightInfoRecord light_info_;
  LightInfoRecord fallback_light_info_;  // all zero: what an absent block reads as
  AudioLightInfoRecord audio_light_info_;
  std::vector<LightListEntry> light_list_;
  Json::Value block_;
  Json::Value secondary_block_;
  std::filesystem::path light_config_path_;
  std::vector<LedEffectStep> effect_steps_;
  Json::Value light_config_;
  std::vector<KeyAssignRecord> key_list_;
  std::vector<KeyAssignRecord> secondary_key_list_;
  int device_index_ = 0;
  int light_config_type_index_ = 0;
};

// The profile block of a profile document: "Device"[index] when it is an
// object, else null.
Json::Value ProfileBlockOf(const Json::Value& document, int device_index = 0);

// Reads a document for a read-modify-write. A file that exists but does not
// parse as a JSON object is kept as "<name>.broken" before it is replaced, so
// an update never silently discards what was there. Returns an object.
Json::Value ReadDocumentForUpdate(const std::filesystem::path& path);

std::vector<KeyAssignRecord> ParseKeyList(const Json::Value& block);
void StoreKeyList(Json::Value& block, const std::vector<KeyAssignRecord>& keys);
std::vector<LedEffectStep> ParseLightEffectSteps(const Json::Value& effect_file);

}  // namespace corvane
