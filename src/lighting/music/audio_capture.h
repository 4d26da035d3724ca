// Capture of what the computer plays, as blocks of 16-bit values with the
// channels interleaved. The capture runs on a thread of its own and hands
// each packet to the callback there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace corvane::lighting::music {

class AudioCapture {
 public:
  using Packet = std::function<void(std::span<const int16_t>)>;
  virtual ~AudioCapture() = default;
  // Starts capturing; from then on the capture follows the default output
  // and reconnects by itself. False when it cannot run at all.
  virtual bool start(Packet on_packet) = 0;
  // Stops and waits for the capture thread; no packet arrives afterwards.
  virtual void stop() = 0;
  // The source being captured now; empty while there is none.
  virtual std::string source() const = 0;
};

// The monitor of the default sink of the sound server (PulseAudio, or
// PipeWire's pulse server). `server` empty: the user's default server.
std::unique_ptr<AudioCapture> make_pulse_capture(std::string server = {});

}  // namespace corvane::lighting::music
