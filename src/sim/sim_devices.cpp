#include "sim/sim_devices.h"

#include <algorithm>

namespace corvane {
namespace {

constexpr SimKeyCode key(uint8_t usage) { return {0x20, 0x00, usage}; }
constexpr SimKeyCode modifier(uint8_t bit) { return {0x20, bit, 0x00}; }
constexpr SimKeyCode special(uint8_t kind, uint8_t byte1, uint8_t byte2 = 0) { return {kind, byte1, byte2}; }
constexpr SimKeyCode kNoKey{};

constexpr int kMatrixRows = 6;
constexpr int kMatrixColumns = 21;

// The keyboard's switch matrix as printed on the board, row by row, with the
// code each key sends from the factory.
constexpr SimKeyCode kKeyboardMatrix[kMatrixRows][kMatrixColumns] = {
    // Esc, F1..F12, Print Screen, Scroll Lock, Pause, GM, the screen key
    {key(0x29), key(0x3A), key(0x3B), key(0x3C), key(0x3D), key(0x3E), key(0x3F), key(0x40), key(0x41),
     key(0x42), key(0x43), key(0x44), key(0x45), key(0x46), key(0x47), key(0x48), special(0xA0, 0x1B),
     special(0xA0, 0x24), kNoKey, kNoKey, kNoKey},
    // `, 1..0, -, =, Backspace, Insert, Home, Page Up, Num Lock, Num /, Num *, Num -
    {key(0x35), key(0x1E), key(0x1F), key(0x20), key(0x21), key(0x22), key(0x23), key(0x24), key(0x25),
     key(0x26), key(0x27), key(0x2D), key(0x2E), key(0x2A), key(0x49), key(0x4A), key(0x4B), key(0x53),
     key(0x54), key(0x55), key(0x56)},
    // Tab, Q..P, [, ], \, Delete, End, Page Down, Num 7..9, the ISO key left of Enter
    {key(0x2B), key(0x14), key(0x1A), key(0x08), key(0x15), key(0x17), key(0x1C), key(0x18), key(0x0C),
     key(0x12), key(0x13), key(0x2F), key(0x30), key(0x31), key(0x4C), key(0x4D), key(0x4E), key(0x5F),
     key(0x60), key(0x61), key(0x32)},
    // Caps Lock, A..L, ;, ', Enter, Num 4..6, the Japanese and Korean keys
    {key(0x39), key(0x04), key(0x16), key(0x07), key(0x09), key(0x0A), key(0x0B), key(0x0D), key(0x0E),
     key(0x0F), key(0x33), key(0x34), key(0x28), key(0x5C), key(0x5D), key(0x5E), key(0x8A), key(0x8B),
     key(0x90), key(0x91), key(0x88)},
    // Left Shift, Z..M, comma, period, slash, Right Shift, Up, Num 1..3, international keys
    {modifier(0x02), key(0x1D), key(0x1B), key(0x06), key(0x19), key(0x05), key(0x11), key(0x10),
     key(0x36), key(0x37), key(0x38), modifier(0x20), key(0x52), key(0x59), key(0x5A), key(0x5B),
     key(0x87), key(0x89), key(0x64), key(0x85), kNoKey},
    // Left Ctrl, Left Win, Left Alt, Space, Right Alt, FN, App, Right Ctrl, arrows,
    // Num 0, Num ., Num Enter, Num +, M1..M5, Right Win
    {modifier(0x01), modifier(0x08), modifier(0x04), key(0x2C), modifier(0x40), special(0xA0, 0x01),
     key(0x65), modifier(0x10), key(0x50), key(0x51), key(0x4F), key(0x62), key(0x63), key(0x58), key(0x57),
     special(0xD0, 0xA2, 1), special(0xD0, 0xA2, 2), special(0xD0, 0xA2, 3), special(0xD0, 0xA2, 4),
     special(0xD0, 0xA2, 5), modifier(0x80)},
};

// The firmware scans the matrix column by column, so its key table lists the
// keys in that order.
std::vector<SimKeyCode> keyboard_keys_in_scan_order() {
  std::vector<SimKeyCode> keys;
  for (int column = 0; column < kMatrixColumns; ++column)
    for (int row = 0; row < kMatrixRows; ++row)
      if (kKeyboardMatrix[row][column] != kNoKey) keys.push_back(kKeyboardMatrix[row][column]);
  return keys;
}

// The mouse's buttons in its own order: left, right, middle, back, forward,
// the three DPI buttons, the game-mode button, the DPI shift and the fire key.
constexpr SimKeyCode kMouseButtons[] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00},
    {0x10, 0x10, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00},
    {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01}, {0x14, 0x78, 0x02},
};

// Attribute byte per key: bit 0 marks keys with their own LED under the cap,
// bit 1 the keys of the number pad (both as the board has them).
std::vector<uint8_t> attributes_for(const std::vector<SimKeyCode>& keys) {
  std::vector<uint8_t> attributes;
  attributes.reserve(keys.size());
  for (const SimKeyCode& k : keys) {
    const bool keypad = k.kind == 0x20 && k.byte1 == 0 && k.byte2 >= 0x53 && k.byte2 <= 0x63;
    attributes.push_back(static_cast<uint8_t>(0x01 | (keypad ? 0x02 : 0x00)));
  }
  return attributes;
}

// Factory lighting bytes of a configuration block: byte 1 mode, 2 brightness,
// 3 speed, 4 direction, 5 multicolour, 6-8 colour.
std::vector<uint8_t> factory_block(size_t size) {
  std::vector<uint8_t> block(size, 0);
  const uint8_t lighting[] = {0x00, 0x01, 0x04, 0x02, 0x00, 0x01, 0xFF, 0x00, 0x00};
  for (size_t i = 0; i < sizeof lighting && i < size; ++i) block[i] = lighting[i];
  return block;
}

// The mouse's factory block: lighting, report rate option 3, stage 1
// active, five stages of 400, 800, 1600, 3200 and 6400 DPI (positions of 50
// DPI above 50) in red, green, blue, yellow and white, and the screen size
// the mouse was calibrated on.
std::vector<uint8_t> mouse_factory_block() {
  std::vector<uint8_t> block = factory_block(71);
  block[11] = 3;
  block[12] = 1;
  const uint16_t positions[5] = {7, 15, 31, 63, 127};
  const uint8_t colours[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  for (size_t s = 0; s < 5; ++s) {
    uint8_t* stage = block.data() + 14 + 9 * s;
    stage[0] = 1;
    stage[2] = stage[4] = static_cast<uint8_t>(positions[s]);
    stage[3] = stage[5] = static_cast<uint8_t>(positions[s] >> 8);
    std::copy_n(colours[s], 3, stage + 6);
  }
  block[59] = 1;
  block[60] = 0x80, block[61] = 0x07;  // 1920
  block[62] = 0x38, block[63] = 0x04;  // 1080
  return block;
}

}  // namespace

SimDeviceSpec sim_keyboard_spec() {
  SimDeviceSpec spec{
      .name = "keyboard",
      .kind = SimDeviceKind::keyboard,
      .cable_product_id = 0x511B,
      .cable_version = 0x0204,
      .receiver_product_id = 0x511C,
      .receiver_version = 0x0103,
      .macro_units = 32,
      .screen_width = 240,
      .screen_height = 135,
      .screen_parameter = 1,
      .screen_frame_limit = 80,
      .factory_keys = keyboard_keys_in_scan_order(),
      .config_stride = 64,
      .config_profiles = 4,
      .config_defaults = factory_block(49),
      .status = {85, 2, 0, 0, 85, 0},
      .colour_memory_size = 8 * 512,
      .frame_memory_size = 512,
      // One frame of 240 × 135 RGB565 pixels padded to 64 KiB, per frame allowed.
      .screen_memory_size = 80u * 65536u,
  };
  spec.config_defaults[47] = 1;
  spec.key_count = static_cast<uint8_t>(spec.factory_keys.size());
  spec.key_attributes = attributes_for(spec.factory_keys);
  return spec;
}

SimDeviceSpec sim_mouse_spec() {
  SimDeviceSpec spec{
      .name = "mouse",
      .kind = SimDeviceKind::mouse,
      .cable_product_id = 0x221C,
      .cable_version = 0x0102,
      .receiver_product_id = 0x221D,
      .receiver_version = 0x0101,
      .key_count = static_cast<uint8_t>(std::size(kMouseButtons)),
      .macro_units = 16,
      .sensor_id = 0x3395,
      .dpi_step = 50,
      .dpi_positions = 520,
      .min_dpi = 50,
      .factory_keys = {std::begin(kMouseButtons), std::end(kMouseButtons)},
      .key_attributes = std::vector<uint8_t>(std::size(kMouseButtons), 0x01),
      .config_stride = 128,
      .config_profiles = 4,
      .config_defaults = mouse_factory_block(),
      .status = {70, 2, 0, 0, 70, 0},
      .recoil_memory_size = 4096,
  };
  return spec;
}

SimDeviceSpec sim_mouse_pad_spec() {
  SimDeviceSpec spec{
      .name = "mousepad",
      .kind = SimDeviceKind::mouse_pad,
      .cable_product_id = 0x1004,
      .cable_version = 0x0100,
      .key_memory_size = 0,
      .config_stride = 64,
      .config_profiles = 4,
      .config_defaults = factory_block(49),
      .status = {80, 1, 0, 0, 80, 2},
  };
  return spec;
}

SimDeviceSpec sim_headset_spec() {
  SimDeviceSpec spec{
      .name = "headset",
      .kind = SimDeviceKind::headset,
      .cable_product_id = 0x6533,
      .cable_version = 0x0100,
      .interface_number = 3,
      .key_memory_size = 0,
      .config_profiles = 1,
      .config_defaults = std::vector<uint8_t>(64, 0),
  };
  return spec;
}

HeadsetIdentity sim_headset_identity() {
  // Collection 3 of a simulated interface is the consumer-control collection.
  return HeadsetIdentity{0x320F, 0x6533, 3, 3, 0x000C, 0x0001};
}

}  // namespace corvane
