// corvane-ctl music watch: one bar graph line per band set, and a clear
// error when the capture cannot start or nothing comes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/cli_context.h"
#include "cli/music_command.h"

namespace corvane::cli {
namespace {

using lighting::music::AudioCapture;

// Plays a fixed number of packets from its own thread, like a real capture,
// and has sent them all when start() returns: the watch then finds every
// band set already posted and the silence after them at once, with no time
// passing.
struct ScriptedCapture : AudioCapture {
  ScriptedCapture(bool can_start, int packets) : can_start(can_start), packets(packets) {}
  ~ScriptedCapture() override { stop(); }
  bool start(Packet p) override {
    if (!can_start) return false;
    thread = std::thread([this, p] {
      std::vector<int16_t> tone(1024);
      for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 50 * static_cast<double>(i) / 1024));
      for (int i = 0; i < packets; ++i) p(i % 2 ? std::span<const int16_t>() : std::span<const int16_t>(tone));
    });
    thread.join();
    return true;
  }
  void stop() override {
    if (thread.joinable()) thread.join();
  }
  std::string source() const override { return "scripted.monitor"; }
  bool can_start;
  int packets;
  std::thread thread;
};

TEST(MusicWatch, BarsScaleToTwoThousand) {
  std::array<int32_t, 25> bands{};
  bands[0] = 2000;
  bands[1] = 1000;
  bands[2] = 99999;
  bands[3] = -5;
  const std::string line = band_graph(bands);
  EXPECT_EQ(line.rfind("|█▄█ ", 0), 0u) << line;
  EXPECT_NE(line.find("| 2000 1000 99999 -5 0"), std::string::npos) << line;
}

TEST(MusicWatch, PrintsTheAskedNumberOfLinesOrSaysWhatWentWrong) {
  struct Case {
    bool can_start;
    int packets, count, lines, rc;
    const char* error;
  };
  for (const Case& c : {Case{true, 9, 2, 2, kExitOk, ""}, Case{false, 0, 1, 0, kExitFailed, "could not start"},
                        Case{true, 3, 2, 1, kExitNoAnswer, "nothing came from the sound server"}}) {
    MusicWatchArgs args;
    args.count = c.count;
    args.wait_ms = 0;  // the scripted capture sent all it will before the watch waits
    std::ostringstream out, err;
    const int rc = run_music_watch(args, out, err, [&](const std::string&) {
      return std::make_unique<ScriptedCapture>(c.can_start, c.packets);
    });
    EXPECT_EQ(rc, c.rc);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << text;
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace corvane::cli
