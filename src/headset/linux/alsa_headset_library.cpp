/*
 * Answers the chip's property calls with what Linux offers: the ALSA mixer for microphone and
 * monitoring, PipeWire for the equaliser. ConfLibInit finds the card by USB identity, opens its
 * mixer and picks the elements; mixer_ is set only when all of that worked, and the other calls
 * fail while it is null. PropertyControl sends a call to the microphone or output side by endpoint
 * type. Values travel as text when read, and ALSA's raw steps, hundredths of a dB and on/off
 * switches are converted to the fractions, dB and mute flags that HeadsetSound expects.
 */
#include "headset/linux/alsa_headset_library.h"

#include <alsa/asoundlib.h>
#include <libudev.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "headset/linux/pipewire_equaliser.h"
#include "platform/log.h"

namespace corvane {
namespace {

constexpr int32_t kOutputType = 1;
constexpr int32_t kMicrophoneType = 2;

std::string two_places(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// sysfs gives the IDs as hex text: "00ff" becomes 255. A missing attribute, text without digits or
// a value above 16 bits gives nullopt, which compares unequal to every ID.
std::optional<uint16_t> hex_attribute(udev_device* d, const char* name) {
  const char* text = udev_device_get_sysattr_value(d, name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 16);
  if (end == text || v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(v);
}

}  // namespace

std::optional<int> find_usb_sound_card(uint16_t vid, uint16_t pid) {
  udev* u = udev_new();
  if (!u) return std::nullopt;
  std::optional<int> card;
  udev_enumerate* e = udev_enumerate_new(u);
  udev_enumerate_add_match_subsystem(e, "sound");
  udev_enumerate_add_match_sysname(e, "card*");
  udev_enumerate_scan_devices(e);
  // Stops at the first match, so with two equal headsets attached only one card is used.
  for (udev_list_entry* it = udev_enumerate_get_list_entry(e); it && !card; it = udev_list_entry_get_next(it)) {
    udev_device* d = udev_device_new_from_syspath(u, udev_list_entry_get_name(it));
    if (!d) continue;
    // The parent belongs to d and is released with it, so it gets no unref of its own and must not
    // be used after d's.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device");
    if (usb && hex_attribute(usb, "idVendor") == vid && hex_attribute(usb, "idProduct") == pid) {
      if (const char* number = udev_device_get_sysattr_value(d, "number")) card = std::atoi(number);
    }
    udev_device_unref(d);
  }
  udev_enumerate_unref(e);
  udev_unref(u);
  return card;
}

struct AlsaHeadsetLibrary::Mixer {
  snd_mixer_t* handle = nullptr;
  // Closes the mixer on the early returns of ConfLibInit too, where a Mixer is dropped half set
  // up.
  ~Mixer() {
    if (handle) snd_mixer_close(handle);
  }
  snd_mixer_elem_t* find(const std::optional<MixerElementRef>& ref) {
    if (!ref || !handle) return nullptr;
    // Lets ALSA take in pending events first, so the values read next include changes made by
    // other programs.
    snd_mixer_handle_events(handle);  // changes made elsewhere
    snd_mixer_selem_id_t* id;
    // Stack memory that ends with this function, so there is nothing to free; the lookup needs it
    // only during the call.
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, ref->name.c_str());
    // Elements can share a name, and the index tells them apart.
    snd_mixer_selem_id_set_index(id, ref->index);
    return snd_mixer_find_selem(handle, id);
  }
};

AlsaHeadsetLibrary::AlsaHeadsetLibrary(uint16_t vid, uint16_t pid) : vid_(vid), pid_(pid) {}
AlsaHeadsetLibrary::~AlsaHeadsetLibrary() = default;

int AlsaHeadsetLibrary::ConfLibInit() {
  const std::optional<int> card = find_usb_sound_card(vid_, pid_);
  if (!card) {
    log::debug("headset: no sound card of the headset's USB identity");
    return kLibraryFailed;
  }
  auto mixer = std::make_unique<Mixer>();
  const std::string name = "hw:" + std::to_string(*card);
  if (snd_mixer_open(&mixer->handle, 0) < 0) return kLibraryFailed;
  // The order matters: the card is attached, the simple element class registered, and only then
  // can load fill in the elements.
  if (snd_mixer_attach(mixer->handle, name.c_str()) < 0 || snd_mixer_selem_register(mixer->handle, nullptr, nullptr) < 0 ||
      snd_mixer_load(mixer->handle) < 0) {
    log::warning(log::Fault::system, "headset: the mixer of " + name + " does not open");
    return kLibraryFailed;
  }
  std::vector<MixerElementInfo> elements;
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer->handle); e; e = snd_mixer_elem_next(e)) {
    // Inactive elements are left out, so the choice below cannot fall on a control that is out of
    // use.
    if (!snd_mixer_selem_is_active(e)) continue;
    elements.push_back({snd_mixer_selem_get_name(e), snd_mixer_selem_get_index(e),
                        snd_mixer_selem_has_capture_volume(e) != 0, snd_mixer_selem_has_capture_switch(e) != 0,
                        snd_mixer_selem_has_playback_volume(e) != 0, snd_mixer_selem_has_playback_switch(e) != 0});
  }
  controls_ = choose_mixer_controls(elements);
  card_ = *card;
  // Members are set only from here on, after the steps that can fail.
  mixer_ = std::move(mixer);
  // The equaliser needs the sound server: without one it is not offered.
  pipewire_ = PipewireEqualiser::connect(card_, "Headset equaliser");
  if (pipewire_)
    equaliser_ = std::make_unique<EqualiserProperties>(
        [this](const EqualiserSettings& settings) { return pipewire_->apply(settings); });
  return kLibraryOk;
}

int AlsaHeadsetLibrary::GetDeviceCount(int /*direction*/, int& count) {
  count = mixer_ ? 1 : 0;
  return mixer_ ? kLibraryOk : kLibraryFailed;
}

// There is one endpoint in each direction, at index 0. The card number goes into field 0, where
// PropertyControl compares it, and the output's type is the one Start prefers most.
int AlsaHeadsetLibrary::GetDeviceById(int direction, int index, EndpointDescriptor& out) {
  if (!mixer_ || index != 0) return kLibraryFailed;
  out = EndpointDescriptor{{card_, direction == kOutputEndpoints ? kOutputType : kMicrophoneType, direction, 1}};
  return kLibraryOk;
}

int AlsaHeadsetLibrary::PropertyControl(EndpointDescriptor endpoint, std::string_view property, PropertyValue& value,
                                        ChannelSelector /*channel*/, int mode) {
  if (!mixer_ || endpoint.fields[0] != card_) return kLibraryFailed;
  if (endpoint.type() == kMicrophoneType) return microphone_property(property, value, mode);
  if (endpoint.type() == kOutputType) return output_property(property, value, mode);
  return kLibraryFailed;
}

int AlsaHeadsetLibrary::output_property(std::string_view property, PropertyValue& value, int mode) {
  // Surround is nothing the system offers; the equaliser is PipeWire's.
  if (property == "GetSupportFeature" && mode == kPropertyRead) {
    // Field 0 holds the feature bits; the zeros fill the reply up to the seven fields that
    // read_support demands. Without a sound server the equaliser's bit is missing.
    value.set_text(std::to_string(equaliser_ ? headset_feature::equaliser : 0) + ",0,0,0,0,0,0");
    return kLibraryOk;
  }
  if (equaliser_) return equaliser_->control(property, value, mode);
  return kPropertyNotSupported;
}

int AlsaHeadsetLibrary::microphone_property(std::string_view property, PropertyValue& value, int mode) {
  // Looked up again on every call instead of kept, which also brings the mixer's values up to
  // date; either may be null if the card has no such element.
  snd_mixer_elem_t* mic = mixer_->find(controls_.microphone);
  snd_mixer_elem_t* monitor = mixer_->find(controls_.monitor);
  const bool reading = mode == kPropertyRead;
  auto text = [&](const std::string& t) {
    value.set_text(t);
    return kLibraryOk;
  };
  // ALSA reports errors as negative numbers.
  auto result = [](int alsa_result) { return alsa_result < 0 ? kLibraryFailed : kLibraryOk; };

  if (property == "GetSupportFeature" && reading) {
    // The bits follow what the elements can do, so a microphone with a volume but no switch offers
    // its level and not its mute.
    int32_t features = 0;
    if (mic && snd_mixer_selem_has_capture_volume(mic)) features |= headset_feature::mic_level;
    if (mic && snd_mixer_selem_has_capture_switch(mic)) features |= headset_feature::mic_mute;
    if (monitor) features |= headset_feature::monitor;
    return text(std::to_string(features) + ",0,0,0,0,0,0");
  }

  // Microphone: capture volume and switch.
  const bool mic_volume = mic && snd_mixer_selem_has_capture_volume(mic);
  if (mic_volume && reading && (property == "GetMaxVol" || property == "GetMinVol" || property == "GetVolStep")) {
    long min = 0, max = 0, raw_min = 0, raw_max = 0;
    if (snd_mixer_selem_get_capture_dB_range(mic, &min, &max) < 0) return kLibraryFailed;
    snd_mixer_selem_get_capture_volume_range(mic, &raw_min, &raw_max);
    if (property == "GetMaxVol") return text(two_places(max / 100.0));
    if (property == "GetMinVol") return text(two_places(min / 100.0));
    // The average step: a range of 30 dB over 20 raw steps gives "1.50". An empty raw range gives
    // 0 and avoids a division by zero.
    return text(two_places(raw_max > raw_min ? (max - min) / 100.0 / static_cast<double>(raw_max - raw_min) : 0.0));
  }
  if (mic_volume && property == "VolumeScalarControl") {
    long raw_min = 0, raw_max = 0, raw = 0;
    snd_mixer_selem_get_capture_volume_range(mic, &raw_min, &raw_max);
    // An empty range has no fraction to give, and the division below would be by zero.
    if (raw_max <= raw_min) return kLibraryFailed;
    if (reading) {
      if (snd_mixer_selem_get_capture_volume(mic, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0) return kLibraryFailed;
      return text(std::to_string(static_cast<double>(raw - raw_min) / static_cast<double>(raw_max - raw_min)));
    }
    const double f = std::clamp(static_cast<double>(value.as_float()), 0.0, 1.0);
    // The fraction is rounded to a raw step, so a level may read back slightly changed: 0.33 of a
    // range from 0 to 20 is 6.6, set as 7, and reads as 0.35.
    return result(snd_mixer_selem_set_capture_volume_all(mic, raw_min + std::lround(f * (raw_max - raw_min))));
  }
  if (mic_volume && property == "VolumeControl" && reading) {
    long db = 0;
    if (snd_mixer_selem_get_capture_dB(mic, SND_MIXER_SCHN_FRONT_LEFT, &db) < 0) return kLibraryFailed;
    // ALSA counts in hundredths of a dB: -1650 becomes "-16.50".
    return text(two_places(db / 100.0));
  }
  if (mic && snd_mixer_selem_has_capture_switch(mic) && property == "MuteControl") {
    if (reading) {
      int on = 1;
      if (snd_mixer_selem_get_capture_switch(mic, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) return kLibraryFailed;
      // ALSA's switch is 1 when sound passes, while the property is 1 when muted, so reading and
      // writing both invert it.
      return text(on ? "0" : "1");
    }
    return result(snd_mixer_selem_set_capture_switch_all(mic, value.as_int() ? 0 : 1));
  }

  // Monitoring: the playback volume and switch of the microphone path.
  if (monitor && reading && (property == "GetAAMaxVol" || property == "GetAAMinVol" || property == "GetAAVolStep")) {
    long min = 0, max = 0, raw_min = 0, raw_max = 0;
    // A monitor element without a dB range fails here, and HeadsetSound then treats monitoring as
    // not available.
    if (snd_mixer_selem_get_playback_dB_range(monitor, &min, &max) < 0) return kLibraryFailed;
    snd_mixer_selem_get_playback_volume_range(monitor, &raw_min, &raw_max);
    if (property == "GetAAMaxVol") return text(two_places(max / 100.0));
    if (property == "GetAAMinVol") return text(two_places(min / 100.0));
    return text(two_places(raw_max > raw_min ? (max - min) / 100.0 / static_cast<double>(raw_max - raw_min) : 0.0));
  }
  if (monitor && property == "AAVolumeScalarControl") {
    long raw_min = 0, raw_max = 0, raw = 0;
    snd_mixer_selem_get_playback_volume_range(monitor, &raw_min, &raw_max);
    if (raw_max <= raw_min) return kLibraryFailed;
    if (reading) {
      if (snd_mixer_selem_get_playback_volume(monitor, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0) return kLibraryFailed;
      return text(std::to_string(static_cast<double>(raw - raw_min) / static_cast<double>(raw_max - raw_min)));
    }
    const double f = std::clamp(static_cast<double>(value.as_float()), 0.0, 1.0);
    // Sets all channels alike, while reading takes the front left one as the value for all.
    return result(snd_mixer_selem_set_playback_volume_all(monitor, raw_min + std::lround(f * (raw_max - raw_min))));
  }
  if (monitor && property == "AAVolumeControl" && reading) {
    long db = 0;
    if (snd_mixer_selem_get_playback_dB(monitor, SND_MIXER_SCHN_FRONT_LEFT, &db) < 0) return kLibraryFailed;
    return text(two_places(db / 100.0));
  }
  if (monitor && snd_mixer_selem_has_playback_switch(monitor) && property == "AAMuteControl") {
    if (reading) {
      int on = 1;
      if (snd_mixer_selem_get_playback_switch(monitor, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) return kLibraryFailed;
      return text(on ? "0" : "1");
    }
    return result(snd_mixer_selem_set_playback_switch_all(monitor, value.as_int() ? 0 : 1));
  }
  // Also the answer for the voice changer, echo and noise reduction, and for writing the
  // properties that can only be read. Start goes on past it, as ensure ignores the result of its
  // write.
  return kPropertyNotSupported;
}

}  // namespace corvane
