// The headset's sound settings: the chip's endpoints chosen at start, and
// every action of the headset page (equaliser presets and bands, custom
// equalisers, microphone and monitoring, voice changer) as the chip property
// calls it makes and the profile values it stores.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "headset/headset_config_library.h"
#include "profile/hs6533_profiledata.h"

namespace corvane {

inline constexpr int kEqPresetCount = 12;
inline constexpr int kCustomEqType = 13;
inline constexpr int kMagicVoiceCount = 4;
inline constexpr size_t kMaxCustomEqNameLength = 32;  // characters

// Texts the chip layer shows as plain message boxes.
inline constexpr const char* kConfLibInitFailedText = "ConfLibInit called failed!";
inline constexpr const char* kUpdateApoFailedText = "UpdateAPOAvailable failed!";

// A custom equaliser name: 1..32 characters of plain text (no control
// characters, valid UTF-8).
bool IsCustomEqName(std::string_view name);

enum class CustomEqSaveOutcome { saved, no_selection, list_full, name_exists, bad_name };
const char* to_string(CustomEqSaveOutcome outcome);

// What one "GetSupportFeature" reply holds: fields 0, 4 and 6.
struct SupportFeature {
  int32_t features = 0;
  int32_t field4 = 0;
  int32_t field6 = 0;
};

class HeadsetSound {
 public:
  using MessageSink = std::function<void(const std::string& text)>;

  explicit HeadsetSound(CHs6533Profiledata& profile) : profile_(profile) {}

  // Loads the chip layer and picks the endpoints (once); without a library,
  // or without an output endpoint, no property is ever touched and the
  // actions work on the stored values only.
  void Start(std::unique_ptr<HeadsetConfigLibrary> library);
  bool started() const { return library_ != nullptr; }
  bool active() const { return active_; }
  void set_message_sink(MessageSink sink) { message_ = std::move(sink); }

  // The profile's values were loaded: the page state follows them, and the
  // equaliser and voice changer reach the chip.
  void LoadFromProfile();

  // --- Page actions. Each returns 1 when every chip call succeeded (or none
  // was due), else 0.
  int SelectPreset(int preset);
  int SetBand(int band, int value);
  CustomEqSaveOutcome SaveCustomEq(std::string_view name);
  int SelectCustomEq(int index);
  // Gives the custom equaliser at `index` a new name (same rules as a save).
  CustomEqSaveOutcome RenameCustomEq(int index, std::string_view name);
  int DeleteCustomEq();
  int SetMicLevel(int level);
  int SetMicMuted(bool muted);
  int SetMonitorLevel(int level);
  int SetMonitorMuted(bool muted);
  int SetMagicEnabled(bool on);
  int SelectMagicVoice(int voice);
  // Virtual surround of the headphones: on or off on the chip (which keeps
  // it; the profile has no place for it). 0 when the chip refused it.
  int SetSurround(bool on);

  // --- What the page shows.
  const HeadsetSystemSetStages& stages() const { return stages_; }
  const std::array<int, kEqBandCount>& bands() const { return bands_; }
  const std::vector<std::string>& custom_names() const { return custom_names_; }
  bool custom_layout_visible() const { return stages_.eq_type == kCustomEqType; }
  bool mic_muted() const { return stages_.mic_in_select == 0; }
  bool monitor_muted() const { return stages_.mic_monitor_select == 0; }
  // The dB readings after the last level change and the microphone's range, as "%.2f".
  const std::string& mic_db() const { return mic_db_; }
  const std::string& monitor_db() const { return monitor_db_; }
  const std::array<std::string, 3>& mic_range() const { return mic_range_; }  // max, min, step
  bool monitor_available() const { return monitor_available_; }
  // The chip offers virtual surround and the program can switch it.
  bool surround_settable() const { return active_ && (features() & headset_feature::surround) != 0; }
  bool surround_on() const { return surround_on_; }
  // Feature bits of both endpoints (headset_feature); all of them while no
  // chip layer answers, so the page offers everything on stored values.
  int32_t features() const;
  const SupportFeature& output_support() const { return output_support_; }
  const SupportFeature& microphone_support() const { return microphone_support_; }
  const EndpointDescriptor& output_endpoint() const { return output_; }
  const EndpointDescriptor& microphone_endpoint() const { return microphone_; }

 private:
  int write_int(const EndpointDescriptor& ep, std::string_view property, int32_t v, ChannelSelector ch = {});
  int write_float(const EndpointDescriptor& ep, std::string_view property, float v, ChannelSelector ch);
  // The property's text, or "" when the read failed.
  bool read_text(const EndpointDescriptor& ep, std::string_view property, std::string& text, ChannelSelector ch = {});
  void ensure(const EndpointDescriptor& ep, std::string_view property, ChannelSelector ch = {});
  bool read_support(const EndpointDescriptor& ep, SupportFeature& out);
  void read_microphone_state();
  int write_bands();
  void store();
  void message(const std::string& text) {
    if (message_) message_(text);
  }

  CHs6533Profiledata& profile_;
  std::unique_ptr<HeadsetConfigLibrary> library_;
  bool active_ = false;  // a library with an output endpoint
  EndpointDescriptor output_{};
  EndpointDescriptor microphone_{};
  SupportFeature output_support_{};
  SupportFeature microphone_support_{};
  bool support_known_ = false;
  bool monitor_available_ = false;
  bool surround_on_ = false;
  HeadsetSystemSetStages stages_{};
  std::array<int, kEqBandCount> bands_{};
  std::vector<std::string> custom_names_;
  std::string mic_db_, monitor_db_;
  std::array<std::string, 3> mic_range_{};
  MessageSink message_;
};

}  // namespace corvane
