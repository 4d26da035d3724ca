// What the headset page's controls take.
#pragma once

namespace corvane {

// An equaliser band's value on its slider, in dB.
inline constexpr int kEqBandMin = -12;
inline constexpr int kEqBandMax = 12;
// Microphone and monitoring levels, in percent.
inline constexpr int kLevelMin = 0;
inline constexpr int kLevelMax = 100;

}  // namespace corvane
