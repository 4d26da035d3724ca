/*
 * Checks how a HID report descriptor is parsed into top-level application collections, and how
 * single values are then read out of raw reports. Some tests parse the simulated keyboard's
 * descriptor; others parse short hand-written byte lists that isolate one parsing rule. A parsed
 * field, or one built by hand, goes to read_field_element together with a report. Two conventions
 * run through the expected numbers: a field's bit offset counts from the first bit after any
 * report ID, while a collection's report lengths are in bytes and include the ID byte when there
 * is one.
 */
#include "device/report_descriptor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "sim/sim_descriptor.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<uint8_t>;

// Uses EXPECT because the ASSERT macros need a void function. A rejected descriptor is recorded as
// a failure and yields an empty vector, so callers assert the collection count before they index
// into the result.
std::vector<TopLevelCollection> parse_ok(std::span<const uint8_t> bytes) {
  auto parsed = parse_report_descriptor(bytes);
  EXPECT_TRUE(parsed.has_value());
  return parsed.value_or(std::vector<TopLevelCollection>{});
}

// Lengths are whole report bytes with the ID counted: the keyboard input is 1 ID + 1 modifier + 1
// reserved + 6 keys = 9. A kind the collection doesn't declare stays at 0, not 1, so a lone ID
// byte is never reported as a length.
struct ExpectedCollection {
  uint16_t usage_page;
  uint16_t usage;
  uint8_t report_id;
  uint16_t input_length;
  uint16_t output_length;
  uint16_t feature_length;
};

TEST(ReportDescriptor, KeyboardInterfaceHasFourNumberedCollections) {
  constexpr ExpectedCollection kExpected[] = {
      {0x0001, 0x0006, 1, 9, 2, 0},    // keyboard: modifiers, reserved, six keys / LEDs
      {0x0001, 0x0080, 2, 2, 0, 0},    // system control
      {0x000C, 0x0001, 3, 3, 0, 0},    // consumer: one 16-bit usage
      {0xFF1C, 0x0092, 4, 64, 64, 0},  // vendor command channel
  };
  const auto collections = parse_ok(sim_report_descriptor());
  // Stops the test on a wrong count, since the loop below indexes kExpected by the parsed size.
  ASSERT_EQ(collections.size(), std::size(kExpected));
  for (std::size_t i = 0; i < collections.size(); ++i) {
    // Counts from 1 so that the number in a failure message equals the report ID of the collection
    // in this table.
    SCOPED_TRACE(testing::Message() << "collection " << i + 1);
    const auto& got = collections[i];
    const auto& want = kExpected[i];
    EXPECT_EQ(got.usage_page, want.usage_page);
    EXPECT_EQ(got.usage, want.usage);
    EXPECT_THAT(got.report_ids, ElementsAre(want.report_id));
    EXPECT_EQ(got.input_report_length, want.input_length);
    EXPECT_EQ(got.output_report_length, want.output_length);
    EXPECT_EQ(got.feature_report_length, want.feature_length);
  }
}

// One row for each main item, in descriptor order, with input and output mixed. Constant padding
// has rows too, because it is kept as a field and takes up bits.
struct ExpectedField {
  ReportKind kind;
  uint32_t bit_offset;
  uint32_t report_size;
  uint32_t report_count;
  uint16_t usage_page;
  bool is_array;
  bool is_constant;
};

// Input and output bits are counted separately, even under one report ID. The LEDs start at output
// bit 0 although 16 input bits come before them, and the key array lands at input bit 8 + 8 = 16
// although 8 output bits lie in between.
TEST(ReportDescriptor, KeyboardFieldsKeepOffsetsPerReportKind) {
  constexpr ExpectedField kExpected[] = {
      {ReportKind::input, 0, 1, 8, 0x07, false, false},   // modifier bits
      {ReportKind::input, 8, 8, 1, 0x07, true, true},     // reserved byte: Constant, Array
      {ReportKind::output, 0, 1, 5, 0x08, false, false},  // LEDs start their own report
      {ReportKind::output, 5, 3, 1, 0x08, true, true},    // LED padding
      {ReportKind::input, 16, 8, 6, 0x07, true, false},   // key array after the reserved byte
  };
  const auto collections = parse_ok(sim_report_descriptor());
  ASSERT_EQ(collections.size(), 4u);
  const auto& fields = collections[0].fields;
  ASSERT_EQ(fields.size(), std::size(kExpected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "field " << i);
    EXPECT_EQ(fields[i].kind, kExpected[i].kind);
    EXPECT_EQ(fields[i].report_id, 1);
    EXPECT_EQ(fields[i].bit_offset, kExpected[i].bit_offset);
    EXPECT_EQ(fields[i].report_size, kExpected[i].report_size);
    EXPECT_EQ(fields[i].report_count, kExpected[i].report_count);
    EXPECT_EQ(fields[i].usage_page, kExpected[i].usage_page);
    EXPECT_EQ(fields[i].is_array, kExpected[i].is_array);
    EXPECT_EQ(fields[i].is_constant, kExpected[i].is_constant);
  }
  // The range 0xE0 to 0xE7 spans eight usages, one for each of the eight one-bit modifier
  // elements.
  EXPECT_EQ(fields[0].usage_minimum, 0xE0u);
  EXPECT_EQ(fields[0].usage_maximum, 0xE7u);
  EXPECT_EQ(fields[4].logical_maximum, 255);
}

// Covers the two ways a field names its usages: the consumer field has a minimum and maximum and
// leaves the list empty, while the vendor fields list a single usage.
TEST(ReportDescriptor, ConsumerAndVendorFieldsCarryTheirUsages) {
  const auto collections = parse_ok(sim_report_descriptor());
  ASSERT_EQ(collections.size(), 4u);

  ASSERT_EQ(collections[2].fields.size(), 1u);
  const auto& consumer = collections[2].fields[0];
  EXPECT_EQ(consumer.usage_page, 0x0C);
  EXPECT_TRUE(consumer.is_array);
  // A range is not expanded into the list; code that looks up a usage has to consult the minimum
  // and maximum as well.
  EXPECT_THAT(consumer.usages, IsEmpty());
  EXPECT_EQ(consumer.usage_minimum, 0u);
  EXPECT_EQ(consumer.usage_maximum, 0x7FFFu);
  EXPECT_EQ(consumer.logical_minimum, 0);
  EXPECT_EQ(consumer.logical_maximum, 0x7FFF);

  ASSERT_EQ(collections[3].fields.size(), 2u);
  EXPECT_EQ(collections[3].fields[0].kind, ReportKind::input);
  EXPECT_THAT(collections[3].fields[0].usages, ElementsAre(0x01u));
  EXPECT_EQ(collections[3].fields[1].kind, ReportKind::output);
  EXPECT_THAT(collections[3].fields[1].usages, ElementsAre(0x01u));
  EXPECT_EQ(collections[3].fields[1].bit_offset, 0u);
  EXPECT_EQ(collections[3].fields[1].usage_page, 0xFF1C);
}

// Fields inside nested Physical and Logical collections are added to the enclosing application
// collection, and closing the inner ones doesn't end it, so Wheel still belongs to the mouse. The
// vendor collection sets no report size and relies on the 8 bits set in the mouse collection, as
// global items outlive End Collection.
TEST(ReportDescriptor, NestedCollectionsBelongToTheirTopLevelParent) {
  const Bytes bytes = {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop / Mouse, Application
      0x85, 0x07, 0x75, 0x08, 0x95, 0x01,  //   Report ID 7, 8 bits x 1
      0x09, 0x01, 0xA1, 0x00,              //   Pointer, Physical
      0x09, 0x30, 0x81, 0x02,              //     X
      0xA1, 0x02,                          //     Logical
      0x09, 0x31, 0x81, 0x02,              //       Y
      0xC0, 0xC0,                          //     end, end
      0x09, 0x38, 0x81, 0x02,              //   Wheel
      0xC0,                                // end
      0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01,  // vendor, Application
      0x85, 0x04, 0x95, 0x3F, 0x91, 0x02,        //   Report ID 4, 63 bytes out
      0xC0,
  };
  const auto collections = parse_ok(bytes);
  ASSERT_EQ(collections.size(), 2u);
  EXPECT_EQ(collections[0].usage, 0x02);
  ASSERT_EQ(collections[0].fields.size(), 3u);
  // Just 0x31: the X usage was used up by the Input item before it and must not leak into this
  // field.
  EXPECT_THAT(collections[0].fields[1].usages, ElementsAre(0x31u));
  // X and Y take bits 0 to 15, so Wheel starts at 16. With three one-byte fields and the ID, the
  // input length below is 4.
  EXPECT_EQ(collections[0].fields[2].bit_offset, 16u);
  EXPECT_EQ(collections[0].input_report_length, 4);
  EXPECT_THAT(collections[0].report_ids, ElementsAre(7));
  EXPECT_EQ(collections[1].usage_page, 0xFF1C);
  EXPECT_EQ(collections[1].output_report_length, 64);
}

// Bit positions are tracked per report across the whole descriptor, while fields are stored just
// for application collections. Report 5 therefore leaves no trace in the result, yet the stray
// byte of report 1 still shifts the later field.
TEST(ReportDescriptor, FieldsOutsideApplicationCollectionsBelongToNone) {
  const Bytes bytes = {
      0x75, 0x08, 0x95, 0x01,              // 8 bits x 1
      0x85, 0x01, 0x81, 0x02,              // report 1 input outside any collection
      0x09, 0x01, 0xA1, 0x00,              // top-level Physical: not an application
      0x85, 0x05, 0x81, 0x02, 0xC0,        //   report 5 input
      0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // Consumer, Application
      0x85, 0x01, 0x81, 0x02, 0xC0,        //   report 1 input
  };
  const auto collections = parse_ok(bytes);
  ASSERT_EQ(collections.size(), 1u);
  EXPECT_EQ(collections[0].usage_page, 0x0C);
  EXPECT_THAT(collections[0].report_ids, ElementsAre(1));
  ASSERT_EQ(collections[0].fields.size(), 1u);
  // The byte declared outside still occupies report 1 ahead of this field.
  EXPECT_EQ(collections[0].fields[0].bit_offset, 8u);
  // ID byte, the byte declared outside, and the collection's own byte: 1 + 1 + 1 = 3.
  EXPECT_EQ(collections[0].input_report_length, 3);
}

// With no Report ID item the lengths are pure data: 8 + 8 + 48 input bits make 8 bytes, and 5 + 3
// output bits make 1.
TEST(ReportDescriptor, WithoutReportIdsLengthsHaveNoIdByte) {
  const Bytes boot_keyboard = {
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
      0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
      0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
      0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0,
  };
  const auto collections = parse_ok(boot_keyboard);
  ASSERT_EQ(collections.size(), 1u);
  EXPECT_THAT(collections[0].report_ids, IsEmpty());
  EXPECT_EQ(collections[0].input_report_length, 8);
  EXPECT_EQ(collections[0].output_report_length, 1);
  ASSERT_EQ(collections[0].fields.size(), 5u);
  // 0 marks a field of an unnumbered report, which tells read_field_element not to skip an ID
  // byte.
  EXPECT_EQ(collections[0].fields[4].report_id, 0);
  // Without an ID byte the key array starts at byte 2 of the report.
  const Bytes report = {0x02, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00};
  // The field starts at bit 16, so element 1 is at bit 16 + 1 * 8 = 24, which is byte 3.
  EXPECT_EQ(read_field_element(report, collections[0].fields[4], 1), 0x05);
}

// A four-byte usage holds the page in its upper 16 bits and the usage in its lower 16: the bytes
// 92 00 1C FF read as 0xFF1C0092. That page applies to the one usage and leaves the global page
// alone, so the last field is back on page 0x01.
TEST(ReportDescriptor, ExtendedUsagesTakeTheirPageFromTheHighBits) {
  const Bytes bytes = {
      0x05, 0x01,                          // Usage Page (Generic Desktop)
      0x0B, 0x92, 0x00, 0x1C, 0xFF,        // Usage (0xFF1C:0x0092)
      0xA1, 0x01,                          // Application
      0x0B, 0xE9, 0x00, 0x0C, 0x00,        //   Usage (Consumer:Volume Up)
      0x75, 0x01, 0x95, 0x01, 0x81, 0x02,  //   one bit
      0x09, 0x30, 0x81, 0x02,              //   Usage (X): the global page again
      0xC0,
  };
  const auto collections = parse_ok(bytes);
  ASSERT_EQ(collections.size(), 1u);
  EXPECT_EQ(collections[0].usage_page, 0xFF1C);
  EXPECT_EQ(collections[0].usage, 0x92);
  ASSERT_EQ(collections[0].fields.size(), 2u);
  EXPECT_EQ(collections[0].fields[0].usage_page, 0x0C);
  EXPECT_THAT(collections[0].fields[0].usages, ElementsAre(0xE9u));
  EXPECT_EQ(collections[0].fields[1].usage_page, 0x01);
}

// Push saves the global items, here report ID, size and count, and Pop brings them all back. The
// second Input is thus 8 bits in report 3 although report 9 was set in between.
TEST(ReportDescriptor, PopRestoresTheGlobalStateOfPush) {
  const Bytes bytes = {
      0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // Consumer, Application
      0x85, 0x03, 0x75, 0x08, 0x95, 0x01,  //   report 3, 8 bits x 1
      0xA4,                                //   Push
      0x85, 0x09, 0x75, 0x10, 0x95, 0x02,  //     report 9, 16 bits x 2
      0x81, 0x02,                          //     Input
      0xB4,                                //   Pop
      0x81, 0x02,                          //   Input: report 3 again
      0xC0,
  };
  const auto collections = parse_ok(bytes);
  ASSERT_EQ(collections.size(), 1u);
  ASSERT_EQ(collections[0].fields.size(), 2u);
  EXPECT_EQ(collections[0].fields[0].report_id, 9);
  EXPECT_EQ(collections[0].fields[0].report_size, 16u);
  EXPECT_EQ(collections[0].fields[1].report_id, 3);
  EXPECT_EQ(collections[0].fields[1].report_size, 8u);
  // IDs are in the order of their first field, not sorted and not in the order of the Report ID
  // items: 3 is set first, but 9 gets the first field.
  EXPECT_THAT(collections[0].report_ids, ElementsAre(9, 3));
  EXPECT_EQ(collections[0].input_report_length, 5);  // the longer report: ID + 4 bytes
}

// The byte after 0xFE is the data length, followed by a tag and the data, so 3 + 3 = 6 bytes are
// passed over. A wrong step would read data bytes as items and lose the collection behind them.
TEST(ReportDescriptor, LongItemsAreSkipped) {
  const Bytes bytes = {
      0xFE, 0x03, 0x10, 0xAA, 0xBB, 0xCC,  // long item with three data bytes
      0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,
  };
  const auto collections = parse_ok(bytes);
  ASSERT_EQ(collections.size(), 1u);
  EXPECT_EQ(collections[0].input_report_length, 3);
}

// The same bytes mean different maxima depending on the minimum: 0xFF is 255 after a minimum of 0,
// but -1 after a minimum of -1.
TEST(ReportDescriptor, LogicalMaximumIsUnsignedUnlessTheMinimumIsNegative) {
  struct Case {
    Bytes range;
    int32_t minimum;
    int32_t maximum;
  };
  const Case cases[] = {
      {{0x15, 0x00, 0x25, 0xFF}, 0, 255},
      {{0x15, 0x81, 0x25, 0x7F}, -127, 127},
      {{0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F}, -32768, 32767},
      {{0x15, 0xFF, 0x25, 0xFF}, -1, -1},
  };
  for (const auto& c : cases) {
    // Opens an application collection and sets one 16-bit element; the range under test is
    // inserted before the Input item, which captures the global state as it stands at that point.
    Bytes bytes = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x10, 0x95, 0x01};
    bytes.insert(bytes.end(), c.range.begin(), c.range.end());
    bytes.insert(bytes.end(), {0x81, 0x02, 0xC0});
    const auto collections = parse_ok(bytes);
    ASSERT_EQ(collections.size(), 1u);
    ASSERT_EQ(collections[0].fields.size(), 1u);
    EXPECT_EQ(collections[0].fields[0].logical_minimum, c.minimum);
    EXPECT_EQ(collections[0].fields[0].logical_maximum, c.maximum);
  }
}

// An empty input is a success with nothing in it, distinct from the nullopt given for a malformed
// one.
TEST(ReportDescriptor, EmptyDescriptorHasNoCollections) {
  const auto parsed = parse_report_descriptor({});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_THAT(*parsed, IsEmpty());
}

// Any defect rejects the whole descriptor; the collections parsed before it are not returned. From
// the unmatched Pop onward the byte lists end with End Collection, so an unclosed collection can't
// be the reason for the rejection.
TEST(ReportDescriptor, MalformedDescriptorsAreRejected) {
  const Bytes application = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01};
  const auto with = [&](Bytes tail) {
    Bytes bytes = application;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  Bytes deep_push = application;
  // Seventeen Push items with no Pop between them have to run into the nesting limit.
  for (int i = 0; i < 17; ++i) deep_push.push_back(0xA4);
  deep_push.push_back(0xC0);

  // Multi-byte values are little-endian: 0x76 0x01 0x01 is a size of 257, and 0x86 0x00 0x01 is
  // report ID 256. The overflow case needs 256 * 0xFFFFFFFF bits, more than 32 bits can count. In
  // the last case each field is 128 * 2048 bits = 32768 bytes, acceptable alone, but two reach
  // 65536, so the limit has to hold for the running total.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"short item cut in its data", with({0x26, 0xFF})},
      {"four-byte item cut", with({0x27, 0xFF, 0xFF, 0xFF})},
      {"long item cut in its header", with({0xFE, 0x02})},
      {"long item data past the end", with({0xFE, 0x04, 0x10, 0xAA})},
      {"collection never closed", with({0x75, 0x08, 0x95, 0x01, 0x81, 0x02})},
      {"end collection without a collection", {0xC0}},
      {"one end collection too many", with({0xC0, 0xC0})},
      {"pop without push", with({0xB4, 0xC0})},
      {"report ID 0", with({0x85, 0x00, 0xC0})},
      {"report ID above 255", with({0x86, 0x00, 0x01, 0xC0})},
      {"push nested too deep", deep_push},
      {"report size above 256 bits", with({0x76, 0x01, 0x01, 0xC0})},
      {"report longer than 65534 bytes", with({0x75, 0x08, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0xC0})},
      {"report bits overflowing 32 bits", with({0x76, 0x00, 0x01, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0xC0})},
      {"report growing past the limit over many fields",
       with({0x75, 0x80, 0x96, 0x00, 0x08, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0xC0})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_report_descriptor(c.bytes), std::nullopt) << c.name;
  }
}

TEST(ReportDescriptor, ReportsOfExactlyTheLongestLengthAreAccepted) {
  // 65534 data bytes and the ID byte: the longest length 16 bits hold.
  const Bytes bytes = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08,
                       0x96, 0xFE, 0xFF, 0x81, 0x02, 0xC0};
  const auto collections = parse_ok(bytes);
  ASSERT_EQ(collections.size(), 1u);
  // 65534 + 1 = 65535. One more data byte would need 65536, which is why the limit on data is
  // 65534.
  EXPECT_EQ(collections[0].input_report_length, 0xFFFF);
}

// A 12-bit signed or unsigned pair at bit 4 of a report without an ID.
ReportField twelve_bit_pair(int32_t logical_minimum) {
  ReportField field;
  // The elements cover bits 4 to 15 and 16 to 27, so the first one starts in the middle of a byte
  // and a report needs 4 bytes to hold both.
  field.report_size = 12;
  field.report_count = 2;
  field.bit_offset = 4;
  // The sign of the logical minimum alone decides whether a value is sign-extended.
  field.logical_minimum = logical_minimum;
  return field;
}

TEST(ReadFieldElement, ReadsBitsAtTheFieldOffset) {
  const auto collections = parse_ok(sim_report_descriptor());
  ASSERT_EQ(collections.size(), 4u);
  const ReportField& modifiers = collections[0].fields[0];
  const ReportField& keys = collections[0].fields[4];
  const ReportField& consumer = collections[2].fields[0];
  // The modifier byte 0x02 has just bit 1 set. Key element 2 is at bit 16 + 2 * 8 = 32, or byte 4
  // of the data, which the ID moves to byte 5: 0x06.
  const Bytes key_report = {0x01, 0x02, 0x00, 0x04, 0x05, 0x06, 0x00, 0x00, 0x00};
  // Read as a little-endian number this is 0x087FFFF0. Bits 4 to 15 give 0xFFF, signed -1; bits 16
  // to 27 give 0x87F = 2175, signed 2175 - 4096 = -1921.
  const Bytes twelve_bits = {0xF0, 0xFF, 0x7F, 0x08};
  // The widest element that fits the result. Sign extension has nothing to fill here, and shifting
  // a 32-bit value by the full 32 bits would be undefined.
  const ReportField wide = [] {
    ReportField field;
    field.report_size = 32;
    field.report_count = 1;
    field.logical_minimum = -1;
    return field;
  }();

  // nullopt stands for an element that can't be read: an index at or past the count, or bits that
  // run past the end of the report. The short key report ends at byte 4, one byte before key
  // element 2.
  const struct {
    const char* name;
    Bytes report;
    ReportField field;
    uint32_t index;
    std::optional<int32_t> want;
  } cases[] = {
      {"consumer usage after the ID byte", {0x03, 0x01, 0x04}, consumer, 0, 0x0401},
      {"consumer usage, largest", {0x03, 0xFF, 0x7F}, consumer, 0, 0x7FFF},
      {"modifier bit 1 on", key_report, modifiers, 1, 1},
      {"modifier bit 0 off", key_report, modifiers, 0, 0},
      {"third key", key_report, keys, 2, 0x06},
      {"index beyond the count", key_report, keys, 6, std::nullopt},
      {"report too short for the element", {0x01, 0x00, 0x00, 0x04, 0x05}, keys, 2, std::nullopt},
      {"consumer report cut", {0x03, 0x01}, consumer, 0, std::nullopt},
      {"empty report", {}, consumer, 0, std::nullopt},
      {"12-bit negative", twelve_bits, twelve_bit_pair(-2048), 0, -1},
      {"12-bit second element negative", twelve_bits, twelve_bit_pair(-2048), 1, -1921},
      {"12-bit unsigned not extended", twelve_bits, twelve_bit_pair(0), 1, 0x87F},
      {"32-bit signed", {0xFF, 0xFF, 0xFF, 0xFF}, wide, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_field_element(c.report, c.field, c.index), c.want) << c.name;
  }
}

TEST(ReadFieldElement, RefusesFieldsItCannotHoldInAnInteger) {
  // At 128 bits the report is long enough for the 64-bit element too, so the refusal must come
  // from the element size and not from a short report.
  const Bytes report(16, 0xFF);
  // 0 bits hold no value, and 33 is the first size too wide for a 32-bit result.
  for (const uint32_t size : {0u, 33u, 64u}) {
    ReportField field;
    field.report_size = size;
    field.report_count = 1;
    EXPECT_EQ(read_field_element(report, field, 0), std::nullopt) << size << " bits";
  }
}

}  // namespace
}  // namespace corvane
