// The lighting engine's constant tables: levels, the colour wheel, the
// intensity curves, periods and step thresholds, and the keyboard's key
// layouts (columns, diagonals, key orders, rings, ripples). Key indices are
// row × 21 + column; 170 and 255 mean "no key".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane::lighting {

// Both markers are in use: the key orders and kRipples pad with 170, while the column, diagonal,
// ring and show tables pad with 255. Code that reads these tables should test with is_key and not
// compare with one marker.
inline constexpr uint8_t kNoKey = 170;
inline constexpr uint8_t kNoKeyAlt = 255;
// Valid slots are 0 to 169, so kNoKey is exactly one past the end. Using a table entry as an index
// without testing it first would read or write outside a buffer of this length.
inline constexpr size_t kKeySlots = 170;
// Column count of both kColumnTable and kDiagonalTable. In kColumnTable the keys stand in columns
// 2 to 16 and the outer columns hold no key, so an effect that moves column by column has steps
// where nothing is lit at either side.
inline constexpr size_t kColumns = 23;
inline constexpr size_t kColumnRows = 6;

// This rules out the two markers and nothing else. It is no range check, and it does not promise a
// key of kKeyOrder: 120 to 125 in kRipples pass although cell_of finds no cell for them.
constexpr bool is_key(uint8_t k) { return k != kNoKey && k != kNoKeyAlt; }

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  constexpr bool operator==(const Rgb&) const = default;
};

// Brightness step 0..5 → level.
inline constexpr std::array<uint8_t, 6> kLevels = {0, 51, 102, 153, 201, 255};

namespace detail {
// Both ramps are curved, not linear: kRise starts with steps of 2 and ends with steps of 14, and
// kFall does the reverse. kRise starts at 1 and kFall at 248, so neither repeats the end value of
// the segment before it when make_wheel joins them.
inline constexpr std::array<uint8_t, 32> kRise = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                                  44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                                  140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr std::array<uint8_t, 32> kFall = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                                  114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                                  29,  24,  20,  16,  12,  8,   6,   4,   2,   0};

// Six segments of 32 entries make one full turn of 192, moving one channel at a time: red to
// yellow, green, cyan, blue, magenta and back to red. Entry 31 is {255, 255, 0} and entry 32 goes
// on with {248, 255, 0}.
constexpr std::array<Rgb, 256> make_wheel() {
  std::array<Rgb, 256> w{};
  for (size_t k = 0; k < 32; ++k) {
    w[k] = {255, kRise[k], 0};
    w[32 + k] = {kFall[k], 255, 0};
    w[64 + k] = {0, 255, kRise[k]};
    w[96 + k] = {0, kFall[k], 255};
    w[128 + k] = {kRise[k], 0, 255};
    w[160 + k] = {255, 0, kFall[k]};
  }
  // The last 64 entries repeat the first 64, red to green, so the table holds one turn and a
  // third. An index that wraps at 192 goes on smoothly from red to red, while one that wraps at
  // 256 jumps from green at entry 255 to red at entry 0.
  for (size_t k = 0; k < 64; ++k) w[192 + k] = w[k];
  return w;
}

// A rising half followed by the same values in reverse.
template <size_t N>
constexpr std::array<uint8_t, 2 * N> mirrored(const std::array<uint8_t, N>& half) {
  // The peak and the low end both come out doubled. With N = 64, entries 63 and 64 are both
  // half[63], and entries 0 and 127 are both half[0], so a reader that wraps at 2 × N sees no
  // jump.
  std::array<uint8_t, 2 * N> out{};
  for (size_t i = 0; i < N; ++i) {
    out[i] = half[i];
    out[2 * N - 1 - i] = half[i];
  }
  return out;
}

inline constexpr std::array<uint8_t, 64> kBreathingHalf = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,  22,  24,  27,  30,  33,  36,
    39,  42,  45,  49,  53,  57,  61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129,
    134, 140, 146, 152, 158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
// These are the last 48 values of kBreathingHalf, from 22 upwards. Leaving out the lower 16 means
// that a wave dims to 22 but does not go dark. A change to one table does not carry over to the
// other.
inline constexpr std::array<uint8_t, 48> kWaveHalf = {
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
// Climbs from 0 to its peak of 255 at entry 24, then falls over the remaining 63 entries to 1. The
// climb is much quicker than the fall, so unlike the other two curves this one cannot be built
// with mirrored.
inline constexpr std::array<uint8_t, 88> kPulseStart = {
    0,   4,   8,   14,  22,  33,  45,  61,  77,  84,  100, 110, 120, 130, 140, 150, 158, 166, 175, 182, 191, 204,
    220, 234, 255, 248, 241, 234, 227, 220, 213, 206, 200, 194, 188, 182, 176, 170, 164, 158, 152, 146, 140, 134,
    129, 124, 119, 114, 109, 104, 99,  94,  89,  85,  81,  77,  73,  69,  65,  61,  57,  53,  49,  45,  42,  39,
    36,  33,  30,  27,  24,  22,  20,  18,  16,  14,  12,  10,  9,   8,   7,   6,   5,   4,   3,   2,   2,   1};

// The 88 values are followed by darkness up to entry 191, so a key that walks the whole curve is
// dark for a little over half of each round.
constexpr std::array<uint8_t, 192> make_pulse() {
  std::array<uint8_t, 192> p{};  // the tail is 104 zeros
  for (size_t i = 0; i < kPulseStart.size(); ++i) p[i] = kPulseStart[i];
  return p;
}
}  // namespace detail

inline constexpr std::array<Rgb, 256> kWheel = detail::make_wheel();
inline constexpr std::array<Rgb, 4> kFourColours = {{{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};
// 128 entries, from 0 up to 255 and back to 0.
inline constexpr std::array<uint8_t, 128> kBreathingCurve = detail::mirrored(detail::kBreathingHalf);
// 96 entries, with 22 at both ends and 255 at entries 47 and 48.
inline constexpr std::array<uint8_t, 96> kWaveCurve = detail::mirrored(detail::kWaveHalf);
inline constexpr std::array<uint8_t, 192> kPulseCurve = detail::make_pulse();

// Blink and cycle periods by speed step 0..4; step 5 gives 0.
inline constexpr std::array<uint8_t, 6> kPeriods = {28, 23, 18, 13, 7, 0};

// Step thresholds of the keyboard modes, by speed step 0..5 (ticks between steps).
inline constexpr std::array<uint8_t, 6> kThresholdsCommon = {8, 5, 3, 1, 0, 0};
// LightingRuntime::pass steps once its tick counter reaches the engine's threshold, and each pass
// adds at least one tick. A threshold of 0 therefore runs no faster than 1: both step on every
// tick, 64 times a second, while 5 gives a step about every 78 ms.
inline constexpr std::array<uint8_t, 6> kThresholdsRainbow = {5, 4, 3, 2, 1, 0};  // modes 15, 17
// The same value at each speed step, so the speed setting does not change the pace: 4 ticks are
// 62.5 ms.
inline constexpr std::array<uint8_t, 6> kThresholdsFixed = {4, 4, 4, 4, 4, 4};    // modes 16, 18
inline constexpr std::array<uint8_t, 6> kThresholdsEvery = {0, 0, 0, 0, 0, 0};    // mode 30

// Key of row r in column c.
inline constexpr std::array<std::array<uint8_t, 6>, kColumns> kColumnTable = {{
    {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255}, {0, 21, 42, 63, 84, 105},
    {1, 22, 43, 64, 102, 106},      {2, 23, 44, 65, 85, 107},       {3, 24, 45, 66, 86, 255},
    {4, 25, 46, 67, 87, 255},       {255, 26, 47, 68, 88, 108},     {5, 27, 48, 69, 89, 255},
    {6, 28, 49, 70, 90, 255},       {7, 29, 50, 71, 91, 255},       {8, 30, 51, 72, 92, 109},
    {9, 31, 52, 73, 93, 110},       {10, 32, 53, 74, 94, 112},      {11, 33, 54, 62, 95, 113},
    {12, 34, 55, 75, 96, 114},      {255, 35, 56, 37, 58, 115},     {255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255},
}};

// A slanted version of the columns: keys 0, 21 and 105 share column 2 of kColumnTable but stand
// here in columns 2, 1 and 0. Some keys occur in two columns, such as 34 and 55 in columns 14 and
// 15, so a walk over the table meets them twice. There are seven rows, yet kStartPhases is read at
// 6 × column + row, so row 6 of a column shares its phase with row 0 of the next; the highest
// index, 6 × 22 + 6 = 138, is the last of its 139 entries.
inline constexpr std::array<std::array<uint8_t, 7>, kColumns> kDiagonalTable = {{
    {255, 255, 255, 255, 255, 255, 105}, {255, 255, 21, 42, 63, 84, 106},  {255, 0, 22, 43, 64, 85, 107},
    {255, 1, 23, 44, 65, 86, 255},       {255, 2, 24, 45, 66, 87, 255},    {255, 3, 25, 46, 67, 88, 255},
    {255, 4, 26, 47, 68, 89, 108},       {255, 255, 27, 48, 69, 90, 255},  {255, 5, 28, 49, 70, 91, 255},
    {255, 6, 29, 50, 71, 92, 109},       {255, 7, 30, 51, 72, 93, 109},    {255, 8, 31, 52, 73, 94, 110},
    {255, 9, 32, 53, 74, 255, 111},      {255, 10, 33, 54, 75, 255, 255},  {255, 11, 34, 55, 255, 95, 112},
    {255, 12, 34, 55, 255, 95, 112},     {255, 13, 35, 56, 255, 255, 113}, {255, 14, 36, 57, 255, 96, 114},
    {255, 15, 37, 58, 255, 255, 115},    {255, 17, 38, 59, 76, 97, 116},   {125, 18, 39, 60, 77, 98, 116},
    {255, 19, 40, 61, 78, 99, 117},      {255, 20, 41, 255, 119, 118, 255},
}};

namespace detail {
// The order winds inwards: along the top from 12 to 0, down the left side, along the bottom and
// back through the middle rows. No key occurs twice. Positions matter as well as members, because
// kRandomKeys stores positions in this list (0 to 81), so moving a key here changes which one the
// starlight picks.
inline constexpr std::array<uint8_t, 82> kKeyOrderKeys = {
    12, 11, 10,  9,   8,   7,   6,   5,   4,   3,   2,   1,   0,  21, 42, 63, 84, 105, 106, 107, 108,
    109, 110, 112, 113, 114, 115, 58, 37, 56, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22,
    43, 64, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 55, 54, 53, 52, 51, 50, 49, 48, 47,
    46, 45, 44, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 62, 75};

constexpr std::array<uint8_t, kKeySlots> make_key_order() {
  std::array<uint8_t, kKeySlots> t{};
  // A fresh array is all zeros, and 0 is a real key. Filling it with kNoKey first makes positions
  // 82 to 169 read as no key.
  for (auto& v : t) v = kNoKey;
  for (size_t i = 0; i < kKeyOrderKeys.size(); ++i) t[i] = kKeyOrderKeys[i];
  return t;
}

// Runs through the rows in alternating directions: 0 to 20 left to right, 41 back to 21, 42
// onwards to the right again, and so on down to 118 back to 105. put does not check n, but
// kSweepOrder is built at compile time, so writing past slot 169 would stop the build and not
// corrupt memory.
constexpr std::array<uint8_t, kKeySlots> make_sweep_order() {
  std::array<uint8_t, kKeySlots> t{};
  size_t n = 0;
  auto put = [&](int v) { t[n++] = static_cast<uint8_t>(v); };
  for (int k = 0; k <= 15; ++k) put(k);
  for (int k : {17, 18, 19, 20}) put(k);
  for (int k = 41; k >= 21; --k) put(k);
  for (int k = 42; k <= 61; ++k) put(k);
  // The 170 entries inside the sequence keep a place in the sweep where no key lights, so taking
  // them out would shift each later key to an earlier step.
  for (int k : {119, 78, 77, 76, 75, 170}) put(k);
  for (int k = 74; k >= 63; --k) put(k);
  for (int k : {84, 170}) put(k);
  for (int k = 85; k <= 99; ++k) put(k);
  for (int k = 118; k >= 105; --k) put(k);
  // These bring the count to 126, which is 6 rows of 21. From there on the array holds zeros, and
  // is_key accepts 0, so a reader that goes past position 125 gets key 0 and not a gap.
  for (int i = 0; i < 16; ++i) put(170);
  while (n < kKeySlots) put(0);  // 44 zeros
  return t;
}
}  // namespace detail

// The keyboard's 82 keys; each "every key" of an effect is a key of this table.
inline constexpr std::array<uint8_t, kKeySlots> kKeyOrder = detail::make_key_order();
// Loops over kKeyOrder need this count of 82; kKeyOrder.size() is 170 and includes the padding.
inline constexpr size_t kKeyOrderCount = detail::kKeyOrderKeys.size();
inline constexpr std::array<uint8_t, kKeySlots> kSweepOrder = detail::make_sweep_order();

// Indices into the key order table, for the starlight.
inline constexpr std::array<uint8_t, 104> kRandomKeys = {
    24, 57, 16, 35, 34, 72, 60, 36, 51, 18, 12, 9,  73, 61, 6,  49, 20, 5,  11, 74, 62, 10, 23, 39, 3,  17, 75,
    63, 43, 28, 58, 59, 14, 76, 77, 38, 53, 2,  22, 19, 68, 69, 27, 1,  0,  50, 45, 67, 70, 33, 41, 55, 52, 48,
    64, 65, 56, 44, 13, 47, 42, 66, 71, 46, 37, 32, 8,  29, 78, 79, 40, 25, 26, 7,  30, 80, 81, 31, 4,  15, 54,
    21, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

// Start phases of the pulse field, read at 6 × column + row of the diagonal table.
inline constexpr std::array<uint8_t, 139> kStartPhases = {
    72,  52,  32,  12,  182, 162, 72,  52,  32,  12,  182, 162, 120, 100, 80,  60,  40,  20,  92,  82,
    72,  62,  52,  42,  160, 140, 120, 100, 80,  60,  80,  70,  60,  50,  20,  10,  90,  30,  0,   160,
    130, 100, 50,  30,  10,  180, 160, 140, 32,  22,  12,  2,   182, 172, 120, 100, 80,  60,  40,  20,
    20,  5,   185, 170, 155, 140, 60,  35,  15,  180, 155, 130, 120, 110, 100, 90,  80,  70,  192, 162,
    132, 102, 72,  32,  80,  70,  60,  50,  20,  10,  100, 95,  90,  85,  80,  75,  90,  80,  70,  60,
    50,  40,  140, 110, 80,  50,  20,  180, 70,  55,  40,  25,  10,  190, 120, 100, 80,  60,  40,  20,
    92,  82,  72,  62,  52,  42,  60,  50,  40,  30,  20,  10,  192, 162, 132, 102, 72,  32,  0};

// Rings of keys around the centre, centre first; rings 9..11 are empty.
inline constexpr std::array<std::array<uint8_t, 12>, 12> kRings = {{
    {49, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {28, 48, 69, 70, 50, 29, 255, 255, 255, 255, 255, 255},
    {6, 27, 47, 68, 89, 90, 91, 71, 51, 30, 7, 255},
    {5, 26, 46, 67, 88, 108, 92, 72, 52, 31, 8, 255},
    {4, 25, 45, 66, 87, 109, 255, 93, 73, 53, 32, 9},
    {3, 24, 44, 65, 86, 110, 255, 94, 74, 54, 33, 10},
    {2, 23, 43, 64, 85, 107, 112, 95, 62, 55, 34, 11},
    {1, 22, 42, 63, 102, 106, 113, 96, 75, 255, 255, 12},
    {0, 21, 105, 114, 115, 58, 37, 35, 56, 56, 84, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
}};

// Keys of each of the 52 ripple steps (170 = none).
inline constexpr std::array<std::array<uint8_t, 12>, 52> kRipples = {{
#define R(...) std::array<uint8_t, 12>{__VA_ARGS__}
    R(25, 26, 50, 51, 170, 170, 170, 170, 170, 170, 170, 170),
    R(0, 26, 27, 50, 51, 170, 170, 170, 170, 170, 170, 170),
    R(27, 28, 50, 51, 170, 170, 170, 170, 170, 170, 170, 170),
    R(1, 27, 50, 51, 170, 170, 170, 170, 170, 170, 170, 170),
    R(2, 27, 50, 51, 170, 170, 170, 170, 170, 170, 170, 170),
    R(3, 28, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(4, 29, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(29, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(5, 29, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(6, 30, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(7, 30, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(8, 51, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(31, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(9, 32, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(10, 32, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(11, 33, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(12, 34, 53, 52, 170, 170, 170, 170, 170, 170, 170, 170),
    R(13, 34, 53, 52, 170, 170, 170, 170, 170, 170, 170, 170),
    R(14, 34, 53, 52, 170, 170, 170, 170, 170, 170, 170, 170),
    R(15, 35, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(36, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(37, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(38, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(39, 52, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(41, 40, 38, 52, 54, 53, 55, 39, 170, 170, 170, 170),
    R(119, 61, 60, 59, 58, 57, 56, 62, 54, 53, 52, 170),
    R(52, 53, 76, 78, 77, 54, 55, 170, 170, 170, 170, 170),
    R(73, 74, 75, 97, 98, 99, 118, 170, 170, 170, 170, 170),
    R(73, 74, 96, 117, 116, 170, 170, 170, 170, 170, 170, 170),
    R(73, 95, 96, 75, 116, 117, 170, 170, 170, 170, 170, 170),
    R(73, 74, 95, 115, 116, 170, 170, 170, 170, 170, 170, 170),
    R(73, 95, 115, 114, 170, 170, 170, 170, 170, 170, 170, 170),
    R(73, 95, 114, 113, 170, 170, 170, 170, 170, 170, 170, 170),
    R(73, 95, 113, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(73, 95, 112, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(73, 94, 111, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(73, 94, 125, 110, 170, 170, 170, 170, 170, 170, 170, 170),
    R(73, 93, 109, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(72, 92, 108, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(72, 92, 108, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(108, 91, 72, 170, 170, 170, 170, 170, 170, 170, 170, 170),
    R(108, 90, 91, 72, 170, 170, 170, 170, 170, 170, 170, 170),
    R(108, 90, 71, 72, 170, 170, 170, 170, 170, 170, 170, 170),
    R(108, 89, 90, 71, 72, 170, 170, 170, 170, 170, 170, 170),
    R(107, 88, 89, 71, 72, 170, 170, 170, 170, 170, 170, 170),
    R(106, 107, 87, 88, 89, 70, 71, 72, 170, 170, 170, 170),
    R(105, 106, 87, 88, 70, 72, 170, 170, 170, 170, 170, 170),
    R(124, 105, 86, 87, 88, 70, 71, 72, 170, 170, 170, 170),
    R(123, 84, 85, 69, 70, 71, 72, 86, 102, 170, 170, 170),
    R(122, 63, 64, 65, 68, 66, 67, 50, 51, 170, 170, 170),
    R(121, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 170),
    R(51, 21, 22, 23, 24, 48, 49, 50, 120, 170, 170, 170),
#undef R
}};

// Show sequence (mode 11): groups lit one per step, then pairs along a path.
inline constexpr std::array<std::array<uint8_t, 6>, 20> kShowGroups = {{
    {0, 115, 255, 255, 255, 255},  {1, 114, 255, 255, 255, 255},  {2, 113, 255, 255, 255, 255},
    {3, 112, 21, 58, 255, 255},    {4, 110, 22, 96, 255, 255},    {5, 109, 23, 95, 255, 255},
    {6, 24, 42, 37, 255, 255},     {7, 25, 94, 43, 75, 255},      {8, 26, 93, 44, 62, 255},
    {27, 92, 45, 74, 28, 91},      {46, 73, 29, 90, 47, 72},      {30, 89, 51, 68, 71, 47},
    {91, 27, 90, 28, 89, 29},      {68, 30, 47, 51, 27, 71},      {28, 91, 29, 90, 50, 69},
    {71, 48, 70, 49, 69, 50},      {48, 70, 49, 50, 255, 255},    {255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255},
}};
// Each entry here is a key, so unlike kShowGroups this table has no padding to skip. The last two
// pairs hold the same two keys in swapped order.
inline constexpr std::array<std::array<uint8_t, 2>, 16> kShowPath = {{
    {27, 91}, {28, 90}, {29, 89}, {30, 68}, {51, 47}, {71, 27}, {90, 28}, {90, 29},
    {89, 30}, {68, 51}, {47, 71}, {48, 70}, {49, 69}, {50, 48}, {70, 49}, {49, 70},
}};

// LED groups of the small devices: the mouse's 7 groups of its 15 LEDs; the
// pad's and headset's 7 pairs (their LED 0 belongs to none).
struct LedGroup {
  // Only the first `count` entries are valid. Unused places hold 0, which is also a real LED
  // number (the first mouse group uses it), so the end of a group cannot be found by looking for
  // 0.
  std::array<uint8_t, 3> leds;
  uint8_t count;
};
// The first six groups pair LEDs whose numbers add up to 13, and the last takes the remaining 6,
// 14 and 7. Together they cover each of the 15 LEDs once.
inline constexpr std::array<LedGroup, 7> kMouseGroups = {{
    {{0, 13, 0}, 2}, {{1, 12, 0}, 2}, {{2, 11, 0}, 2}, {{3, 10, 0}, 2}, {{4, 9, 0}, 2}, {{5, 8, 0}, 2}, {{6, 14, 7}, 3},
}};
// The numbers in each pair add up to 15, so the seven pairs cover 1 to 14 once each.
inline constexpr std::array<LedGroup, 7> kPairGroups = {{
    {{1, 14, 0}, 2}, {{2, 13, 0}, 2}, {{3, 12, 0}, 2}, {{4, 11, 0}, 2}, {{5, 10, 0}, 2}, {{6, 9, 0}, 2}, {{7, 8, 0}, 2},
}};

}  // namespace corvane::lighting
