// A picture codec plug-in of an older table version: the program must
// refuse it rather than call functions whose meaning has changed.
#include "platform/picture_codec_abi.h"

namespace {
constexpr corvane_picture_codec_table kOld{CORVANE_PICTURE_CODEC_VERSION - 1, nullptr, nullptr, nullptr, nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const corvane_picture_codec_table* corvane_picture_codec() {
  return &kOld;
}
