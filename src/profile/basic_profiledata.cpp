/*
 * Moves a device's settings between its JSON profile file, an in-memory block and typed records. A
 * load takes the block from the file, or from the default profile when the file has none; the Read
 * methods turn parts of it into records, the Write methods put records back, and a save stores the
 * block in its document. Loads and saves share one remembered document, reused while its path and
 * stamp match. Load or set a block before reading records, and read the light info before the
 * effect steps, which depend on its mode.
 */
#include "profile/basic_profiledata.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/log.h"
#include "profile/json_access.h"
#include "profile/plain_name.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Keeps an unreadable file beside itself before it is replaced.
void KeepBrokenFile(const fs::path& path) {
  fs::path kept = path;
  // Appends to the whole name, so "a.json" becomes "a.json.broken"; a file already kept under that
  // name is replaced.
  kept += ".broken";
  std::error_code ec;
  fs::rename(path, kept, ec);
  log::warning(log::Fault::file, path.string() + " is not a JSON object; kept as " + kept.string());
}

Json::Value& DeviceArray(Json::Value& document) { return json::array_member(document, "Device"); }

}  // namespace

Json::Value ProfileBlockOf(const Json::Value& document, int device_index) {
  const Json::Value* devices = json::find_array(document, "Device");
  // A negative index is refused before the cast, which would turn -1 into a huge position.
  if (devices == nullptr || device_index < 0) return Json::Value();
  const Json::Value* block = json::at(*devices, static_cast<std::size_t>(device_index));
  return block != nullptr && block->isObject() ? *block : Json::Value();
}

Json::Value ReadDocumentForUpdate(const fs::path& path) {
  JsonFile::ReadResult read = JsonFile::ReadWithStatus(path);
  if (read.status == JsonFile::Status::ok && read.value.isObject()) return std::move(read.value);
  // A readable file whose root is, say, an array is set aside like one that does not parse. Any
  // other status sets nothing aside and starts from an empty object.
  if (read.status == JsonFile::Status::ok || read.status == JsonFile::Status::invalid) KeepBrokenFile(path);
  return Json::Value(Json::objectValue);
}

void CBasicProfiledata::SetProfilePath(const fs::path& path) {
  if (!path.empty()) profile_path_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const fs::path& path) {
  if (!path.empty()) default_profile_path_ = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) { device_index_ = std::clamp(index, 0, kMaxDeviceIndex); }

bool CBasicProfiledata::Save() { return SaveBlockTo(block_, profile_path_); }

bool CBasicProfiledata::SaveBlockTo(const Json::Value& block, const fs::path& path) {
  // Saving an unloaded (null) block would wipe the settings stored in the file.
  if (block.isNull() || path.empty()) return false;
  const auto index = static_cast<Json::ArrayIndex>(device_index_);
  Json::Value* known = KnownDocument(path);
  if (known == nullptr) known = ReadKnown(path);
  if (known != nullptr) {
    Json::Value& slot = json::element(DeviceArray(*known), index);
    if (slot == block) return true;  // the file holds it already
    // This edits the remembered document before the file has it. WriteKnown then keeps it as the
    // file's new content or, on failure, drops it, so a failed save is not mistaken for a stored
    // one at the next comparison.
    slot = block;
    return WriteKnown(std::move(*known), path);
  }
  // Missing or not a JSON object (kept aside as "<name>.broken").
  Json::Value document = ReadDocumentForUpdate(path);
  json::element(DeviceArray(document), index) = block;
  return WriteKnown(std::move(document), path);
}

Json::Value* CBasicProfiledata::ReadKnown(const fs::path& path) {
  JsonFile::ReadResult read = JsonFile::ReadWithStatus(path);
  if (read.status != JsonFile::Status::ok || !read.value.isObject() || !read.stamp) return nullptr;
  // A file changed in place within the file system's time granularity of
  // this read could change again with the same stamp: such a read is used
  // once, not kept. (Our own writes make a new file, so they are kept.)
  const auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  // kRacyWindowNs is 100 ms: a file changed 40 ms before this read is not settled and will be
  // parsed again next time, one changed 250 ms before is settled.
  const bool settled = read.stamp->modified_ns < now_ns - kRacyWindowNs;
  seen_ = SeenDocument{path, *read.stamp, std::move(read.value), settled};
  // The pointer stays good only until seen_ is next reset or assigned.
  return &seen_->document;
}

Json::Value* CBasicProfiledata::KnownDocument(const fs::path& path) {
  if (!seen_ || seen_->path != path) return nullptr;
  if (!seen_->trusted || JsonFile::StampOf(path) != seen_->stamp) {
    seen_.reset();  // someone else wrote it: read it again
    return nullptr;
  }
  return &seen_->document;
}

// Takes the document by value so that it can be moved into seen_ once written. SaveBlockTo may
// therefore move the document out of seen_ itself: it is refilled here, or reset on failure.
bool CBasicProfiledata::WriteKnown(Json::Value document, const fs::path& path) {
  JsonFile::Stamp stamp;
  if (!JsonFile::Write(document, path, &stamp)) {
    seen_.reset();  // the file is not what the document says
    return false;
  }
  seen_ = SeenDocument{path, stamp, std::move(document), true};
  return true;
}

// One document is remembered, not one for each path: saving in turn to two files parses each again
// when its turn comes.
bool CBasicProfiledata::SaveSecondaryTo(const fs::path& path) { return SaveBlockTo(secondary_block_, path); }

bool CBasicProfiledata::WriteDocument(const Json::Value& document, const fs::path& path) {
  if (document.isNull() || path.empty()) return false;
  return WriteKnown(document, path);
}

Json::Value CBasicProfiledata::DefaultBlock() const {
  if (default_profile_path_.empty()) return Json::Value();
  // Read directly, leaving seen_ alone, so the template does not push out the remembered profile
  // document.
  return ProfileBlockOf(JsonFile::Read(default_profile_path_), device_index_);
}

const Json::Value& CBasicProfiledata::LoadInto(const fs::path& path, Json::Value& target) {
  const Json::Value* known = KnownDocument(path);
  if (known == nullptr) known = ReadKnown(path);
  // ProfileBlockOf returns a copy, which outlives the changes that the repair below makes to
  // seen_.
  Json::Value block = known != nullptr ? ProfileBlockOf(*known, device_index_) : Json::Value();
  if (block.isNull()) {
    block = DefaultBlock();
    std::error_code ec;
    // Keeps the template from being repaired with itself. On an error equivalent() returns false,
    // so a profile file that does not exist yet counts as a different file and gets written.
    const bool is_template = !default_profile_path_.empty() && fs::equivalent(path, default_profile_path_, ec);
    if (!block.isNull() && !path.empty() && !is_template) {
      // Repair the file from the template, keeping its other root keys.
      Json::Value document = ReadDocumentForUpdate(path);
      json::element(DeviceArray(document), static_cast<Json::ArrayIndex>(device_index_)) = block;
      // The result is not used: when the write fails, the caller still gets the template's block
      // in memory.
      WriteKnown(std::move(document), path);
    }
  }
  // Assigned even when null, so no block of the previous profile stays behind.
  target = std::move(block);
  return target;
}

const Json::Value& CBasicProfiledata::Load(const fs::path& path) { return LoadInto(path, block_); }

const Json::Value& CBasicProfiledata::LoadSecondary(const fs::path& path) { return LoadInto(path, secondary_block_); }

Json::Value CBasicProfiledata::LoadLightConfig(const fs::path& path) {
  // Sets only the parsed config. ReadLightEffectSteps also needs light_config_path_ to find the
  // effect files, and that comes from SetLightConfigPath.
  light_config_ = JsonFile::Read(path);
  return light_config_;
}

bool CBasicProfiledata::LoadDefaults() {
  Json::Value block = DefaultBlock();
  if (block.isNull()) return false;
  // Replaces the block alone; records such as light_info_ and key_list_ keep their old values
  // until their Read methods run again.
  block_ = std::move(block);
  return true;
}

LightInfoRecord CBasicProfiledata::ReadLightInfo() {
  const Json::Value* info = json::find_object(block_, "LightInfo");
  if (info == nullptr) {
    // The stored record is replaced too, so a block without "LightInfo" does not go on showing the
    // previous block's mode.
    light_info_ = fallback_light_info_;
    return light_info_;
  }
  LightInfoRecord r;
  r.mode = json::byte_or(*info, "SelectItem");
  r.brightness = json::byte_or(*info, "Light");
  r.speed = json::byte_or(*info, "Speed");
  r.direction = json::byte_or(*info, "Fx");
  r.multicolor = json::flag_or(*info, "MultiColor") ? 1 : 0;
  r.red = json::byte_or(*info, "Red");
  r.green = json::byte_or(*info, "Green");
  r.blue = json::byte_or(*info, "Blue");
  r.zzcc_mode = json::byte_or(*info, "ZZCCLedMode");
  r.custom_group = json::byte_or(*info, "CustomGroup");
  r.old_mode = json::byte_or(*info, "OldLedmode");
  light_info_ = r;
  return r;
}

void CBasicProfiledata::WriteLightInfo(const LightInfoRecord& r) {
  light_info_ = r;
  Json::Value& info = json::object_member(block_, "LightInfo");
  info["SelectItem"] = r.mode;
  info["Light"] = r.brightness;
  info["Speed"] = r.speed;
  info["Fx"] = r.direction;
  info["MultiColor"] = r.multicolor;
  info["Red"] = r.red;
  info["Green"] = r.green;
  info["Blue"] = r.blue;
  info["ZZCCLedMode"] = r.zzcc_mode;
  info["CustomGroup"] = r.custom_group;
  info["OldLedmode"] = r.old_mode;
}

AudioLightInfoRecord CBasicProfiledata::ReadAudioLightInfo() {
  AudioLightInfoRecord r;
  if (const Json::Value* info = json::find_object(block_, "AudioLightInfo")) {
    r.audio_mode = json::byte_or(*info, "AudioMode");
    r.bk_red = json::byte_or(*info, "BkColorR");
    r.bk_green = json::byte_or(*info, "BkColorG");
    r.bk_blue = json::byte_or(*info, "BkColorB");
    r.fg_red = json::byte_or(*info, "FgColorR");
    r.fg_green = json::byte_or(*info, "FgColorG");
    r.fg_blue = json::byte_or(*info, "FgColorB");
    r.seven_color = json::flag_or(*info, "7ColorFlags") ? 1 : 0;
    // The panel always opens with the foreground colour being edited.
    r.color_type = 1;
  }
  audio_light_info_ = r;
  return r;
}

void CBasicProfiledata::WriteAudioLightInfo(const AudioLightInfoRecord& r) {
  audio_light_info_ = r;
  Json::Value& info = json::object_member(block_, "AudioLightInfo");
  info["AudioMode"] = r.audio_mode;
  info["BkColorR"] = r.bk_red;
  info["BkColorG"] = r.bk_green;
  info["BkColorB"] = r.bk_blue;
  info["FgColorR"] = r.fg_red;
  info["FgColorG"] = r.fg_green;
  info["FgColorB"] = r.fg_blue;
  info["7ColorFlags"] = r.seven_color;
  // Goes into the block only: ReadAudioLightInfo sets the colour type to 1 without looking at this
  // key.
  info["ColorTypeFlags"] = r.color_type;
}

const std::vector<LightListEntry>& CBasicProfiledata::ReadLightList() {
  light_list_.clear();
  if (const Json::Value* list = json::find_array(block_, "LightList")) {
    const std::size_t n = std::min<std::size_t>(list->size(), kMaxLightListEntries);
    for (std::size_t i = 0; i < n; ++i) {
      const Json::Value& e = (*list)[static_cast<Json::ArrayIndex>(i)];
      LightListEntry entry;
      if (e.isObject()) {
        entry.mode = json::byte_or(e, "LEDREGMode");
        entry.brightness = json::byte_or(e, "LEDBrightness");
        entry.speed = json::byte_or(e, "LEDSpeed");
        entry.direction = json::flag_or(e, "LEDDirection") ? 1 : 0;
        entry.multicolor = json::flag_or(e, "LEDMultiColor") ? 1 : 0;
        entry.red = json::byte_or(e, "red");
        entry.green = json::byte_or(e, "green");
        entry.blue = json::byte_or(e, "blue");
        entry.present = 1;
      }
      // An entry that is not an object is still added, with present not set, so positions match
      // the file: after an object and a null, the third entry stays at index 2.
      light_list_.push_back(entry);
    }
  }
  return light_list_;
}

std::vector<LedEffectStep> ParseLightEffectSteps(const Json::Value& effect_file) {
  std::vector<LedEffectStep> steps;
  const Json::Value* list = json::find_array(effect_file, "LEDEffectList");
  if (list == nullptr) return steps;
  const std::size_t n = std::min<std::size_t>(list->size(), kMaxEffectSteps);
  for (std::size_t i = 0; i < n; ++i) {
    const Json::Value& e = (*list)[static_cast<Json::ArrayIndex>(i)];
    LedEffectStep s;
    s.mode = json::byte_or(e, "LEDREGMode");
    s.direction = json::byte_or(e, "LEDDirection");
    s.brightness = json::byte_or(e, "LEDBrightness");
    s.speed = json::byte_or(e, "LEDSpeed");
    // Kept as a full byte, as is the direction, where ReadLightList reduces both to 1 or 0.
    s.multicolor = json::byte_or(e, "LEDMultiColor");
    s.red = json::byte_or(e, "red");
    s.green = json::byte_or(e, "green");
    s.blue = json::byte_or(e, "blue");
    s.time = static_cast<std::uint32_t>(json::int_or(e, "Time"));
    s.cycle = static_cast<std::uint32_t>(json::int_or(e, "Cyle"));
    steps.push_back(s);
  }
  return steps;
}

const std::vector<LedEffectStep>& CBasicProfiledata::ReadLightEffectSteps() {
  std::vector<LedEffectStep> steps;
  // Custom effects are numbered from first_custom_effect_: with 20 there, mode 22 is position 2,
  // while mode 5 gives -15 and yields no steps. The mode comes from the last ReadLightInfo or
  // WriteLightInfo, not from the block.
  const int position = light_info_.mode - first_custom_effect_;
  if (light_config_.isObject() && position >= 0 && !light_config_path_.empty()) {
    // In the light config "LightInfo" is an array with a list of effects for each device type,
    // unlike the object of that name in a profile block.
    const Json::Value* types = json::find_array(light_config_, "LightInfo");
    const Json::Value* effects =
        types ? json::at(*types, static_cast<std::size_t>(std::max(light_config_type_index_, 0))) : nullptr;
    const Json::Value* effect = effects ? json::at(*effects, static_cast<std::size_t>(position)) : nullptr;
    const std::string guid = effect ? json::string_or(*effect, "Guid") : std::string();
    // The effect file lies beside the light config, in the device folder; an
    // identifier that is not a plain file name is never opened.
    if (IsPlainName(guid)) {
      steps = ParseLightEffectSteps(JsonFile::Read(light_config_path_.parent_path() / (guid + ".light")));
    }
  }
  // Assigned on every path, so choosing a mode without custom steps empties the list of the effect
  // before it.
  effect_steps_ = std::move(steps);
  return effect_steps_;
}

std::vector<KeyAssignRecord> ParseKeyList(const Json::Value& block) {
  std::vector<KeyAssignRecord> keys;
  const Json::Value* list = json::find_array(block, "KeyList");
  if (list == nullptr) return keys;
  const std::size_t n = std::min<std::size_t>(list->size(), kMaxKeyListEntries);
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Json::Value& e = (*list)[static_cast<Json::ArrayIndex>(i)];
    KeyAssignRecord k;
    // A key is known by its position in the list, and StoreKeyList writes by position too, so
    // callers must keep the order.
    k.index = k.default_index = static_cast<std::uint16_t>(i);
    k.current = AssignmentCode::FromInt(json::int_or(e, "Assignment"));
    k.fallback = AssignmentCode::FromInt(json::int_or(e, "DefaultAssignment"));
    keys.push_back(k);
  }
  return keys;
}

void StoreKeyList(Json::Value& block, const std::vector<KeyAssignRecord>& keys) {
  Json::Value& list = json::array_member(block, "KeyList");
  const std::size_t n = std::min(keys.size(), kMaxKeyListEntries);
  // Writes by place in the vector, not by the record's index: with 3 records and 100 list entries,
  // only entries 0 to 2 change. "DefaultAssignment" is left as the block had it.
  for (std::size_t p = 0; p < n; ++p) {
    Json::Value& e = json::element(list, static_cast<Json::ArrayIndex>(p));
    json::member(e, "Assignment") = keys[p].current.ToInt();
  }
}

const std::vector<KeyAssignRecord>& CBasicProfiledata::ReadKeyList() {
  key_list_ = ParseKeyList(block_);
  return key_list_;
}

void CBasicProfiledata::WriteKeyList(const std::vector<KeyAssignRecord>& keys) {
  key_list_ = keys;
  StoreKeyList(block_, keys);
}

const std::vector<KeyAssignRecord>& CBasicProfiledata::ReadSecondaryKeyList() {
  secondary_key_list_ = ParseKeyList(secondary_block_);
  return secondary_key_list_;
}

void CBasicProfiledata::WriteSecondaryKeyList(const std::vector<KeyAssignRecord>& keys) {
  secondary_key_list_ = keys;
  // Changes memory only; SaveSecondaryTo brings it to a file, and the primary block and key list
  // are untouched.
  StoreKeyList(secondary_block_, keys);
}

}  // namespace corvane
