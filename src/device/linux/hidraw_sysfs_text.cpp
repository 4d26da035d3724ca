/*
 * Strict number parsing for short kernel texts: surrounding whitespace is trimmed, then every
 * remaining character of a field has to belong to the number. The functions hold no state and
 * report failure only through nullopt, which lets read_node_identity choose between giving up and
 * falling back.
 */
#include "device/linux/hidraw_sysfs_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace corvane::hidraw {
namespace {

std::string_view trim(std::string_view text) {
  // The cast matters because isspace is undefined for negative char values.
  const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// The whole of `text` as an unsigned number in `base`; nullopt for anything else.
std::optional<uint32_t> parse_whole(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first foreign character, so "0x10" in base 16 would yield 0
  // without the end check. Overflow past 32 bits arrives as an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<HidId> parse_hid_id(std::string_view text) {
  text = trim(text);
  const auto first = text.find(':');
  const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto bus = parse_whole(text.substr(0, first), 16);
  // In "0003:0000320F:0000511B" the colons are at 4 and 13, so this takes 8 characters from 5. A
  // third colon would stay in the product text and fail there.
  const auto vendor = parse_whole(text.substr(first + 1, second - first - 1), 16);
  const auto product = parse_whole(text.substr(second + 1), 16);
  if (!bus || !vendor || !product) return std::nullopt;
  // The kernel keeps 32 bits here; HIDIOCGRAWINFO hands out the low 16 as we do.
  return HidId{static_cast<uint16_t>(*bus), static_cast<uint16_t>(*vendor), static_cast<uint16_t>(*product)};
}

std::optional<int> interface_from_hid_phys(std::string_view phys) {
  constexpr std::string_view kInput = "/input";
  phys = trim(phys);
  const auto at = phys.rfind(kInput);
  if (at == std::string_view::npos) return std::nullopt;
  const auto digits = phys.substr(at + kInput.size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Decimal, unlike bInterfaceNumber: "/input10" gives 10, while the attribute "10" gives 16.
  const auto value = parse_whole(digits, 10);
  if (!value || *value > 0xFFFF) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<uint16_t> parse_sysfs_hex16(std::string_view text) {
  const auto value = parse_whole(trim(text), 16);
  // Larger values are refused, not cut to 16 bits as in parse_hid_id: "10204" gives nullopt, not
  // 0x0204.
  if (!value || *value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

}  // namespace corvane::hidraw
