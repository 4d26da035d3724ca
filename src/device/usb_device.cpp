/*
 * Holds the state of one device and turns the codes its sync threads read into work on the main
 * loop. open_sync starts a thread that passes each code to on_sync_code; there it becomes an
 * action, and a posted step then changes the state, starts the re-read timer, routes a key
 * reaction or refreshes the page. Profile loading and resetting run a shared sequence in which the
 * virtual operations let each kind apply its own part. The reaction sink has its own mutex, and a
 * sync interface is opened and closed under its link's lock.
 */
#include "device/usb_device.h"

#include "device/result_codes.h"
#include "profile/profile_paths.h"
#include "device/sync_codes.h"
#include "device/sync_thread.h"
#include "platform/log.h"

namespace corvane {
namespace {

constexpr int kRereadTimer = 1002;
// The key map's value for a position without a key: no LED is numbered so.
constexpr uint8_t kUnmappedPosition = 0xFF;

// Where the second on-board value of a 0x11xx report sits in the kind's
// settings block (by kind row); -1 for kinds without one.
constexpr int kOnboardValueByte[] = {12, 17, -1, -1};  // mouse, keyboard, mouse pad, headset

SyncColumn sync_column(size_t kind_row, bool receiver_interface) {
  switch (kind_row) {
    case kKeyboardKind:
      return SyncColumn::keyboard;
    case kMouseKind:
      return receiver_interface ? SyncColumn::mouse_receiver : SyncColumn::mouse_wired;
    default:
      return SyncColumn::pad_or_headset;
  }
}

}  // namespace

// `kind_row` indexes the kind tables unchecked, so it must be a valid row. A null `profile` is
// replaced by a plain CBasicProfiledata, because the constructor body and the later methods
// dereference profile_ without a test.
CTarnUSBDevice::CTarnUSBDevice(size_t kind_row, HidBackend* backend, MainLoop& loop, DeviceEvents& events,
                               std::unique_ptr<CBasicProfiledata> profile)
    : loop_(loop),
      events_(events),
      kind_row_(kind_row),
      profile_(profile ? std::move(profile) : std::make_unique<CBasicProfiledata>()),
      type_index_(kDeviceKinds[kind_row].type_index),
      command_link_(backend),
      sync_link_(backend),
      key_table_(kMaxBlockSize, 0),
      key_attributes_(kMaxBlockSize, 0),
      leds_(static_cast<size_t>(kDevicePages[kind_row].led_count)) {
  const auto& kind = kDeviceKinds[kind_row];
  identity_.vid = kind.vid;
  identity_.pid = kind.pid;
  identity_.type = kind.type;
  identity_.role = kind.role;
  profile_->SetDefaultProfilePath(DefaultProfilePathOf(profile_kind()));
  profile_->SetLightConfigTypeIndex(kind.type_index);
}

void CTarnUSBDevice::SetProfilePaths() {
  // The corvane:: prefix selects the free function; the bare name would find this method instead.
  corvane::SetProfilePaths(*profile_, DeviceFolderOf(profile_kind()), profile_name_);
}

int CTarnUSBDevice::LoadProfile() { return load_profile(false); }

// The paths must be set first, since Load takes its file from ProfilePath(). The key list is read
// from the loaded profile before ApplyProfile, so a kind's override finds the new keys and not
// those of the previous profile. The result is 1 whatever the load did.
int CTarnUSBDevice::load_profile(bool reload) {
  SetProfilePaths();
  profile_->Load(profile_->ProfilePath());
  if (kind_row_ == kKeyboardKind || kind_row_ == kMouseKind) key_list_ = profile_->ReadKeyList();
  ApplyProfile();
  ReadProfileValues(reload);
  return 1;
}

void CTarnUSBDevice::ResetToDefault() {
  // The callback repeats the steps that load_profile runs after loading, with reload set, so the
  // kind skips the values a reload does not read.
  corvane::ResetToDefault(*profile_, [this] {
    if (kind_row_ == kKeyboardKind || kind_row_ == kMouseKind) key_list_ = profile_->ReadKeyList();
    ApplyProfile();
    ReadProfileValues(/*reload=*/true);
  });
  RefreshPage();
}

CTarnUSBDevice::~CTarnUSBDevice() {
  // Threads first: they read the links and post work for this object.
  close_sync(false);
  close_sync(true);
}

void CTarnUSBDevice::SetLedColour(size_t index, LedColour colour) {
  if (index < leds_.size()) leds_[index] = colour;
}

LedColour CTarnUSBDevice::GetLedColour(size_t index) const { return index < leds_.size() ? leds_[index] : LedColour{}; }

void CTarnUSBDevice::RefreshPage() {
  if (view_) view_->refresh_page(*this);
}

// Taking the mutex means that once this returns, the previous sink is neither running nor called
// again through route_key_reaction.
void CTarnUSBDevice::set_key_reaction_sink(KeyReactionSink sink) {
  std::lock_guard lock(reaction_mutex_);
  reaction_sink_ = std::move(sink);
}

// The sink runs with the mutex held, so it must not call set_key_reaction_sink or route a reaction
// itself: std::mutex is not recursive.
void CTarnUSBDevice::route_key_reaction(int key_position, int action) {
  std::lock_guard lock(reaction_mutex_);
  if (reaction_sink_) reaction_sink_(key_position, action);
}

void CTarnUSBDevice::start_reread_timer(std::chrono::milliseconds delay) {
  // Timers are keyed by the entry owner, so until one is set a re-read request is dropped.
  if (entry_owner_ == nullptr) return;
  loop_.start_timer(entry_owner_, kRereadTimer, delay, [this] { RereadConfig(); });
}

void CTarnUSBDevice::on_sync_code(uint16_t code, bool receiver_interface) {
  // This much runs on the sync thread and uses just the code, the interface flag and the kind row,
  // which stays fixed after construction.
  const SyncAction action = sync_action(code, sync_column(kind_row_, receiver_interface));
  if (action == SyncAction::none) return;
  // The sync thread only reads; everything it learns is handled on the main thread.
  loop_.post([this, alive = std::weak_ptr<char>(alive_), code, action] {
    // Nothing of this object may be touched before this check. It is enough only while the device
    // is destroyed on the main loop's thread, as otherwise the object could go away between the
    // check and its use.
    if (alive.expired()) return;
    const auto delay = std::chrono::milliseconds(
        kind_row_ == kKeyboardKind || kind_row_ == kMouseKind ? kRereadDelayMs : kRereadDelaySlowMs);
    switch (action) {
      case SyncAction::none:
        break;
      case SyncAction::onboard_change_reread:
        // The flag stays set until set_onboard_change clears it; the plain re-read below leaves it
        // alone.
        onboard_change_ = true;
        [[fallthrough]];
      case SyncAction::reread:
        log::debug("接收到自动添加设备的同步信息要求");
        start_reread_timer(delay);
        break;
      case SyncAction::click_reaction:
        route_key_reaction(kAllKeys, 1);
        break;
      case SyncAction::key_press:
      case SyncAction::key_release: {
        const int led = code & 0xFF;
        if (led == kUnmappedPosition) break;  // would match every position without a key
        // The low byte is an LED number, and key_map_ is searched for the position that carries
        // it. With a map of {9, 5, 5}, LED 5 gives position 1: the first match wins, and an LED
        // not in the map routes nothing.
        for (size_t position = 0; position < key_map_.size(); ++position) {
          if (key_map_[position] != led) continue;
          route_key_reaction(static_cast<int>(position), action == SyncAction::key_press ? 1 : 2);
          break;
        }
        break;
      }
      case SyncAction::profile_and_value:
        if (command_link_.connected()) {
          // Bits 4 to 7 carry the second value and bits 0 to 3 the profile index: 0x1123 gives
          // value 2 here and profile 3 in the case below.
          onboard_value_ = (code >> 4) & 0x0F;
          // It lives in the kept block, so the next settings write sends it
          // back as the device reported it rather than the older value.
          const int byte = kOnboardValueByte[kind_row_];
          // Skips kinds marked -1 and also a block that has not been read yet, which is still
          // empty.
          if (byte >= 0 && static_cast<size_t>(byte) < config_block_.size())
            config_block_[static_cast<size_t>(byte)] = static_cast<uint8_t>(onboard_value_);
          // Comes before the fall-through so that the kind has taken in the new value when the
          // profile case refreshes the page.
          OnboardValueReported(onboard_value_);
        }
        [[fallthrough]];
      case SyncAction::profile:
        if (command_link_.connected()) {
          current_profile_index_ = code & 0x0F;
          RefreshPage();
        }
        break;
    }
  });
}

// Index and block are stored together after both reads succeed, so config_block_ belongs to the
// profile current_profile_index_ names. The block's address is the index times `stride`: index 2
// with a stride of 128 reads from address 256.
int CTarnUSBDevice::read_current_config(uint32_t block_length, uint32_t stride) {
  command_link_.set_same_mode(0);
  std::array<uint8_t, 1> index{};
  int r = read_config_block(command_link_, index, 0);
  if (r != result::kSuccess) return r;
  std::vector<uint8_t> block(block_length, 0);
  r = read_config_block(command_link_, block, index[0] * stride);
  // A failed read keeps what was read before instead of zeros.
  if (r == result::kSuccess) {
    current_profile_index_ = index[0];
    config_block_ = std::move(block);
  }
  return r;
}

std::optional<PowerStatusBytes> CTarnUSBDevice::read_power_status() {
  PowerStatusBytes status{};
  if (read_status(command_link_, status, 0) != result::kSuccess) return std::nullopt;
  // Overwrites whatever the device sent in byte 3 with the link's own knowledge of the connection.
  status[3] = command_link_.on_receiver() ? 1 : 0;
  return status;
}

void CTarnUSBDevice::RunDeviceJob(std::function<int()> job, std::function<void(int)> done) {
  if (job_runner_) {
    job_runner_(std::move(job), std::move(done));
    return;
  }
  const int result = job();
  if (done) done(result);
}

void CTarnUSBDevice::ShowPower(const PowerStatusBytes& status) {
  if (view_) view_->show_power_status(*this, status);
  // The charge is reported even when no view is attached.
  events_.on_power_status(status[4]);
}

bool CTarnUSBDevice::sync_open(bool receiver) const { return sync_threads_[receiver ? 1 : 0] != nullptr; }

int CTarnUSBDevice::open_sync(bool receiver, const std::string& path) {
  // Ends an earlier thread on this interface before it is opened again. If the open then fails,
  // the slot stays empty and sync_open reports false.
  close_sync(receiver);
  HidInterface& hid = receiver ? sync_link_.receiver() : sync_link_.wired();
  int opened;
  {
    std::lock_guard lock(receiver ? sync_link_.receiver_sync_lock() : sync_link_.exchange_lock());
    opened = hid.open(path, true, true, true, false);
  }
  if (opened != 1) return 0;
  sync_threads_[receiver ? 1 : 0] =
      std::make_unique<SyncThread>(hid, [this, receiver](uint16_t code) { on_sync_code(code, receiver); },
                                   sync_exit_text());
  return 1;
}

StopOutcome CTarnUSBDevice::close_sync(bool receiver) {
  auto& thread = sync_threads_[receiver ? 1 : 0];
  StopOutcome outcome = StopOutcome::ended;
  if (thread) {
    // The stop comes before the lock is taken, so the wait for the thread does not hold up other
    // users of that lock. Without a thread the outcome is `ended`, and the interface is still
    // closed.
    outcome = thread->stop(sync_stop_limit());
    thread.reset();
  }
  HidInterface& hid = receiver ? sync_link_.receiver() : sync_link_.wired();
  std::lock_guard lock(receiver ? sync_link_.receiver_sync_lock() : sync_link_.exchange_lock());
  hid.close();
  return outcome;
}

std::chrono::milliseconds CTarnUSBDevice::sync_stop_limit() const {
  return std::chrono::milliseconds(kind_row_ == kKeyboardKind || kind_row_ == kMouseKind ? 500 : 1000);
}

const char* CTarnUSBDevice::sync_exit_text() const {
  return kind_row_ == kKeyboardKind || kind_row_ == kMouseKind ? "MS 设备同步线程设定退出" : "MS设备同步线程设定退出";
}

}  // namespace corvane
