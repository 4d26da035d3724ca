// Ties the music feed to the devices: the capture runs while some attached
// keyboard is in the music mode, and band values go to the attached
// keyboards and mice. Main thread.
#pragma once

#include <functional>
#include <vector>

#include "device/usb_device.h"
#include "lighting/music/music_feed.h"

namespace corvane::lighting::music {

class MusicLink {
 public:
  using Devices = std::function<std::vector<CTarnUSBDevice*>()>;
  MusicLink(MainLoop& loop, Devices devices, MusicFeed::CaptureFactory make_capture);

  // Looks again at the devices (a lighting change, a device came or went).
  void update();
  MusicFeed& feed() { return feed_; }
  // Six values from another program for the first keyboard.
  void audio_block(std::span<const int32_t> values);

 private:
  void deliver(const BandAnalysis::Output& out);

  Devices devices_;
  MusicFeed feed_;
};

}  // namespace corvane::lighting::music
