#include "lighting/same_mode_copy.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "device/result_codes.h"
#include "lighting/lit_device.h"
#include "platform/log.h"

namespace corvane::lighting {
namespace {

struct ModeOfType {
  int mode;
  SameModeType type;
};

// Each kind's modes that have a same-mode type; the same rows turn a type
// back into the kind's mode.
constexpr std::array<ModeOfType, 5> kKeyboardModes{{{2, SameModeType::breathing},
                                                    {1, SameModeType::fixed},
                                                    {23, SameModeType::blink},
                                                    {3, SameModeType::cycle},
                                                    {20, SameModeType::off}}};
constexpr std::array<ModeOfType, 5> kMouseModes{{{2, SameModeType::breathing},
                                                 {3, SameModeType::fixed},
                                                 {4, SameModeType::blink},
                                                 {1, SameModeType::cycle},
                                                 {9, SameModeType::off}}};
constexpr std::array<ModeOfType, 5> kPadModes{{{2, SameModeType::breathing},
                                               {3, SameModeType::fixed},
                                               {4, SameModeType::blink},
                                               {1, SameModeType::cycle},
                                               {8, SameModeType::off}}};

const std::array<ModeOfType, 5>& modes_of(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::keyboard: return kKeyboardModes;
    case ProfileKind::mouse: return kMouseModes;
    case ProfileKind::mouse_pad:
    case ProfileKind::headset: return kPadModes;
  }
  return kPadModes;
}

// Keyboards first, then mice, mouse pads and headsets.
constexpr std::array<ProfileKind, 4> kCopyOrder{ProfileKind::keyboard, ProfileKind::mouse, ProfileKind::mouse_pad,
                                                ProfileKind::headset};

uint8_t at_most(uint8_t value, int max) { return static_cast<uint8_t>(std::min<int>(value, max)); }

}  // namespace

std::optional<SameModeType> SameModeTypeOf(ProfileKind kind, int mode) {
  for (const ModeOfType& row : modes_of(kind))
    if (row.mode == mode) return row.type;
  return std::nullopt;
}

int ModeOfSameModeType(ProfileKind kind, SameModeType type) {
  for (const ModeOfType& row : modes_of(kind))
    if (row.type == type) return row.mode;
  return 0;
}

int MaxLightStep(ProfileKind kind) { return kind == ProfileKind::keyboard ? 5 : 4; }

LightInfoRecord SameModeRecordFor(ProfileKind target_kind, const LightInfoRecord& source, SameModeType type,
                                  const LightInfoRecord& target) {
  LightInfoRecord r = target;  // bytes 8..13 (sub-mode, custom group, previous mode) stay the target's
  const int max = MaxLightStep(target_kind);
  r.mode = static_cast<uint8_t>(ModeOfSameModeType(target_kind, type));
  r.brightness = at_most(source.brightness, max);
  r.speed = at_most(source.speed, max);
  r.direction = at_most(source.direction, 1);
  r.multicolor = at_most(source.multicolor, 1);
  r.red = source.red;
  r.green = source.green;
  r.blue = source.blue;
  return r;
}

std::optional<SameModeSetting> CopyLightingToAll(LitDevice& source, std::span<CTarnUSBDevice* const> devices,
                                                 const std::function<void(CTarnUSBDevice&)>& shown,
                                                 SameModeDone done) {
  const LightInfoRecord from = source.GetLightParams();
  const std::optional<SameModeType> type = SameModeTypeOf(source.profile_kind(), from.mode);
  if (!type) {
    log::debug("同步灯光: mode " + std::to_string(from.mode) + " has no same-mode type");
    return std::nullopt;
  }
  // The global setting keeps the source's values within the widest ranges.
  SameModeSetting setting;
  setting.type = *type;
  setting.brightness = at_most(from.brightness, 5);
  setting.speed = at_most(from.speed, 5);
  setting.direction = at_most(from.direction, 1);
  setting.multicolour = at_most(from.multicolor, 1);
  setting.red = from.red;
  setting.green = from.green;
  setting.blue = from.blue;

  // The writes end in any order (a mouse's on its worker); the outcome is
  // told once the last one ended. `open` counts this loop as one more, so
  // writes that end at once cannot finish the copy before it is all started.
  struct Copy {
    SameModeOutcome outcome;
    int open = 1;
    SameModeDone done;
    void ended() {
      if (--open > 0) return;
      outcome.result = result::kSuccess;
      for (const auto& [device, r] : outcome.writes)
        if (r != result::kSuccess) {
          outcome.result = r;
          break;
        }
      if (outcome.result != result::kSuccess)
        log::debug("同步灯光: a device did not take the lighting, result " + std::to_string(outcome.result));
      if (done) done(outcome);
    }
  };
  auto copy = std::make_shared<Copy>();
  copy->outcome.setting = setting;
  copy->done = std::move(done);

  for (ProfileKind kind : kCopyOrder) {
    for (CTarnUSBDevice* device : devices) {
      auto* lit = dynamic_cast<LitDevice*>(device);
      if (lit == nullptr || lit->profile_kind() != kind || !lit->command_link().connected()) continue;
      copy->outcome.held.push_back(lit->GetLightParams());
      lit->command_link().set_same_mode(1);
      lit->SetLightParams(SameModeRecordFor(kind, from, *type, lit->GetLightParams()));
      if (shown) shown(*lit);
      lit->SaveProfile();
      lit->ApplyProfile();
      const size_t at = copy->outcome.writes.size();
      // Not yet written: a write that never ends is no success.
      copy->outcome.writes.emplace_back(lit, result::kNoReply);
      ++copy->outcome.devices;
      ++copy->open;
      lit->RunConfigWrite([copy, at, kind](int r) {
        // The headset keeps no settings block: the program drives its
        // lights, which the apply step above has restarted.
        copy->outcome.writes[at].second = kind == ProfileKind::headset ? result::kSuccess : r;
        copy->ended();
      });
    }
  }
  copy->ended();
  return setting;
}

}  // namespace corvane::lighting
