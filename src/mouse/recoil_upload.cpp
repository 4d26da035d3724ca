#include "mouse/recoil_upload.h"

#include "device/result_codes.h"
#include "macro/macro_image.h"
#include "macro/macro_upload.h"
#include "mouse/recoil_table.h"
#include "platform/log.h"
#include "profile/json_access.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

// More events than this cannot fit a 16-bit image anyway; the length check
// then refuses the image without reading the rest of a huge file.
constexpr size_t kMaxRecoilEventsRead = kMaxRecoilImage / kMacroEventSize + 1;

}  // namespace

std::vector<MacroEvent> ReadRecoilGun(const Json::Value& file) {
  // Looked up, never indexed: indexing a document that is an array or a
  // number by name throws.
  const Json::Value* events = json::find_array(file, "Events");
  return events ? read_macro_events(*events, kMaxRecoilEventsRead) : std::vector<MacroEvent>{};
}

std::vector<std::vector<MacroEvent>> ReadRecoilGuns(const std::filesystem::path& folder) {
  std::vector<std::vector<MacroEvent>> guns;
  for (int g = 0; g < kRecoilGuns; ++g) guns.push_back(ReadRecoilGun(JsonFile::Read(folder / RecoilFileName(g))));
  return guns;
}

std::vector<uint8_t> BuildRecoilImage(const std::vector<std::vector<MacroEvent>>& guns) {
  if (macro_image_length(guns) > kMaxRecoilImage) return {};
  return build_macro_image(guns);
}

int UploadRecoil(DeviceLink& link, const std::vector<std::vector<MacroEvent>>& guns) {
  const std::vector<uint8_t> image = BuildRecoilImage(guns);
  if (image.empty()) {
    log::warning(log::Fault::file, "the recoil tables make an image of " + std::to_string(macro_image_length(guns)) +
                                       " bytes, more than 65535; nothing was sent");
    return kRecoilImageTooLarge;
  }
  if (!link.connected() || !query_wireless(link)) return result::kNoReply;
  std::array<uint8_t, kDeviceInfoSize> info{};
  const int read = read_device_info(link, info);
  if (read != result::kSuccess) return read;
  // send_device_image: 0 when every frame was answered, -1 otherwise.
  return send_device_image(link, image, write_recoil_data, link.on_receiver()) == 0 ? result::kSuccess
                                                                                   : result::kWriteFailed;
}

}  // namespace corvane
