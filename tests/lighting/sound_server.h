// A private PulseAudio server for tests: two null sinks ("corvane_a", the
// default at start, and "corvane_b") behind a socket in a fresh folder, a
// tone player and a default-sink switch, all through libpulse.
#pragma once

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {

// A CI run (CI=true) has every test program's tools installed: a test that
// would skip for a missing tool on a developer's machine fails there.
inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

class SoundServer {
 public:
  SoundServer() {
    dir_ = std::filesystem::temp_directory_path() / ("corvane-pulse-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    installed_ = std::system("command -v pulseaudio >/dev/null 2>&1") == 0;
    available_ = installed_ && start();
  }
  ~SoundServer() {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The server program is there (scripts/deps installs it).
  bool installed() const { return installed_; }
  // It is there and started.
  bool available() const { return available_; }
  // What the server printed at its last start: why it did not start.
  std::string start_log() const {
    std::ifstream in(dir_ / "pulseaudio.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string address() const { return "unix:" + (dir_ / "native").string(); }

  // Daemonised start returns once the server accepts clients.
  bool start() {
    const std::string d = dir_.string();
    const std::string cmd = "env HOME=" + d + " XDG_RUNTIME_DIR=" + d + " XDG_CONFIG_HOME=" + d +
                            " pulseaudio -n -D --exit-idle-time=-1 --use-pid-file=yes --log-target=stderr"
                            " -L 'module-native-protocol-unix socket=" + d + "/native auth-anonymous=1'"
                            " -L 'module-null-sink sink_name=corvane_a'"
                            " -L 'module-null-sink sink_name=corvane_b' 2>" + d + "/pulseaudio.log";
    return std::system(cmd.c_str()) == 0;
  }
  void stop() {
    const std::string d = dir_.string();
    std::system(("env HOME=" + d + " XDG_RUNTIME_DIR=" + d + " pulseaudio --kill 2>/dev/null").c_str());
  }

  bool set_default_sink(const std::string& sink) {
    pa_mainloop* ml = pa_mainloop_new();
    pa_context* c = pa_context_new(pa_mainloop_get_api(ml), "corvane-test");
    struct Result {
      bool done = false, ok = false;
    } result;
    bool asked = false;
    if (pa_context_connect(c, address().c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
      while (!result.done) {
        if (pa_mainloop_iterate(ml, 1, nullptr) < 0) break;
        const pa_context_state_t state = pa_context_get_state(c);
        if (!PA_CONTEXT_IS_GOOD(state)) break;
        if (state == PA_CONTEXT_READY && !asked) {
          asked = true;
          pa_operation_unref(pa_context_set_default_sink(
              c, sink.c_str(),
              [](pa_context*, int success, void* r) {
                static_cast<Result*>(r)->ok = success != 0;
                static_cast<Result*>(r)->done = true;
              },
              &result));
        }
      }
    }
    pa_context_disconnect(c);
    pa_context_unref(c);
    pa_mainloop_free(ml);
    return result.ok;
  }

 private:
  std::filesystem::path dir_;
  bool installed_ = false;
  bool available_ = false;
};

// Plays a sine into a sink until destroyed (or the server goes away).
class TonePlayer {
 public:
  TonePlayer(const std::string& server, const std::string& sink, double hz) {
    thread_ = std::thread([=, this] {
      const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
      pa_simple* s = pa_simple_new(server.c_str(), "corvane-test", PA_STREAM_PLAYBACK, sink.c_str(), "tone", &spec,
                                   nullptr, nullptr, nullptr);
      if (s == nullptr) return;
      std::vector<int16_t> block(2 * 1024);
      size_t t = 0;
      while (!stop_) {
        for (size_t i = 0; i < block.size(); i += 2, ++t)
          block[i] = block[i + 1] =
              static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(t) / 44100));
        if (pa_simple_write(s, block.data(), block.size() * sizeof(int16_t), nullptr) < 0) break;
      }
      pa_simple_free(s);
    });
  }
  ~TonePlayer() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace corvane::test
