#include "device/commands.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "device/result_codes.h"
#include "platform/log.h"

namespace corvane {
namespace {

enum class LockKind { command, stream, none };

std::recursive_mutex* lock_for(DeviceLink& link, LockKind kind) {
  switch (kind) {
    case LockKind::command:
      return &link.command_lock();
    case LockKind::stream:
      return &link.stream_lock();
    case LockKind::none:
      break;
  }
  return nullptr;
}

// Maps an exchange result and the reply's status byte to the command result.
int reply_result(int exchanged, const ReplyPacket& reply) {
  if (exchanged != result::kSuccess) return exchanged;
  if (reply.status() == 0xFF) return result::kStatusFF;
  if (reply.status() == 0xFE) return result::kStatusFE;
  return result::kSuccess;
}

// Commands that only read the device; every other command changes it.
bool reads_only(uint8_t code) {
  switch (static_cast<Command>(code)) {
    case Command::read_device_info:
    case Command::read_config_block:
    case Command::read_key_table:
    case Command::read_indexed_block:
    case Command::read_status:
    case Command::read_key_attributes:
    case Command::query_wireless:
      return true;
    default:
      return false;
  }
}

int send_frame(DeviceLink& link, CommandPacket& packet, ReplyPacket& reply, LockKind lock, bool quick = false) {
  // While another thread's long write holds the device, a write of this one
  // is refused unsent rather than put between its frames.
  if (!reads_only(packet.command()) && link.held_by_another_thread()) return result::kDeviceBusy;
  const Frame& frame = packet.finish();
  std::unique_lock<std::recursive_mutex> guard;
  if (auto* mutex = lock_for(link, lock)) guard = std::unique_lock(*mutex);
  const int exchanged = quick ? link.exchange_quick(frame, reply.bytes(), nullptr)
                              : link.exchange(frame, reply.bytes(), nullptr);
  return reply_result(exchanged, reply);
}

// A frame with no payload and offset 0.
int simple_command(DeviceLink& link, Command code) {
  CommandPacket packet(static_cast<uint8_t>(code));
  ReplyPacket reply;
  return send_frame(link, packet, reply, LockKind::command);
}

struct Walk {
  Command code;
  size_t total;
  uint8_t step;
  uint32_t base = 0;
  LockKind lock = LockKind::command;
  bool offset24 = false;
};

// Called after each chunk's successful reply, with the chunk's position and
// length; may stop the walk by returning a result other than 1.
using AfterChunk = std::function<int(size_t position, size_t length)>;

int walk_write(DeviceLink& link, const Walk& walk, std::span<const uint8_t> data, const AfterChunk& after = {}) {
  if (!link.connected()) return result::kNoReply;
  for (size_t p = 0; p < walk.total; p += walk.step) {
    const size_t n = std::min<size_t>(walk.step, walk.total - p);
    CommandPacket packet(static_cast<uint8_t>(walk.code));
    packet.set_length(static_cast<uint8_t>(n));
    const uint32_t offset = walk.base + static_cast<uint32_t>(p);
    walk.offset24 ? packet.set_offset24(offset) : packet.set_offset(offset);
    // Data shorter than the walk is sent as zeros, never read past its end.
    if (p < data.size()) packet.set_payload(data.subspan(p, std::min(n, data.size() - p)));
    ReplyPacket reply;
    const int r = send_frame(link, packet, reply, walk.lock);
    if (r != result::kSuccess) return r;
    if (after) {
      const int next = after(p, n);
      if (next != result::kSuccess) return next;
    }
  }
  return result::kSuccess;
}

int walk_read(DeviceLink& link, const Walk& walk, std::span<uint8_t> buffer) {
  if (!link.connected()) return result::kNoReply;
  const size_t total = std::min(walk.total, buffer.size());
  for (size_t p = 0; p < total; p += walk.step) {
    const size_t n = std::min<size_t>(walk.step, total - p);
    CommandPacket packet(static_cast<uint8_t>(walk.code));
    packet.set_length(static_cast<uint8_t>(n));
    packet.set_offset(walk.base + static_cast<uint32_t>(p));
    ReplyPacket reply;
    const int r = send_frame(link, packet, reply, walk.lock);
    if (r != result::kSuccess) return r;
    std::copy_n(reply.payload().begin(), n, buffer.begin() + static_cast<std::ptrdiff_t>(p));
  }
  return result::kSuccess;
}

}  // namespace

int begin_config(DeviceLink& link) { return simple_command(link, Command::begin_config); }

int end_config(DeviceLink& link, int /*unused*/) {
  // The device needs a moment after the last write before it closes the sequence.
  link.pause(std::chrono::milliseconds(10));
  return simple_command(link, Command::end_config);
}

int read_device_info(DeviceLink& link, std::span<uint8_t, kDeviceInfoSize> info) {
  std::array<uint8_t, kDeviceInfoSize> scratch{};
  const int r = walk_read(link, {Command::read_device_info, kDeviceInfoSize, link.chunk_size()}, scratch);
  if (r == result::kSuccess) std::copy(scratch.begin(), scratch.end(), info.begin());
  return r;
}

int read_config_block(DeviceLink& link, std::span<uint8_t> buffer, uint32_t base) {
  return walk_read(link, {Command::read_config_block, buffer.size(), link.chunk_size(), base}, buffer);
}

int write_config_block(DeviceLink& link, std::span<const uint8_t> data, uint32_t base) {
  return walk_write(link, {Command::write_config_block, data.size(), link.chunk_size(), base}, data);
}

int read_key_table(DeviceLink& link, std::span<uint8_t> buffer) {
  return walk_read(link, {Command::read_key_table, link.block_size(), link.chunk_size()}, buffer);
}

int write_key_table(DeviceLink& link, std::span<const uint8_t> data, int block_index) {
  if (block_index >= 1) return result::kBlockIndexOutOfRange;
  const uint32_t base = static_cast<uint32_t>(std::max(block_index, 0)) * kKeyTableBlockStride;
  return walk_write(link, {Command::write_key_table, link.block_size(), link.chunk_size(), base}, data);
}

int read_indexed_block(DeviceLink& link, std::span<uint8_t> buffer, uint32_t index, uint32_t stride) {
  return walk_read(link, {Command::read_indexed_block, buffer.size(), link.chunk_size(), index * stride}, buffer);
}

int write_indexed_block(DeviceLink& link, std::span<const uint8_t> data, uint32_t index, uint32_t stride) {
  return walk_write(link,
                    {Command::write_indexed_block, data.size(), link.chunk_size(), index * stride, LockKind::stream},
                    data);
}

int stream_light_frame(DeviceLink& link, std::span<const uint8_t> data) {
  if (!link.connected()) return result::kNoReply;
  const uint8_t step = link.chunk_size();
  for (size_t p = 0; p < data.size(); p += step) {
    const size_t n = std::min<size_t>(step, data.size() - p);
    if (link.busy() || link.held_by_another_thread()) {
      // Another exchange is running: a late lighting frame is worth less than
      // a free link, so this chunk is dropped and counts as sent.
      log::debug("放弃灯光数据");
      continue;
    }
    CommandPacket packet(static_cast<uint8_t>(Command::stream_light_frame));
    packet.set_length(static_cast<uint8_t>(n));
    packet.set_offset(static_cast<uint32_t>(p));
    packet.set_payload(data.subspan(p, n));
    ReplyPacket reply;
    const int r = send_frame(link, packet, reply, LockKind::stream, /*quick=*/true);
    if (r != result::kSuccess) return r;
  }
  return result::kSuccess;
}

int write_macro_memory(DeviceLink& link, std::span<const uint8_t> data) {
  return walk_write(link, {Command::write_macro_memory, data.size(), link.chunk_size()}, data);
}

int write_recoil_data(DeviceLink& link, std::span<const uint8_t> data) {
  return walk_write(link, {Command::write_recoil_data, data.size(), kRecoilChunkSize, 0, LockKind::none}, data);
}

int read_status(DeviceLink& link, std::span<uint8_t> buffer, uint16_t address) {
  if (!link.connected()) return result::kNoReply;
  const size_t n = std::min(buffer.size(), kMaxPayload);
  CommandPacket packet(static_cast<uint8_t>(Command::read_status));
  packet.set_length(static_cast<uint8_t>(n));
  packet.set_offset(address);
  ReplyPacket reply;
  const int r = send_frame(link, packet, reply, LockKind::command);
  if (r == result::kSuccess) std::copy_n(reply.payload().begin(), n, buffer.begin());
  return r;
}

int read_key_attributes(DeviceLink& link, std::span<uint8_t> buffer) {
  return walk_read(link, {Command::read_key_attributes, static_cast<size_t>(link.block_size() / 3), link.chunk_size()},
                   buffer);
}

int host_lighting_on(DeviceLink& link) { return simple_command(link, Command::host_lighting_on); }

int write_screen_data(DeviceLink& link, std::span<const uint8_t> data, const UploadProgress& progress,
                      const std::function<bool()>& cancelled) {
  const size_t total = data.size();
  const AfterChunk after = [&](size_t p, size_t n) {
    if (progress) progress(0, static_cast<int>(static_cast<double>(p + n) / static_cast<double>(total) * 100.0));
    // A cancel ends the walk after the chunk that was on its way.
    if (cancelled && p + n < total && cancelled()) return result::kCancelled;
    if (p == 0) link.pause(std::chrono::milliseconds(500));
    return result::kSuccess;
  };
  const Walk walk{Command::write_screen_data, total, link.chunk_size(), 0, LockKind::command, /*offset24=*/true};
  const int r = walk_write(link, walk, data, after);
  if (r == result::kSuccess && progress) progress(1, 0);
  return r;
}

int prepare_screen_upload(DeviceLink& link) { return simple_command(link, Command::prepare_screen_upload); }

bool query_wireless(DeviceLink& link) {
  if (!link.on_receiver()) return true;
  CommandPacket packet(static_cast<uint8_t>(Command::query_wireless));
  ReplyPacket reply;
  return send_frame(link, packet, reply, LockKind::command) == result::kSuccess && reply.payload()[0] == 0xFF;
}

}  // namespace corvane
