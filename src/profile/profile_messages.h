// Language text keys of the profile bar. The words behind them live in the
// skin's language files; the core only hands out keys.
#pragma once

#include <string_view>

namespace corvane::profile_text {

// Questions the window asks before an operation runs.
inline constexpr std::string_view kConfirmNew = "message_text_27";
inline constexpr std::string_view kConfirmCopy = "message_text_28";
inline constexpr std::string_view kConfirmDelete = "message_text_30";
inline constexpr std::string_view kConfirmReset = "message_text_22";

// Refusals and reports.
inline constexpr std::string_view kProfileLimit = "message_text_32";
inline constexpr std::string_view kBlankName = "message_text_25";
inline constexpr std::string_view kDuplicateName = "message_text_5";
// An import that is refused says why: the file is no JSON document it can
// read, or a document without "profilename" and "profileUUID".
inline constexpr std::string_view kImportUnreadable = "profile_import_unreadable_text";
inline constexpr std::string_view kImportNotProfile = "profile_import_not_profile_text";
inline constexpr std::string_view kMacroUploadFailed = "message_text_7";
inline constexpr std::string_view kMacroMemoryFull = "message_text_16";  // a format with one integer
// The device did not take a profile or a change: it keeps what it had or
// holds part of it; the window offers to write again.
inline constexpr std::string_view kDeviceWriteFailed = "device_write_failed_text";
inline constexpr std::string_view kMouseAsleep = "mouse_sleep_text";
// The default profile is missing, so a reset would leave an empty profile.
inline constexpr std::string_view kDefaultProfileMissing = "profile_default_missing_text";

}  // namespace corvane::profile_text
