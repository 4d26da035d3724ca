// Feeds arbitrary arguments of the session bus methods that carry data to
// the parts of the program they reach: "CopyData" (kind and bytes) into the
// music analysis, and the game events' wparam and lparam into each kind's
// lighting record, its settings byte and the restore after the event. None
// may crash, assert or throw; a refused call changes nothing.
//
// Input: copy kind (4 bytes), wparam (4), lparam (4), the device's lighting
// record (14), then the copied bytes; all little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "keyboard/settings_block.h"
#include "lighting/game_event_lighting.h"
#include "lighting/light_settings.h"
#include "lighting/music/band_analysis.h"
#include "lighting/music/copy_data.h"
#include "profile/device_lists.h"
#include "profile/json_file.h"
#include "profile/profile_kind.h"

namespace {

using namespace corvane;

std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Each kind's shipped mode list, read once.
const std::array<DeviceLists, kProfileKinds.size()>& ModeLists() {
  static const auto lists = [] {
    std::array<DeviceLists, kProfileKinds.size()> out;
    const Json::Value file = JsonFile::Read(ModeListPath());
    for (std::size_t k = 0; k < kProfileKinds.size(); ++k) ReadModeList(out[k], file, kProfileKinds[k].type_index);
    return out;
  }();
  return lists;
}

void GameEvent(const LightInfoRecord& current, int wparam, int lparam) {
  for (std::size_t k = 0; k < kProfileKinds.size(); ++k) {
    const std::vector<int>& values = ModeLists()[k].mode_values;
    const lighting::GameEventChange change = lighting::GameEventRecord(current, wparam, lparam, values.size());
    if (change.status != lighting::GameEventStatus::applied) {
      if (change.record != current) __builtin_trap();
      continue;
    }
    if (change.record.mode >= values.size()) __builtin_trap();
    const int kind_code = kProfileKinds[k].kind_code;
    lighting::clamp_light_record(kind_code, change.record, values.size());
    mode_byte(change.record.mode, values);
    // The restore takes the saved mode back.
    LightInfoRecord restored = change.record;
    restored.mode = restored.old_mode;
    mode_byte(lighting::clamp_light_record(kind_code, restored, values.size()).mode, values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 12 + sizeof(LightInfoRecord);
  if (size < kHeader) return 0;
  const std::uint32_t kind = le32(data);
  const auto wparam = static_cast<int>(le32(data + 4));
  const auto lparam = static_cast<int>(le32(data + 8));
  LightInfoRecord record;
  std::memcpy(&record, data + 12, sizeof record);
  record.unused = {};
  GameEvent(record, wparam, lparam);

  const std::span<const std::uint8_t> bytes(data + kHeader, size - kHeader);
  const auto copied = lighting::music::ParseCopyData(kind, bytes);
  if (!copied) return 0;
  if (copied->values.size() * 4 != bytes.size()) __builtin_trap();
  if (copied->kind == lighting::music::kCopySpectrum) {
    // Three spectra make one band message for each kind.
    lighting::music::Spectrum spectrum{};
    std::copy(copied->values.begin(), copied->values.end(), spectrum.begin());
    lighting::music::BandAnalysis bands;
    for (int i = 0; i < 3; ++i) {
      bands.feed(spectrum, true, true);
      for (auto& v : spectrum) v = -(v / 2);
    }
  }
  return 0;
}
