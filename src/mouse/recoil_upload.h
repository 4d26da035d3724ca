// The four guns' recoil tables as one image in the macro image's layout,
// written to the mouse's recoil memory with command 0x17.
#pragma once

#include <json/value.h>

#include <filesystem>
#include <vector>

#include "device/device_link.h"
#include "macro/macro_event.h"

namespace corvane {

// Its offsets and length are 16-bit fields: a bigger image cannot be told.
inline constexpr size_t kMaxRecoilImage = 0xFFFF;
// UploadRecoil's result for an image that does not fit; nothing was sent.
inline constexpr int kRecoilImageTooLarge = -301;

// The events of one gun file's document; a document without an "Events"
// array (missing, not JSON, or another kind of value) is an empty gun.
std::vector<MacroEvent> ReadRecoilGun(const Json::Value& file);
// Every gun's "Events" from its file in `folder`, gun order (a missing file
// is an empty gun).
std::vector<std::vector<MacroEvent>> ReadRecoilGuns(const std::filesystem::path& folder);

// 16 + 2 × 4 + Σ (4 + 4 × events), or nothing when that exceeds 65535.
std::vector<uint8_t> BuildRecoilImage(const std::vector<std::vector<MacroEvent>>& guns);

// Behind the receiver the mouse is asked first (0 when it does not answer,
// nothing sent) and the device information is read; then 0x01, 0x17 with
// the image in 56-byte chunks, 0x02, each asked for again behind the
// receiver. 1 done; 0 the mouse did not answer or is not connected;
// kRecoilImageTooLarge; a failing command's negative result.
int UploadRecoil(DeviceLink& link, const std::vector<std::vector<MacroEvent>>& guns);

}  // namespace corvane
