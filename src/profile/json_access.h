// Typed access to JSON values that never throws.
//
// jsoncpp's asInt() and friends throw on a value of another type, and
// operator[] asserts on a value that is not an object or array. Files come
// from disk and may hold anything, so every reader goes through these: a key
// whose value has the wrong type reads as absent, and the writers turn a
// member of the wrong type into the container they need.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::json {

// The member of an object, or nullptr (not an object, or no such key).
const Json::Value* find(const Json::Value& object, std::string_view key);

// Element i of an array, or nullptr (not an array, or out of range).
const Json::Value* at(const Json::Value& array, std::size_t index);

// The member if it is an object / array, else nullptr.
const Json::Value* find_object(const Json::Value& object, std::string_view key);
const Json::Value* find_array(const Json::Value& object, std::string_view key);

// An integral number (an integral real counts too); booleans, strings and
// other types read as absent.
std::optional<std::int64_t> to_int(const Json::Value* value);
// A number (non-zero is true) or a boolean.
std::optional<bool> to_flag(const Json::Value* value);
std::optional<std::string> to_string(const Json::Value* value);

inline std::int64_t int_or(const Json::Value& object, std::string_view key, std::int64_t fallback = 0) {
  return to_int(find(object, key)).value_or(fallback);
}
// The low 8 / 16 / 32 bits of an integer member, as a device byte or word.
inline std::uint8_t byte_or(const Json::Value& object, std::string_view key, std::uint8_t fallback = 0) {
  return static_cast<std::uint8_t>(int_or(object, key, fallback));
}
inline std::uint16_t low16_or(const Json::Value& object, std::string_view key) {
  return static_cast<std::uint16_t>(int_or(object, key));
}
inline std::int32_t int32_or(const Json::Value& object, std::string_view key, std::int32_t fallback = 0) {
  return static_cast<std::int32_t>(int_or(object, key, fallback));
}
inline bool flag_or(const Json::Value& object, std::string_view key, bool fallback = false) {
  return to_flag(find(object, key)).value_or(fallback);
}
inline std::string string_or(const Json::Value& object, std::string_view key, std::string fallback = {}) {
  return to_string(find(object, key)).value_or(std::move(fallback));
}

// Writers: the member / element, turning `value` into an object / array first
// when it is something else (a null becomes one without loss).
Json::Value& member(Json::Value& value, std::string_view key);
Json::Value& element(Json::Value& value, Json::ArrayIndex index);

// The member as an object / array, replacing a member of another type.
Json::Value& object_member(Json::Value& value, std::string_view key);
Json::Value& array_member(Json::Value& value, std::string_view key);

}  // namespace corvane::json
