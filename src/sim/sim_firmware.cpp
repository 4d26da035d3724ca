/*
 * Turns a device spec into flat byte memories and answers 64-byte command frames against them.
 * answer() checks a frame, decodes its command, length and offset, then copies bytes from a memory
 * into the reply or from the payload into a memory. Each way out passes through finish(), which
 * stamps the status and checksum, so a refused frame still gets a well-formed reply.
 * sim_receiver_answer() sits in front: it replies itself while the device sleeps or when asked
 * about the device, and otherwise hands the frame on.
 */
#include "sim/sim_firmware.h"

#include <algorithm>

namespace corvane {
namespace {

constexpr uint8_t kReportId = 0x04;

// Two-byte fields are stored low byte first: a min_dpi of 0x0190 becomes 0x90 in byte 14 and 0x01
// in byte 15.
std::vector<uint8_t> compose_info(const SimDeviceSpec& s) {
  std::vector<uint8_t> info(kSimInfoSize, 0);
  info[5] = s.key_count;
  info[6] = s.macro_units;
  info[9] = static_cast<uint8_t>(s.sensor_id);
  info[10] = static_cast<uint8_t>(s.sensor_id >> 8);
  info[11] = s.dpi_step;
  info[12] = static_cast<uint8_t>(s.dpi_positions);
  info[13] = static_cast<uint8_t>(s.dpi_positions >> 8);
  info[14] = static_cast<uint8_t>(s.min_dpi);
  info[15] = static_cast<uint8_t>(s.min_dpi >> 8);
  info[31] = s.screen_width;
  info[32] = s.screen_height;
  info[34] = s.screen_parameter;
  info[35] = s.screen_frame_limit;
  info[36] = s.screen_rotated ? 1 : 0;
  return info;
}

std::vector<uint8_t> compose_key_table(const SimDeviceSpec& s) {
  std::vector<uint8_t> table(s.key_memory_size, 0);
  // Testing the record's last byte keeps a partial key out of the table: 512 bytes hold 170 whole
  // records, and the two bytes left over stay 0.
  for (size_t k = 0; k < s.factory_keys.size() && 3 * k + 2 < table.size(); ++k) {
    table[3 * k] = s.factory_keys[k].kind;
    table[3 * k + 1] = s.factory_keys[k].byte1;
    table[3 * k + 2] = s.factory_keys[k].byte2;
  }
  return table;
}

std::vector<uint8_t> compose_attributes(const SimDeviceSpec& s) {
  // One attribute per whole key record, so a 512-byte key table gives 170 attributes; surplus
  // entries in the spec are dropped.
  std::vector<uint8_t> attributes(s.key_memory_size / 3u, 0);
  std::copy_n(s.key_attributes.begin(), std::min(s.key_attributes.size(), attributes.size()),
              attributes.begin());
  return attributes;
}

std::vector<uint8_t> compose_config(const SimDeviceSpec& s) {
  std::vector<uint8_t> config(static_cast<size_t>(s.config_stride) * s.config_profiles, 0);
  // Defaults longer than the stride are cut, so one profile's block can't spill into the next.
  const size_t block = std::min<size_t>(s.config_defaults.size(), s.config_stride);
  for (size_t p = 0; p < s.config_profiles; ++p)
    std::copy_n(s.config_defaults.begin(), block, config.begin() + static_cast<ptrdiff_t>(p * s.config_stride));
  // Byte 0 of block 0 doubles as the current profile index, so whatever the defaults put there is
  // overwritten. The other blocks keep their default byte 0.
  if (!config.empty()) config[0] = 0;  // the device starts on its first profile
  return config;
}

// Copies only the bytes present, so a frame too short to be accepted still gets a reply.
SimReport reply_header(std::span<const uint8_t> frame) {
  SimReport reply{};
  reply[0] = kReportId;
  // A reply echoes the command, length and offset it answers.
  for (size_t i = 3; i < 7 && i < frame.size(); ++i) reply[i] = frame[i];
  return reply;
}

// The status has to be in place before the sum is taken, because byte 7 is among the summed bytes.
// Any payload must be in the reply by then too.
SimReport finish(SimReport reply, uint8_t status) {
  reply[7] = status;
  const uint16_t sum = sim_frame_checksum(reply);
  reply[1] = static_cast<uint8_t>(sum);
  reply[2] = static_cast<uint8_t>(sum >> 8);
  return reply;
}

bool frame_intact(std::span<const uint8_t> frame) {
  // The size test comes first: the indexing and the fixed 64-byte span below are valid only once
  // it has passed.
  if (frame.size() != 64 || frame[0] != kReportId) return false;
  const uint16_t sum = sim_frame_checksum(std::span<const uint8_t, 64>(frame.data(), 64));
  return frame[1] == static_cast<uint8_t>(sum) && frame[2] == static_cast<uint8_t>(sum >> 8);
}

}  // namespace

uint16_t sim_frame_checksum(std::span<const uint8_t, 64> frame) {
  unsigned sum = 0;
  // Bytes 0-2 are left out, since 1-2 hold the sum itself. The largest total, 61 × 255 = 15555,
  // fits in 16 bits.
  for (size_t i = 3; i < frame.size(); ++i) sum += frame[i];
  return static_cast<uint16_t>(sum);
}

// The memories are built from spec_, not from the moved-from parameter. This works because spec_
// is declared first in the class and so is initialised first.
SimFirmware::SimFirmware(SimDeviceSpec spec)
    : spec_(std::move(spec)),
      info_(compose_info(spec_)),
      key_table_(compose_key_table(spec_)),
      key_attributes_(compose_attributes(spec_)),
      config_(compose_config(spec_)),
      status_(spec_.status.begin(), spec_.status.end()),
      colours_(spec_.colour_memory_size, 0),
      frame_(spec_.frame_memory_size, 0),
      macro_(spec_.macro_capacity(), 0),
      recoil_(spec_.recoil_memory_size, 0),
      screen_(spec_.screen_memory_size, 0) {}

std::vector<uint8_t>& SimFirmware::memory(SimRegion r) {
  switch (r) {
    case SimRegion::info: return info_;
    case SimRegion::key_table: return key_table_;
    case SimRegion::key_attributes: return key_attributes_;
    case SimRegion::config: return config_;
    case SimRegion::status: return status_;
    case SimRegion::colours: return colours_;
    case SimRegion::frame: return frame_;
    case SimRegion::macro: return macro_;
    case SimRegion::recoil: return recoil_;
    case SimRegion::screen: return screen_;
  }
  // Reached only by a value that is none of the enumerators.
  return info_;
}

std::span<uint8_t> SimFirmware::region(SimRegion r) { return memory(r); }

std::span<const uint8_t> SimFirmware::region(SimRegion r) const {
  // Lets one switch serve both overloads; memory() changes nothing itself, and the result goes out
  // as a read-only span.
  return const_cast<SimFirmware*>(this)->memory(r);
}

uint8_t SimFirmware::current_profile() const { return config_.empty() ? 0 : config_[0]; }

void SimFirmware::set_current_profile(uint8_t index) {
  if (!config_.empty()) config_[0] = index;
}

uint8_t SimFirmware::read(SimRegion r, uint32_t offset, uint32_t length, SimReport& reply) {
  const std::vector<uint8_t>& m = memory(r);
  // The offset is compared first so that the subtraction can't wrap. With 37 bytes, offset 30 and
  // length 7 pass, while length 8 is refused. An absent memory has size 0 and refuses any
  // non-empty transfer.
  if (offset > m.size() || length > m.size() - offset) return kSimStatusOutOfRange;
  // The payload area is bytes 8-63, so the length must not exceed 56; answer() checks that before
  // calling.
  std::copy_n(m.begin() + offset, length, reply.begin() + 8);
  return kSimStatusOk;
}

uint8_t SimFirmware::write(SimRegion r, uint32_t offset, std::span<const uint8_t> payload) {
  std::vector<uint8_t>& m = memory(r);
  // The same wrap-free check as in read(). A refused write leaves the memory untouched, with no
  // partial copy.
  if (offset > m.size() || payload.size() > m.size() - offset) return kSimStatusOutOfRange;
  std::copy(payload.begin(), payload.end(), m.begin() + offset);
  return kSimStatusOk;
}

SimReport SimFirmware::answer(std::span<const uint8_t> frame) {
  // Counted before validation, so rejected frames are included.
  ++frames_answered_;
  SimReport reply = reply_header(frame);
  if (!frame_intact(frame)) return finish(reply, kSimStatusRejected);

  const uint8_t command = frame[3];
  const uint32_t length = frame[4];
  uint32_t offset = frame[5] | (frame[6] << 8);
  // Byte 7 is the offset's third byte for screen data and must be 0 elsewhere.
  if (command == 0x21)
    offset |= static_cast<uint32_t>(frame[7]) << 16;
  else if (frame[7] != 0)
    return finish(reply, kSimStatusRejected);
  // Must precede the subspan: 8 + 56 is exactly the frame's 64 bytes, and a longer length would
  // run past its end.
  if (length > kSimMaxPayload) return finish(reply, kSimStatusRejected);
  const auto payload = frame.subspan(8, length);

  uint8_t status = kSimStatusOk;
  switch (command) {
    case 0x01:
      in_configuration_ = true;
      ++begin_count_;
      break;
    case 0x02:
      in_configuration_ = false;
      ++end_count_;
      break;
    case 0x03: status = read(SimRegion::info, offset, length, reply); break;
    case 0x05: status = read(SimRegion::config, offset, length, reply); break;
    // A write that covers offset 0 also changes the current profile, which lives in that byte.
    case 0x06: status = write(SimRegion::config, offset, payload); break;
    case 0x07: status = read(SimRegion::key_table, offset, length, reply); break;
    case 0x09: status = write(SimRegion::key_table, offset, payload); break;
    case 0x0A: status = read(SimRegion::colours, offset, length, reply); break;
    case 0x0B: status = write(SimRegion::colours, offset, payload); break;
    case 0x12: status = write(SimRegion::frame, offset, payload); break;
    case 0x15: status = write(SimRegion::macro, offset, payload); break;
    case 0x17: status = write(SimRegion::recoil, offset, payload); break;
    case 0x1A: status = read(SimRegion::status, offset, length, reply); break;
    case 0x1B: status = read(SimRegion::key_attributes, offset, length, reply); break;
    case 0x1C: host_lighting_ = true; break;
    case 0x21: status = write(SimRegion::screen, offset, payload); break;
    case 0x23:
      if (screen_.empty()) {
        status = kSimStatusRejected;  // no screen on this device
      } else {
        // The fill covers the whole screen memory; the frame's offset and length play no part.
        std::fill(screen_.begin(), screen_.end(), 0xFF);  // erased flash reads as 0xFF
        ++screen_prepare_count_;
      }
      break;
    default: status = kSimStatusRejected; break;
  }
  return finish(reply, status);
}

SimReport sim_receiver_answer(SimFirmware& device, bool device_awake, std::span<const uint8_t> frame) {
  if (!device_awake) {
    // The sleeping reply is built from zeros rather than from the request, so it echoes no length
    // or offset, and byte 8 stays 0. The request isn't checked, and the device's counters don't
    // move.
    SimReport reply{};
    reply[0] = kReportId;
    reply[3] = 0xAA;
    return finish(reply, kSimStatusOk);
  }
  // The awake query is answered here, because the device itself rejects 0xAA as an unknown
  // command.
  if (frame.size() > 3 && frame[3] == 0xAA) {
    SimReport reply = reply_header(frame);
    if (!frame_intact(frame)) return finish(reply, kSimStatusRejected);
    reply[8] = 0xFF;  // the device answered over the air
    return finish(reply, kSimStatusOk);
  }
  return device.answer(frame);
}

}  // namespace corvane
