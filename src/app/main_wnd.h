// The main window: the device list on the left, the selected device's page
// and power panel, the host lighting switch and the settings button. It owns
// the core's device handling (DeviceManager), builds each kind's page, entry
// and power panel from the skin when the kind is first needed, and routes the
// controls' notifications by name.
#pragma once

#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/language.h"
#include "app/notifications.h"
#include "app/set_wnd.h"
#include "app/skin_frame.h"
#include "device/device_manager.h"
#include "device/device_view.h"
#include "app/screen_colour_sampler.h"
#include "lighting/game_event_lighting.h"
#include "lighting/music/audio_style_file.h"
#include "ui/music/music_wnd.h"
#include "lighting/music/music_link.h"
#include "lighting/same_mode_lighting.h"

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace corvane {

class CDeviceOptionUI;
class CDeviceProfileUI;
class ProfileList;
struct SequenceOutcome;
class CDevicePageUI;
class CMpDevicePowerUI;
class CSetWnd;
class HidBackend;
class SkinBackground;
class SkinLoader;

// Timers of the window itself.
namespace window_timer {
inline constexpr int kProfileSwitch = 1055;
inline constexpr int kGameEventEnd = 1066;
}  // namespace window_timer
inline constexpr std::chrono::milliseconds kProfileSwitchDelay{400};
inline constexpr std::chrono::milliseconds kGameEventDelay{5000};

class CMainWnd : public QWidget, public DeviceEvents {
  Q_OBJECT
 public:
  CMainWnd(HidBackend& backend, MainLoop& loop, QWidget* parent = nullptr);
  ~CMainWnd() override;

  // Window initialisation: the layout, the language, the mouse and keyboard
  // pages, and (unless tests drive discovery themselves) the grab thread.
  // False when the main layout cannot be built.
  bool init(bool run_grab_thread = true);
  // The two halves of init: what the first paint needs (layout, language,
  // music styles), and the mouse and keyboard pages with the device threads,
  // which a start can leave until the window is up. start_devices runs once.
  bool init_window();
  void start_devices(bool run_grab_thread = true);
  // Stops the grab thread and every device thread; false when one did not
  // end within its limit.
  bool shutdown();
  // The tray menu's "exit": closes child windows, stops the threads and ends the program.
  void exit_program();

  DeviceManager& devices() { return *devices_; }
  MainLoop& loop() { return loop_; }
  QWidget* control(const QString& name) const;
  CDevicePageUI* page_of(const DeviceEntry* entry) const;
  CDeviceOptionUI* option_of(const DeviceEntry* entry) const;
  CDevicePageUI* selected_page() const;
  // Routes a notification as a control would (the dispatch tables).
  bool notify(const Notification& n);

  // Language (position in the language list, as the settings window counts):
  // the user's choice, shown and stored for the next start.
  void set_language(int id);
  int language() const { return language_; }
  const std::vector<LanguageEntry>& languages() const { return languages_; }

  // The product message: restore the window and bring it to the front.
  void bring_to_front();
  // Tray icon left click: hide when shown, show when hidden.
  void toggle_shown();
  void hide_to_tray();
  // While started with --background, device messages do not pop the window
  // up. Without a tray there would be no way to the window: it shows.
  void set_background_start(bool on) { background_start_ = on && tray_available_(); }
  bool background_start() const { return background_start_; }
  // Whether the desktop has a tray (the close button hides to it; without
  // one, closing the window quits). Tests choose.
  void set_tray_check(std::function<bool()> check) { tray_available_ = std::move(check); }

  bool host_lighting() const { return host_lighting_; }
  void set_host_lighting(bool on);
  // Message 17 from another program: wParam 1 with lParam 0 or 1; false for
  // other values (nothing changes; a wParam other than 1 is ignored).
  bool lighting_control_message(int wparam, int lparam);
  // The device report (32-bit little-endian integers in 1024 bytes).
  static QByteArray device_report();
  // Game events: "Game_Start", "Game_End", "Game_Kill", "Game_Death". They
  // set the lighting mode (lparam, a position of the device's mode list) of
  // the device shown now; wparam is 0, 1 or 2. Timer 1066 takes that device
  // back to its saved mode 5 s after the last event. Returns why nothing
  // changed, or an empty text when the mode changed.
  QString game_event(const QString& name, int wparam, int lparam);
  // "deng_same_mode": the shown device's lighting goes to every connected
  // device. False, with nothing changed, when no device is shown or its mode
  // has no same-mode form. `done` gets the writes' result (1 when all took
  // it, else the first failure) once the last write ended; a mouse writes
  // on its worker, so that may be later, through the main loop.
  bool copy_lighting_to_all(std::function<void(int)> done = {});
  // Data copied by another program: kind 1 a spectrum of 500 32-bit values
  // (2000 bytes), kind 2 six 32-bit values (24 bytes) for the keyboard;
  // false for another kind or size.
  bool copy_data(unsigned kind, const QByteArray& data);
  // Music-reactive lighting: the capture and the band values.
  lighting::music::MusicLink& music() { return *music_; }
  // The music style window's four styles, loaded at start.
  const lighting::music::AudioStyleSet& music_styles() const { return music_styles_; }
  // Opens the music style window ("music_setting_btn"), one at a time; on
  // acceptance its set becomes the program's and is saved to the user file.
  void open_music_styles();
  MusicWnd* music_window() const { return music_wnd_; }
  // Makes the music capture (the sound server's by default); tests replace it.
  lighting::music::MusicFeed::CaptureFactory make_music_capture;
  // Suspend (true) and resume (false) of the computer.
  void set_system_suspended(bool suspended);
  bool system_suspended() const { return suspended_; }

  // The settings window: opened by "setbtn" beside the right edge, by the
  // menu centred. Modal; at most one.
  void open_settings(bool centred);
  CSetWnd* settings_window() const { return settings_; }
  void forward_to_settings(int wparam, int lparam);

  // The skin window ("skinbtn"): at most one, beside the main window. The
  // background it chooses is painted by `skin_background`, which also shows
  // the choice kept in "main.ini" from the start.
  void open_skin_window();
  CSkinFrame* skin_window() const { return skin_frame_; }
  const SkinBackground* skin_background() const { return skin_background_; }

  // Kinds of supported devices that are present but cannot be opened.
  void check_device_access();
  QStringList inaccessible_kinds() const { return inaccessible_; }

  // Asks for a file to import or export a profile (an export offers
  // `offered_name`); replaced by tests.
  std::function<QString(bool save, const QString& offered_name)> choose_profile_file;

  // DeviceEvents
  void on_reachable(size_t kind_row, bool reachable) override;
  void on_power_status(int battery) override;
  void on_onboard_profile(size_t kind_row, int profile) override;
  void on_firmware_outdated(uint16_t product_id, uint16_t version) override;
  void on_product_message() override;
  void on_entries_changed() override;
  // Shows the list's arrows only while some entry is out of view.
  void show_device_arrows();
  void on_raise_window() override;
  void on_connection_switched(size_t kind_row, bool on_receiver) override;
  void on_device_busy(size_t kind_row, bool busy) override;
  void on_lighting_applied(size_t kind_row) override;
  void on_interface_lost(size_t slot) override;

 Q_SIGNALS:
  void entriesChanged();
  void deviceAdded(const QString& kind);
  void deviceLost(const QString& kind);
  void profileChanged(const QString& kind, const QString& name, const QString& id);
  void lightingControlChanged(int wparam, int lparam);
  // A device's lighting record changed: its kind ("keyboard", "mouse", ...) and mode.
  void lightingChanged(const QString& kind, int mode);
  void languageChanged(int id);
  void raised();
  void exitRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct DeviceUi {
    CDevicePageUI* page = nullptr;
    CDeviceOptionUI* option = nullptr;
    CMpDevicePowerUI* power = nullptr;
    bool was_visible = false;
  };

  // The selected page's profile bar and list.
  struct BarTarget {
    DeviceEntry* entry = nullptr;
    CDeviceProfileUI* bar = nullptr;
    ProfileList* list = nullptr;
    explicit operator bool() const { return entry != nullptr && bar != nullptr && list != nullptr; }
  };
  BarTarget bar_target() const;

  void build_routes();
  std::unique_ptr<CTarnUSBDevice> create_device(size_t kind_row);
  void show_entries();
  std::vector<CTarnUSBDevice*> device_objects() const;
  DeviceUi* ui_of(const DeviceEntry* entry) const;
  DeviceUi* ui_of_control(QObject* control) const;
  DeviceEntry* selected_entry() const;
  // Shows language `id` without storing it (the start's choice).
  void apply_language(int id);
  void retranslate();
  void show_lighting_label();
  int ask(const char* key);
  void show_message(const QString& key, std::optional<int> number = std::nullopt);
  void broadcast_lighting();
  // A device's lighting changed outside its own panel: its page shows it and
  // other programs hear of it.
  void lighting_record_changed(CTarnUSBDevice& device);
  // A lighting write the device did not take: said on its page, which then
  // shows what the device has (or it is written again if the user asks).
  void lighting_write_failed(LitDevice& device, int result, const LightInfoRecord& held);

  // Routes
  void on_function_tab(int type);
  void profile_new();
  void profile_copy();
  void profile_delete();
  void profile_rename();
  void profile_reset();
  void profile_import();
  void profile_export();
  void profile_chosen();
  // Moves the bar's combo box to `index` and handles it as the user's choice.
  void choose_in_bar(CDeviceProfileUI* bar, int index);
  void run_profile_selection(DeviceEntry* entry, int index);
  // The profile bar's reset; asked again when the device did not take it.
  void run_profile_reset(DeviceEntry* entry, ProfileList* list, CDeviceProfileUI* bar);
  void run_reset_to_default(DeviceEntry* entry, ProfileList* list);
  // The selection until the user picks: the kind picked last time, else the
  // first of keyboard, mouse, mouse pad, headset; a pick is stored for the
  // next start.
  void choose_start_device();
  void remember_device_choice(DeviceEntry* entry);
  // "default_btn": the device's own reset to the default profile.
  void reset_to_default();
  // Shows a profile sequence's messages; false when the device did not take
  // the profile and the user wants it written again.
  bool show_sequence_messages(const SequenceOutcome& outcome);
  void emit_profile_changed(DeviceEntry* entry);

  HidBackend& backend_;
  MainLoop& loop_;
  std::unique_ptr<SkinLoader> loader_;
  // Before the devices: their lighting threads read it until they end.
  ScreenColourSampler screen_sampler_;
  std::unique_ptr<DeviceManager> devices_;
  // Holds device pointers, so it goes before the devices.
  lighting::GameEventLighting game_events_;
  // Drives the devices that follow same-mode lighting.
  lighting::SameModeLighting same_mode_;
  std::unique_ptr<lighting::music::MusicLink> music_;
  lighting::music::AudioStyleSet music_styles_;
  void schedule_music_update();
  void restore_music_styles();
  std::map<const CTarnUSBDevice*, std::unique_ptr<DeviceUi>> uis_;
  EventDispatch dispatch_;
  QWidget* root_ = nullptr;
  QVBoxLayout* entry_list_ = nullptr;
  QStackedWidget* device_switch_ = nullptr;
  QStackedWidget* power_switch_ = nullptr;
  QWidget* no_device_ = nullptr;
  QAbstractButton* lighting_label_ = nullptr;
  QLabel* access_tip_ = nullptr;
  // The control whose notification is being routed, and per device kind
  // the control that shows the user's write as busy.
  QPointer<QWidget> routing_control_;
  std::map<size_t, QPointer<QWidget>> busy_controls_;
  QPointer<CSetWnd> settings_;
  QPointer<MusicWnd> music_wnd_;
  QPointer<CSkinFrame> skin_frame_;
  SkinBackground* skin_background_ = nullptr;  // owned by root_
  std::vector<LanguageEntry> languages_;
  QStringList inaccessible_;
  QStringList font_families_;
  int language_ = -1;
  bool host_lighting_ = true;
  bool suspended_ = false;
  bool background_start_ = false;
  std::function<bool()> tray_available_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  bool shut_down_ = false;
  bool devices_started_ = false;
  bool user_chose_device_ = false;      // the user picked a device in this run
  bool choosing_start_device_ = false;  // choose_start_device is selecting
};

}  // namespace corvane
