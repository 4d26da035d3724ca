// The recoil editor's state and operations, without widgets: the selected
// gun and bullet, and the gun files they read and write. Every write
// replaces the file atomically.
#pragma once

#include <filesystem>

#include "mouse/recoil_table.h"

namespace corvane {

class RecoilEditor {
 public:
  // `device_folder`: the mouse's folder; `default_folder`: the shipped data.
  RecoilEditor(std::filesystem::path device_folder, std::filesystem::path default_folder);

  // At creation every gun whose file does not parse gets its default back;
  // gun 0 and bullet 0 are selected.
  void Create();

  int gun() const { return gun_; }
  int bullet() const { return bullet_; }
  // Both limited to their ranges (0..3, 0..29).
  void SelectGun(int gun);
  void SelectBullet(int bullet);
  void PreviousBullet() { SelectBullet(bullet_ - 1); }
  void NextBullet() { SelectBullet(bullet_ + 1); }

  // The selected bullet as its gun's file holds it now.
  RecoilBullet Shown() const;
  RecoilBullet Bullet(int gun, int bullet) const;
  // Writes the selected bullet into its gun's file; false when the file
  // could not be written (it is then unchanged).
  bool SaveBullet(const RecoilBullet& value);
  bool SetBullet(int gun, int bullet, const RecoilBullet& value);
  // Takes a chosen file as the selected gun's table: it must be a JSON
  // object with an "Events" array, else nothing changes.
  bool ImportGun(const std::filesystem::path& path);
  // Copies the selected gun's file to `path`.
  bool ExportGun(const std::filesystem::path& path) const;
  // The shipped table of the selected gun (or of `gun`) over its file.
  bool ResetGun() { return ResetGun(gun_); }
  bool ResetGun(int gun);

  std::filesystem::path GunFile(int gun) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path defaults_;
  int gun_ = 0;
  int bullet_ = 0;
};

}  // namespace corvane
