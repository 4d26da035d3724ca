// What every corvane-ctl command works on: the HID backend (the real one, or
// the simulator with the demo devices plugged in) and the output streams.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "device/hid_backend.h"
#include "device/supported_interfaces.h"

namespace corvane {
class SimBackend;
}

namespace corvane::cli {

// Exit codes a script can act on (README.md lists them).
inline constexpr int kExitOk = 0;
// Words that make no command, or a value outside its range; the message says which.
inline constexpr int kExitUsage = 1;
inline constexpr int kExitNoDevice = 2;
inline constexpr int kExitNoPermission = 3;
inline constexpr int kExitNoAnswer = 4;
inline constexpr int kExitFailed = 5;

struct Context {
  std::unique_ptr<HidBackend> backend;
  std::ostream& out;
  std::ostream& err;
  SimBackend* sim = nullptr;  // the simulator behind `backend` with --demo
};

// The real hidraw backend, or with `demo` the simulator holding a keyboard on
// its cable, a mouse on its receiver and a mouse pad.
// With `realistic` the simulated devices take real devices' time.
Context make_context(bool demo, std::ostream& out, std::ostream& err, bool realistic = false);

enum class DeviceKindArg { keyboard, mouse, pad };
std::optional<DeviceKindArg> parse_kind(const std::string& word);
const char* kind_word(DeviceKindArg kind);

// A supported command interface of the kind that is present now; the cable is
// preferred over the receiver.
struct FoundInterface {
  size_t row = 0;
  HidDeviceInfo info;
  bool on_receiver() const { return is_receiver_type(kSupportedInterfaces[row].type); }
};
std::optional<FoundInterface> find_command_interface(HidBackend& backend, DeviceKindArg kind);

}  // namespace corvane::cli
