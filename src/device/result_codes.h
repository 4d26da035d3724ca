// Results of device operations. Device functions return these and never throw.
#pragma once

namespace corvane::result {

inline constexpr int kSuccess = 1;
inline constexpr int kNoReply = 0;  // not connected, or no reply could be read
inline constexpr int kWriteFailed = -1;
inline constexpr int kWirelessNoAnswer = -101;  // the receiver answered 0xAA
inline constexpr int kStatusFF = -102;
inline constexpr int kStatusFE = -103;
inline constexpr int kBlockIndexOutOfRange = -201;
inline constexpr int kCancelled = -301;  // the user stopped a long transfer between two frames
inline constexpr int kDeviceBusy = -302;  // refused unsent: another thread's long write (a screen upload) holds the device

}  // namespace corvane::result
