// The headset's equaliser on PipeWire: the sink it plays into, the
// filter-chain's arguments, the equaliser properties, and a private PipeWire
// server that loads the chain.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "headset/headset_properties.h"
#include "headset/linux/equaliser_filter_chain.h"
#include "headset/linux/pipewire_equaliser.h"

// POSIX leaves this declaration to the program. It stands outside the namespace so that it names
// the C library's variable, which is handed to the spawned server below.
extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(HeadsetEqualiser, TheSinkIsTheHeadsetCardsOwn) {
  // The microphone of card 2 comes before that card's sink, so a choice made by card number alone
  // would return the wrong node. The Bluetooth sink has no card number and must not match any card
  // asked for.
  const std::vector<NodeProperties> nodes{
      {{"media.class", "Audio/Source"}, {"node.name", "alsa_input.usb-headset"}, {"api.alsa.pcm.card", "2"}},
      {{"media.class", "Audio/Sink"}, {"node.name", "alsa_output.pci-0000_00_1f.3"}, {"api.alsa.pcm.card", "0"}},
      {{"media.class", "Audio/Sink"}, {"node.name", "alsa_output.usb-headset"}, {"api.alsa.pcm.card", "2"}},
      {{"media.class", "Audio/Sink"}, {"node.name", "bluez_output.phone"}},
      {{"media.class", "Audio/Sink"}, {"node.name", "alsa_output.usb-dac"}, {"api.alsa.card", "3"}},
      {{"media.class", "Audio/Sink"}, {"api.alsa.pcm.card", "4"}},  // no name to aim at
  };
  const std::pair<int, std::optional<std::string>> cases[] = {
      {2, "alsa_output.usb-headset"},  // not its microphone
      {0, "alsa_output.pci-0000_00_1f.3"},
      {3, "alsa_output.usb-dac"},  // the card named the other way
      {4, std::nullopt},
      {9, std::nullopt},
  };
  for (const auto& [card, sink] : cases) EXPECT_EQ(choose_headset_sink(nodes, card), sink) << "card " << card;
}

// The control values of band `b` in the arguments: frequency and gain.
std::pair<std::string, std::string> band_controls(const std::string& args, int b) {
  // The label, the Q of 1.41 and the order of the controls are matched literally, so a change to
  // any of them makes the search fail. The caller then gets two empty strings, which equal no
  // expected frequency or gain.
  const std::regex node("name = eq_band_" + std::to_string(b) +
                        " label = bq_peaking control = \\{ \"Freq\" = ([0-9.]+) \"Q\" = 1\\.41 \"Gain\" = (-?[0-9.]+) \\}");
  std::smatch m;
  if (!std::regex_search(args, m, node)) return {};
  return {m[1], m[2]};
}

TEST(HeadsetEqualiser, TheChainHasTenBandsInOrderWithTheirGains) {
  // The fifth and sixth gains, 30 and -30, lie outside the range and must come out as 12.00 and
  // -12.00. The others pass through with two decimals.
  EqualiserSettings on{true, {3, -2, 0, 12, 30, -30, 1, 0, 0, -12}};
  const std::string args = filter_chain_arguments(on, "alsa_output.usb-headset", "Headset equaliser");
  const std::array<const char*, 10> gains{"3.00", "-2.00", "0.00", "12.00", "12.00", "-12.00", "1.00", "0.00", "0.00", "-12.00"};
  for (int b = 1; b <= 10; ++b) {
    const auto [freq, gain] = band_controls(args, b);
    // Node names count bands from 1 while the frequency table counts from 0, hence the b - 1.
    EXPECT_EQ(freq, std::to_string(kEqualiserBandHz[static_cast<size_t>(b - 1)]) + ".0") << "band " << b;
    EXPECT_EQ(gain, gains[static_cast<size_t>(b - 1)]) << "band " << b << " (gains beyond 12 dB are clamped)";
    // Ten bands in series need nine links, each from one band's output to the next one's input.
    // Band 10 has no band after it.
    if (b < 10) {
      const std::string link = "{ output = \"eq_band_" + std::to_string(b) + ":Out\" input = \"eq_band_" +
                               std::to_string(b + 1) + ":In\" }";
      EXPECT_NE(args.find(link), std::string::npos) << link;
    }
  }
  // The capture side is declared as a sink, so programs can play into the chain; the target
  // checked next sends the result on to the headset.
  EXPECT_NE(args.find("capture.props = { node.name = \"corvane_headset_equaliser\" media.class = \"Audio/Sink\" }"),
            std::string::npos);
  EXPECT_NE(args.find("target.object = \"alsa_output.usb-headset\""), std::string::npos);

  // Switching off keeps all ten nodes and writes a gain of 0.00 into each, although the settings
  // still hold the real gains.
  EqualiserSettings off = on;
  off.enabled = false;
  const std::string flat = filter_chain_arguments(off, "alsa_output.usb-headset", "Headset equaliser");
  for (int b = 1; b <= 10; ++b) EXPECT_EQ(band_controls(flat, b).second, "0.00") << "switched off is flat, band " << b;
}

TEST(HeadsetEqualiser, NamesFromOutsideStayOneString) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain", "\"plain\""},
      {"x\" media.class = \"Audio/Source", "\"x\\\" media.class = \\\"Audio/Source\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nbreak", "\"line\\u000abreak\""},
      {"", "\"\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(spa_json_string(text), quoted);
  // The same rule inside the complete arguments: the closing brace and the second node.name have
  // to stay within the target's string.
  const std::string args = filter_chain_arguments({}, "x\" } node.name = \"evil", "d");
  EXPECT_NE(args.find("target.object = \"x\\\" } node.name = \\\"evil\" }"), std::string::npos) << args;
}

TEST(HeadsetEqualiser, PropertiesKeepTheSettingsTheServerTook) {
  namespace hp = headset_property;
  std::vector<EqualiserSettings> applied;
  bool server_takes = true;
  // The callback stands in for the server: it records every settings object it is offered and
  // answers with server_takes, so a refusal can be staged for each row.
  EqualiserProperties eq([&](const EqualiserSettings& s) {
    applied.push_back(s);
    return server_takes;
  });
  const auto write = [&](std::string_view property, int32_t v) {
    PropertyValue value = PropertyValue::of_int(v);
    return eq.control(property, value, kPropertyWrite);
  };
  // The value goes in empty and control fills it, so the same parameter serves both directions. A
  // failed read gives a word that no number can equal.
  const auto read = [&](std::string_view property) {
    PropertyValue value;
    return eq.control(property, value, kPropertyRead) == kLibraryOk ? value.text() : std::string("failed");
  };
  struct Case {
    std::string_view property;
    int32_t value;
    bool takes;
    int result;
    std::string read_back;
  };
  // The rows share one object and run in order. Enable becomes 1 in the first row, so when writing
  // 0 is refused in the fifth, it reads back 1. Slider 4 was never set before its refusal and
  // reads back 0.
  const Case cases[] = {
      {hp::eq_enable, 1, true, kLibraryOk, "1"},
      {hp::eq_slider[0], 5, true, kLibraryOk, "5"},
      {hp::eq_slider[9], -40, true, kLibraryOk, "-12"},  // clamped before it is applied
      {hp::eq_slider[4], 7, false, kLibraryFailed, "0"},  // refused: the old value stays
      {hp::eq_enable, 0, false, kLibraryFailed, "1"},
      {hp::magic_enable, 1, true, kPropertyNotSupported, "failed"},
  };
  for (const Case& c : cases) {
    server_takes = c.takes;
    const size_t before = applied.size();
    EXPECT_EQ(write(c.property, c.value), c.result) << c.property;
    EXPECT_EQ(read(c.property), c.read_back) << c.property;
    // A refused write still reaches the callback, so the count grows by one; an unsupported
    // property is turned away before it and leaves the count alone.
    EXPECT_EQ(applied.size(), before + (c.result == kPropertyNotSupported ? 0 : 1)) << c.property;
  }
  EXPECT_EQ(eq.settings(), (EqualiserSettings{true, {5, 0, 0, 0, 0, 0, 0, 0, 0, -12}}));
  // The last recorded call is the refused attempt to switch off, which touched no band and yet
  // carries the 5 set in the second row.
  EXPECT_EQ(applied.back().gains_db[0], 5) << "each write hands over every band";
}

// A PipeWire server of its own in a scratch runtime folder, with a silent
// sink standing for the headset card's (ALSA card 7).
class PrivatePipewire {
 public:
  PrivatePipewire() {
    char pattern[] = "/tmp/corvane-pw-XXXXXX";
    // Leaving here keeps dir_ empty and pid_ at -1, so running() is false and the destructor has
    // neither a process to end nor a folder to remove.
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    std::ofstream(dir_ / "server.conf") << R"(
context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false mem.allow-mlock = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-metadata }
  { name = libpipewire-module-spa-node-factory }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-link-factory }
  { name = libpipewire-module-access args = { } }
]
context.objects = [
  { factory = spa-node-factory args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
  { factory = adapter args = { factory.name = support.null-audio-sink node.name = "headset-sink" media.class = "Audio/Sink"
      api.alsa.pcm.card = "7" audio.position = [ FL FR ] } }
]
)";
    // Set before the spawn because the server inherits this environment, and the clients in the
    // test process find the server through the same variables.
    setenv("PIPEWIRE_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("PIPEWIRE_REMOTE", "pipewire-0", 1);
    // The final 0 keeps a plugin folder that the caller has already set; the two variables above
    // are overwritten regardless.
    setenv("SPA_PLUGIN_DIR", "/usr/lib/x86_64-linux-gnu/spa-0.2", 0);
    // The socket's appearance is waited for, not guessed.
    const int watch = inotify_init1(IN_CLOEXEC);
    // The watch has to exist before the server starts. A socket created between the existence
    // check and poll then leaves an event queued, and poll returns at once.
    inotify_add_watch(watch, dir_.c_str(), IN_CREATE);
    const std::string conf = (dir_ / "server.conf").string();
    char* argv[] = {const_cast<char*>("pipewire"), const_cast<char*>("-c"), const_cast<char*>(conf.c_str()), nullptr};
    // On failure the child's id is unspecified, so it is set to -1, the value every later check
    // treats as no server.
    if (posix_spawnp(&pid_, "pipewire", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    // Any new entry in the folder wakes the wait, not just the socket, so existence is checked
    // again each time round. The limit of 10000 ms applies to each wait, not to the whole start.
    while (pid_ > 0 && !fs::exists(dir_ / "pipewire-0")) {
      pollfd p{watch, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;  // the server's start limit
      std::array<char, 4096> events;
      // Reading empties the queued events; left there, they would make the next poll return
      // immediately and the loop spin.
      if (read(watch, events.data(), events.size()) <= 0) break;
    }
    close(watch);
  }
  ~PrivatePipewire() {
    // The guard matters: kill with -1 would signal every process the user may signal. Waiting
    // afterwards reaps the child, so the server has ended before its folder is removed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("PIPEWIRE_RUNTIME_DIR");
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which would be fatal
    // in a destructor.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  // Both parts are needed, since the wait can time out with the process started but no socket
  // made.
  bool running() const { return pid_ > 0 && fs::exists(dir_ / "pipewire-0"); }
 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

bool have_pipewire() { return std::system("command -v pipewire >/dev/null") == 0; }

// An empty media_class accepts a node of any class, even one without that property. A node without
// a name never matches.
bool lists(const std::vector<NodeProperties>& nodes, std::string_view name, std::string_view media_class) {
  for (const NodeProperties& n : nodes) {
    const auto it = n.find("node.name");
    const auto cls = n.find("media.class");
    if (it != n.end() && it->second == name && (media_class.empty() || (cls != n.end() && cls->second == media_class)))
      return true;
  }
  return false;
}

TEST(HeadsetEqualiserOnPipewire, TheChainPlaysIntoTheHeadsetSinkAndFollowsTheGains) {
  if (!have_pipewire()) GTEST_SKIP() << "no PipeWire server program (scripts/deps installs it)";
  // Declared before the equaliser, so it is destroyed after it, and the equaliser is taken down
  // while its server is still running.
  PrivatePipewire server;
  ASSERT_TRUE(server.running());
  EXPECT_EQ(PipewireEqualiser::connect(8, "Headset equaliser"), nullptr) << "card 8 has no sink";
  std::unique_ptr<PipewireEqualiser> eq = PipewireEqualiser::connect(7, "Headset equaliser");
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->target_sink(), "headset-sink");

  // Writes go the full way from property to callback to the real server, so a kLibraryOk below
  // means that apply returned true.
  EqualiserProperties properties([&](const EqualiserSettings& s) { return eq->apply(s); });
  PropertyValue on = PropertyValue::of_int(1), band = PropertyValue::of_int(6);
  ASSERT_EQ(properties.control(headset_property::eq_enable, on, kPropertyWrite), kLibraryOk);
  ASSERT_EQ(properties.control(headset_property::eq_slider[2], band, kPropertyWrite), kLibraryOk);
  ASSERT_TRUE(eq->wait_applied());
  std::vector<NodeProperties> nodes = pipewire_nodes();
  EXPECT_TRUE(lists(nodes, kEqualiserNodeName, "Audio/Sink")) << "the equaliser's sink";
  EXPECT_TRUE(lists(nodes, std::string(kEqualiserNodeName) + ".output", "")) << "its stream into the headset";
  for (const NodeProperties& n : nodes) {
    const auto it = n.find("node.name");
    // Only the output stream is examined; its target has to be the sink that connect found for
    // card 7.
    if (it == n.end() || it->second != std::string(kEqualiserNodeName) + ".output") continue;
    const auto target = n.find("target.object");
    ASSERT_NE(target, n.end());
    EXPECT_EQ(target->second, "headset-sink");
  }

  // A reload keeps one equaliser.
  PropertyValue other = PropertyValue::of_int(-4);
  ASSERT_EQ(properties.control(headset_property::eq_slider[7], other, kPropertyWrite), kLibraryOk);
  ASSERT_TRUE(eq->wait_applied());
  nodes = pipewire_nodes();
  // The second gain arrives when the chain is already loaded. A count of 2 would mean the new
  // chain was added beside the old one instead of taking its place.
  EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const NodeProperties& n) {
              const auto it = n.find("node.name");
              return it != n.end() && it->second == kEqualiserNodeName;
            }),
            1);
}

TEST(HeadsetEqualiserOnPipewire, WithoutAServerThereIsNoEqualiser) {
  char pattern[] = "/tmp/corvane-nopw-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // Points the client at an empty folder, where there is no socket to connect to, so a PipeWire
  // session already running on the machine is not picked up.
  setenv("PIPEWIRE_RUNTIME_DIR", pattern, 1);
  EXPECT_EQ(PipewireEqualiser::connect(7, "Headset equaliser"), nullptr);
  unsetenv("PIPEWIRE_RUNTIME_DIR");
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace corvane
