// Feeds arbitrary bytes to the readers of a kind's macro files, as the list
// "macro.config" and as a macro file "<id>.mac", and carries what they read
// on as the program does: names of new and imported macros and renames
// against the listed names, and the events into the device's macro image.
// None may crash, assert or throw; an event read back from what the editor
// writes is the same event, and the image is as long as its length says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_event.h"
#include "macro/macro_image.h"
#include "macro/macro_names.h"
#include "macro/macro_store.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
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
  return 0;
}
