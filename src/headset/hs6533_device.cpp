/*
 * Ties the headset's sound layer, lights and page together. ReadState starts the sound layer if
 * need be, loads the profile, which reaches the chip through ReadProfileValues, and makes the next
 * light frame go out whole. SendLightFrame encodes the current colours and sends the changed
 * reports. leds_pending_ links the two sides: a colour change or failed report sets it, and it
 * keeps ticks wanted until a frame gets through.
 */
#include "headset/hs6533_device.h"

#include <mutex>

#include "profile/profile_kind.h"

namespace corvane {
namespace {

std::mutex factory_mutex;
HeadsetLibraryFactory& factory() {
  static HeadsetLibraryFactory f;
  return f;
}

}  // namespace

void set_headset_library_factory(HeadsetLibraryFactory f) {
  std::lock_guard lock(factory_mutex);
  factory() = std::move(f);
}

CTarnHS6533Device::CTarnHS6533Device(HidBackend* backend, MainLoop& loop, DeviceEvents& events)
    : LitDevice(kHeadsetKind, backend, loop, events, std::make_unique<CHs6533Profiledata>()),
      sound_(static_cast<CHs6533Profiledata&>(profile())) {
  sound_.set_message_sink([this](const std::string& text) {
    if (headset_view_) headset_view_->show_message(text);
  });
}

void CTarnHS6533Device::StartSound(std::unique_ptr<HeadsetConfigLibrary> library) {
  sound_.Start(std::move(library));
}

void CTarnHS6533Device::ReadState() {
  if (!sound_.started()) {
    HeadsetLibraryFactory f;
    {
      std::lock_guard lock(factory_mutex);
      // Copied under the lock but called outside it, so the factory can run for long or set a new
      // factory without a deadlock.
      f = factory();
    }
    if (f) StartSound(f(identity()));
  }
  LoadProfile();
  leds_pending_ = true;
  led_sender_.reset();
  RefreshPage();
  StartLightingThread();
}

void CTarnHS6533Device::RefreshPage() {
  CTarnUSBDevice::RefreshPage();
  if (headset_view_) headset_view_->refresh_sound();
}

void CTarnHS6533Device::ReadProfileValues(bool /*reload*/) {
  sound_.LoadFromProfile();
  // The lists have to exist before the clamp, which takes the number of modes as its limit.
  if (lists_.mode_values.empty()) BuildDeviceLists();
  ClampLightParams(lists_.mode_values.size());
}

void CTarnHS6533Device::BuildDeviceLists() {
  corvane::BuildDeviceLists(lists_, DeviceListFilesFor(profile_kind(), DeviceFolderOf(profile_kind()), ModeListPath()));
}

void CTarnHS6533Device::SetLedColour(size_t index, LedColour colour) {
  LitDevice::SetLedColour(index, colour);
  leds_pending_ = true;
}

bool CTarnHS6533Device::LightingTickWanted() const {
  if (LitDevice::LightingTickWanted() || leds_pending_) return true;
  return host_lighting_control() && const_cast<CTarnHS6533Device*>(this)->command_link().connected();
}

void CTarnHS6533Device::SendLightFrame() {
  LitDevice::SendLightFrame();  // the page's picture
  if (!host_lighting_control()) return;
  std::array<HeadsetLedColour, kHeadsetLedCount> leds{};
  for (size_t i = 0; i < leds.size(); ++i) {
    const LedColour c = GetLedColour(i);
    leds[i] = HeadsetLedColour{c.red, c.green, c.blue, c.brightness};
  }
  HidInterface& hid = command_link().wired();
  // Stays true when no report had changed, as the callback is then not called; one failure keeps
  // leds_pending_ set for another try.
  bool all_sent = true;
  led_sender_.send(encode_headset_leds(leds), [&](std::span<const uint8_t> report) {
    const bool ok = command_link().connected() && hid.set_output_report(report);
    all_sent &= ok;
    return ok;
  });
  leds_pending_ = !all_sent;
}

}  // namespace corvane
