/*
 * Keeps a selected gun and bullet and turns each edit into a read, change and rewrite of that
 * gun's JSON file. No table stays in memory, so a bullet shown after an import or reset comes from
 * the new file. The constructor touches no file; Create is what fills in unreadable ones.
 * Selecting and reading clamp a gun number out of range, while writing refuses it.
 */
#include "mouse/recoil_editor.h"

#include <algorithm>
#include <system_error>

#include "platform/log.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

// The object test comes first because JsonCpp does not allow a lookup by name in an array, a
// number or a string.
bool is_table(const Json::Value& v) { return v.isObject() && v.isMember("Events") && v["Events"].isArray(); }

}  // namespace

RecoilEditor::RecoilEditor(std::filesystem::path device_folder, std::filesystem::path default_folder)
    : folder_(std::move(device_folder)), defaults_(std::move(default_folder)) {}

std::filesystem::path RecoilEditor::GunFile(int gun) const { return folder_ / RecoilFileName(gun); }

void RecoilEditor::Create() {
  // Only the read status counts here: a file that parses but lacks an "Events" array is kept, and
  // its bullets read as zeros.
  for (int g = 0; g < kRecoilGuns; ++g)
    if (JsonFile::ReadWithStatus(GunFile(g)).status != JsonFile::Status::ok) ResetGun(g);
  SelectGun(0);
  SelectBullet(0);
}

void RecoilEditor::SelectGun(int gun) { gun_ = std::clamp(gun, 0, kRecoilGuns - 1); }

// The previous and next steps come through here too, so they stop at the ends: after bullet 29,
// next asks for 30 and gets 29.
void RecoilEditor::SelectBullet(int bullet) { bullet_ = std::clamp(bullet, 0, kRecoilBullets - 1); }

RecoilBullet RecoilEditor::Bullet(int gun, int bullet) const {
  // A file removed after creation reads as empty: the bullet shows zeros.
  return ReadBullet(JsonFile::Read(GunFile(std::clamp(gun, 0, kRecoilGuns - 1))), bullet);
}

RecoilBullet RecoilEditor::Shown() const { return Bullet(gun_, bullet_); }

bool RecoilEditor::SetBullet(int gun, int bullet, const RecoilBullet& value) {
  if (gun < 0 || gun >= kRecoilGuns || bullet < 0 || bullet >= kRecoilBullets) return false;
  // The whole document is read and written back so that the other bullets survive; WriteBullet
  // turns a value that is no object into one.
  Json::Value file = JsonFile::Read(GunFile(gun));
  WriteBullet(file, bullet, value);
  return JsonFile::Write(file, GunFile(gun));
}

bool RecoilEditor::SaveBullet(const RecoilBullet& value) { return SetBullet(gun_, bullet_, value); }

bool RecoilEditor::ImportGun(const std::filesystem::path& path) {
  if (path.empty()) return false;
  const Json::Value table = JsonFile::Read(path);
  if (!is_table(table)) {
    log::warning(log::Fault::file, path.string() + " is no recoil table; the gun keeps its table");
    return false;
  }
  return JsonFile::Write(table, GunFile(gun_));
}

bool RecoilEditor::ExportGun(const std::filesystem::path& path) const {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(GunFile(gun_), error)) return false;
  // The error-code overload makes a failed copy return false instead of throwing.
  return std::filesystem::copy_file(GunFile(gun_), path, std::filesystem::copy_options::overwrite_existing, error);
}

bool RecoilEditor::ResetGun(int gun) {
  if (gun < 0 || gun >= kRecoilGuns) return false;
  // A default that cannot be read leaves the gun's file as it is.
  const Json::Value table = JsonFile::Read(defaults_ / RecoilFileName(gun));
  if (!is_table(table)) return false;
  return JsonFile::Write(table, GunFile(gun));
}

}  // namespace corvane
