/*
 * Decodes a HID report descriptor item by item into its top-level application collections, and
 * reads single values out of reports by the layout found. The parser cuts the bytes into items and
 * applies them to running state: global items set defaults, local items name usages, and main
 * items open collections or add fields. Bit offsets are counted per report ID and kind across all
 * collections, so two collections can share one report. Reading an element needs no parser, only
 * the field and the report bytes.
 */
#include "device/report_descriptor.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace corvane {
namespace {

// Item types and tags of the short item prefix byte (tag << 4 | type << 2 | size).
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

enum MainTag : uint8_t { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag : uint8_t {
  kUsagePage = 0x0,
  kLogicalMinimum = 0x1,
  kLogicalMaximum = 0x2,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};
enum LocalTag : uint8_t { kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2 };

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr uint8_t kApplicationCollection = 0x01;

// The kernel refuses wider fields; a descriptor that has them never gets a node.
constexpr uint32_t kMaxReportSizeBits = 256;
// Push nests only a few levels in real descriptors; the limit bounds a hostile one.
constexpr std::size_t kMaxPushDepth = 16;
// Report lengths are 16-bit and include the report-ID byte.
constexpr uint64_t kMaxReportBits = (0xFFFFull - 1) * 8;

struct Item {
  uint8_t type = 0;
  uint8_t tag = 0;
  uint8_t size = 0;  // data bytes: 0, 1, 2 or 4
  uint32_t udata = 0;

  // Sign-extends from the width as written: the single byte 0x81 gives -127, the two bytes 81 00
  // give 129. An item without data gives 0.
  int32_t sdata() const {
    switch (size) {
      case 1: return static_cast<int8_t>(udata);
      case 2: return static_cast<int16_t>(udata);
      default: return static_cast<int32_t>(udata);
    }
  }
};

// Push and pop copy this struct whole. The bit offsets are kept outside it, so a pop never moves a
// report's next field back over earlier ones.
struct GlobalState {
  uint16_t usage_page = 0;
  int32_t logical_minimum = 0;
  Item logical_maximum;  // kept raw: its sign depends on the minimum in force at the main item
  uint32_t report_size = 0;
  uint32_t report_count = 0;
  uint8_t report_id = 0;
};

// A usage as written: four data bytes carry their own page in the high half.
struct LocalUsage {
  uint32_t value = 0;
  bool extended = false;
};

struct LocalState {
  std::vector<LocalUsage> usages;
  std::optional<LocalUsage> minimum;
  std::optional<LocalUsage> maximum;
};

// The four-byte usage 0x000C0001 gives page 0x000C and ID 0x0001. A shorter usage takes the page
// in force at the main item, even if that page was set after the usage.
uint16_t page_of(const LocalUsage& usage, const GlobalState& global) {
  return usage.extended ? static_cast<uint16_t>(usage.value >> 16) : global.usage_page;
}

uint16_t id_of(const LocalUsage& usage) { return static_cast<uint16_t>(usage.value & 0xFFFFu); }

// The usage a collection or field is known by: its first usage, else the range start.
std::optional<LocalUsage> leading_usage(const LocalState& local) {
  if (!local.usages.empty()) return local.usages.front();
  return local.minimum;
}

// The byte 0xFF as maximum means 255 when the minimum is 0, but -1 when the minimum is negative.
int32_t resolved_logical_maximum(const GlobalState& global) {
  return global.logical_minimum < 0 ? global.logical_maximum.sdata()
                                    : static_cast<int32_t>(global.logical_maximum.udata);
}

// Good for one run: nothing resets the state, and run moves the collections out.
class Parser {
 public:
  std::optional<std::vector<TopLevelCollection>> run(std::span<const uint8_t> bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const uint8_t prefix = bytes[pos];
      // Must be tested before the split below, which would take 0xFE for a reserved short item
      // with two data bytes.
      if (prefix == kLongItemPrefix) {
        // Long items carry no state we use; skip them whole.
        if (bytes.size() - pos < 3) return std::nullopt;
        // The prefix is followed by a length byte and a tag byte, then the data, hence the 3 bytes
        // of header.
        const std::size_t length = bytes[pos + 1];
        if (bytes.size() - pos - 3 < length) return std::nullopt;
        pos += 3 + length;
        continue;
      }
      Item item;
      // Prefix 0x75 splits into tag 7, type 1 and size 1: a global report size with one data byte.
      item.type = (prefix >> 2) & 0x3;
      item.tag = prefix >> 4;
      // Size code 3 stands for four data bytes; codes 0 to 2 are the count itself.
      item.size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
      if (bytes.size() - pos - 1 < item.size) return std::nullopt;
      // Data is little-endian: FF 00 becomes 0x00FF, 255.
      for (uint8_t i = 0; i < item.size; ++i) item.udata |= uint32_t{bytes[pos + 1 + i]} << (8 * i);
      pos += 1 + item.size;
      if (!apply(item)) return std::nullopt;
    }
    if (depth_ != 0) return std::nullopt;
    fill_report_lengths();
    return std::move(collections_);
  }

 private:
  bool apply(const Item& item) {
    switch (item.type) {
      case kMain: {
        // The result is saved because apply_main still reads the local items. The clear follows
        // collections too, so a usage that names a collection does not pass to its first field.
        const bool ok = apply_main(item);
        local_ = {};  // local items last until the next main item
        return ok;
      }
      case kGlobal: return apply_global(item);
      case kLocal: apply_local(item); return true;
      default: return true;  // reserved short items carry nothing we use
    }
  }

  bool apply_main(const Item& item) {
    switch (item.tag) {
      case kInput: return add_field(ReportKind::input, item.udata);
      case kOutput: return add_field(ReportKind::output, item.udata);
      case kFeature: return add_field(ReportKind::feature, item.udata);
      case kCollection:
        // Nested collections only change the depth; their fields go to the top-level one that
        // encloses them.
        if (depth_ == 0) open_top_level((item.udata & 0xFF) == kApplicationCollection);
        ++depth_;
        return true;
      case kEndCollection:
        if (depth_ == 0) return false;
        --depth_;
        return true;
      default: return true;
    }
  }

  void open_top_level(bool is_application) {
    in_application_ = is_application;
    if (!is_application) return;
    TopLevelCollection collection;
    if (const auto usage = leading_usage(local_)) {
      collection.usage_page = page_of(*usage, global_);
      collection.usage = id_of(*usage);
    } else {
      collection.usage_page = global_.usage_page;
    }
    collections_.push_back(std::move(collection));
  }

  bool add_field(ReportKind kind, uint32_t flags) {
    // Every main item occupies its bits in the report, counted or not.
    uint64_t& offset = bit_offsets_[offset_index(global_.report_id, kind)];
    // Widened before the multiplication, as a 32-bit product could wrap and slip under the limit.
    const uint64_t bits = uint64_t{global_.report_size} * global_.report_count;
    // The offset never passes the limit, so this subtraction cannot wrap.
    if (bits > kMaxReportBits - offset) return false;
    const uint64_t start = offset;
    // Advanced before the collection test below: a field that is not recorded still shifts the
    // fields after it in the same report.
    offset += bits;

    // Fields outside an application collection belong to no collection.
    if (depth_ == 0 || !in_application_) return true;

    ReportField field;
    field.kind = kind;
    field.report_id = global_.report_id;
    field.usage_page = global_.usage_page;
    if (const auto usage = leading_usage(local_)) field.usage_page = page_of(*usage, global_);
    // Bit 0 set means constant, bit 1 set means variable. Flags 0x02 give a plain variable field,
    // 0x00 an array, 0x03 constant padding.
    field.is_constant = (flags & 0x01) != 0;
    field.is_array = (flags & 0x02) == 0;
    field.usages.reserve(local_.usages.size());
    for (const auto& usage : local_.usages) field.usages.push_back(id_of(usage));
    if (local_.minimum) field.usage_minimum = id_of(*local_.minimum);
    if (local_.maximum) field.usage_maximum = id_of(*local_.maximum);
    field.logical_minimum = global_.logical_minimum;
    field.logical_maximum = resolved_logical_maximum(global_);
    field.report_size = global_.report_size;
    field.report_count = global_.report_count;
    field.bit_offset = static_cast<uint32_t>(start);

    TopLevelCollection& owner = collections_.back();
    // ID 0 means there is no ID byte, so it is left out of the list; other IDs are entered once
    // however many fields use them.
    if (field.report_id != 0 && std::find(owner.report_ids.begin(), owner.report_ids.end(), field.report_id) ==
                                    owner.report_ids.end()) {
      owner.report_ids.push_back(field.report_id);
    }
    owner.fields.push_back(std::move(field));
    return true;
  }

  bool apply_global(const Item& item) {
    switch (item.tag) {
      case kUsagePage: global_.usage_page = static_cast<uint16_t>(item.udata); return true;
      case kLogicalMinimum: global_.logical_minimum = item.sdata(); return true;
      case kLogicalMaximum: global_.logical_maximum = item; return true;
      case kReportSize:
        if (item.udata > kMaxReportSizeBits) return false;
        global_.report_size = item.udata;
        return true;
      case kReportId:
        // HID reserves ID 0, and an ID must fit the one byte that leads the report.
        if (item.udata == 0 || item.udata > 0xFF) return false;
        global_.report_id = static_cast<uint8_t>(item.udata);
        return true;
      case kReportCount: global_.report_count = item.udata; return true;
      case kPush:
        if (stack_.size() >= kMaxPushDepth) return false;
        stack_.push_back(global_);
        return true;
      case kPop:
        if (stack_.empty()) return false;
        global_ = stack_.back();
        stack_.pop_back();
        return true;
      default: return true;  // physical range, units: not needed
    }
  }

  void apply_local(const Item& item) {
    // Only the written size tells whether the page is included; a four-byte usage with a zero high
    // half means page 0, not the global page.
    const LocalUsage usage{item.udata, item.size == 4};
    switch (item.tag) {
      case kUsage: local_.usages.push_back(usage); break;
      case kUsageMinimum: local_.minimum = usage; break;
      case kUsageMaximum: local_.maximum = usage; break;
      default: break;  // designators, strings, delimiters: not needed
    }
  }

  // Three slots per ID, in the order of ReportKind: ID 2 with feature gives 2 * 3 + 2 = 8. The
  // largest, 255 * 3 + 2 = 767, just fits the array, so a new kind needs a larger factor and
  // array.
  static std::size_t offset_index(uint8_t report_id, ReportKind kind) {
    return std::size_t{report_id} * 3 + static_cast<std::size_t>(kind);
  }

  // A report's length is known only once the whole descriptor is read: later
  // fields of the same report ID may follow in another place.
  void fill_report_lengths() {
    for (auto& collection : collections_) {
      for (const auto& field : collection.fields) {
        const uint64_t bits = bit_offsets_[offset_index(field.report_id, field.kind)];
        // Rounds up to whole bytes and adds the ID byte: 12 bits under ID 1 give 2 + 1 = 3. The
        // bits are those of the whole report, including fields outside this collection.
        const auto length = static_cast<uint16_t>((bits + 7) / 8 + (field.report_id != 0 ? 1 : 0));
        uint16_t& slot = field.kind == ReportKind::input    ? collection.input_report_length
                         : field.kind == ReportKind::output ? collection.output_report_length
                                                            : collection.feature_report_length;
        // A collection may use several report IDs; the longest report of the kind wins.
        if (length > slot) slot = length;
      }
    }
  }

  GlobalState global_;
  LocalState local_;
  std::vector<GlobalState> stack_;
  std::size_t depth_ = 0;
  // Keeps its value after the collection closes, which is why add_field tests the depth as well.
  bool in_application_ = false;
  std::vector<TopLevelCollection> collections_;
  std::array<uint64_t, 256 * 3> bit_offsets_{};
};

}  // namespace

std::optional<std::vector<TopLevelCollection>> parse_report_descriptor(std::span<const uint8_t> descriptor) {
  return Parser().run(descriptor);
}

std::optional<int32_t> read_field_element(std::span<const uint8_t> report, const ReportField& field,
                                          uint32_t index) {
  // The result holds 32 bits, so wider fields, though the parser accepts them, cannot be read
  // here.
  if (index >= field.report_count || field.report_size == 0 || field.report_size > 32) return std::nullopt;
  // Offsets leave out the ID byte, so it is added back: under ID 1, element 1 of an 8-bit field at
  // offset 0 starts at bit 16, the third byte.
  const uint64_t first_bit = (field.report_id != 0 ? 8u : 0u) + uint64_t{field.bit_offset} +
                             uint64_t{index} * field.report_size;
  if (first_bit + field.report_size > uint64_t{report.size()} * 8) return std::nullopt;

  uint32_t value = 0;
  // Bits are taken lowest first, so an element may start mid-byte and cross byte borders.
  for (uint32_t i = 0; i < field.report_size; ++i) {
    const uint64_t bit = first_bit + i;
    if ((report[bit / 8] >> (bit % 8)) & 1u) value |= uint32_t{1} << i;
  }
  // Four bits 0xF become -1. A 32-bit value already has its sign, and shifting by 32 would be
  // undefined.
  if (field.logical_minimum < 0 && field.report_size < 32 && (value >> (field.report_size - 1)) & 1u) {
    value |= ~uint32_t{0} << field.report_size;  // sign-extend
  }
  return static_cast<int32_t>(value);
}

}  // namespace corvane
