// Recoil tables: for each of four guns a file "ShootData_<g>.Shoot" in the
// mouse's folder whose "Events" array holds, per bullet, a left click, the
// pointer correction and the pause before the next shot. Bullet b is events
// 6b .. 6b + 5:
//   down 1 type 1 delay 10 | up 1 type 1 delay 0 | X-dir X type 4 delay 5 |
//   Y-dir Y type 5 delay D | X-dir 0 type 4 delay 0 | Y-dir 0 type 5 delay 0
// where X-dir is "down" for left, "up" for right, and Y-dir "down" for up,
// "up" for down. Other members of the file pass through unchanged.
#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>

namespace corvane {

inline constexpr int kRecoilGuns = 4;
inline constexpr int kRecoilBullets = 30;
inline constexpr int kEventsPerBullet = 6;
// The device keeps amounts in a byte and delays in 16 bits; the editor keeps
// what a 16-bit field holds and the image takes the low 8 bits of an amount.
inline constexpr int kMaxRecoilValue = 0xFFFF;

struct RecoilBullet {
  bool left = false;  // "bullet_x_check": the pointer moves left
  int x = 0;
  bool up = false;    // "bullet_y_check": the pointer moves up
  int y = 0;
  int delay = 0;      // ms before the next shot
  bool operator==(const RecoilBullet&) const = default;
};

std::filesystem::path RecoilFileName(int gun);

// Bullet b of a gun file; absent or malformed events read as zeros.
RecoilBullet ReadBullet(const Json::Value& file, int bullet);
// Writes the six events of bullet b (values clamped to 0..65535), filling
// the array with null elements up to them when it is shorter.
void WriteBullet(Json::Value& file, int bullet, const RecoilBullet& value);

}  // namespace corvane
