// Feeds arbitrary bytes to the readers of a recoil file "ShootData_<g>.Shoot":
// the editor's bullets and the upload's events, which go into the recoil
// image. None may crash, assert or throw; a bullet the editor writes reads
// back as written (values clamped to 16 bits), and the image is as long as
// its length says, or refused when that does not fit 16 bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "macro/macro_image.h"
#include "mouse/recoil_table.h"
#include "mouse/recoil_upload.h"
#include "profile_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const Json::Value document = fuzz::DocumentOf(data, size);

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
  return 0;
}
