// The headset chip's configuration layer: the entry points and properties the
// headset object uses, as an interface. The simulated chip (src/sim) and the
// Linux layer (ALSA mixer controls of the headset's own sound card) implement
// it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// An audio endpoint as the library names it: four integers handed back to it
// by value. The second is the endpoint type, the fourth a flag.
struct EndpointDescriptor {
  std::array<int32_t, 4> fields{};
  int32_t type() const { return fields[1]; }
  int32_t flag() const { return fields[3]; }
  bool operator==(const EndpointDescriptor&) const = default;
};

inline constexpr int kOutputEndpoints = 0;
inline constexpr int kCaptureEndpoints = 1;
inline constexpr int kPropertyRead = 0;
inline constexpr int kPropertyWrite = 1;

// Library results: 0 is success. Every other value is a failure; the Linux
// layer answers kPropertyNotSupported for what the system cannot do.
inline constexpr int kLibraryOk = 0;
inline constexpr int kLibraryFailed = 1;
inline constexpr int kPropertyNotSupported = 2;

// A property value of 1024 bytes. A read leaves the value as decimal text; a
// write carries it in binary at the start: a 32-bit float for the scalar
// volume properties, a 32-bit integer for all others.
class PropertyValue {
 public:
  static constexpr size_t kSize = 1024;
  static PropertyValue of_int(int32_t v) {
    PropertyValue p;
    std::memcpy(p.bytes_.data(), &v, sizeof v);
    return p;
  }
  static PropertyValue of_float(float v) {
    PropertyValue p;
    std::memcpy(p.bytes_.data(), &v, sizeof v);
    return p;
  }
  int32_t as_int() const {
    int32_t v;
    std::memcpy(&v, bytes_.data(), sizeof v);
    return v;
  }
  float as_float() const {
    float v;
    std::memcpy(&v, bytes_.data(), sizeof v);
    return v;
  }
  // The text a read left (up to the first NUL; never past the buffer).
  std::string text() const {
    const auto end = std::find(bytes_.begin(), bytes_.end(), uint8_t{0});
    return std::string(bytes_.begin(), end);
  }
  void set_text(std::string_view text) {
    bytes_.fill(0);
    std::memcpy(bytes_.data(), text.data(), std::min(text.size(), kSize - 1));
  }

 private:
  std::array<uint8_t, kSize> bytes_{};
};

// The channel selector: -1 all channels, 0 or 1 one channel. The surround
// property takes a 12-byte selector (4, -1, 0). Empty: no selector.
using ChannelSelector = std::span<const int32_t>;
inline constexpr std::array<int32_t, 1> kAllChannels{-1};
inline constexpr std::array<int32_t, 1> kChannel0{0};
inline constexpr std::array<int32_t, 1> kChannel1{1};
inline constexpr std::array<int32_t, 3> kSurroundSelector{4, -1, 0};

// What "GetSupportFeature" tells, field 0: one bit per feature group the
// endpoint offers. Fields 4 and 6 are kept and have no use yet.
namespace headset_feature {
inline constexpr int32_t mic_level = 1 << 0;
inline constexpr int32_t mic_mute = 1 << 1;
inline constexpr int32_t monitor = 1 << 2;
inline constexpr int32_t equaliser = 1 << 3;
inline constexpr int32_t voice_changer = 1 << 4;
inline constexpr int32_t surround = 1 << 5;
inline constexpr int32_t noise_reduction = 1 << 6;
inline constexpr int32_t all = (1 << 7) - 1;
}  // namespace headset_feature

class HeadsetConfigLibrary {
 public:
  virtual ~HeadsetConfigLibrary() = default;
  // 0 when the library is ready.
  virtual int ConfLibInit() = 0;
  // Builds the endpoint list; called once after init.
  virtual void CreateDeviceList() = 0;
  virtual int GetDeviceCount(int direction, int& count) = 0;
  virtual int GetDeviceById(int direction, int index, EndpointDescriptor& out) = 0;
  // Reads (mode 0, the value becomes text) or writes (mode 1) a property.
  virtual int PropertyControl(EndpointDescriptor endpoint, std::string_view property, PropertyValue& value,
                              ChannelSelector channel, int mode) = 0;
};

}  // namespace corvane
