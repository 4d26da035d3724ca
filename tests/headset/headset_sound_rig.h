// A headset's sound settings on a scratch profile file (made from the shipped
// default) and the simulated chip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "headset/headset_sound.h"
#include "profile/hs6533_profiledata.h"
#include "profile/json_file.h"
#include "profile/scratch_folder.h"
#include "sim/sim_headset_chip.h"
#include "test_paths.h"

namespace corvane::test {

struct HeadsetSoundRig {
  HeadsetSoundRig() {
    profile.SetDefaultProfilePath(std::string(CORVANE_SOURCE_DATA_DIR) + "/HD.Json");
    profile.SetProfilePath(path());
    profile.Load(path());
    sound.set_message_sink([this](const std::string& text) { messages.push_back(text); });
  }
  // Starts the chip layer; the chip stays reachable through `chip`.
  void start() {
    sound.Start(std::move(owned));
    sound.LoadFromProfile();
    chip->clear_calls();
  }
  std::string path() const { return (folder / "headset.json").string(); }
  Json::Value block() const { return JsonFile::Read(path())["Device"][0]; }
  HeadsetSystemSetStages stored() const {
    CHs6533Profiledata p;
    p.SetProfilePath(path());
    p.Load(path());
    return p.ReadSystemSetStages();
  }

  testing::ScratchFolder folder;
  CHs6533Profiledata profile;
  HeadsetSound sound{profile};
  std::unique_ptr<SimHeadsetChip> owned = std::make_unique<SimHeadsetChip>();
  SimHeadsetChip* chip = owned.get();  // faults can be armed before start()
  std::vector<std::string> messages;
};

}  // namespace corvane::test
