// Command frames built by hand for the simulator's tests, so that the tests
// check the firmware against the frame layout and not against the program's
// own encoder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sim/sim_firmware.h"

namespace corvane::test {

inline void seal(SimReport& f) {
  unsigned sum = 0;
  for (size_t i = 3; i < 64; ++i) sum += f[i];
  f[1] = static_cast<uint8_t>(sum & 0xFF);
  f[2] = static_cast<uint8_t>((sum >> 8) & 0xFF);
}

// Report 4: command, payload length, 24-bit offset (bytes 5, 6 and 7), payload.
inline SimReport frame(uint8_t command, uint8_t length = 0, uint32_t offset = 0,
                       const std::vector<uint8_t>& payload = {}) {
  SimReport f{};
  f[0] = 0x04;
  f[3] = command;
  f[4] = length;
  f[5] = static_cast<uint8_t>(offset & 0xFF);
  f[6] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  f[7] = static_cast<uint8_t>((offset >> 16) & 0xFF);
  for (size_t i = 0; i < payload.size() && 8 + i < f.size(); ++i) f[8 + i] = payload[i];
  seal(f);
  return f;
}

inline std::vector<uint8_t> pattern(size_t n, uint8_t first) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i * 7);
  return bytes;
}

inline std::vector<uint8_t> reply_data(const SimReport& reply, size_t n) {
  return {reply.begin() + 8, reply.begin() + 8 + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace corvane::test
