// Capture from the monitor of the default sink through libpulse's threaded
// main loop. Everything below runs on the loop's thread except start and
// stop, which take the loop's lock.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "lighting/music/audio_capture.h"
#include "lighting/music/spectrum.h"
#include "platform/log.h"

namespace corvane::lighting::music {
namespace {

// A lost server or a refused connection is tried again after this long.
constexpr pa_usec_t kRetryDelay = 500 * PA_USEC_PER_MSEC;
// About one spectrum block per packet.
constexpr uint32_t kFragmentBytes = kBlockSamples * sizeof(int16_t);

// Each step starts the next through a callback: context ready, server info, sink info, stream,
// packets. A lost context restarts the chain through a timer, a lost stream from the server info.
class PulseCapture final : public AudioCapture {
 public:
  explicit PulseCapture(std::string server) : server_(std::move(server)) {}
  ~PulseCapture() override { stop(); }

  // A call while the loop exists returns true and drops the new callback. The lock is held across
  // connect and the thread's start, so no callback runs before connect has finished.
  bool start(Packet on_packet) override {
    if (loop_ != nullptr) return true;
    on_packet_ = std::move(on_packet);
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return false;
    pa_threaded_mainloop_set_name(loop_, "music capture");
    pa_threaded_mainloop_lock(loop_);
    connect();
    const bool started = pa_threaded_mainloop_start(loop_) == 0;
    pa_threaded_mainloop_unlock(loop_);
    if (!started) {
      pa_threaded_mainloop_free(loop_);
      loop_ = nullptr;
    }
    return started;
  }

  // Streams and context are closed under the lock, but it is released before the loop is stopped:
  // stopping waits for the thread, which needs the lock to finish. For the same reason this must
  // not be called from the packet callback.
  void stop() override {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    close_stream();
    close_context();
    if (retry_ != nullptr) {
      api()->time_free(retry_);
      retry_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

  // Empty while no stream is open. It has its own mutex, so a caller needs no loop lock.
  std::string source() const override {
    std::lock_guard lock(source_mutex_);
    return source_;
  }

 private:
  pa_mainloop_api* api() { return pa_threaded_mainloop_get_api(loop_); }

  void set_source(std::string name) {
    std::lock_guard lock(source_mutex_);
    source_ = std::move(name);
  }

  // Needs the loop's lock or its thread. An empty server_ means libpulse's default server.
  void connect() {
    context_ = pa_context_new(api(), "Corvane");
    if (context_ == nullptr) return schedule_retry();
    pa_context_set_state_callback(context_, &PulseCapture::context_state, this);
    pa_context_set_subscribe_callback(context_, &PulseCapture::server_event, this);
    if (pa_context_connect(context_, server_.empty() ? nullptr : server_.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      // If the failure has already reached context_state, both calls find their work done and do
      // nothing.
      close_context();
      schedule_retry();
    }
  }

  void close_context() {
    if (context_ == nullptr) return;
    // Disconnecting changes the context's state. With the callback still set, that would re-enter
    // context_state and schedule a retry even during stop.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  void close_stream() {
    if (stream_ == nullptr) return;
    // The callbacks go first so that a deliberate disconnect is not taken by stream_state for a
    // lost stream.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    set_source({});
  }

  // At most one timer is pending, so several failures in a row lead to one new attempt.
  void schedule_retry() {
    if (retry_ != nullptr) return;
    timeval tv;
    pa_timeval_add(pa_gettimeofday(&tv), kRetryDelay);
    retry_ = api()->time_new(api(), &tv, &PulseCapture::retry, this);
  }

  static void retry(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self_ptr) {
    auto* self = static_cast<PulseCapture*>(self_ptr);
    api->time_free(e);
    // Cleared before connect, which may fail at once and schedule again; with the old pointer
    // still set, schedule_retry would return early and the attempts would end.
    self->retry_ = nullptr;
    self->connect();
  }

  static void context_state(pa_context* c, void* self_ptr) {
    auto* self = static_cast<PulseCapture*>(self_ptr);
    switch (pa_context_get_state(c)) {
      case PA_CONTEXT_READY:
        // Events report changes only, so the current default sink is asked for separately below.
        // Dropping the operation's reference does not cancel the request.
        pa_operation_unref(pa_context_subscribe(
            c, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK), nullptr, nullptr));
        self->follow_default_sink();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        // The server went away (or was never there): start over later.
        log::debug("music capture: sound server connection lost");
        self->close_stream();
        self->close_context();
        self->schedule_retry();
        break;
      default: break;
    }
  }

  // A new default sink, or sinks that came or went.
  static void server_event(pa_context*, pa_subscription_event_type_t, uint32_t, void* self_ptr) {
    static_cast<PulseCapture*>(self_ptr)->follow_default_sink();
  }

  void follow_default_sink() {
    if (context_ != nullptr) pa_operation_unref(pa_context_get_server_info(context_, &PulseCapture::server_info, this));
  }

  static void server_info(pa_context* c, const pa_server_info* info, void* self_ptr) {
    auto* self = static_cast<PulseCapture*>(self_ptr);
    if (info == nullptr || info->default_sink_name == nullptr) return;
    const std::string sink = info->default_sink_name;
    // Events about other sinks end here and leave the running stream alone. With the same sink but
    // no stream, the lookup goes on, which gives an earlier failed attempt another try.
    if (sink == self->sink_ && self->stream_ != nullptr) return;
    self->sink_ = sink;
    pa_operation_unref(pa_context_get_sink_info_by_name(c, sink.c_str(), &PulseCapture::sink_info, self));
  }

  // The library calls this once for the sink and once more with eol set; a failed lookup comes
  // with a negative eol. Until the entry arrives, the previous stream keeps running.
  static void sink_info(pa_context* c, const pa_sink_info* info, int eol, void* self_ptr) {
    auto* self = static_cast<PulseCapture*>(self_ptr);
    if (eol != 0 || info == nullptr || info->monitor_source_name == nullptr) return;
    if (self->sink_ != info->name) return;  // the default moved on meanwhile
    self->close_stream();
    // The sink's own rate and channels, as 16-bit values.
    const pa_sample_spec spec{PA_SAMPLE_S16LE, info->sample_spec.rate, info->sample_spec.channels};
    if (!pa_sample_spec_valid(&spec)) {
      log::debug("music capture: the default sink has no usable format; music stays silent");
      return;
    }
    self->stream_ = pa_stream_new(c, "music-reactive lighting", &spec, nullptr);
    if (self->stream_ == nullptr) return;
    pa_stream_set_state_callback(self->stream_, &PulseCapture::stream_state, self);
    pa_stream_set_read_callback(self->stream_, &PulseCapture::stream_read, self);
    pa_buffer_attr attr;
    // The value -1 leaves a limit to the server. Only fragsize is chosen: 1024 values of 2 bytes
    // are 2048 bytes, which for stereo at 48 kHz is 512 frames or about 10.7 ms.
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = kFragmentBytes;
    // A monitor that disappears ends the stream rather than moving it
    // elsewhere: the default sink decides where to go next.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(self->stream_, info->monitor_source_name, &attr, flags) < 0) {
      self->close_stream();
      return;
    }
    self->set_source(info->monitor_source_name);
  }

  static void stream_state(pa_stream* s, void* self_ptr) {
    auto* self = static_cast<PulseCapture*>(self_ptr);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (s != self->stream_ || (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)) return;
    self->close_stream();
    // Forgetting the name makes server_info look the sink up again even if the default is
    // unchanged, and makes sink_info ignore a late reply for the old one.
    self->sink_.clear();
    self->follow_default_sink();
  }

  // Each fragment peeked at must be dropped, holes included, or the next peek returns it again; an
  // empty buffer must not be dropped. A 2048-byte fragment gives 1024 values in samples_, which
  // the next fragment overwrites.
  static void stream_read(pa_stream* s, size_t, void* self_ptr) {
    auto* self = static_cast<PulseCapture*>(self_ptr);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0) {
      if (bytes == 0) break;  // nothing buffered after all
      if (data != nullptr) {  // else a hole in the stream: skipped
        self->samples_.resize(bytes / 2);
        const size_t n = samples_from_bytes({static_cast<const uint8_t*>(data), bytes}, self->samples_);
        if (self->on_packet_) self->on_packet_({self->samples_.data(), n});
      }
      pa_stream_drop(s);
    }
  }

  std::string server_;
  Packet on_packet_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* retry_ = nullptr;
  // The default sink last looked up, set before its details arrive, so it can be ahead of the
  // stream.
  std::string sink_;
  std::vector<int16_t> samples_;
  mutable std::mutex source_mutex_;
  std::string source_;
};

}  // namespace

// Nothing connects until start is called.
std::unique_ptr<AudioCapture> make_pulse_capture(std::string server) {
  return std::make_unique<PulseCapture>(std::move(server));
}

}  // namespace corvane::lighting::music
