// What every profile reader's fuzzer starts from: the input parsed as a JSON
// document, and the blocks a profile object may be handed (the document as a
// whole profile file and as a bare block).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile/basic_profiledata.h"
#include "profile/json_file.h"

namespace corvane::fuzz {

inline Json::Value DocumentOf(const std::uint8_t* data, std::size_t size) {
  return JsonFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
}

inline std::array<Json::Value, 2> BlocksOf(const Json::Value& document) {
  return {ProfileBlockOf(document), document};
}

}  // namespace corvane::fuzz
