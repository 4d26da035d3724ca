// The report descriptor of interface 1 of every simulated connection, and
// what it declares per top-level collection.
#pragma once

#include <cstdint>
#include <span>

namespace corvane {

struct SimCollectionLayout {
  int number = 0;  // 1-based position in the descriptor
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  uint8_t report_id = 0;
  // Lengths in bytes including the report-ID byte; 0 when the collection has
  // no report of that kind.
  uint16_t input_length = 0;
  uint16_t output_length = 0;
  uint16_t feature_length = 0;
};

std::span<const uint8_t> sim_report_descriptor();
std::span<const SimCollectionLayout> sim_collections();
// nullptr for a number outside 1..4.
const SimCollectionLayout* sim_collection(int number);

}  // namespace corvane
