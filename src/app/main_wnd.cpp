/*
 * Builds the main window from the skin, ties device objects to their pages, and turns control
 * notifications, device messages and calls from other programs into actions. init_window() must
 * succeed before start_devices(), because create_device() puts its widgets into containers found
 * there. Notifications run through notify() to the table filled by build_routes(), and profile
 * actions work on the bar of the selected visible device. uis_ maps each device object to its
 * widgets, which show_entries() brings in line with the manager's entries. shutdown() does its
 * work once and sets shut_down_, which several handlers test to drop late events.
 */
#include "app/main_wnd.h"


#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <span>

#include "app/device_access.h"
#include "app/msg_wnd.h"
#include "app/program_settings.h"
#include "app/set_wnd.h"
#include "app/skin_background.h"
#include "app/startup_clock.h"
#include "app/window_menu.h"
#include "app/window_size.h"
#include "app/update_entries.h"
#include "device/commands.h"
#include "device/device_kinds.h"
#include "device/profile_selection.h"
#include "kinds/device_factory.h"
#include "lighting/lit_device.h"
#include "lighting/music/copy_data.h"
#include "device/result_codes.h"
#include "lighting/light_write_recovery.h"
#include "lighting/same_mode_copy.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "profile/profile_messages.h"
#include "profile/profile_sequences.h"
#include "ui/device_option_ui.h"
#include "ui/dialog_folders.h"
#include "ui/device_page_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/font_table.h"
#include "ui/function_tabs.h"
#include "ui/keyboard/keyboard_page_ui.h"
#include "ui/keyboard/keyboard_routes.h"
#include "ui/colour_picker/colour_select_wnd.h"
#include "ui/lighting/light_control_ui.h"
#include "ui/lighting/music_controls_ui.h"
#include "ui/headset/headset_page_ui.h"
#include "ui/headset/headset_routes.h"
#include "ui/mouse/mouse_page_ui.h"
#include "ui/mouse/mouse_routes.h"
#include "ui/screen/screen_panel_ui.h"
#include "ui/screen/screen_routes.h"
#include "ui/mp_device_power_ui.h"
#include "ui/skin_loader.h"
#include "ui/text_resource.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "0"
#endif

namespace corvane {
namespace {

const QString kClick = QStringLiteral("click");
const QString kSelectChanged = QStringLiteral("selectchanged");
const QString kItemSelect = QStringLiteral("itemselect");

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

int kind_code_of(size_t kind_row) { return KindInfo(kProfileKindOfRow[kind_row]).kind_code; }

// Runs `changed` whenever the watched widget is resized.
class ResizeWatch : public QObject {
 public:
  // The watched widget is the filter's parent, so the filter ends with it. The callback must not
  // use anything that is destroyed earlier than that widget.
  ResizeWatch(QWidget* watched, std::function<void()> changed) : QObject(watched), changed_(std::move(changed)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) changed_();
    // False lets the widget go on to handle its own event.
    return false;
  }

 private:
  std::function<void()> changed_;
};

// The search begins with the object itself, so a page or an option passed in directly is its own
// match; a null object gives null.
template <typename T>
T* ancestor(QObject* o) {
  for (; o != nullptr; o = o->parent())
    if (auto* t = qobject_cast<T*>(o)) return t;
  return nullptr;
}

}  // namespace

CMainWnd::CMainWnd(HidBackend& backend, MainLoop& loop, QWidget* parent)
    : QWidget(parent),
      backend_(backend),
      loop_(loop),
      loader_(std::make_unique<SkinLoader>()),
      game_events_(loop, window_timer::kGameEventEnd, kGameEventDelay) {
  setObjectName(QStringLiteral("MainWnd"));
  setWindowTitle(qs(paths::kProductName));
  // Resizable down to the size at which every page fits; it opens at the
  // size the user left it at.
  setMinimumSize(window_size::kMinimum);
  // Without a screen an empty rectangle is passed, so start_size() has to cope with having no
  // available area.
  resize(window_size::start_size(screen() != nullptr ? screen()->availableGeometry() : QRect()));
  if (window_size::stored_maximised()) setWindowState(windowState() | Qt::WindowMaximized);
  for (const char* device_class :
       {"TarnKeyboardDevice", "TarnMouseDevice", "TarnMousePadDevice", "TarnHS6533Device", "TarnUSBDevice"}) {
    const QString name = QString::fromLatin1(device_class);
    // The five class names share one widget type. The lambda copies `name`, because it is called
    // later, when a layout that uses the class is loaded.
    loader_->register_class(name, [name](QWidget* p) { return new CDevicePageUI(name, p); });
  }
  game_events_.set_changed([this](LitDevice& device) { lighting_record_changed(device); });
  game_events_.set_failed(
      [this](LitDevice& device, int r, const LightInfoRecord& held) { lighting_write_failed(device, r, held); });
  // The manager calls back into this window for new devices and for their messages.
  // create_device() dereferences the entry list, so the manager may be started only after
  // init_window() has found it.
  devices_ = std::make_unique<DeviceManager>(
      backend_, loop_, [this](size_t kind_row) { return create_device(kind_row); }, *this);
  make_music_capture = [] { return lighting::music::make_pulse_capture(); };
  // Both lambdas are evaluated when called: the device list is current each time, and a
  // make_music_capture replaced after construction takes effect. An empty one yields no capture.
  music_ = std::make_unique<lighting::music::MusicLink>(
      loop_, [this] { return device_objects(); },
      [this] { return make_music_capture ? make_music_capture() : nullptr; });
  // Held as a function object, so that the dialog can be exchanged without touching import or
  // export. Both callers take an empty result as a cancelled dialog and stop there.
  choose_profile_file = [this](bool save, const QString& offered_name) {
    const QString filter = QStringLiteral("Profile Files(*.json)");
    QString chosen;
    if (!save) {
      chosen = QFileDialog::getOpenFileName(this, QString(), dialog_start_folder(DialogFolder::profiles), filter);
    } else {
      // The dialog adds ".json" itself, so it asks before it replaces that file.
      QFileDialog dialog(this, QString(), dialog_start_path(DialogFolder::profiles, offered_name), filter);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("json"));
      if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    }
    remember_dialog_folder(DialogFolder::profiles, chosen);
    return chosen;
  };
}

CMainWnd::~CMainWnd() { shutdown(); }

bool CMainWnd::init(bool run_grab_thread) {
  if (!init_window()) return false;
  start_devices(run_grab_thread);
  return true;
}

bool CMainWnd::init_window() {
  root_ = loader_->load_layout("XML_MAIN", this);
  if (root_ == nullptr) return false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root_);

  device_switch_ = findChild<QStackedWidget*>(QStringLiteral("device_switch"));
  power_switch_ = findChild<QStackedWidget*>(QStringLiteral("device_power_switch"));
  no_device_ = findChild<QWidget*>(QStringLiteral("No_device_Link"));
  lighting_label_ = findChild<QAbstractButton*>(QStringLiteral("control_light_status"));
  access_tip_ = findChild<QLabel*>(QStringLiteral("device_access_tip"));
  if (auto* list = findChild<QWidget*>(QStringLiteral("device_select_layout"))) {
    entry_list_ = qobject_cast<QVBoxLayout*>(list->layout());
    if (entry_list_ == nullptr) entry_list_ = new QVBoxLayout(list);
    entry_list_->addStretch(1);
    new ResizeWatch(list, [this] { show_device_arrows(); });
  }
  // These three containers are required because create_device() and show_entries() use them
  // without a check. The other controls looked up above are optional and are tested for null where
  // they are used.
  if (device_switch_ == nullptr || power_switch_ == nullptr || entry_list_ == nullptr) {
    log::warning(log::Fault::file, "the main layout lacks \"device_switch\", \"device_power_switch\" or "
                                   "\"device_select_layout\"");
    return false;
  }
  if (access_tip_ != nullptr) access_tip_->setVisible(false);

  build_routes();
  // This covers the main layout; create_device() connects the widgets of each device itself, since
  // they are built later.
  connect_notifications(root_, [this](const Notification& n) { notify(n); });
  install_window_menu(*this);
  skin_background_ = new SkinBackground(root_);
  skin_background_->restore(skin_ini_path());

  // Host lighting control is on at start; other programs hear it.
  broadcast_lighting();
  languages_ = read_language_list(language_config_path());
  // What the program chose is not stored: it follows the locale at the next start.
  apply_language(start_language(languages_, stored_language(), system_message_locale()));

  // Qt scales the window for a new DPI or display by itself; the change is noted.
  if (QScreen* screen = this->screen()) {
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [] { log::debug("界面 DPI 发生变化"); });
    connect(screen, &QScreen::geometryChanged, this, [] { log::debug("显示器分辨率发生变化"); });
  }

  // The user's music styles, restored from the shipped copy when missing or broken.
  music_styles_ = lighting::music::LoadUserAudioStyles(paths::user_folder() / lighting::music::kAudioStyleFileName,
                                                       paths::default_data_folder() / lighting::music::kAudioStyleFileName);
  return true;
}

void CMainWnd::start_devices(bool run_grab_thread) {
  // Devices are started at most once, and no longer after shutdown(): the start is queued from the
  // event loop and could come after the program has begun to end.
  if (devices_started_ || shut_down_) return;
  devices_started_ = true;
  devices_->start(run_grab_thread);
  same_mode_.set_devices(device_objects());
  same_mode_.start();
  check_device_access();
}

bool CMainWnd::shutdown() {
  if (shut_down_) return true;
  // Set before anything is stopped, so that whatever the steps below trigger finds the window
  // already closed for work. A second call, such as the destructor's after exit_program(), returns
  // true without repeating the steps or their result.
  shut_down_ = true;
  log::debug("退出测试");
  loop_.stop_timers(this);
  game_events_.cancel();
  music_->feed().set_wanted(false);
  // The lighting copier holds pointers to the devices and is therefore stopped before the manager
  // shuts them down. The combined result does not skip a step: the manager is shut down even when
  // the copier was late.
  bool in_time = same_mode_.stop() == StopOutcome::ended;
  in_time &= devices_->shutdown();
  if (!in_time) log::warning(log::Fault::program, "a device thread did not end within its limit");
  return in_time;
}

void CMainWnd::exit_program() {
  // A hidden window had its size stored by hide_to_tray(), or was never shown in this run; in the
  // latter case the size stored earlier stays.
  if (isVisible()) window_size::store(*this);
  // Ends the nested event loop that open_settings() is waiting in, so that the program does not
  // stay inside the dialog.
  if (settings_) settings_->reject();
  hide();
  shutdown();
  Q_EMIT exitRequested();
  QCoreApplication::quit();
}

QWidget* CMainWnd::control(const QString& name) const { return findChild<QWidget*>(name); }

// The lookup from entry to widgets that most paths go through. Null means no entry, an entry
// without a device, or a device without widgets here, so callers need a single test.
CMainWnd::DeviceUi* CMainWnd::ui_of(const DeviceEntry* entry) const {
  if (entry == nullptr || !entry->device) return nullptr;
  auto it = uis_.find(entry->device.get());
  return it == uis_.end() ? nullptr : it->second.get();
}

CDevicePageUI* CMainWnd::page_of(const DeviceEntry* entry) const {
  DeviceUi* ui = ui_of(entry);
  return ui ? ui->page : nullptr;
}

CDeviceOptionUI* CMainWnd::option_of(const DeviceEntry* entry) const {
  DeviceUi* ui = ui_of(entry);
  return ui ? ui->option : nullptr;
}

// The manager may still hold a selection that is not visible; for the window that is no selection.
// Actions that start here thus cannot reach a device the user does not see.
DeviceEntry* CMainWnd::selected_entry() const {
  DeviceEntry* e = devices_->selected();
  return e != nullptr && e->visible ? e : nullptr;
}

CDevicePageUI* CMainWnd::selected_page() const { return page_of(selected_entry()); }

CMainWnd::DeviceUi* CMainWnd::ui_of_control(QObject* control) const {
  if (auto* option = ancestor<CDeviceOptionUI>(control)) return ui_of(option->entry);
  if (auto* page = ancestor<CDevicePageUI>(control)) {
    for (const auto& [device, ui] : uis_)
      if (ui->page == page) return ui.get();
  }
  return nullptr;
}

// --- Device pages -----------------------------------------------------------

std::unique_ptr<CTarnUSBDevice> CMainWnd::create_device(size_t kind_row) {
  // Builds the page, the list entry and the power panel from the skin, creates the device, wires
  // them together and records them in uis_. The manager receives ownership of the device; the
  // widgets belong to their Qt parents. The manager's entry does not come with the call, so
  // show_entries() links it to the option later.
  if (kind_row >= kDeviceKinds.size()) return nullptr;
  auto* page = qobject_cast<CDevicePageUI*>(loader_->load_layout(kDevicePages[kind_row].layout, device_switch_));
  auto* option = qobject_cast<CDeviceOptionUI*>(loader_->load_layout(kEntryLayout, entry_list_->parentWidget()));
  auto* power = qobject_cast<CMpDevicePowerUI*>(loader_->load_layout(kPowerPanelLayout, power_switch_));
  auto device = page && option && power ? make_device(kind_row, &backend_, loop_, *this) : nullptr;
  // Nothing half-built is kept: one missing part discards the others. Deleting a null pointer does
  // nothing, so the parts need no separate tests.
  if (!device) {
    log::warning(log::Fault::file, std::string("the page, entry or power panel of the ") + kDeviceKinds[kind_row].name +
                                       " cannot be built from the skin; the device is not shown");
    delete page;
    delete option;
    delete power;
    return nullptr;
  }
  // The parts find their controls before the device is attached and before the panels below are
  // built on the page.
  page->bind();
  option->bind();
  power->bind();
  power->set_kind_code(kind_code_of(kind_row));
  page->attach(device.get(), power);
  if (auto* lit = dynamic_cast<LitDevice*>(device.get())) lit->lighting().set_screen_sampler(&screen_sampler_);
  CKeyboardPageUI* keyboard = CKeyboardPageUI::build_for(
      page, device.get(), [this](const QString& key, std::optional<int> n) { show_message(key, n); },
      [this](const QString& key) { return ask(key.toLatin1().constData()) == 1; });
  // The sink passes on the raw answer of ask(), for questions with more outcomes than the yes or
  // no that the callback above reduces it to.
  if (keyboard != nullptr) keyboard->set_question_sink([this](const QString& key) { return ask(key.toLatin1().constData()); });
  CScreenPanelUI::build_for(
      page, device.get(), [this](const QString& key, std::optional<int> n) { show_message(key, n); },
      [this](const QString& key) { return ask(key.toLatin1().constData()) == 1; });
  CMousePageUI* mouse_page = CMousePageUI::build_for(
      page, device.get(), [this](const QString& key, std::optional<int> n) { show_message(key, n); },
      [this](const QString& key) { return ask(key.toLatin1().constData()) == 1; });
  CHeadsetPageUI::build_for(page, device.get(), [this](const QString& key) { show_message(key, std::nullopt); });
  CLightControlUI* light_panel = CLightControlUI::build_for(
      page, device.get(), loop_, [this](const QColor& current) { return PickColour(this, current); });
  if (light_panel != nullptr)
  {
    connect(light_panel, &CLightControlUI::sameModeRequested, this, [this] { copy_lighting_to_all(); });
    // The mouse's lighting writes say a sleeping mouse as its other writes
    // do; the other kinds ask to write again or show what the device kept.
    if (mouse_page != nullptr) {
      connect(light_panel, &CLightControlUI::written, mouse_page, &CMousePageUI::report);
    } else {
      light_panel->writer().set_failed([this, lit = &light_panel->device()](int r, const LightInfoRecord& held) {
        lighting_write_failed(*lit, r, held);
      });
    }
    connect(light_panel->music_controls(), &CMusicControlsUI::styleWindowRequested, this,
            &CMainWnd::open_music_styles);
  }
  option->set_icon_set(QString::fromLatin1(kDeviceKinds[kind_row].icon_set));
  option->set_kind_name(QString::fromLatin1(kDeviceKinds[kind_row].name));
  option->page_index = device_switch_->addWidget(page);
  option->power_index = power_switch_->addWidget(power);
  // The layout ends in a stretch that pushes the entries together, so a new one goes in just
  // before it: with two entries and the stretch the count is 3 and the new entry lands at position
  // 2.
  entry_list_->insertWidget(entry_list_->count() - 1, option);
  // It stays hidden until show_entries() finds the device visible.
  option->hide();

  auto ui = std::make_unique<DeviceUi>();
  ui->page = page;
  ui->option = option;
  ui->power = power;
  page->show_function(device->FunctionType());

  // These widgets did not exist when the language was applied to the window, so they get the
  // current texts and fonts here. No families are recorded until a language has supplied some, and
  // the skin's own fonts then stay.
  for (QWidget* w : {static_cast<QWidget*>(page), static_cast<QWidget*>(option), static_cast<QWidget*>(power)}) {
    TextResource::instance().apply(w);
    if (!font_families_.isEmpty()) apply_window_fonts(w, font_families_);
    connect_notifications(w, [this](const Notification& n) { notify(n); });
  }
  page->retranslate();
  option->retranslate();
  // The key is the bare device pointer, which must be recorded before the manager's next change,
  // because show_entries() skips devices it cannot find here.
  uis_[device.get()] = std::move(ui);
  return device;
}

// Brings the options, the stacks and the "no device" panel in line with the manager's entries. It
// derives everything from the present state, so it may be called at any time, and also serves to
// undo a click that unchecked the selected option.
void CMainWnd::show_entries() {
  if (shut_down_) return;
  for (const auto& e : devices_->entries()) {
    DeviceUi* ui = ui_of(e.get());
    if (ui == nullptr) continue;
    if (ui->option->entry == nullptr) {
      // The entry (and the kind's profile list) now exists: the bar shows it.
      ui->option->entry = e.get();
      if (CDeviceProfileUI* bar = ui->page->profile_bar()) {
        bar->attach_list(e->profiles.get());
        // The names come from the page's "shownTabs" property: "a,,b" gives two names because
        // empty parts are dropped, and a missing property gives an empty list.
        bar->show_tabs(ui->page->property("shownTabs").toString().split(QLatin1Char(','), Qt::SkipEmptyParts));
      }
    }
    ui->option->setVisible(e->visible);
    ui->option->set_selected(e->selected && e->visible);
    // was_visible holds the state last announced, so a refresh that changes nothing sends no
    // signal: a device that stays visible through three calls is announced once.
    if (e->visible != ui->was_visible) {
      ui->was_visible = e->visible;
      const QString kind = QString::fromLatin1(kDeviceKinds[e->kind_row].name);
      if (e->visible) {
        Q_EMIT deviceAdded(kind);
      } else {
        Q_EMIT deviceLost(kind);
      }
    }
  }
  const bool any = devices_->any_visible();
  // Only a visible selection moves the stacks. If some device is visible but none of the visible
  // ones is selected, the page shown before stays.
  if (DeviceUi* ui = ui_of(selected_entry())) {
    device_switch_->setCurrentIndex(ui->option->page_index);
    power_switch_->setCurrentIndex(ui->option->power_index);
  }
  if (!any) {
    device_switch_->setCurrentIndex(0);
    power_switch_->setCurrentIndex(0);
  }
  device_switch_->setVisible(any);
  if (no_device_ != nullptr) no_device_->setVisible(!any);
  show_device_arrows();
  Q_EMIT entriesChanged();
}

void CMainWnd::show_device_arrows() {
  // The arrows step from entry to entry. While the list shows every entry
  // (it grows with the window; there are four kinds at most) a click on the
  // entry does that already, and arrows that seem to scroll nothing only puzzle.
  QWidget* list = entry_list_ != nullptr ? entry_list_->parentWidget() : nullptr;
  if (list == nullptr) return;
  // Compares the height the list has with the least its entries need: a 400 pixel list with
  // entries needing 320 hides the arrows, and one of 300 pixels shows them.
  const bool all_in_view = list->height() >= entry_list_->minimumSize().height();
  for (const char* name : {"device_select_prev", "device_select_next"})
    if (auto* arrow = findChild<QWidget*>(QString::fromLatin1(name))) arrow->setVisible(!all_in_view);
}

// --- Device messages --------------------------------------------------------

void CMainWnd::on_entries_changed() {
  // The copier and the music link are brought up to date first, then a start device is chosen, and
  // the widgets are drawn last so that they show the final selection.
  same_mode_.set_devices(device_objects());
  update_same_mode_available(this, device_objects());
  schedule_music_update();
  if (!user_chose_device_ && !choosing_start_device_) choose_start_device();
  show_entries();
}

// Includes devices that are not visible. The pointers are borrowed from the entries, so a holder
// needs a fresh list when the entries change.
std::vector<CTarnUSBDevice*> CMainWnd::device_objects() const {
  std::vector<CTarnUSBDevice*> out;
  for (const auto& e : devices_->entries()) out.push_back(e->device.get());
  return out;
}

void CMainWnd::choose_start_device() {
  // Until the user picks a device in this run, the window shows the kind
  // chosen last time when it is there, else the first in the order keyboard,
  // mouse, mouse pad, headset.
  const QString stored = program_settings()->value(QStringLiteral("DEVICE")).toString();
  DeviceEntry* pick = nullptr;
  int pick_index = 0;
  for (const auto& e : devices_->entries()) {
    DeviceUi* ui = ui_of(e.get());
    if (ui == nullptr || !e->visible) continue;
    // Keyboard, mouse, mouse pad, headset (by kind row: mouse 0, keyboard 1, pad 2, headset 3).
    constexpr int kStartOrder[] = {1, 0, 2, 3};
    // The lowest index wins and the stored kind gets -1, ahead of all others. With "mouse" stored
    // and both mouse and keyboard visible, the mouse's -1 beats the keyboard's 0; with nothing
    // stored the keyboard's 0 beats the mouse's 1.
    const int index =
        QString::fromLatin1(kDeviceKinds[e->kind_row].name) == stored ? -1 : kStartOrder[e->kind_row % 4];
    if (pick == nullptr || index < pick_index) {
      pick = e.get();
      pick_index = index;
    }
  }
  // Selecting the selected entry again would only cause another round of change messages.
  if (pick == nullptr || pick->selected) return;
  // select_entry() may report a change while it is still running; the flag keeps
  // on_entries_changed() from starting a second choice inside the first.
  choosing_start_device_ = true;
  devices_->select_entry(pick);
  choosing_start_device_ = false;
}

void CMainWnd::remember_device_choice(DeviceEntry* entry) {
  // Set even without an entry: once the user has acted, the automatic choice must not override
  // them for the rest of the run. The stored kind is replaced only when there is one to name.
  user_chose_device_ = true;
  if (entry != nullptr)
    program_settings()->setValue(QStringLiteral("DEVICE"), QString::fromLatin1(kDeviceKinds[entry->kind_row].name));
}

void CMainWnd::on_reachable(size_t kind_row, bool reachable) {
  if (log::debug_enabled())
    log::debug(std::string("3331 ") + kDeviceKinds[kind_row < kDeviceKinds.size() ? kind_row : 0].name +
               (reachable ? " 1" : " 0"));
}

void CMainWnd::on_power_status(int) {}

void CMainWnd::on_onboard_profile(size_t kind_row, int profile) {
  for (const auto& e : devices_->entries())
    if (e->kind_row == kind_row)
      if (CDevicePageUI* page = page_of(e.get())) page->show_onboard_profile(profile);
}

void CMainWnd::on_firmware_outdated(uint16_t product_id, uint16_t version) {
  log::warning(log::Fault::device, "firmware of device " + QString::number(product_id, 16).toStdString() +
                                       " is older than this program expects (version " +
                                       QString::number(version, 16).toStdString() + ")");
}

void CMainWnd::on_product_message() { check_device_access(); }

void CMainWnd::on_raise_window() {
  // The background start is respected here and not in bring_to_front() itself. Requests made by
  // the user or another start clear the flag and then call that method directly.
  if (background_start_) return;
  bring_to_front();
}

void CMainWnd::on_connection_switched(size_t, bool) {}

void CMainWnd::on_device_busy(size_t kind_row, bool busy) {
  // A write the user started waits on the device: the control that started
  // it shows a busy cursor and its "busy" look until the write ends. Nothing
  // is disabled: disabling closes an open list and takes the focus, and with
  // it an edit's half-typed value, from the user.
  QPointer<QWidget>& shown = busy_controls_[kind_row];
  if (shown) {
    shown->setProperty("busy", false);
    shown->unsetCursor();
    restyle(shown);
    shown = nullptr;
  }
  if (!busy) return;
  CDevicePageUI* page = page_of(devices_->entry_of_kind(kind_row));
  if (page == nullptr) return;
  // The control being routed now, else the one the user works with (panels
  // that write from their own signals), else the page.
  QWidget* control = routing_control_;
  if (control == nullptr || !page->isAncestorOf(control)) control = QApplication::focusWidget();
  if (control == nullptr || !page->isAncestorOf(control)) control = page;
  shown = control;
  control->setProperty("busy", true);
  control->setCursor(Qt::BusyCursor);
  restyle(control);
}

void CMainWnd::bring_to_front() {
  if (shut_down_) return;
  // The entries are refreshed before the window appears, so that it does not come up with an
  // outdated list.
  show_entries();
  // Undoes the suspension that hide_to_tray() sets; the two calls belong together.
  devices_->set_power_suspended(false);
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  Q_EMIT raised();
}

void CMainWnd::hide_to_tray() {
  // The size is taken while the window is still shown, because exit_program() does not store it
  // for a hidden one.
  window_size::store(*this);
  hide();
  devices_->set_power_suspended(true);
}

void CMainWnd::toggle_shown() {
  // A minimised window counts as not shown, so a toggle brings it back instead of hiding it.
  if (isVisible() && !isMinimized()) {
    hide_to_tray();
  } else {
    background_start_ = false;
    bring_to_front();
  }
}

void CMainWnd::closeEvent(QCloseEvent* event) {
  // After shutdown() there is nothing left to keep running in the tray, so the window may really
  // close.
  if (shut_down_) {
    event->accept();
    return;
  }
  // With a tray the close button only hides the window (Quit in the window's
  // menu, Ctrl+Q and the tray's "exit" end the program). Without a tray
  // nothing would lead back to a hidden window: closing quits.
  event->ignore();
  if (tray_available_()) {
    hide_to_tray();
  } else {
    exit_program();
  }
}

void CMainWnd::changeEvent(QEvent* event) {
  // Change events can arrive while the constructor sets the title or the window state, before
  // devices_ exists, hence the test.
  if (event->type() == QEvent::ActivationChange && devices_) devices_->set_window_active(isActiveWindow());
  QWidget::changeEvent(event);
}

void CMainWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  startup_clock::window_shown();
}

// --- Host lighting and other programs' messages ------------------------------

void CMainWnd::broadcast_lighting() { Q_EMIT lightingControlChanged(1, host_lighting_ ? 1 : 0); }

void CMainWnd::show_lighting_label() {
  if (lighting_label_ == nullptr) return;
  lighting_label_->setText(tr_key(host_lighting_ ? QStringLiteral("control_light_on_text")
                                                 : QStringLiteral("control_light_off_text")));
  lighting_label_->setProperty("on", host_lighting_);
  restyle(lighting_label_);
}

void CMainWnd::set_host_lighting(bool on) {
  // The new state is kept and announced before the devices are told. set_system_suspended() also
  // calls this with an unchanged value on resume, to give the devices their state back.
  host_lighting_ = on;
  broadcast_lighting();
  show_lighting_label();
  for (const auto& e : devices_->entries()) {
    CTarnUSBDevice& device = *e->device;
    device.set_host_lighting_control(on);
    // Besides the general switch, a keyboard gets its own command when lighting goes on, and only
    // while its command link is connected.
    if (on && e->kind_row == kKeyboardKind && device.command_link().connected())
      host_lighting_on(device.command_link());
  }
}

bool CMainWnd::lighting_control_message(int wparam, int lparam) {
  if (wparam != 1) return true;  // only wParam 1 switches; others are ignored
  if (lparam != 0 && lparam != 1) return false;
  // During suspend a valid request is dropped but still reported as accepted; false is kept for a
  // bad lparam.
  if (!suspended_) set_host_lighting(lparam == 1);
  return true;
}

QByteArray CMainWnd::device_report() {
  // The block has a fixed size and stays zero after the last number. It holds 32-bit values,
  // lowest byte first (0x1234 becomes 34 12 00 00): four header numbers, the count of kinds, then
  // three numbers for each kind. Four kinds take (4 + 1 + 4 * 3) * 4 = 68 bytes; up to 83 kinds
  // would fit, and put() does not check the end.
  QByteArray block(1024, '\0');
  int at = 0;
  auto put = [&](uint32_t v) {
    for (int b = 0; b < 4; ++b) block[at++] = static_cast<char>((v >> (8 * b)) & 0xFF);
  };
  for (uint32_t v : {2u, 3u, 0u, 2u}) put(v);
  put(static_cast<uint32_t>(kDeviceKinds.size()));
  for (const DeviceKind& k : kDeviceKinds) {
    put(k.vid);
    put(k.pid);
    put(static_cast<uint32_t>(k.type));
  }
  return block;
}

// Applies a game event to the device on show and returns an empty text on success, or the reason
// for refusing it, which DbusService sends back to the caller.
QString CMainWnd::game_event(const QString& name, int wparam, int lparam) {
  log::debug((name + QStringLiteral(" wParam %1 lParam %2").arg(wparam).arg(lparam)).toStdString());
  if (suspended_) return QStringLiteral("%1: the computer is suspending; lighting is not changed").arg(name);
  DeviceEntry* entry = selected_entry();
  auto* device = entry != nullptr ? dynamic_cast<LitDevice*>(entry->device.get()) : nullptr;
  // The number of modes depends on the kind of device and bounds lparam: a list of 12 modes allows
  // 0 to 11. Without a lit device it is 0, and the event is answered with no_device.
  const std::size_t modes = device != nullptr ? lighting::ModeListLength(device->profile_kind()) : 0;
  const lighting::GameEventOutcome out = game_events_.event(device, wparam, lparam, modes);
  switch (out.status) {
    case lighting::GameEventStatus::applied:
      return {};
    case lighting::GameEventStatus::no_device:
      return QStringLiteral("%1: no device with lighting is shown").arg(name);
    case lighting::GameEventStatus::bad_wparam:
      return QStringLiteral("%1: wparam must be 0, 1 or 2, got %2").arg(name).arg(wparam);
    case lighting::GameEventStatus::bad_mode:
      return QStringLiteral("%1: lparam must be a lighting mode 0..%2 of the %3, got %4")
          .arg(name)
          .arg(static_cast<qulonglong>(modes) - 1)
          .arg(QString::fromLatin1(device->kind().name))
          .arg(lparam);
  }
  return {};
}

// Copies the selected device's lighting to the others. The return value says only whether a copy
// was started; the result of the writes reaches `done` through the completion callback.
bool CMainWnd::copy_lighting_to_all(std::function<void(int)> done) {
  DeviceEntry* entry = selected_entry();
  auto* source = entry != nullptr ? dynamic_cast<LitDevice*>(entry->device.get()) : nullptr;
  if (source == nullptr) return false;
  const std::vector<CTarnUSBDevice*> all = device_objects();
  const std::optional<lighting::SameModeSetting> setting = lighting::CopyLightingToAll(
      *source, all, [this](CTarnUSBDevice& device) { lighting_record_changed(device); },
      [window = QPointer<CMainWnd>(this), done = std::move(done)](const lighting::SameModeOutcome& out) {
        if (!window) return;
        // writes and held run in parallel: the record at position i is what the device of write i
        // kept. Successful writes pass through as well and are dropped at the start of
        // lighting_write_failed().
        for (size_t i = 0; i < out.writes.size(); ++i)
          if (auto* lit = dynamic_cast<LitDevice*>(out.writes[i].first))
            window->lighting_write_failed(*lit, out.writes[i].second, out.held[i]);
        if (done) done(out.result);
      });
  if (!setting) return false;
  // The copier receives the setting only after CopyLightingToAll() has accepted the source.
  same_mode_.set_setting(*setting);
  return true;
}

void CMainWnd::lighting_write_failed(LitDevice& device, int result, const LightInfoRecord& held) {
  if (result == result::kSuccess) return;
  // A mouse keeps a change it did not take in its profile (it gets it when
  // it answers again) and its page says so, as for its other writes.
  if (const auto it = uis_.find(&device); it != uis_.end() && it->second->page != nullptr)
    if (auto* mouse = it->second->page->findChild<CMousePageUI*>()) {
      mouse->report(result);
      return;
    }
  lighting::RecoverLightWrite(
      device, result, held, [this] { return ask(profile_text::kDeviceWriteFailed.data()) == 1; },
      [this](LitDevice& d) { lighting_record_changed(d); });
}

void CMainWnd::lighting_record_changed(CTarnUSBDevice& device) {
  // Refreshes the page for any device, but announces a mode only for one that has lighting. The
  // mode is read from the device afterwards, so the signal carries what it now holds.
  device.RefreshPage();
  if (auto* lit = dynamic_cast<LitDevice*>(&device))
    Q_EMIT lightingChanged(QString::fromLatin1(device.kind().name), lit->GetLightParams().mode);
}

bool CMainWnd::copy_data(unsigned kind, const QByteArray& data) {
  const auto copied = lighting::music::ParseCopyData(
      kind, std::span(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())));
  // The result tells whether kind and size were valid, not whether the data was used: during
  // suspend a good block is dropped and still returns true, so the sender gets no error for it.
  if (!copied || suspended_) return copied.has_value();
  if (copied->kind == lighting::music::kCopySpectrum) {
    lighting::music::Spectrum s{};
    std::copy(copied->values.begin(), copied->values.end(), s.begin());
    music_->feed().spectrum(s);
  } else {
    music_->audio_block(copied->values);
  }
  return true;
}

void CMainWnd::schedule_music_update() {
  // After the change at hand has finished (a link closing, a page refresh).
  loop_.post([this] {
    // The window may have shut down between posting and running, so the flag is tested again here.
    if (!shut_down_) music_->update();
  });
}

void CMainWnd::on_lighting_applied(size_t) { schedule_music_update(); }

void CMainWnd::on_interface_lost(size_t) { schedule_music_update(); }

void CMainWnd::set_system_suspended(bool suspended) {
  suspended_ = suspended;
  if (suspended) {
    // Only the devices are switched off; host_lighting_ keeps the user's choice. On resume that
    // value is applied again, so lighting that was off before the suspend stays off after it.
    for (const auto& e : devices_->entries()) e->device->set_host_lighting_control(false);
  } else {
    set_host_lighting(host_lighting_);
  }
}

void CMainWnd::forward_to_settings(int wparam, int lparam) {
  // Without an open settings window the message is dropped; it is not kept for the next one.
  if (settings_ && !suspended_) settings_->forwarded(wparam, lparam);
}

void CMainWnd::check_device_access() {
  // The list is refreshed even when the skin has no tip label. retranslate() calls this method
  // too, because the tip is put together from translated parts that a plain text update would not
  // rebuild.
  inaccessible_ = inaccessible_device_kinds(backend_);
  if (access_tip_ == nullptr) return;
  QStringList names;
  // Each kind has its own text key, for example "device_kind_mouse"; the joined names replace "%s"
  // in the sentence, and the command line follows on a line of its own.
  for (const QString& kind : inaccessible_) names << tr_key(QStringLiteral("device_kind_") + kind);
  access_tip_->setText(tr_key(QStringLiteral("device_no_permission_text")).replace(QLatin1String("%s"), names.join(QStringLiteral(", "))) +
                       QLatin1Char('\n') + QString::fromLatin1(kUdevFix));
  access_tip_->setVisible(!inaccessible_.isEmpty());
}

// --- Language ---------------------------------------------------------------

void CMainWnd::set_language(int id) {
  apply_language(id);
  if (language_ == id && store_language(id)) log::debug("写成功！");
}

void CMainWnd::apply_language(int id) {
  if (id == language_) return;
  // Needs both the new language and the one being left, so it must run before language_ is
  // updated. An empty answer means the present fonts stay.
  if (const auto families = font_families_for_language(id, language_)) {
    font_families_ = *families;
    QApplication::setFont(window_font(font_families_, kDefaultFont));
    apply_window_fonts(this, font_families_);
  }
  language_ = id;
  if (const LanguageEntry* entry = language_by_id(languages_, id)) {
    TextResource::instance().load(language_file_path(*entry));
  } else {
    log::warning(log::Fault::file, "no language with ID " + std::to_string(id) + " in the language list");
  }
  // Comes after the new texts are loaded, since it reads them. For an ID missing from the list
  // nothing is loaded, but the ID is kept as current and the window is still refreshed.
  retranslate();
  Q_EMIT languageChanged(id);
}

void CMainWnd::retranslate() {
  TextResource::instance().apply(this);
  // The pages compose some of their texts themselves, so after the general pass each is asked to
  // rebuild them; panels a page does not have are skipped.
  for (const auto& [device, ui] : uis_) {
    ui->page->retranslate();
    ui->option->retranslate();
    if (auto* keyboard = ui->page->findChild<CKeyboardPageUI*>()) keyboard->retranslate();
    if (auto* mouse = ui->page->findChild<CMousePageUI*>()) mouse->retranslate();
    if (auto* lighting = ui->page->findChild<CLightControlUI*>()) lighting->retranslate();
  }
  show_lighting_label();
  check_device_access();
  if (settings_) settings_->language_changed();
}

// --- Settings window --------------------------------------------------------

void CMainWnd::open_settings(bool centred) {
  // settings_ is set for as long as exec() below runs its nested event loop. A second request in
  // that time does nothing, and exit_program() and retranslate() can reach the open window.
  if (settings_) return;
  auto* wnd = new CSetWnd(this);
  settings_ = wnd;
  wnd->build();
  wnd->init(languages_, language_, build_update_entries(*devices_, QStringLiteral(CORVANE_VERSION)));
  connect(wnd, &CSetWnd::language_chosen, this, [this](int index) {
    set_language(index);
    if (DeviceEntry* e = selected_entry(); e != nullptr && e->kind_row == kKeyboardKind) e->device->WriteConfig();
  });
  connect(wnd, &CSetWnd::up_to_date_shown, this, [this] {
    if (auto* button = findChild<QAbstractButton*>(QStringLiteral("setbtn"))) button->setProperty("badge", false);
  });
  if (centred) {
    // The centred form falls back to a 1920 by 1080 area when no screen is known. The other form
    // keeps the dialog 30 pixels inside the window's right edge and 60 below its top: a right edge
    // at 1299 and a width of 400 put it at x = 869.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    wnd->move(screen.center() - QPoint(wnd->width() / 2, wnd->height() / 2));
  } else {
    const QRect g = geometry();
    wnd->move(g.right() - wnd->width() - 30, g.top() + 60);
  }
  wnd->exec();
  settings_ = nullptr;
  wnd->deleteLater();
}

// --- Skin window ------------------------------------------------------------

void CMainWnd::open_skin_window() {
  // One skin window at a time: a further request brings the open one to the front. Unlike the
  // settings window it is shown without a nested event loop, so this method returns while it is
  // open.
  if (skin_frame_) {
    skin_frame_->raise();
    return;
  }
  auto* wnd = new CSkinFrame([this](const SkinChangedParam& choice) { return skin_background_->apply(choice); }, this);
  // Set before build(), so that closing the window after a failed build frees it as well.
  wnd->setAttribute(Qt::WA_DeleteOnClose);
  skin_frame_ = wnd;
  if (!wnd->build()) {
    wnd->close();
    return;
  }
  wnd->init(skin_background_->shown());
  const QRect g = geometry();
  wnd->move(g.right() - wnd->width() - 30, g.top() + 60);
  wnd->show();
}

// --- Dispatch ---------------------------------------------------------------

bool CMainWnd::notify(const Notification& n) {
  if (shut_down_) return false;
  // A write this starts shows its busy state on this control.
  const QPointer<QWidget> outer = routing_control_;
  routing_control_ = qobject_cast<QWidget*>(n.control);
  const bool routed = dispatch_.route(n);
  routing_control_ = outer;
  return routed;
}

void CMainWnd::build_routes() {
  auto& d = dispatch_;
  d.on(kClick, QStringLiteral("closebtn"), [this](const Notification&) { hide_to_tray(); });
  d.on(kClick, QStringLiteral("minbtn"), [this](const Notification&) { showMinimized(); });
  d.on(kClick, QStringLiteral("maxbtn"), [this](const Notification&) { showMaximized(); });
  d.on(kClick, QStringLiteral("restorebtn"), [this](const Notification&) { showNormal(); });
  d.on(kClick, QStringLiteral("setbtn"), [this](const Notification&) { open_settings(false); });
  d.on(kClick, QStringLiteral("skinbtn"), [this](const Notification&) { open_skin_window(); });
  d.on(kClick, QStringLiteral("nodevice_ok_btn"), [this](const Notification&) { hide(); });
  d.on(kClick, QStringLiteral("control_light_status"), [this](const Notification&) { set_host_lighting(!host_lighting_); });
  d.on(kClick, QStringLiteral("device_select_prev"), [this](const Notification&) {
    // Set before the selection moves: the move can lead to on_entries_changed(), which would
    // otherwise run the automatic start choice and pull the selection back.
    user_chose_device_ = true;
    devices_->select_prev();
    remember_device_choice(selected_entry());
  });
  d.on(kClick, QStringLiteral("device_select_next"), [this](const Notification&) {
    user_chose_device_ = true;
    devices_->select_next();
    remember_device_choice(selected_entry());
  });

  d.on(kClick, QStringLiteral("device_add_btn"), [this](const Notification&) { profile_new(); });
  d.on(kClick, QStringLiteral("device_sub_btn"), [this](const Notification&) { profile_delete(); });
  d.on(kClick, QStringLiteral("device_copy_btn"), [this](const Notification&) { profile_copy(); });
  d.on(kClick, QStringLiteral("device_export_btn"), [this](const Notification&) { profile_export(); });
  d.on(kClick, QStringLiteral("device_import_btn"), [this](const Notification&) { profile_import(); });
  d.on(kClick, QStringLiteral("device_profile_edit_save_btn"), [this](const Notification&) { profile_rename(); });
  d.on(kClick, QStringLiteral("device_reset_btn"), [this](const Notification&) { profile_reset(); });
  d.on(kClick, QStringLiteral("default_btn"), [this](const Notification&) { reset_to_default(); });
  d.on(kClick, QStringLiteral("profile_fun_spread_btn"), [this](const Notification& n) {
    CDevicePageUI* page = ancestor<CDevicePageUI>(n.control);
    if (CDeviceProfileUI* bar = page != nullptr ? page->profile_bar() : nullptr) bar->set_menu_shown(!bar->menu_shown());
  });

  d.on(kSelectChanged, QStringLiteral("device_select"), [this](const Notification& n) {
    auto* option = ancestor<CDeviceOptionUI>(n.control);
    if (n.checked && option != nullptr && option->entry != nullptr) {
      remember_device_choice(option->entry);
      devices_->select_entry(option->entry);
    } else {
      show_entries();  // an option is not unselected by clicking it again
    }
  });
  for (const auto& tab : kFunctionTabs) {
    const int type = tab.type;
    d.on(kSelectChanged, qs(tab.name), [this, type](const Notification& n) {
      // Only the tab that becomes checked switches the page; the tab being left is ignored.
      if (n.checked) on_function_tab(type);
    });
  }
  d.on(kItemSelect, QStringLiteral("device_profile_combo"), [this](const Notification&) { profile_chosen(); });

  // The keyboard and mouse pages' controls go to the page they belong to.
  const auto to_page = [](const Notification& n) {
    // The control itself shows which page it belongs to. One that lies in neither kind of page is
    // ignored.
    if (CKeyboardPageUI* keyboard = CKeyboardPageUI::of_control(n.control)) {
      keyboard->notify(n.type, n.name, n.number, n.checked);
    } else if (CMousePageUI* mouse = CMousePageUI::of_control(n.control)) {
      mouse->notify(n.type, n.name, n.number, n.checked);
    }
  };
  for (std::span<const KeyboardRoute> routes : {std::span<const KeyboardRoute>(kKeyboardRoutes),
                                                 std::span<const KeyboardRoute>(kMouseRoutes)})
    for (const KeyboardRoute& r : routes)
      r.prefix ? d.on_prefix(qs(r.type), qs(r.name), to_page) : d.on(qs(r.type), qs(r.name), to_page);
  for (const ScreenRoute& r : kScreenRoutes) {
    d.on(qs(r.type), qs(r.name), [](const Notification& n) {
      if (CScreenPanelUI* panel = CScreenPanelUI::of_control(n.control)) panel->notify(n.type, n.name, n.number, n.checked);
    });
  }
  for (const HeadsetRoute& r : kHeadsetRoutes) {
    const auto to_page = [](const Notification& n) {
      if (CHeadsetPageUI* headset = CHeadsetPageUI::of_control(n.control))
        headset->notify(n.type, n.name, n.number, n.checked);
    };
    r.prefix ? d.on_prefix(qs(r.type), qs(r.name), to_page) : d.on(qs(r.type), qs(r.name), to_page);
  }
}

void CMainWnd::on_function_tab(int type) {
  DeviceEntry* entry = selected_entry();
  CDevicePageUI* page = page_of(entry);
  if (entry == nullptr || page == nullptr) return;
  // Leaving the screen tab asks first when its frames hold unsaved changes.
  if (entry->device->FunctionType() == kScreenFunction && type != kScreenFunction) {
    if (CScreenPanelUI* screen = page->findChild<CScreenPanelUI*>(); screen != nullptr && !screen->leave()) {
      // The click has already marked the new tab, so when the user stays the bar is set back to
      // the screen tab.
      if (CDeviceProfileUI* bar = page->profile_bar()) bar->select_function_tab(kScreenFunction);
      return;
    }
  }
  // The device is switched before its page, so that the page is shown with the device already on
  // the new function.
  entry->device->SwitchFunctionTab(type);
  page->show_function(type);
  if (CDeviceProfileUI* bar = page->profile_bar()) bar->select_function_tab(type);
}

// --- Profile bar ------------------------------------------------------------

int CMainWnd::ask(const char* key) { return message_box(this, QString(), QString::fromLatin1(key), 96, true, 1); }

void CMainWnd::show_message(const QString& key, std::optional<int> number) {
  const QString text = number ? TextResource::instance().format(key, *number) : tr_key(key);
  message_box(this, QString(), text, 96, false, 0);
}

CMainWnd::BarTarget CMainWnd::bar_target() const {
  // Each part is derived from the one before, so the first missing link leaves the rest null.
  // Callers test the whole once and may then use the entry, the bar and the list freely.
  BarTarget target;
  target.entry = selected_entry();
  CDevicePageUI* page = page_of(target.entry);
  target.bar = page != nullptr ? page->profile_bar() : nullptr;
  target.list = target.bar != nullptr ? target.bar->list() : nullptr;
  return target;
}

void CMainWnd::profile_new() {
  const BarTarget t = bar_target();
  if (!t) return;
  if (ask(profile_text::kConfirmNew.data()) != 1) return;
  const ProfileOutcome outcome = t.list->New();
  if (!outcome.message_key.empty()) show_message(qs(outcome.message_key));
  t.bar->show_items();
  // The list file records the new profile as selected; the combo box and the
  // device follow it, so the next start opens what the user sees now.
  if (outcome.ok() && outcome.index >= 0) run_profile_selection(t.entry, outcome.index);
}

void CMainWnd::profile_copy() {
  const BarTarget t = bar_target();
  if (!t) return;
  if (ask(profile_text::kConfirmCopy.data()) != 1) return;
  const ProfileOutcome outcome = t.list->Copy();
  if (!outcome.message_key.empty()) show_message(qs(outcome.message_key));
  // Only the shown items are refreshed: unlike profile_new(), a copy does not start a selection,
  // so the device keeps its present profile.
  t.bar->show_items();
}

void CMainWnd::profile_delete() {
  const BarTarget t = bar_target();
  if (!t) return;
  // The last profile cannot be deleted: with one item, or with nothing selected, the request ends
  // without a question.
  if (t.list->SelectedIndex() < 0 || t.list->Items().size() <= 1) return;
  // The question names the profile that would go.
  const QString question = tr_key(qs(profile_text::kConfirmDelete)).arg(QString::fromStdString(t.list->SelectedName()));
  if (message_box(this, QString(), question, 96, false, 1, QStringLiteral("confirm_delete_text")) != 1) return;
  const ProfileOutcome outcome = t.list->Delete();
  // The items are refreshed even when the deletion failed, so that the bar matches the list in
  // both cases.
  t.bar->show_items();
  if (!outcome.ok()) return;
  // The combo box moves to another profile: that is handled as the user's choice.
  choose_in_bar(t.bar, outcome.index);
}

void CMainWnd::choose_in_bar(CDeviceProfileUI* bar, int index) {
  if (index < 0 || bar->combo() == nullptr) return;
  // With its signals blocked the combo box does not report the new index, which would handle the
  // choice twice. The explicit call below also covers an index that was already current, for which
  // Qt sends no change signal. The earlier blocking state is restored, not simply cleared.
  const bool blocked = bar->combo()->blockSignals(true);
  bar->combo()->setCurrentIndex(index);
  bar->combo()->blockSignals(blocked);
  profile_chosen();
}

void CMainWnd::profile_rename() {
  const BarTarget t = bar_target();
  if (!t) return;
  const QString name = t.bar->name_edit_text();
  if (name.isEmpty()) return;
  const ProfileOutcome outcome = t.list->Rename(name.toStdString());
  // Code 1 is the only success. Any other outcome leaves the bar as it is, with the typed name
  // still there, and shows a message if there is one.
  if (RenameResultCode(outcome) != 1) {
    if (!outcome.message_key.empty()) show_message(qs(outcome.message_key));
    return;
  }
  t.bar->show_items();
  emit_profile_changed(t.entry);
}

void CMainWnd::profile_reset() {
  const BarTarget t = bar_target();
  if (!t) return;
  if (ask(profile_text::kConfirmReset.data()) != 1) return;
  run_profile_reset(t.entry, t.list, t.bar);
}

void CMainWnd::run_profile_reset(DeviceEntry* entry, ProfileList* list, CDeviceProfileUI* bar) {
  // A wireless mouse's writes run on its worker; the outcome comes back here.
  StartProfileReset(*list, *entry->device,
                    [this, entry, list, bar = QPointer<CDeviceProfileUI>(bar)](const SequenceOutcome& outcome) {
                      // The page's bar may be gone by the time the outcome arrives; the list and
                      // entry captured with it are then not used either.
                      if (!bar) return;
                      if (!show_sequence_messages(outcome)) {
                        // A retry starts the whole sequence again with the same arguments and ends
                        // this callback, so the refresh and the signal happen only after the last
                        // attempt.
                        run_profile_reset(entry, list, bar);  // the user asked to write it again
                        return;
                      }
                      if (outcome.restore_music_styles) restore_music_styles();
                      bar->show_items();
                      if (outcome.list.ok()) emit_profile_changed(entry);
                    });
}

void CMainWnd::reset_to_default() {
  const BarTarget t = bar_target();
  if (!t) return;
  // Asks the same question as profile_reset() but runs another sequence, and its completion does
  // not refresh the bar's items.
  if (ask(profile_text::kConfirmReset.data()) != 1) return;
  run_reset_to_default(t.entry, t.list);
}

void CMainWnd::run_reset_to_default(DeviceEntry* entry, ProfileList* list) {
  StartResetToDefault(*list, *entry->device, [this, entry, list](const SequenceOutcome& outcome) {
    if (!show_sequence_messages(outcome)) {
      run_reset_to_default(entry, list);  // the user asked to write it again
      return;
    }
    if (outcome.restore_music_styles) restore_music_styles();
    emit_profile_changed(entry);
  });
}

void CMainWnd::profile_import() {
  const BarTarget t = bar_target();
  if (!t) return;
  const QString path = choose_profile_file(false, QString());
  if (path.isEmpty()) return;
  const ProfileOutcome outcome = t.list->Import(path.toStdString());
  if (!outcome.message_key.empty()) show_message(qs(outcome.message_key));
  // Runs for a failed import too; only a successful one goes on to change the choice.
  t.bar->show_items();
  // The user imported it to use it: it is chosen as if picked in the list.
  if (outcome.ok()) choose_in_bar(t.bar, outcome.index);
}

void CMainWnd::profile_export() {
  const BarTarget t = bar_target();
  if (!t) return;
  if (t.list->SelectedIndex() < 0) return;
  // The file is offered under the profile's name.
  QString path = choose_profile_file(true, qs(t.list->SelectedName()) + QStringLiteral(".json"));
  if (path.isEmpty()) return;
  // The import dialog lists "*.json" only: an exported file must be found there.
  if (!path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) path += QLatin1String(".json");
  const ProfileOutcome outcome = t.list->Export(path.toStdString());
  if (!outcome.message_key.empty()) show_message(qs(outcome.message_key));
}

void CMainWnd::profile_chosen() {
  const BarTarget t = bar_target();
  if (!t) return;
  const int index = t.bar->selected_index();
  DeviceEntry* entry = t.entry;
  // Entry and index are fixed now, so if another device is selected during the delay, the choice
  // still goes to the device it was made for.
  loop_.start_timer(this, window_timer::kProfileSwitch, kProfileSwitchDelay,
                    [this, entry, index] { run_profile_selection(entry, index); });
}

void CMainWnd::run_profile_selection(DeviceEntry* entry, int index) {
  DeviceUi* ui = ui_of(entry);
  // Runs after a delay or as a retry, so the widgets are looked up anew instead of being carried
  // over from the time of the choice.
  if (ui == nullptr || ui->page->profile_bar() == nullptr || ui->page->profile_bar()->list() == nullptr) return;
  CDeviceProfileUI* bar = ui->page->profile_bar();
  // A wireless mouse's writes run on its worker; the outcome comes back here.
  StartProfileSelection(*bar->list(), index, *entry->device,
                        [this, entry, index, bar = QPointer<CDeviceProfileUI>(bar)](const SequenceOutcome& outcome) {
                          if (!bar) return;
                          // The items are refreshed before any message box opens, so that the user
                          // answers with the list's real state in view.
                          bar->show_items();
                          if (!show_sequence_messages(outcome)) {
                            run_profile_selection(entry, index);  // the user asked to write it again
                            return;
                          }
                          if (outcome.list.ok()) emit_profile_changed(entry);
                        });
}

// Shows the messages in order and returns false only when the user wants the profile written
// again; the callers then repeat their sequence. If several write failures are listed, the answer
// to the last one counts.
bool CMainWnd::show_sequence_messages(const SequenceOutcome& outcome) {
  bool again = false;
  for (const ProfileMessage& m : outcome.messages) {
    if (m.key == profile_text::kDeviceWriteFailed) {
      // The device did not take the profile: the user may have it written again.
      again = ask(profile_text::kDeviceWriteFailed.data()) == 1;
    } else {
      show_message(qs(m.key), m.number);
    }
  }
  return !again;
}

void CMainWnd::emit_profile_changed(DeviceEntry* entry) {
  CDevicePageUI* page = page_of(entry);
  if (page == nullptr || page->profile_bar() == nullptr || page->profile_bar()->list() == nullptr) return;
  ProfileList* list = page->profile_bar()->list();
  // Name and identifier are read from the list at this moment, so callers must have finished their
  // change to it first.
  Q_EMIT profileChanged(QString::fromLatin1(kDeviceKinds[entry->kind_row].name), qs(list->SelectedName()),
                      qs(list->SelectedIdentifier()));
}

}  // namespace corvane

namespace corvane {

// --- Music style window -----------------------------------------------------

void CMainWnd::open_music_styles() {
  if (music_wnd_ != nullptr) {
    music_wnd_->raise();
    return;
  }
  // The window's styles become current only after the file has been written. A failed save returns
  // false and leaves both music_styles_ and the previous choice in force.
  const auto save = [this](const lighting::music::AudioStyleSet& styles) {
    if (!lighting::music::WriteAudioStyles(styles, paths::user_folder() / lighting::music::kAudioStyleFileName)) {
      log::warning(log::Fault::file, "the music styles could not be saved");
      show_message(QStringLiteral("music_save_failed_text"));
      return false;
    }
    music_styles_ = styles;
    return true;
  };
  music_wnd_ = new MusicWnd(music_styles_, save, this);
  music_wnd_->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, so the window is still there when this method ends; it frees itself
  // when closed.
  music_wnd_->open();
}

void CMainWnd::restore_music_styles() {
  // A reset gives the music styles their shipped values back.
  music_styles_ = lighting::music::ReadAudioStyles(paths::default_data_folder() / lighting::music::kAudioStyleFileName);
  // The shipped values are in use from here on even if the user's file cannot be written; that
  // costs a warning and no message box.
  if (!lighting::music::WriteAudioStyles(music_styles_, paths::user_folder() / lighting::music::kAudioStyleFileName))
    log::warning(log::Fault::file, "the music styles could not be restored");
  // An open style window was built from the styles before the reset, so it is dismissed instead of
  // being left to save them back.
  if (music_wnd_ != nullptr) music_wnd_->reject();
}

}  // namespace corvane
