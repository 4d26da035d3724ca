/*
 * Translates between one bullet's values and its group of six events in a gun's JSON document.
 * Both directions find the group by position alone and clamp numbers to 0..65535. Reading needs
 * only the third and fourth events, which carry the amounts, directions and pause; writing
 * rebuilds all six, so anything else stored in them is lost.
 */
#include "mouse/recoil_table.h"

#include <algorithm>

#include "profile/json_access.h"

namespace corvane {
namespace {

constexpr const char* kDown = "down";
constexpr const char* kUp = "up";
constexpr int kLeftButton = 1;
constexpr int kButtonType = 1, kMoveXType = 4, kMoveYType = 5;
constexpr int kClickDelay = 10, kMoveDelay = 5;

// The result points into `file`, so it is valid only while that document lives unchanged. Null
// covers a missing array, an index past the end and an element that is no object.
const Json::Value* event_at(const Json::Value& file, int index) {
  const Json::Value* events = json::find_array(file, "Events");
  if (events == nullptr || index < 0 || static_cast<Json::ArrayIndex>(index) >= events->size()) return nullptr;
  const Json::Value& e = (*events)[static_cast<Json::ArrayIndex>(index)];
  return e.isObject() ? &e : nullptr;
}

Json::Value event(const char* action, int button, int type, int delay) {
  Json::Value e(Json::objectValue);
  e["Action"] = action;
  e["Button"] = button;
  e["Type"] = type;
  e["Delay"] = delay;  // an integer in recoil files
  return e;
}

// Direction is kept in the action, so a negative amount becomes 0 rather than turning round; 70000
// becomes 65535.
int clamp16(int v) { return std::clamp(v, 0, kMaxRecoilValue); }

}  // namespace

std::filesystem::path RecoilFileName(int gun) { return "ShootData_" + std::to_string(gun) + ".Shoot"; }

RecoilBullet ReadBullet(const Json::Value& file, int bullet) {
  RecoilBullet b;
  if (bullet < 0 || bullet >= kRecoilBullets) return b;
  // Bullet 2 starts at event 12, so X comes from event 14, and Y and the pause from event 15. Each
  // is read on its own: a missing X leaves Y intact.
  if (const Json::Value* x = event_at(file, kEventsPerBullet * bullet + 2)) {
    b.left = json::string_or(*x, "Action") == kDown;
    b.x = clamp16(json::int32_or(*x, "Button"));
  }
  if (const Json::Value* y = event_at(file, kEventsPerBullet * bullet + 3)) {
    b.up = json::string_or(*y, "Action") == kDown;
    b.y = clamp16(json::int32_or(*y, "Button"));
    b.delay = clamp16(json::int32_or(*y, "Delay"));
  }
  return b;
}

void WriteBullet(Json::Value& file, int bullet, const RecoilBullet& v) {
  if (bullet < 0 || bullet >= kRecoilBullets) return;
  if (!file.isObject()) file = Json::Value(Json::objectValue);
  Json::Value& events = json::array_member(file, "Events");
  const auto first = static_cast<Json::ArrayIndex>(kEventsPerBullet * bullet);
  const char* x_dir = v.left ? kDown : kUp;
  const char* y_dir = v.up ? kDown : kUp;
  // Left 3, down 5 with a pause of 90 gives "down" 3 with delay 5, then "up" 5 with delay 90.
  const Json::Value group[kEventsPerBullet] = {
      event(kDown, kLeftButton, kButtonType, kClickDelay),  event(kUp, kLeftButton, kButtonType, 0),
      event(x_dir, clamp16(v.x), kMoveXType, kMoveDelay),   event(y_dir, clamp16(v.y), kMoveYType, clamp16(v.delay)),
      event(x_dir, 0, kMoveXType, 0),                       event(y_dir, 0, kMoveYType, 0),
  };
  // JsonCpp grows an array on assignment past its end: bullet 2 in an empty one fills 12 to 17,
  // and event_at treats the nulls before them as absent.
  for (Json::ArrayIndex i = 0; i < kEventsPerBullet; ++i) events[first + i] = group[i];
}

}  // namespace corvane
