/*
 * Connects the music feed to the device list: update tells the feed which kinds are attached and
 * whether music is wanted, and deliver passes the resulting bands back to the devices. The list is
 * fetched anew on each call, so no device pointer is kept between them.
 */
#include "lighting/music/music_link.h"

#include "lighting/lit_device.h"

namespace corvane::lighting::music {
namespace {

LitDevice* attached(CTarnUSBDevice* d) {
  auto* lit = dynamic_cast<LitDevice*>(d);
  return lit != nullptr && lit->command_link().connected() ? lit : nullptr;
}

}  // namespace

MusicLink::MusicLink(MainLoop& loop, Devices devices, MusicFeed::CaptureFactory make_capture)
    : devices_(std::move(devices)),
      feed_(loop, std::move(make_capture), [this](const BandAnalysis::Output& out) { deliver(out); }) {}

void MusicLink::update() {
  bool wanted = false, keyboard = false, mouse = false;
  for (CTarnUSBDevice* d : devices_()) {
    LitDevice* lit = attached(d);
    if (lit == nullptr) continue;
    keyboard |= lit->kind_row() == kKeyboardKind;
    mouse |= lit->kind_row() == kMouseKind;
    wanted |= lit->wants_music();
  }
  // Targets go first, so the first packet of a new capture already finds the right kinds.
  feed_.set_targets(keyboard, mouse);
  feed_.set_wanted(wanted);
}

void MusicLink::deliver(const BandAnalysis::Output& out) {
  for (CTarnUSBDevice* d : devices_()) {
    LitDevice* lit = attached(d);
    if (lit == nullptr) continue;
    if (lit->kind_row() == kKeyboardKind && out.keyboard) lit->AudioLevels(*out.keyboard);
    if (lit->kind_row() == kMouseKind && out.mouse) lit->AudioLevels(*out.mouse);
  }
}

void MusicLink::audio_block(std::span<const int32_t> values) {
  for (CTarnUSBDevice* d : devices_())
    if (auto* lit = dynamic_cast<LitDevice*>(d); lit != nullptr && lit->kind_row() == kKeyboardKind) {
      // Only the first keyboard in the list gets the block, and its link is not checked here.
      lit->AudioBlock(values);
      return;
    }
}

}  // namespace corvane::lighting::music
