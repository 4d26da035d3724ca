/*
 * Keeps the chip's properties, the page state (stages_, bands_, custom_names_) and the profile in
 * step. Start has to find an output endpoint before active_ lets a property call through; until
 * then writes count as done and reads as failed, so the page's actions still work on stored
 * values. LoadFromProfile replaces the page state and sends the equaliser and voice changer to the
 * chip. After that the page's actions write the chip and update the state, and store() puts
 * stages_ into the profile. Custom equalisers are known by their position in custom_names_, which
 * is also their index in the profile's band lists.
 */
#include "headset/headset_sound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "headset/headset_limits.h"
#include "headset/headset_properties.h"
#include "platform/log.h"

namespace corvane {
namespace hp = headset_property;
namespace {

// Output endpoint types in the order they are preferred; each needs flag 1.
constexpr std::array<int32_t, 4> kOutputTypePreference = {1, 12, 7, 4};
constexpr int32_t kMicrophoneType = 2;
// read_support takes field 6, so a reply needs at least seven fields to be indexed.
constexpr int kSupportFields = 7;

// Applied to page input and chip readings alike: 150 becomes 100 and -5 becomes 0.
int clamp_level(int level) { return std::clamp(level, kLevelMin, kLevelMax); }

// Keeps empty fields, so positions stay fixed: "5,,7" gives three fields with an empty one in the
// middle. The result has at least one field, even for empty text.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // At the last field comma is npos; the count is then larger than what is left, and substr
    // stops at the end of the text.
    fields.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Text without a leading number gives 0, so an empty field reads as 0 and not as an error.
int32_t to_int(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }
double to_double(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Brings the chip's number text to one form for the page: "-17.5" becomes "-17.50".
std::string two_places(const std::string& text) {
  char out[32];
  std::snprintf(out, sizeof out, "%.2f", to_double(text));
  return out;
}

// Length in characters of valid UTF-8 without control characters; -1 otherwise.
long plain_text_length(std::string_view text) {
  long chars = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many continuation bytes follow: 0x41 has none, 0xC3 has
    // one, 0xE2 has two. A stray continuation byte such as 0x80 fits no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // The last byte of the sequence has to lie inside the text. This is checked before the loop
    // below reads the continuation bytes, so a name cut off in mid-character is refused without
    // reading past its end.
    if (extra < 0 || i + extra >= text.size()) return -1;
    if (c < 0x20 || c == 0x7F) return -1;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
    // Leads 0xC0 and 0xC1 could only encode values below 0x80, which have a one-byte form.
    if (extra == 1 && c < 0xC2) return -1;  // overlong
    i += 1 + extra;
    ++chars;
  }
  return chars;
}

}  // namespace

// The texts carry the limits as plain numbers, so they do not follow kMaxCustomEqNameLength or
// kMaxCustomEqualisers when those change.
const char* to_string(CustomEqSaveOutcome outcome) {
  switch (outcome) {
    case CustomEqSaveOutcome::saved:
      return "saved";
    case CustomEqSaveOutcome::no_selection:
      return "no custom equaliser is selected";
    case CustomEqSaveOutcome::list_full:
      return "there are already 20 custom equalisers";
    case CustomEqSaveOutcome::name_exists:
      return "a custom equaliser of that name exists";
    case CustomEqSaveOutcome::bad_name:
      return "a name is 1 to 32 characters of plain text";
  }
  return "";
}

// Counts characters, not bytes: 32 two-byte letters take 64 bytes and still pass. The -1 for
// malformed text fails the lower bound, and has to be tested before the cast to size_t.
bool IsCustomEqName(std::string_view name) {
  const long n = plain_text_length(name);
  return n >= 1 && static_cast<size_t>(n) <= kMaxCustomEqNameLength;
}

// One reply may not have been understood while the other was; then all features are offered too,
// as support_known_ needs both.
int32_t HeadsetSound::features() const {
  if (!active_ || !support_known_) return headset_feature::all;
  return output_support_.features | microphone_support_.features;
}

// Without an active chip this answers 1, as nothing was due. The callers that store only after a
// success then still store the value.
int HeadsetSound::write_int(const EndpointDescriptor& ep, std::string_view property, int32_t v, ChannelSelector ch) {
  if (!active_) return 1;
  PropertyValue value = PropertyValue::of_int(v);
  return library_->PropertyControl(ep, property, value, ch, kPropertyWrite) == kLibraryOk ? 1 : 0;
}

int HeadsetSound::write_float(const EndpointDescriptor& ep, std::string_view property, float v, ChannelSelector ch) {
  if (!active_) return 1;
  PropertyValue value = PropertyValue::of_float(v);
  return library_->PropertyControl(ep, property, value, ch, kPropertyWrite) == kLibraryOk ? 1 : 0;
}

// text is assigned only after a successful read, so a caller keeps its old value on failure. The
// active_ test comes first because library_ may still be null.
bool HeadsetSound::read_text(const EndpointDescriptor& ep, std::string_view property, std::string& text,
                             ChannelSelector ch) {
  PropertyValue value;
  if (!active_ || library_->PropertyControl(ep, property, value, ch, kPropertyRead) != kLibraryOk) return false;
  text = value.text();
  return true;
}

// The write's result is dropped: a property the chip layer does not support stays unset and Start
// carries on with the next.
void HeadsetSound::ensure(const EndpointDescriptor& ep, std::string_view property, ChannelSelector ch) {
  std::string ignored;
  if (read_text(ep, property, ignored, ch)) return;
  if (hp::is_scalar(property)) {
    write_float(ep, property, 0.0f, ch);
  } else {
    write_int(ep, property, 0, ch);
  }
}

// A failed read leaves text empty; that splits into a single field and so ends in the same message
// as a reply that is too short.
bool HeadsetSound::read_support(const EndpointDescriptor& ep, SupportFeature& out) {
  std::string text;
  read_text(ep, hp::support_feature, text);
  const std::vector<std::string> fields = split_commas(text);
  if (fields.size() < kSupportFields) {
    message(kUpdateApoFailedText);
    return false;
  }
  out = SupportFeature{to_int(fields[0]), to_int(fields[4]), to_int(fields[6])};
  return true;
}

void HeadsetSound::Start(std::unique_ptr<HeadsetConfigLibrary> library) {
  // The library is kept even when no endpoint is found below, so started() stays true and the
  // device does not ask its factory again.
  if (library_ || !library) return;  // loaded once, and it stays
  library_ = std::move(library);
  // A failed init is shown but does not end Start; a library that did not come up is caught by the
  // endpoint count below.
  if (library_->ConfLibInit() != kLibraryOk) message(kConfLibInitFailedText);
  library_->CreateDeviceList();

  int outputs = 0;
  if (library_->GetDeviceCount(kOutputEndpoints, outputs) != kLibraryOk || outputs < 1) {
    log::debug("headset: the chip lists no output endpoint");
    return;
  }
  bool found = false;
  // The type is the outer loop, so preference beats list position: with type 7 at index 0 and type
  // 12 at index 1, the endpoint of type 12 is taken.
  for (const int32_t type : kOutputTypePreference) {
    for (int i = 0; i < outputs && !found; ++i) {
      EndpointDescriptor ep;
      if (library_->GetDeviceById(kOutputEndpoints, i, ep) == kLibraryOk && ep.type() == type && ep.flag() == 1) {
        output_ = ep;
        found = true;
      }
    }
    if (found) break;
  }
  if (!found) {
    log::debug("headset: no output endpoint of a known type");
    return;
  }
  // The microphone is optional: without one microphone_ keeps its default value and the output
  // alone makes the layer active.
  int captures = 0;
  if (library_->GetDeviceCount(kCaptureEndpoints, captures) == kLibraryOk) {
    for (int i = 0; i < captures; ++i) {
      EndpointDescriptor ep;
      if (library_->GetDeviceById(kCaptureEndpoints, i, ep) == kLibraryOk && ep.type() == kMicrophoneType) {
        microphone_ = ep;
        break;
      }
    }
  }
  // Has to come before the reads below, since read_text refuses while active_ is false.
  active_ = true;

  support_known_ = read_support(microphone_, microphone_support_);
  // read_support stands left of the && so that the output is asked even when the microphone's
  // reply failed.
  support_known_ = read_support(output_, output_support_) && support_known_;

  // Every property the page uses exists afterwards: one that does not read is set to 0.
  {
    std::string surround;
    // Surround is read from the chip and kept as it is. Only when it does not read are both of its
    // properties set to 0.
    if (read_text(output_, hp::surround_enable, surround)) {
      surround_on_ = to_int(surround) != 0;
    } else {
      write_int(output_, hp::surround_enable, 0);
      write_int(output_, hp::surround, 0, kSurroundSelector);
    }
  }
  ensure(microphone_, hp::noise_reduction);
  ensure(microphone_, hp::volume, kAllChannels);
  ensure(output_, hp::eq_enable);
  for (std::string_view band : hp::eq_slider) ensure(output_, band);
  ensure(output_, hp::rfx_enable);
  ensure(output_, hp::rfx_environment);
  ensure(output_, hp::rfx_room_size);
  ensure(microphone_, hp::mute);
  ensure(microphone_, hp::volume_scalar, kAllChannels);
  ensure(microphone_, hp::aa_volume, kChannel0);
  ensure(microphone_, hp::aa_mute);
  ensure(microphone_, hp::aa_volume_scalar, kChannel0);
  ensure(microphone_, hp::magic_enable);
  ensure(microphone_, hp::magic_selection);

  // Comes after the ensure calls, so that properties just set to 0 are read back as well.
  read_microphone_state();
}

// Takes the chip's values into stages_ without storing them. Each field changes only if its
// property reads. Levels arrive as fractions, so "0.456" becomes 46, and mute is inverted: chip
// value 0 gives select 1.
void HeadsetSound::read_microphone_state() {
  std::string text;
  if (read_text(microphone_, hp::max_vol, text)) mic_range_[0] = two_places(text);
  if (read_text(microphone_, hp::min_vol, text)) mic_range_[1] = two_places(text);
  if (read_text(microphone_, hp::vol_step, text)) mic_range_[2] = two_places(text);
  if (read_text(microphone_, hp::volume_scalar, text, kAllChannels))
    stages_.mic_in_value = clamp_level(static_cast<int>(std::lround(to_double(text) * 100)));
  if (read_text(microphone_, hp::mute, text)) stages_.mic_in_select = to_int(text) == 0 ? 1 : 0;
  // Whether the monitor's maximum reads decides if there is monitoring at all; the monitor's
  // values are not asked for otherwise.
  monitor_available_ = read_text(microphone_, hp::aa_max_vol, text);
  if (monitor_available_) {
    read_text(microphone_, hp::aa_min_vol, text);
    read_text(microphone_, hp::aa_vol_step, text);
    if (read_text(microphone_, hp::aa_volume_scalar, text, kChannel0))
      stages_.mic_monitor_value = clamp_level(static_cast<int>(std::lround(to_double(text) * 100)));
    if (read_text(microphone_, hp::aa_mute, text)) stages_.mic_monitor_select = to_int(text) == 0 ? 1 : 0;
  }
  if (read_text(microphone_, hp::magic_enable, text)) stages_.magic_enable = to_int(text) != 0;
  if (read_text(microphone_, hp::magic_selection, text)) {
    // Chip values 0 to 3 become voices 1 to 4. Anything else becomes 0, which stands for no voice.
    const int voice = to_int(text) + 1;
    stages_.magic_type = voice >= 1 && voice <= kMagicVoiceCount ? voice : 0;
  }
}

// Has to run after Start for the chip to be written: when inactive it fills the page state and
// returns before the first property call.
void HeadsetSound::LoadFromProfile() {
  HeadsetSystemSetStages loaded = profile_.ReadSystemSetStages();
  if (active_) {
    // The chip is what tells the microphone's and the monitor's state.
    loaded.mic_in_select = stages_.mic_in_select;
    loaded.mic_in_value = stages_.mic_in_value;
    loaded.mic_monitor_select = stages_.mic_monitor_select;
    loaded.mic_monitor_value = stages_.mic_monitor_value;
  }
  stages_ = loaded;
  custom_names_ = profile_.ReadCustomEqNames();
  // The stored index may point past the names that were read; -1 marks that no custom equaliser is
  // selected.
  if (stages_.custom_eq_select_index >= static_cast<int>(custom_names_.size())) stages_.custom_eq_select_index = -1;
  const std::vector<int> values = stages_.eq_type == kCustomEqType
                                      ? profile_.ReadCustomEqBands(stages_.custom_eq_select_index)
                                      : profile_.ReadEqBands(stages_.eq_type);
  // Cleared first, so a stored list shorter than the bands leaves the rest at 0 and not at the
  // former equaliser's values.
  bands_.fill(0);
  std::copy_n(values.begin(), std::min<size_t>(values.size(), kEqBandCount), bands_.begin());
  if (!active_) return;
  // A custom equaliser without stored values is not sent, and the chip keeps the bands it has.
  if (stages_.eq_type != kCustomEqType || !values.empty()) {
    write_int(output_, hp::eq_enable, 1);
    write_bands();
  }
  write_int(microphone_, hp::magic_enable, stages_.magic_enable ? 1 : 0);
  if (stages_.magic_type >= 1 && stages_.magic_type <= kMagicVoiceCount)
    write_int(microphone_, hp::magic_selection, stages_.magic_type - 1);
}

int HeadsetSound::SetSurround(bool on) {
  if (!surround_settable()) return 0;
  // surround_on_ follows only an accepted write, so the page shows what the chip holds.
  if (write_int(output_, hp::surround_enable, on ? 1 : 0) != 1) return 0;
  surround_on_ = on;
  return 1;
}

// Goes on after a refused band, so the others still arrive; ok ends as 0 if one of them failed.
int HeadsetSound::write_bands() {
  int ok = 1;
  for (int b = 0; b < kEqBandCount; ++b) ok &= write_int(output_, hp::eq_slider[b], bands_[b]);
  return ok;
}

void HeadsetSound::store() {
  profile_.WriteSystemSetStages(stages_);
  profile_.Save();
}

// The preset is kept and stored even when the chip refuses part of it. The result tells of the
// refusal, unlike the level and mute setters, which leave the state alone then.
int HeadsetSound::SelectPreset(int preset) {
  if (preset < 1 || preset > kEqPresetCount) return 0;
  const std::vector<int> values = profile_.ReadEqBands(preset);
  std::copy_n(values.begin(), std::min<size_t>(values.size(), kEqBandCount), bands_.begin());
  int ok = write_int(output_, hp::eq_enable, 1);
  ok &= write_bands();
  stages_.eq_type = preset;
  store();
  return ok;
}

// The band's value goes to bands_ and the chip only; it reaches the profile when SaveCustomEq is
// called. The store here records just the change to a custom equaliser, so further moves of the
// slider do not save the profile again.
int HeadsetSound::SetBand(int band, int value) {
  if (band < 0 || band >= kEqBandCount) return 0;
  if (stages_.eq_type != kCustomEqType) {
    // A moved band makes the equaliser a custom one, not yet saved under a name.
    stages_.eq_type = kCustomEqType;
    stages_.custom_eq_select_index = -1;
    store();
  }
  bands_[band] = value;
  return write_int(output_, hp::eq_slider[band], value);
}

// An empty name overwrites the selected equaliser's bands; any other name adds a new one and
// selects it. The checks come before the first change, so a refusal leaves list and profile as
// they were.
CustomEqSaveOutcome HeadsetSound::SaveCustomEq(std::string_view name) {
  const std::vector<int> values(bands_.begin(), bands_.end());
  if (name.empty()) {
    const int index = stages_.custom_eq_select_index;
    if (index < 0 || index >= static_cast<int>(custom_names_.size())) return CustomEqSaveOutcome::no_selection;
    profile_.WriteCustomEqBands(index, values);
    profile_.Save();
    return CustomEqSaveOutcome::saved;
  }
  if (!IsCustomEqName(name)) return CustomEqSaveOutcome::bad_name;
  if (custom_names_.size() >= static_cast<size_t>(kMaxCustomEqualisers)) return CustomEqSaveOutcome::list_full;
  if (std::find(custom_names_.begin(), custom_names_.end(), name) != custom_names_.end())
    return CustomEqSaveOutcome::name_exists;
  custom_names_.emplace_back(name);
  // The new name's position is its band index: with two names already there, the new one is stored
  // at index 2.
  const int index = static_cast<int>(custom_names_.size()) - 1;
  profile_.WriteCustomEqBands(index, values);
  profile_.WriteCustomEqNames(custom_names_);
  stages_.eq_type = kCustomEqType;
  stages_.custom_eq_select_index = index;
  store();
  return CustomEqSaveOutcome::saved;
}

CustomEqSaveOutcome HeadsetSound::RenameCustomEq(int index, std::string_view name) {
  if (index < 0 || index >= static_cast<int>(custom_names_.size())) return CustomEqSaveOutcome::no_selection;
  if (!IsCustomEqName(name)) return CustomEqSaveOutcome::bad_name;
  // The entry's own place is skipped, so giving it the name it already has succeeds.
  for (size_t i = 0; i < custom_names_.size(); ++i)
    if (custom_names_[i] == name && static_cast<int>(i) != index) return CustomEqSaveOutcome::name_exists;
  custom_names_[static_cast<size_t>(index)] = std::string(name);
  profile_.WriteCustomEqNames(custom_names_);
  profile_.Save();
  return CustomEqSaveOutcome::saved;
}

int HeadsetSound::SelectCustomEq(int index) {
  if (index < 0 || index >= static_cast<int>(custom_names_.size())) return 0;
  const std::vector<int> values = profile_.ReadCustomEqBands(index);
  std::copy_n(values.begin(), std::min<size_t>(values.size(), kEqBandCount), bands_.begin());
  const int ok = write_bands();
  stages_.eq_type = kCustomEqType;
  stages_.custom_eq_select_index = index;
  store();
  return ok;
}

int HeadsetSound::DeleteCustomEq() {
  const int index = stages_.custom_eq_select_index;
  if (index < 0 || index >= static_cast<int>(custom_names_.size())) return 0;
  // The later equalisers move down one place, with their band values.
  for (int i = index; i + 1 < static_cast<int>(custom_names_.size()); ++i)
    profile_.WriteCustomEqBands(i, profile_.ReadCustomEqBands(i + 1));
  custom_names_.erase(custom_names_.begin() + index);
  profile_.TruncateCustomEqBands(static_cast<int>(custom_names_.size()));
  profile_.WriteCustomEqNames(custom_names_);
  stages_.custom_eq_select_index = -1;
  // With no custom equaliser left the first preset takes over. SelectPreset stores the stages
  // itself, including the cleared index.
  if (custom_names_.empty()) return SelectPreset(1);
  store();
  return 1;
}

int HeadsetSound::SetMicLevel(int level) {
  level = clamp_level(level);
  if (write_float(microphone_, hp::volume_scalar, static_cast<float>(level) / 100.0f, kAllChannels) != 1) return 0;
  std::string db;
  // Read back after the write because the dB value belongs to the level just set; if it does not
  // read, the former text stays.
  if (read_text(microphone_, hp::volume, db, kAllChannels)) mic_db_ = two_places(db);
  stages_.mic_in_value = level;
  store();
  return 1;
}

int HeadsetSound::SetMicMuted(bool muted) {
  if (write_int(microphone_, hp::mute, muted ? 1 : 0) != 1) return 0;
  stages_.mic_in_select = muted ? 0 : 1;
  store();
  return 1;
}

int HeadsetSound::SetMonitorLevel(int level) {
  level = clamp_level(level);
  if (write_float(microphone_, hp::aa_volume_scalar, static_cast<float>(level) / 100.0f, kChannel0) != 1) return 0;
  std::string db;
  if (read_text(microphone_, hp::aa_volume, db, kChannel1)) monitor_db_ = two_places(db);
  stages_.mic_monitor_value = level;
  store();
  return 1;
}

int HeadsetSound::SetMonitorMuted(bool muted) {
  if (write_int(microphone_, hp::aa_mute, muted ? 1 : 0) != 1) return 0;
  stages_.mic_monitor_select = muted ? 0 : 1;
  store();
  return 1;
}

int HeadsetSound::SetMagicEnabled(bool on) {
  int ok = write_int(microphone_, hp::magic_enable, on ? 1 : 0);
  // Switching the voice changer on also switches the microphone echo off; switching it off leaves
  // the echo as it is.
  if (on) ok &= write_int(microphone_, hp::mic_echo, 0);
  stages_.magic_enable = on ? 1 : 0;
  store();
  return ok;
}

int HeadsetSound::SelectMagicVoice(int voice) {
  int ok = 1;
  if (voice >= 1 && voice <= kMagicVoiceCount) {
    ok = write_int(microphone_, hp::magic_selection, voice - 1);
    stages_.magic_type = voice;
  } else {
    // A voice outside 1 to 4 is stored as 0 and the chip keeps its last selection, as it has no
    // value for "none" here.
    stages_.magic_type = 0;
  }
  store();
  return ok;
}

}  // namespace corvane
