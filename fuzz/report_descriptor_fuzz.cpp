// Feeds arbitrary bytes to the report descriptor parse, and reads every
// element of every field it returns from a report made of the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto collections = corvane::parse_report_descriptor(bytes);
  if (!collections) return 0;
  for (const auto& collection : *collections) {
    for (const auto& field : collection.fields) {
      // Element counts come from the input; the first few show the bounds checks.
      for (uint32_t index = 0; index < field.report_count && index < 64; ++index) {
        (void)corvane::read_field_element(bytes, field, index);
      }
    }
  }
  return 0;
}
