/*
 * Keeps the settings of a mouse and a mouse pad in step between memory, the profile and the
 * device. ReadState takes in the device information and then loads the profile. The mouse's DPI,
 * report rate and pointer setters change memory and profile and save, but send nothing;
 * WriteConfig builds a block from memory and sends it. RereadConfig goes the other way, from the
 * device's block to memory and the page. Key assignments are saved last: StoreKeyCode changes list
 * and profile, and the file follows once the mouse has taken the keys.
 */
#include "mouse/mouse_device.h"

#include <algorithm>
#include <string>

#include "device/config_sequence.h"
#include "device/device_info.h"
#include "device/learned_key_map.h"
#include "device/result_codes.h"
#include "keyboard/key_table_image.h"
#include "macro/macro_store.h"
#include "mouse/gated_write.h"
#include "mouse/mouse_buttons.h"
#include "platform/log.h"
#include "profile/profile_kind.h"

namespace corvane {
namespace {

void log_device_faults(const char* device, const std::vector<const char*>& faults) {
  for (const char* f : faults)
    log::warning(log::Fault::device, std::string("the ") + device + " reported " + f + "; the last good value stays");
}

// Low byte first: 0x80 followed by 0x07 gives 0x0780, which is 1920. A position whose two bytes do
// not both lie within the block gives 0, so an empty block can be asked too.
uint16_t le16_at(const std::vector<uint8_t>& b, size_t at) {
  return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | (b[at + 1] << 8)) : 0;
}

void build_lists(DeviceLists& lists, ProfileKind kind) {
  corvane::BuildDeviceLists(lists, DeviceListFilesFor(kind, DeviceFolderOf(kind), ModeListPath()));
}

}  // namespace

// --- Mouse ------------------------------------------------------------------

void CTarnMouseDevice::ReadState() {
  DeviceLink& link = command_link();
  // The device part stops at the first failing command and leaves the key
  // table and the DPI scale as they were; the profile is loaded all the same,
  // so a sleeping mouse still shows its settings.
  const auto read_device = [&] {
    if (!link.connected() || !query_wireless(link)) return;
    // The session is closed whatever failed in it (see config_sequence.h),
    // except after a refused block size, where the read stops at once.
    int r = begin_config(link);
    if (r == result::kWriteFailed) return;
    std::array<uint8_t, kDeviceInfoSize> info = device_info();
    DeviceInfo decoded{};
    // The table is read aside: a failed read keeps the last good one.
    std::vector<uint8_t> table(kMaxBlockSize, 0);
    // From here r carries the first failure along: a step runs if the one before it succeeded, and
    // the checks after the session see what went wrong.
    if (r == result::kSuccess) r = read_device_info(link, info);
    if (r == result::kSuccess) {
      // The information is kept as soon as it has been read, even if the key table fails after it.
      set_device_info(info);
      decoded = decode_device_info(info);
      // The block size comes from the information just decoded, and it has to be set before the
      // table is read with it.
      if (link.set_block_size(static_cast<uint16_t>(decoded.key_table_size())) != 1) return;
      r = read_key_table(link, table);
    }
    // A failed write leaves without end_config; after another failure the session is still closed
    // before the read is given up.
    if (r == result::kWriteFailed) return;
    end_config(link);
    if (r != result::kSuccess) return;
    // The new table has to be in place first, because the button map below is built from
    // key_table().
    mutable_key_table() = std::move(table);
    const KeyMapModel model{identity().vid, identity().pid, decoded.key_count, kMouseButtonTable.size(),
                            kNoMouseButton};
    SetKeyMap(settle_key_map(DeviceFolderOf(profile_kind()) / kLearnedKeyMapFileName, model,
                             build_mouse_button_map(key_table(), decoded.key_count)));
    const DpiScale scale = dpi_scale_of(decoded);
    if (scale.valid()) {
      scale_ = scale;
    } else {
      log::warning(log::Fault::device, "the mouse reported a DPI step or position count of 0; the last good scale stays");
    }
  };
  read_device();
  LoadProfile();
  RefreshPage();
  StartLightingThread();
}

void CTarnMouseDevice::ReadProfileValues(bool /*reload*/) {
  CMouseProfiledata& p = mouse_profile();
  dpi_stages_ = p.ReadDpiStages();
  active_stage_ = p.ActiveDpiStage();
  system_stages_ = p.ReadSystemStages();
  p.ReadCorrectInfo();
  // The mode list must exist before the next line, which limits the light parameters by its
  // length.
  if (lists_.mode_values.empty()) BuildDeviceLists();
  ClampLightParams(lists_.mode_values.size());
}

void CTarnMouseDevice::BuildDeviceLists() { build_lists(lists_, profile_kind()); }

void CTarnMouseDevice::RereadConfig() {
  // A failed read changes nothing.
  if (read_current_config(kMouseConfigReadSize, kMouseConfigStride) != result::kSuccess) return;
  // The lists come first because the block is decoded with the mode values.
  BuildDeviceLists();
  CMouseProfiledata& p = mouse_profile();
  const MouseBlockReadBack read = read_mouse_settings_block(config_block(), p.ReadLightInfo(), lists_.mode_values);
  log_device_faults("mouse", read.faults);
  p.WriteLightInfo(read.light);
  ClampLightParams(lists_.mode_values.size());
  // Without a usable stage in the block, the current one stays in memory and in the profile.
  if (read.active_stage) {
    active_stage_ = *read.active_stage;
    p.SetActiveDpiStage(active_stage_);
  }
  SaveProfile();
  RefreshPage();
}

void CTarnMouseDevice::OnboardValueReported(int value) {
  // Stages count from 0, so a value equal to kMouseDpiStages is already out of range.
  if (value < 0 || static_cast<size_t>(value) >= kMouseDpiStages) {
    log::warning(log::Fault::device, "the mouse reported DPI stage " + std::to_string(value) +
                                         " of five; the active stage stays " + std::to_string(active_stage_));
    return;
  }
  // The user pressed the mouse's DPI button: the page and the profile follow.
  active_stage_ = value;
  mouse_profile().SetActiveDpiStage(value);
  SaveProfile();
}

void CTarnMouseDevice::RefreshPage() {
  BuildDeviceLists();  // the macro names the button tab offers
  CTarnUSBDevice::RefreshPage();
  if (mouse_view_) mouse_view_->refresh_mouse(*this);
}

MouseSettings CTarnMouseDevice::settings() {
  CMouseProfiledata& p = mouse_profile();
  MouseSettings s;
  s.light = p.ReadLightInfo();
  s.report_rate = system_stages_.report_rate();
  s.active_stage = active_stage_;
  // This is a copy: the cut below changes what is sent, while dpi_stages_ and the profile keep
  // their positions.
  s.stages = dpi_stages_;
  // A profile's position beyond the sensor's range goes out as the top position.
  if (scale_.valid())
    for (DpiStageRecord& st : s.stages) st.dpi_x = static_cast<uint16_t>(std::min<int>(st.dpi_x, scale_.positions));
  take_correction(s, p.ReadCorrectInfo());
  // Without a screen size of its own, the device sends back the one from the last block it read,
  // so a write does not alter it. A block too short to hold the size gives 0.
  if (screen_) {
    s.screen_width = screen_->first;
    s.screen_height = screen_->second;
  } else {
    s.screen_width = le16_at(config_block(), mouse_byte::width);
    s.screen_height = le16_at(config_block(), mouse_byte::height);
  }
  return s;
}

int CTarnMouseDevice::WriteConfig() { return ConfigWriteJob()(); }

// The block is built now, when the job is made, and travels inside it. Settings changed afterwards
// need a new job. The job also holds this device's pointer, so the device must outlive it.
std::function<int()> CTarnMouseDevice::ConfigWriteJob() {
  if (lists_.mode_values.empty()) BuildDeviceLists();
  return [this, block = build_mouse_settings_block(settings(), lists_.mode_values)] { return write_block(block); };
}

void CTarnMouseDevice::RunConfigWrite(std::function<void(int)> done) { RunDeviceJob(ConfigWriteJob(), std::move(done)); }

int CTarnMouseDevice::write_block(const MouseSettingsBlock& block) {
  DeviceLink& link = command_link();
  // A link that is not connected gives kNoReply, whereas a silent mouse on a connected link gives
  // the 0 of gated_write_sequence.
  if (!link.connected()) return result::kNoReply;
  return gated_write_sequence(link, [&] { return write_config_block(link, block, 0); });
}

MousePointerSettings CTarnMouseDevice::pointer_settings() const {
  // Each word holds two 16-bit values: 0x000A01F4 in words[0] gives 10 from the upper half and 500
  // from the lower. The upper half of words[2] is the report rate, which is not part of these
  // settings.
  const auto& w = system_stages_.words;
  return {static_cast<int>(w[0] >> 16), static_cast<int>(w[2] & 0xFFFF), (w[1] >> 16) != 0,
          static_cast<int>(w[0] & 0xFFFF), (w[1] & 0xFFFF) != 0};
}

void CTarnMouseDevice::SetPointerSettings(const MousePointerSettings& s) {
  // Values are limited before they are narrowed, so -1 becomes 0 and 70000 becomes 65535 instead
  // of wrapping round.
  const auto u16 = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)); };
  MouseSystemStages st = system_stages_;
  st.words[0] = KeyboardSystemStages::Pack(u16(s.double_click), u16(s.speed));
  st.words[1] = KeyboardSystemStages::Pack(s.precision ? 1 : 0, s.scroll_page ? 1 : 0);
  // The report rate shares this word with the wheel lines and is packed in again, or changing the
  // pointer settings would lose it.
  st.words[2] = KeyboardSystemStages::Pack(u16(s.wheel_lines), system_stages_.report_rate());
  system_stages_ = st;
  mouse_profile().WriteSystemStages(st);
  SaveProfile();
}

int CTarnMouseDevice::StoreReportRate(int option) {
  if (option < 0 || option >= kMouseReportRates) return result::kBlockIndexOutOfRange;
  // The cast keeps the lower half of the word, the wheel lines, and the option replaces the upper
  // half.
  system_stages_.words[2] = KeyboardSystemStages::Pack(static_cast<uint16_t>(system_stages_.words[2]),
                                                       static_cast<uint16_t>(option));
  mouse_profile().WriteSystemStages(system_stages_);
  SaveProfile();
  return result::kSuccess;
}

// The common end of the stage setters: memory, profile, then the file. The active stage is written
// along with the stages, so a caller that changes it sets active_stage_ beforehand.
int CTarnMouseDevice::store_stages(std::vector<DpiStageRecord> stages) {
  dpi_stages_ = std::move(stages);
  mouse_profile().WriteDpiStages(dpi_stages_);
  mouse_profile().SetActiveDpiStage(active_stage_);
  SaveProfile();
  return result::kSuccess;
}

int CTarnMouseDevice::StoreDpiStageSelection(int stage) {
  if (!stage_exists(stage)) return result::kBlockIndexOutOfRange;
  active_stage_ = stage;
  std::vector<DpiStageRecord> stages = dpi_stages_;
  // The profile may hold fewer stages than the mouse has. Selecting stage 3 with two records
  // extends the list to four, the new ones holding default values.
  if (stages.size() <= static_cast<size_t>(stage)) stages.resize(static_cast<size_t>(stage) + 1);
  return store_stages(std::move(stages));
}

// Tells whether a stage's on/off state may be changed. The active stage may not, another that is
// off may be turned on, and one that is on may be turned off while a second one is on. With stages
// 0 and 2 on and 0 active, stage 2 can go off; if 2 is the only one on, it cannot.
bool CTarnMouseDevice::StageSwitchable(int stage) const {
  if (!stage_exists(stage) || stage == active_stage_) return false;
  const size_t s = static_cast<size_t>(stage);
  const bool on = s < dpi_stages_.size() && dpi_stages_[s].active != 0;
  if (!on) return true;
  // Records beyond the mouse's own stages are not counted, so they cannot stand in for the last
  // enabled one.
  const size_t limit = std::min(dpi_stages_.size(), kMouseDpiStages);
  const auto enabled = std::count_if(dpi_stages_.begin(), dpi_stages_.begin() + static_cast<ptrdiff_t>(limit),
                                     [](const DpiStageRecord& r) { return r.active != 0; });
  return enabled > 1;
}

int CTarnMouseDevice::StoreDpiStageEnabled(int stage, bool on) {
  if (!stage_exists(stage)) return result::kBlockIndexOutOfRange;
  // The check applies to turning off; turning on goes through for any existing stage, the active
  // one included.
  if (!on && !StageSwitchable(stage)) return result::kNoReply;  // refused, nothing written
  std::vector<DpiStageRecord> stages = dpi_stages_;
  if (stages.size() <= static_cast<size_t>(stage)) stages.resize(static_cast<size_t>(stage) + 1);
  stages[static_cast<size_t>(stage)].active = on ? 1 : 0;
  return store_stages(std::move(stages));
}

int CTarnMouseDevice::StoreDpiPosition(int stage, int position) {
  if (!stage_exists(stage)) return result::kBlockIndexOutOfRange;
  // Without a usable scale the limit is what the 16-bit field can hold; settings() cuts the
  // position again once a scale is known.
  const int top = scale_.valid() ? scale_.positions : 0xFFFF;
  std::vector<DpiStageRecord> stages = dpi_stages_;
  if (stages.size() <= static_cast<size_t>(stage)) stages.resize(static_cast<size_t>(stage) + 1);
  stages[static_cast<size_t>(stage)].dpi_x = static_cast<uint16_t>(std::clamp(position, 0, top));
  return store_stages(std::move(stages));
}

int CTarnMouseDevice::StoreDpiFigure(int stage, int figure) {
  if (!stage_exists(stage)) return result::kBlockIndexOutOfRange;
  // The figure is limited first and then turned into a position, rounding down. With a step of 50,
  // a minimum of 50 and 100 positions, 820 becomes (820 - 50) / 50 = 15, which is shown as 800.
  return StoreDpiPosition(stage, dpi_position(scale_, std::clamp(figure, 0, scale_.max_typed())));
}

int CTarnMouseDevice::StoreDpiColour(int stage, uint8_t red, uint8_t green, uint8_t blue) {
  if (!stage_exists(stage)) return result::kBlockIndexOutOfRange;
  std::vector<DpiStageRecord> stages = dpi_stages_;
  if (stages.size() <= static_cast<size_t>(stage)) stages.resize(static_cast<size_t>(stage) + 1);
  DpiStageRecord& s = stages[static_cast<size_t>(stage)];
  s.red = red;
  s.green = green;
  s.blue = blue;
  return store_stages(std::move(stages));
}

// Keeps a left click on the mouse: a button that carries it can be selected for a change if
// another button carries it too. With left click on buttons 0 and 4 both are selectable; with it
// on 0 alone, 0 is not.
bool CTarnMouseDevice::ButtonSelectable(int button) const {
  constexpr AssignmentCode kLeftClick{0x10, 0x01, 0x00};
  const std::vector<KeyAssignRecord>& keys = key_list();
  if (button < 0 || static_cast<size_t>(button) >= keys.size()) return false;
  if (keys[static_cast<size_t>(button)].current != kLeftClick) return true;
  for (size_t b = 0; b < keys.size(); ++b)
    if (static_cast<int>(b) != button && keys[b].current == kLeftClick) return true;
  return false;
}

void CTarnMouseDevice::SelectKey(int button) {
  // finish_key_apply needs this button later, to put its fallback code back.
  selected_button_ = button;
  CTarnUSBDevice::SelectKey(button);
}

// Returns 1 when the code was stored and 0 for a button outside the list, not a result code. The
// file is not saved here; finish_key_apply does that after a successful write.
int CTarnMouseDevice::StoreKeyCode(int button, AssignmentCode code) {
  std::vector<KeyAssignRecord> keys = key_list();
  if (button < 0 || static_cast<size_t>(button) >= keys.size()) return 0;
  keys[static_cast<size_t>(button)].current = code;
  // The profile is written first, because the next line moves the list away.
  profile().WriteKeyList(keys);
  set_key_list(std::move(keys));
  return 1;
}

// Gathers what a key write needs into one value. Without with_macros the macro list stays empty,
// as WriteKeyTable wants it.
MouseKeyWrite CTarnMouseDevice::key_write(const std::vector<KeyAssignRecord>& keys, bool with_macros) {
  MouseKeyWrite write;
  if (with_macros) {
    MacroStore store(DeviceFolderOf(profile_kind()));
    store.Load();
    // The events are read from disk in the order CollectMacros gives.
    for (const int number : CollectMacros()) write.macros.push_back(store.ReadEvents(static_cast<size_t>(number)));
  }
  BuildDeviceLists();  // the macro count decides which macro keys fall back
  write.key_table = key_table();
  write.key_map = key_map();
  write.keys = keys;
  write.macro_count = lists_.macro_names.size();
  write.info = device_info();
  return write;
}

int CTarnMouseDevice::WriteKeyTable(const std::vector<KeyAssignRecord>& keys) {
  MouseKeyWrite write = key_write(keys, false);
  const int r = write_mouse_key_table(command_link(), write);
  // The write carries its own copy of the device information, so what the exchange left there is
  // taken back.
  set_device_info(write.info);
  return r;
}

int CTarnMouseDevice::finish_key_apply(const MouseKeyWrite& write, int result) {
  set_device_info(write.info);
  macro_result_ = write.macro_result;
  // A positive macro result puts the selected button back to its fallback code in the list and the
  // profile, and the file is not saved. The index is checked because no button may be selected or
  // the list may be shorter.
  if (macro_result_ > 0) {
    const int b = selected_button_;
    if (b >= 0 && static_cast<size_t>(b) < key_list().size()) StoreKeyCode(b, key_list()[static_cast<size_t>(b)].fallback);
    return result::kNoReply;
  }
  if (macro_result_ < 0) return result::kWriteFailed;
  // The file keeps its keys until the mouse has taken them; the key list
  // keeps the change so that it can be written again.
  if (result == result::kSuccess) SaveProfile();
  return result;
}

int CTarnMouseDevice::ApplyKeyAssignment() {
  MouseKeyWrite write = key_write(key_list(), true);
  const int r = apply_mouse_keys(command_link(), write);
  return finish_key_apply(write, r);
}

void CTarnMouseDevice::ApplyKeyAssignment(std::function<void(int)> done) {
  // The job and the completion share this one object: the job leaves the information and the macro
  // result in it, and finish_key_apply reads them there afterwards.
  auto write = std::make_shared<MouseKeyWrite>(key_write(key_list(), true));
  RunDeviceJob([this, write] { return apply_mouse_keys(command_link(), *write); },
               [this, write, done = std::move(done)](int r) {
                 const int result = finish_key_apply(*write, r);
                 if (done) done(result);
               });
}

std::optional<PowerStatusBytes> CTarnMouseDevice::FetchPower() {
  DeviceLink& link = command_link();
  // The question to the mouse comes last, so it is not sent while the link is down or power is
  // suspended.
  if (!link.connected() || power_suspended() || !query_wireless(link)) return std::nullopt;
  return read_power_status();
}

bool CTarnMouseDevice::IsReachable() {
  DeviceLink& link = command_link();
  // This holds for a mouse behind its receiver; on a cable the answer is false, and the mouse is
  // not asked.
  return link.connected() && link.on_receiver() && query_wireless(link);
}

// --- Mouse pad --------------------------------------------------------------

void CTarnMousePadDevice::ReadState() {
  DeviceLink& link = command_link();
  // Unlike the mouse, a pad that is not connected loads no profile and starts no lighting thread
  // here.
  if (!link.connected()) return;
  begin_config(link);
  std::array<uint8_t, kDeviceInfoSize> info = device_info();
  read_device_info(link, info);
  set_device_info(info);
  end_config(link);
  LoadProfile();
  RefreshPage();
  StartLightingThread();
}

void CTarnMousePadDevice::ReadProfileValues(bool /*reload*/) {
  if (lists_.mode_values.empty()) BuildDeviceLists();
  ClampLightParams(lists_.mode_values.size());
  // WriteConfig sends the block in kept_, so the profile's lighting has to be copied into it.
  put_pad_lighting(kept_, profile().ReadLightInfo());
}

void CTarnMousePadDevice::SetLightParams(const LightInfoRecord& record) {
  LitDevice::SetLightParams(record);
  // The base class is given the record first; without this line the next WriteConfig would send
  // the earlier lighting.
  put_pad_lighting(kept_, record);
}

void CTarnMousePadDevice::BuildDeviceLists() { build_lists(lists_, profile_kind()); }

void CTarnMousePadDevice::RereadConfig() {
  if (read_current_config(kPadConfigReadSize, kPadConfigStride) != result::kSuccess) return;
  BuildDeviceLists();
  std::vector<const char*> faults;
  // The present block goes in with the device's bytes, and the result replaces it as the base for
  // later writes.
  kept_ = pad_block_from_device(config_block(), kept_, lists_.mode_values, faults);
  log_device_faults("mouse pad", faults);
  events_.on_onboard_profile(kind_row(), current_profile_index());
  RefreshPage();
}

void CTarnMousePadDevice::SetLighting(const LightInfoRecord& light) {
  profile().WriteLightInfo(light);
  put_pad_lighting(kept_, light);
  // The profile is saved before the write, so the choice is kept even when the pad is not
  // connected.
  SaveProfile();
  WriteConfig();
}

int CTarnMousePadDevice::WriteConfig() {
  DeviceLink& link = command_link();
  if (!link.connected()) return result::kNoReply;
  if (lists_.mode_values.empty()) BuildDeviceLists();
  const PadSettingsBlock bytes = pad_block_to_device(kept_, lists_.mode_values);
  // No reachable check is given, so the pad is not asked between the commands as the mouse is.
  return run_config_sequence(link, {.steps = [&] { return write_config_block(link, bytes, 0); }, .end_argument = 1});
}

std::optional<PowerStatusBytes> CTarnMousePadDevice::FetchPower() {
  if (!command_link().connected()) return std::nullopt;
  return read_power_status();
}

}  // namespace corvane
