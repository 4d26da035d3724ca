// The configuration layer on Linux: the headset's own sound card, found
// through udev by the headset's USB identifiers, and its ALSA mixer controls
// for the microphone level and mute and the monitoring level and mute, and
// the equaliser as a filter-chain on the PipeWire server when one runs and
// has the card's sink. What the system cannot give (voice changer, surround,
// noise reduction) answers kPropertyNotSupported.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "headset/headset_config_library.h"
#include "headset/linux/equaliser_filter_chain.h"
#include "headset/linux/mixer_controls.h"

namespace corvane {

class PipewireEqualiser;

// The ALSA card number of the USB device vid:pid, if it has a sound card.
std::optional<int> find_usb_sound_card(uint16_t vid, uint16_t pid);

class AlsaHeadsetLibrary final : public HeadsetConfigLibrary {
 public:
  AlsaHeadsetLibrary(uint16_t vid, uint16_t pid);
  ~AlsaHeadsetLibrary() override;

  // Opens the card's mixer: 0, or kLibraryFailed when the headset has no card.
  int ConfLibInit() override;
  void CreateDeviceList() override {}
  int GetDeviceCount(int direction, int& count) override;
  int GetDeviceById(int direction, int index, EndpointDescriptor& out) override;
  int PropertyControl(EndpointDescriptor endpoint, std::string_view property, PropertyValue& value,
                      ChannelSelector channel, int mode) override;

  int card() const { return card_; }
  const HeadsetMixerControls& controls() const { return controls_; }
  bool has_equaliser() const { return equaliser_ != nullptr; }

 private:
  struct Mixer;
  int microphone_property(std::string_view property, PropertyValue& value, int mode);
  int output_property(std::string_view property, PropertyValue& value, int mode);

  uint16_t vid_, pid_;
  int card_ = -1;
  HeadsetMixerControls controls_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<PipewireEqualiser> pipewire_;
  std::unique_ptr<EqualiserProperties> equaliser_;
};

}  // namespace corvane
