// The headset page's actions: the chip property calls each makes, what it
// stores in the profile file, and what a failing call leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headset/headset_sound_rig.h"

namespace corvane {
namespace {

using test::HeadsetSoundRig;

// One expected chip call: 'O' output or 'M' microphone endpoint.
struct Call {
  // The property name as the chip layer receives it.
  std::string property;
  char endpoint;
  // 0 is a read, anything else a write.
  int mode;
  // Empty when the call names no channel; -1 stands for all of them.
  std::vector<int32_t> channel;
  // Matters for writes only, since the text form used for comparing leaves it out for reads.
  double value = 0;
};

// Turns the chip's call log into the short form of the expected lists, in the order the calls were
// made.
std::vector<Call> seen(const SimHeadsetChip& chip) {
  std::vector<Call> out;
  for (const SimChipCall& c : chip.calls())
    out.push_back({c.property, c.endpoint == SimHeadsetChip::kOutput ? 'O' : 'M', c.mode, c.channel, c.value});
  return out;
}

// Calls are compared as text so that a mismatch prints both lists in full. It also evens out float
// rounding: `std::to_string` keeps six decimals, so 0.37f and 0.37 both read 0.370000.
std::string describe(const std::vector<Call>& calls) {
  std::string s;
  for (const Call& c : calls) {
    s += c.property + (c.endpoint == 'O' ? "@O " : "@M ") + (c.mode ? "write " : "read ");
    for (int32_t ch : c.channel) s += "ch" + std::to_string(ch) + " ";
    if (c.mode) s += "=" + std::to_string(c.value);
    s += "\n";
  }
  return s;
}

// Selecting a preset first enables the equaliser and then writes one slider per band. Band indexes
// start at 0 but slider names at 1, so `bands[0]` goes to EQ_Slider1.
std::vector<Call> preset_calls(const std::vector<int>& bands) {
  std::vector<Call> calls{{"Enable_EQ_GFX", 'O', 1, {}, 1}};
  for (size_t b = 0; b < bands.size(); ++b)
    calls.push_back({"EQ_Slider" + std::to_string(b + 1), 'O', 1, {}, static_cast<double>(bands[b])});
  return calls;
}

const std::vector<int> kPreset4 = {4, 3, 1, 2, -2, -2, 0, 2, 3, 4};  // shipped preset 4

struct ActionCase {
  const char* name;
  // Returns 1 when the action succeeded and 0 when it failed.
  std::function<int(HeadsetSound&)> action;
  // The order matters: the failure test breaks these calls one at a time by their place in the
  // list.
  std::vector<Call> calls;
  // What the profile file holds afterwards.
  std::function<void(const HeadsetSystemSetStages&)> check;
  // When false, the new value is in the file even though a chip write failed, so `check` must hold
  // in that case as well.
  bool stored_only_on_success;  // a failed write leaves the file as it was
};

// Both the success test and the failure test run this table, so a new row gets a failure run for
// each of its calls without more code.
std::vector<ActionCase> action_cases() {
  return {
      {"microphone level 37 is 0.37 on all channels",
       [](HeadsetSound& s) { return s.SetMicLevel(37); },
       {{"VolumeScalarControl", 'M', 1, {-1}, 0.37f}, {"VolumeControl", 'M', 0, {-1}}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.mic_in_value, 37); },
       true},
      {"microphone level above 100 is 100",
       [](HeadsetSound& s) { return s.SetMicLevel(150); },
       {{"VolumeScalarControl", 'M', 1, {-1}, 1.0}, {"VolumeControl", 'M', 0, {-1}}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.mic_in_value, 100); },
       true},
      {"microphone mute",
       [](HeadsetSound& s) { return s.SetMicMuted(true); },
       {{"MuteControl", 'M', 1, {}, 1}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.mic_in_select, 0); },
       true},
      {"monitor level 40 on channel 0, read back on channel 1",
       [](HeadsetSound& s) { return s.SetMonitorLevel(40); },
       {{"AAVolumeScalarControl", 'M', 1, {0}, 0.4f}, {"AAVolumeControl", 'M', 0, {1}}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.mic_monitor_value, 40); },
       true},
      {"monitor unmuted",
       [](HeadsetSound& s) { return s.SetMonitorMuted(false); },
       {{"AAMuteControl", 'M', 1, {}, 0}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.mic_monitor_select, 1); },
       true},
      {"voice changer on turns the echo off",
       [](HeadsetSound& s) { return s.SetMagicEnabled(true); },
       {{"Enable_MAGICVOICE", 'M', 1, {}, 1}, {"Enable_MICECHO", 'M', 1, {}, 0}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.magic_enable, 1); },
       false},
      {"voice 3 is selection 2",
       [](HeadsetSound& s) { return s.SelectMagicVoice(3); },
       {{"MagicVoice_Selection", 'M', 1, {}, 2}},
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.magic_type, 3); },
       false},
      {"preset 4 writes its bands",
       [](HeadsetSound& s) { return s.SelectPreset(4); },
       preset_calls(kPreset4),
       [](const HeadsetSystemSetStages& st) { EXPECT_EQ(st.eq_type, 4); },
       false},
  };
}

TEST(HeadsetSound, EachPageActionMakesItsChipCallsAndStoresItsValue) {
  for (const ActionCase& c : action_cases()) {
    SCOPED_TRACE(c.name);
    // A new rig for each case gives it its own profile file and chip, so no case sees values left
    // by another.
    HeadsetSoundRig rig;
    rig.start();
    EXPECT_EQ(c.action(rig.sound), 1);
    const std::vector<Call> calls = seen(*rig.chip);
    // The calls are checked before the file, and a mismatch ends the test here.
    ASSERT_EQ(describe(calls), describe(c.calls));
    c.check(rig.stored());
  }
}

TEST(HeadsetSound, AFailedCallAtAnyPlaceFailsTheActionAndKeepsLevelsUnstored) {
  for (const ActionCase& c : action_cases()) {
    // Each round breaks one call of the action. For microphone level 37, breaking call 1 must give
    // 0 and an unchanged file, while breaking call 2, the read-back, must still give 1 with 37
    // stored.
    for (size_t n = 1; n <= c.calls.size(); ++n) {
      SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(n) + " fails");
      HeadsetSoundRig rig;
      rig.start();
      // Taken after the start, so anything that starting writes to the file is not blamed on the
      // action.
      const HeadsetSystemSetStages before = rig.stored();
      rig.chip->fail_call(static_cast<int>(n));
      const int result = c.action(rig.sound);
      // Only the read-back after a level write may fail without failing the action.
      const bool read_back = c.calls[n - 1].mode == 0;
      EXPECT_EQ(result, read_back ? 1 : 0);
      if (c.stored_only_on_success && !read_back) {
        EXPECT_EQ(rig.stored(), before);
      } else {
        // Reached when the read-back failed or when the action stores its value regardless. For
        // the voice changer, a failed echo call gives 0 but the file still says enabled.
        c.check(rig.stored());
      }
    }
  }
}

TEST(HeadsetSound, MovingABandUnderAPresetSwitchesToTheCustomEqualiserFirst) {
  HeadsetSoundRig rig;
  rig.start();
  rig.sound.SelectPreset(4);
  // Drops the preset's own calls so that only those of the band move are compared.
  rig.chip->clear_calls();
  EXPECT_EQ(rig.sound.SetBand(2, 9), 1);
  // A single slider write is enough, as the preset has already put the other bands on the chip.
  // Band index 2 is EQ_Slider3.
  EXPECT_EQ(describe(seen(*rig.chip)), describe({{"EQ_Slider3", 'O', 1, {}, 9}}));
  EXPECT_EQ(rig.sound.stages().eq_type, kCustomEqType);
  EXPECT_TRUE(rig.sound.custom_layout_visible());
  // -1 means that no saved equaliser is selected: the sliders now hold an unsaved one.
  EXPECT_EQ(rig.sound.stages().custom_eq_select_index, -1);
  EXPECT_EQ(rig.sound.bands()[2], 9);
  EXPECT_EQ(rig.stored().eq_type, kCustomEqType);
}

TEST(HeadsetSound, StartPicksEndpointsEnsuresPropertiesAndReadsTheMicrophone) {
  HeadsetSoundRig rig;
  // Both properties are removed before the start, so the zeros found later can only have been
  // written by the start itself.
  rig.chip->forget("RFX_ROOMSIZE");
  rig.chip->forget("AAMuteControl");
  rig.start();
  EXPECT_TRUE(rig.sound.active());
  EXPECT_EQ(rig.sound.output_endpoint(), SimHeadsetChip::kOutput);
  EXPECT_EQ(rig.sound.microphone_endpoint(), SimHeadsetChip::kMicrophone);
  EXPECT_EQ(rig.chip->value("RFX_ROOMSIZE"), 0.0);
  EXPECT_EQ(rig.chip->value("AAMuteControl"), 0.0);  // written 0: monitor not muted
  // These four values come from the simulated chip: levels of 50 and 20, and a select value of 1
  // for each, which means not muted.
  EXPECT_EQ(rig.sound.stages().mic_in_value, 50);
  EXPECT_EQ(rig.sound.stages().mic_in_select, 1);
  EXPECT_EQ(rig.sound.stages().mic_monitor_value, 20);
  EXPECT_EQ(rig.sound.stages().mic_monitor_select, 1);
  EXPECT_TRUE(rig.sound.monitor_available());
  // The order is highest level, lowest level, step, in dB with two decimals.
  EXPECT_EQ(rig.sound.mic_range(), (std::array<std::string, 3>{"12.00", "-40.00", "0.50"}));
  EXPECT_EQ(rig.sound.output_support().features, headset_feature::all);
  EXPECT_TRUE(rig.messages.empty());
}

TEST(HeadsetSound, StartFailuresShowTheirTexts) {
  {
    HeadsetSoundRig rig;
    // Faults have to be set before `start()`, because the chip layer is initialised inside it.
    rig.chip->set_init_result(5);
    rig.chip->set_support_feature("1,2,3,4,5,6");
    rig.start();
    EXPECT_TRUE(rig.sound.active());  // the program goes on
    EXPECT_EQ(rig.messages, (std::vector<std::string>{"ConfLibInit called failed!", "UpdateAPOAvailable failed!",
                                                      "UpdateAPOAvailable failed!"}));
  }
  {
    HeadsetSoundRig rig;
    // Without a readable maximum for the monitor level, monitoring counts as unavailable.
    rig.chip->fail_property("GetAAMaxVol", 0);
    rig.start();
    EXPECT_FALSE(rig.sound.monitor_available());
  }
}

TEST(HeadsetSound, WithoutOutputEndpointOrLibraryNothingIsTouchedButValuesAreStored) {
  HeadsetSoundRig rig;
  // With no output endpoint the sound layer stays inactive, but actions still return 1 and store
  // their values, so the page remains usable without the chip.
  rig.chip->set_output_count(0);
  rig.start();
  EXPECT_FALSE(rig.sound.active());
  EXPECT_EQ(rig.sound.SetMicLevel(37), 1);
  EXPECT_EQ(rig.sound.SelectPreset(2), 1);
  EXPECT_TRUE(rig.chip->calls().empty());
  EXPECT_EQ(rig.stored().mic_in_value, 37);
  EXPECT_EQ(rig.stored().eq_type, 2);
  // With no active chip the feature set is complete, so nothing counts as unsupported.
  EXPECT_EQ(rig.sound.features(), headset_feature::all);

  // This rig never calls `start()`, so no chip library is handed over. The profile has to be
  // loaded by hand, since `start()` would otherwise do it.
  HeadsetSoundRig no_library;
  no_library.sound.LoadFromProfile();
  EXPECT_EQ(no_library.sound.SetMonitorLevel(12), 1);
  EXPECT_EQ(no_library.stored().mic_monitor_value, 12);
}

// Reads the bands of one saved equaliser straight from the file's JSON, independent of the class
// under test. Names and bands sit in two parallel arrays that share an index.
std::vector<int> file_bands(const Json::Value& block, int index) {
  std::vector<int> v;
  for (const Json::Value& b : block["CustomEQHzValueInfo"][index]) v.push_back(b["value"].asInt());
  return v;
}

std::vector<std::string> file_names(const Json::Value& block) {
  std::vector<std::string> v;
  for (const Json::Value& n : block["CustomEQNameInfo"]) v.push_back(n["Name"].asString());
  return v;
}

TEST(HeadsetCustomEqualisers, AddRenameDeleteRoundTripThroughTheProfileFile) {
  HeadsetSoundRig rig;
  rig.start();
  // Each band gets its own index as value, so a band stored in the wrong place is noticed.
  for (int b = 0; b < kEqBandCount; ++b) rig.sound.SetBand(b, b);
  EXPECT_EQ(rig.sound.SaveCustomEq("Bass"), CustomEqSaveOutcome::saved);
  // Only band 0 changes between saves, which makes it the mark of each equaliser: 0 for the first,
  // -5 for the second, 7 for the third.
  rig.sound.SetBand(0, -5);
  EXPECT_EQ(rig.sound.SaveCustomEq("Vocal ✓"), CustomEqSaveOutcome::saved);
  rig.sound.SetBand(0, 7);
  EXPECT_EQ(rig.sound.SaveCustomEq("Night"), CustomEqSaveOutcome::saved);
  EXPECT_EQ(rig.sound.RenameCustomEq(0, "Deep bass"), CustomEqSaveOutcome::saved);
  // A name held by another entry is refused, and the entry keeps the name it had.
  EXPECT_EQ(rig.sound.RenameCustomEq(0, "Night"), CustomEqSaveOutcome::name_exists);

  Json::Value block = rig.block();
  EXPECT_EQ(file_names(block), (std::vector<std::string>{"Deep bass", "Vocal ✓", "Night"}));
  EXPECT_EQ(file_bands(block, 1), (std::vector<int>{-5, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Saving selects the new entry, and renaming entry 0 leaves that selection alone, so it is still
  // 2.
  EXPECT_EQ(block["SystemSetStages"]["CustomEqSeletIndex"].asInt(), 2);

  // An empty name stores the sliders into the selected one.
  rig.sound.SelectCustomEq(1);
  rig.sound.SetBand(9, 42);
  EXPECT_EQ(rig.sound.SaveCustomEq(""), CustomEqSaveOutcome::saved);
  EXPECT_EQ(file_bands(rig.block(), 1)[9], 42);

  // Deleting the middle one moves the last one down with its values.
  rig.sound.SelectCustomEq(1);
  EXPECT_EQ(rig.sound.DeleteCustomEq(), 1);
  block = rig.block();
  EXPECT_EQ(file_names(block), (std::vector<std::string>{"Deep bass", "Night"}));
  // 7 is the mark of "Night", so its bands moved along with its name.
  EXPECT_EQ(file_bands(block, 1)[0], 7);
  // The band array has to shrink as well; a leftover entry would pair with the next name that is
  // added.
  EXPECT_EQ(block["CustomEQHzValueInfo"].size(), 2u);

  // A fresh load sees the same equalisers and the selected one's bands.
  rig.sound.SelectCustomEq(1);
  CHs6533Profiledata again;
  again.SetProfilePath(rig.path());
  again.Load(rig.path());
  // This object gets no chip, so all it reports comes from the file.
  HeadsetSound reloaded(again);
  reloaded.LoadFromProfile();
  EXPECT_EQ(reloaded.custom_names(), (std::vector<std::string>{"Deep bass", "Night"}));
  EXPECT_EQ(reloaded.stages().eq_type, kCustomEqType);
  EXPECT_EQ(reloaded.stages().custom_eq_select_index, 1);
  EXPECT_EQ(reloaded.bands()[0], 7);
}

TEST(HeadsetCustomEqualisers, TwentyAtMostUniqueNamesOfPlainTextUpTo32Characters) {
  HeadsetSoundRig rig;
  rig.start();
  // An empty name means saving into the selected equaliser, and nothing is selected yet.
  EXPECT_EQ(rig.sound.SaveCustomEq(""), CustomEqSaveOutcome::no_selection);
  struct NameCase {
    std::string name;
    CustomEqSaveOutcome outcome;
  };
  // The cases run in order on one rig, and the repeated name relies on the row before it having
  // been saved.
  const NameCase names[] = {
      {std::string(32, 'a'), CustomEqSaveOutcome::saved},
      {std::string(33, 'b'), CustomEqSaveOutcome::bad_name},
      {"ä" + std::string(31, 'c'), CustomEqSaveOutcome::saved},  // 32 characters, 33 bytes
      {"Rock & Roll <live>", CustomEqSaveOutcome::saved},         // plain text, kept as it is
      {"Rock & Roll <live>", CustomEqSaveOutcome::name_exists},
      {"tab\there", CustomEqSaveOutcome::bad_name},
      {"two\nlines", CustomEqSaveOutcome::bad_name},
      {"\xC3", CustomEqSaveOutcome::bad_name},  // cut UTF-8
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rig.sound.SaveCustomEq(c.name), c.outcome);
  }
  // Three names from the table were saved, so this adds "eq 3" to "eq 19". The assertion also ends
  // the loop if a save is refused, as the size would then never reach 20.
  while (rig.sound.custom_names().size() < 20)
    ASSERT_EQ(rig.sound.SaveCustomEq("eq " + std::to_string(rig.sound.custom_names().size())),
              CustomEqSaveOutcome::saved);
  // The name is new and valid, so the full list is the only reason left to refuse it.
  EXPECT_EQ(rig.sound.SaveCustomEq("one more"), CustomEqSaveOutcome::list_full);
  EXPECT_EQ(file_names(rig.block()).size(), 20u);
}

TEST(HeadsetCustomEqualisers, DeletingTheLastSelectsPresetOne) {
  HeadsetSoundRig rig;
  rig.start();
  // Moving a band switches to the custom equaliser, which gives the save something to store.
  rig.sound.SetBand(0, 5);
  ASSERT_EQ(rig.sound.SaveCustomEq("Only"), CustomEqSaveOutcome::saved);
  rig.chip->clear_calls();
  EXPECT_EQ(rig.sound.DeleteCustomEq(), 1);
  EXPECT_EQ(rig.sound.stages().eq_type, 1);
  EXPECT_FALSE(rig.sound.custom_layout_visible());
  EXPECT_EQ(rig.stored().eq_type, 1);
  EXPECT_TRUE(file_names(rig.block()).empty());
  // Reads preset 1 from the profile file, so the expected slider writes follow the shipped data
  // instead of numbers repeated here.
  CHs6533Profiledata shipped;
  shipped.SetProfilePath(rig.path());
  shipped.Load(rig.path());
  EXPECT_EQ(describe(seen(*rig.chip)), describe(preset_calls(shipped.ReadEqBands(1))));
}

}  // namespace
}  // namespace corvane
