#include "cli/music_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/value_checks.h"
#include "lighting/music/music_feed.h"
#include "platform/manual_loop.h"

namespace corvane::cli {

using namespace lighting::music;

CLI::App* add_music_command(CLI::App& app, MusicWatchArgs& args) {
  auto* music = app.add_subcommand("music", "music-reactive lighting");
  music->require_subcommand(1);
  auto* watch = music->add_subcommand("watch", "print the 25 band values of what plays, live");
  watch->add_option("--count", args.count, "band sets to print (0: until interrupted)")->check(AtLeast(0));
  watch->add_option("--server", args.server, "sound server address (default: the user's)");
  return watch;
}

std::string band_graph(const std::array<int32_t, 25>& bands) {
  static constexpr std::array<const char*, 9> kBars = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
  std::string line = "|";
  for (int32_t v : bands) line += kBars[static_cast<size_t>(std::clamp<int64_t>(int64_t{v} * 8 / 2000, 0, 8))];
  line += "|";
  for (int32_t v : bands) line += " " + std::to_string(v);
  return line;
}

int run_music_watch(const MusicWatchArgs& args, std::ostream& out, std::ostream& err, const CaptureMaker& make) {
  ManualLoop loop;
  int printed = 0;
  MusicFeed feed(loop, [&] { return make(args.server); }, [&](const BandAnalysis::Output& o) {
    if (!o.keyboard || (args.count > 0 && printed >= args.count)) return;
    out << band_graph(*o.keyboard) << '\n' << std::flush;
    ++printed;
  });
  feed.set_targets(true, false);
  feed.set_wanted(true);
  if (!feed.capturing()) {
    err << "music watch: the sound capture could not start\n";
    return kExitFailed;
  }
  while (args.count == 0 || printed < args.count) {
    if (!loop.wait_for_post(std::chrono::milliseconds(args.wait_ms))) {
      err << "music watch: nothing came from the sound server within " << args.wait_ms / 1000
          << " s (is PulseAudio or PipeWire's pulse server running?)\n";
      return kExitNoAnswer;
    }
    loop.run_pending();
  }
  return kExitOk;
}

}  // namespace corvane::cli
