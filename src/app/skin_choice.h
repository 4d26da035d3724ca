// The background the user chose for the main window: what the skin window
// sends to it and what "main.ini" in the user folder keeps between runs
// (section "SKINIMAGE": "FLAGS" 0 for an image, other values for a colour;
// "IMAGE" the image's path, or the colour as a 32-bit ARGB number).
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace corvane {

struct SkinChangedParam {
  bool colour = false;  // a plain colour instead of an image
  quint32 argb = 0;     // 0xAARRGGBB, when `colour`
  QString image;        // a skin image name ("common/skin/skin_1.png") or an absolute path
  bool operator==(const SkinChangedParam&) const = default;
};

// The default background, a skin image.
inline constexpr char kDefaultSkinImage[] = "common/background.png";

// user folder + "main.ini".
QString skin_ini_path();

// The choice kept in the file; none when the file, its section or a usable
// value is missing (an unknown FLAGS, an empty IMAGE, a colour that is no
// number). Never fails otherwise: other lines of the file are ignored.
std::optional<SkinChangedParam> read_skin_choice(const QString& ini_path);

// Keeps the choice in the file, replacing the section's keys and leaving
// other sections as they were; written atomically. False, with the file
// unchanged, when it cannot be written or when an image path holds a line
// break or a NUL (such a path cannot be kept in the file's lines).
bool write_skin_choice(const QString& ini_path, const SkinChangedParam& choice);

// The file of an image of a choice: an absolute path as it is, a relative
// one from the skin folder.
QString skin_image_file(const QString& image);

}  // namespace corvane
