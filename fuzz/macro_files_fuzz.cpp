// Feeds arbitrary bytes to the readers of the files of macro events: a
// kind's macro list "macro.config", a macro file "<id>.mac" and a mouse's
// recoil file "ShootData_<g>.Shoot", and carries what they read on as the
// program does: names of new and imported macros and renames against the
// listed names, the editor's bullets, and the events into the device's macro
// and recoil images. None may crash, assert or throw; an event or bullet read
// back from what the editor writes is what it wrote (values clamped), and an
// image is as long as its length says, or refused when that does not fit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_event.h"
#include "macro/macro_image.h"
#include "macro/macro_names.h"
#include "macro/macro_store.h"
#include "mouse/recoil_table.h"
#include "mouse/recoil_upload.h"
#include "profile_fuzz_input.h"

namespace {

using namespace corvane;

void RecoilFile(const Json::Value& document, const std::uint8_t* data, std::size_t size) {
  for (int bullet = -1; bullet <= kRecoilBullets; ++bullet) {
    const RecoilBullet read = ReadBullet(document, bullet);
    if (read.x < 0 || read.x > kMaxRecoilValue || read.y < 0 || read.y > kMaxRecoilValue || read.delay < 0 ||
        read.delay > kMaxRecoilValue)
      __builtin_trap();
  }
  // The editor writes a bullet into the file as it is (other members kept).
  Json::Value edited = document;
  const int bullet = size > 0 ? data[0] % kRecoilBullets : 0;
  const RecoilBullet value{size > 1 && (data[1] & 1) != 0, 70000, size > 1 && (data[1] & 2) != 0, -5, 123};
  WriteBullet(edited, bullet, value);
  const RecoilBullet expected{value.left, kMaxRecoilValue, value.up, 0, 123};
  if (ReadBullet(edited, bullet) != expected) __builtin_trap();

  const std::vector<MacroEvent> gun = ReadRecoilGun(document);
  const std::vector<std::vector<MacroEvent>> guns{gun, ReadRecoilGun(edited), {}, gun};
  const std::vector<std::uint8_t> image = BuildRecoilImage(guns);
  const std::size_t length = macro_image_length(guns);
  if (length > kMaxRecoilImage ? !image.empty() : image.size() != length) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value document = fuzz::DocumentOf(data, size);

  const std::vector<MacroEntry> entries = parse_macro_list(document);
  std::vector<std::string> names;
  for (const MacroEntry& e : entries) {
    is_safe_macro_id(e.id);
    names.push_back(e.name);
  }
  new_macro_name(names);
  if (!names.empty()) {
    import_macro_name(names.front(), names);
    check_macro_rename(names.back(), names);
    clamp_macro_name(names.back());
  }

  const std::vector<MacroEvent> events = macro_file_events(document);
  if (events.size() > kMaxMacroEvents) __builtin_trap();
  for (const MacroEvent& e : events) {
    if (read_macro_event(macro_event_json(e)) != e) __builtin_trap();
    if (read_macro_event(macro_event_json(e, false)) != e) __builtin_trap();
  }
  // The file's events as one macro, and beside an empty one, as an upload builds them.
  const std::vector<std::vector<MacroEvent>> blocks{events, {}};
  const std::vector<std::uint8_t> image = build_macro_image(blocks);
  if (image.size() != macro_image_length(blocks)) __builtin_trap();

  RecoilFile(document, data, size);
  return 0;
}
