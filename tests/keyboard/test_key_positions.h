// Where the keys the tests press sit on the keyboard's position grid
// (row × 21 + column).
#pragma once

namespace corvane {

inline constexpr int kPositionEsc = 0;
inline constexpr int kPositionA = 64;
inline constexpr int kPositionS = 65;
inline constexpr int kPositionD = 66;

}  // namespace corvane
