// corvane-ctl music watch: the 25 keyboard band values of what the computer
// plays, live, as a bar graph; no device needed.
//
//   corvane-ctl music watch [--count N] [--server ADDRESS]
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "lighting/music/audio_capture.h"

namespace CLI {
class App;
}

namespace corvane::cli {

struct MusicWatchArgs {
  int count = 0;       // band sets to print; 0: until interrupted
  std::string server;  // sound server address; empty: the default
  int wait_ms = 5000;  // how long silence from the server may last before giving up
};

CLI::App* add_music_command(CLI::App& app, MusicWatchArgs& args);

// One band set as a line: a bar per band, full at 2000 and above.
std::string band_graph(const std::array<int32_t, 25>& bands);

using CaptureMaker = std::function<std::unique_ptr<lighting::music::AudioCapture>(const std::string& server)>;
int run_music_watch(const MusicWatchArgs& args, std::ostream& out, std::ostream& err,
                    const CaptureMaker& make = lighting::music::make_pulse_capture);

}  // namespace corvane::cli
