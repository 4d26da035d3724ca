// Our own parse of a HID report descriptor: the top-level application
// collections in order (their 1-based position is the collection number), and
// for each the report IDs and fields that belong to it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

enum class ReportKind : uint8_t { input, output, feature };

// One main item (Input/Output/Feature) with the state it was declared under.
struct ReportField {
  ReportKind kind = ReportKind::input;
  uint8_t report_id = 0;      // 0 when the descriptor uses no report IDs
  uint16_t usage_page = 0;
  bool is_array = false;      // Data,Array: each element holds a usage index
  bool is_constant = false;   // padding
  std::vector<uint32_t> usages;  // explicit usages (low 16 bits), in order
  uint32_t usage_minimum = 0;    // range form, when `usages` is empty
  uint32_t usage_maximum = 0;
  int32_t logical_minimum = 0;
  int32_t logical_maximum = 0;
  uint32_t report_size = 0;   // bits per element
  uint32_t report_count = 0;  // elements
  uint32_t bit_offset = 0;    // from the first bit after the report-ID byte
};

struct TopLevelCollection {
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  std::vector<uint8_t> report_ids;  // distinct IDs used inside this collection
  std::vector<ReportField> fields;
  // Longest report of each kind in bytes, including the report-ID byte.
  uint16_t input_report_length = 0;
  uint16_t output_report_length = 0;
  uint16_t feature_report_length = 0;
};

// nullopt for a malformed descriptor (truncated item, unbalanced collections).
std::optional<std::vector<TopLevelCollection>> parse_report_descriptor(std::span<const uint8_t> descriptor);

// Reads element `index` of `field` from `report` (which starts with its report-ID
// byte when the descriptor uses IDs). Sign-extends when the logical minimum is
// negative. nullopt when the bits lie beyond the report.
std::optional<int32_t> read_field_element(std::span<const uint8_t> report, const ReportField& field,
                                          uint32_t index);

}  // namespace corvane
