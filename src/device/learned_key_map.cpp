/*
 * Keeps key maps in a JSON file, one entry per model. A stored map is preferred to the built one,
 * which is saved only when no usable entry exists. An entry is taken whole or not at all: one bad
 * element rejects it.
 */
#include "device/learned_key_map.h"

#include <json/value.h>

#include <cstdio>
#include <string>

#include "profile/json_file.h"

namespace corvane {
namespace {

// "320F:511B/126": one entry per model and key count.
std::string model_key(const KeyMapModel& model) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%04X/%zu", static_cast<unsigned>(model.vid), static_cast<unsigned>(model.pid), model.key_count);
  return text;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_learned_key_map(const std::filesystem::path& file, const KeyMapModel& model) {
  const Json::Value doc = JsonFile::Read(file);
  if (!doc.isObject()) return std::nullopt;
  const Json::Value& entry = doc[model_key(model)];
  // A missing entry reads as null and fails the array test.
  if (!entry.isArray() || entry.size() != model.positions) return std::nullopt;
  std::vector<uint8_t> map;
  map.reserve(model.positions);
  for (const Json::Value& v : entry) {
    if (!v.isInt()) return std::nullopt;
    const int k = v.asInt();
    // Tested first, because this marker may lie outside the key range.
    if (k == model.no_key) {
      map.push_back(model.no_key);
    } else if (k >= 0 && static_cast<size_t>(k) < model.key_count && k < 256) {
      map.push_back(static_cast<uint8_t>(k));
    } else {
      return std::nullopt;
    }
  }
  return map;
}

bool write_learned_key_map(const std::filesystem::path& file, const KeyMapModel& model, std::span<const uint8_t> map) {
  // The file is read first so that entries of other models survive the rewrite.
  Json::Value doc = JsonFile::Read(file);
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  Json::Value entry(Json::arrayValue);
  for (const uint8_t k : map) entry.append(static_cast<int>(k));
  doc[model_key(model)] = entry;
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  return JsonFile::Write(doc, file);
}

std::vector<uint8_t> settle_key_map(const std::filesystem::path& file, const KeyMapModel& model,
                                    std::vector<uint8_t> built) {
  if (std::optional<std::vector<uint8_t>> kept = read_learned_key_map(file, model)) return *kept;
  // The result is not checked: the built map is returned even if it could not be saved.
  write_learned_key_map(file, model, built);
  return built;
}

}  // namespace corvane
