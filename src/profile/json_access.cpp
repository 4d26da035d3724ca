/*
 * Lookups and in-place writers for JSON values whose type is not known beforehand. The readers
 * check the type before each jsoncpp call and report a mismatch as nullptr or an empty optional,
 * so they can be chained; the writers convert the container first and return a reference into the
 * document, through which the caller assigns.
 */
#include "profile/json_access.h"

namespace corvane::json {

const Json::Value* find(const Json::Value& object, std::string_view key) {
  if (!object.isObject()) return nullptr;
  return object.find(key.data(), key.data() + key.size());
}

const Json::Value* at(const Json::Value& array, std::size_t index) {
  if (!array.isArray() || index >= array.size()) return nullptr;
  return &array[static_cast<Json::ArrayIndex>(index)];
}

const Json::Value* find_object(const Json::Value& object, std::string_view key) {
  const Json::Value* v = find(object, key);
  return v != nullptr && v->isObject() ? v : nullptr;
}

const Json::Value* find_array(const Json::Value& object, std::string_view key) {
  const Json::Value* v = find(object, key);
  return v != nullptr && v->isArray() ? v : nullptr;
}

std::optional<std::int64_t> to_int(const Json::Value* value) {
  if (value == nullptr) return std::nullopt;
  if (value->isInt64()) return value->asInt64();
  // Reached only by values above the signed 64-bit maximum, which wrap: 2^64 - 1 becomes -1.
  if (value->isUInt64()) return static_cast<std::int64_t>(value->asUInt64());
  return std::nullopt;
}

std::optional<bool> to_flag(const Json::Value* value) {
  // Booleans are taken first because to_int rejects them.
  if (value != nullptr && value->isBool()) return value->asBool();
  if (const auto i = to_int(value)) return *i != 0;
  return std::nullopt;
}

std::optional<std::string> to_string(const Json::Value* value) {
  if (value == nullptr || !value->isString()) return std::nullopt;
  return value->asString();
}

Json::Value& member(Json::Value& value, std::string_view key) {
  if (!value.isObject()) value = Json::Value(Json::objectValue);
  return value[std::string(key)];
}

// An index past the end grows the array: index 3 on an empty array gives size 4, with the skipped
// elements reading as null.
Json::Value& element(Json::Value& value, Json::ArrayIndex index) {
  if (!value.isArray()) value = Json::Value(Json::arrayValue);
  return value[index];
}

Json::Value& object_member(Json::Value& value, std::string_view key) {
  // A member that was just created is null, so the check below also gives new members their
  // container type.
  Json::Value& m = member(value, key);
  if (!m.isObject()) m = Json::Value(Json::objectValue);
  return m;
}

Json::Value& array_member(Json::Value& value, std::string_view key) {
  Json::Value& m = member(value, key);
  if (!m.isArray()) m = Json::Value(Json::arrayValue);
  return m;
}

}  // namespace corvane::json
