/*
 * Ties the keyboard device to the key, system and macro tabs of a device page. build_for fills the
 * page's panels with controls and registers itself as the device's view, then notify takes named
 * control events and turns them into device calls, and the tabs are redrawn from the device's
 * lists and stages. Two copies of the key list carry the Apply logic: `written_keys_` is the list
 * last known to be written, `saved_keys_` the list at the last save. Saving a key stores it in the
 * device object, and apply_keys makes the write.
 */
#include "ui/keyboard/keyboard_page_ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

#include "device/result_codes.h"
#include "keyboard/key_function_names.h"
#include "keyboard/settings_block.h"
#include "profile/profile_messages.h"
#include "ui/device_page_ui.h"
#include "ui/keyboard/key_grid_ui.h"
#include "ui/keyboard/key_set_control_ui.h"
#include "ui/keyboard/keyboard_system_ui.h"
#include "ui/keyboard/keyboard_texts.h"
#include "ui/macro/macro_control_ui.h"
#include "ui/vertical_scroll_area.h"

namespace corvane {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr std::array<bool, kFunctionCount> kOfferedFunctions = kKeyboardFunctions;

// Option and check indicators, and the accent button when it cannot be used,
// in the skin's colours.
const char* const kPageStyle =
    "QRadioButton::indicator, QCheckBox::indicator {"
    "  width: 14px; height: 14px; border: 1px solid #3a4150; background: #1d2027; }"
    "QRadioButton::indicator { border-radius: 8px; }"
    "QCheckBox::indicator { border-radius: 3px; }"
    "QRadioButton::indicator:hover, QCheckBox::indicator:hover { border-color: #22d3ee; }"
    "QRadioButton::indicator:checked { border-color: #22d3ee; background: qradialgradient(cx:0.5, cy:0.5, "
    "  radius:0.5, fx:0.5, fy:0.5, stop:0 #22d3ee, stop:0.5 #22d3ee, stop:0.6 #1d2027, stop:1 #1d2027); }"
    "QCheckBox::indicator:checked { border-color: #22d3ee; background: #22d3ee; }"
    "QPushButton[accent=\"true\"]:disabled { color: #5c6370; background: #1b1e25; border-color: #232733; }"
    "QSlider::groove:horizontal { height: 4px; background: #2f3542; border-radius: 2px; }"
    "QSlider::sub-page:horizontal { background: #22d3ee; border-radius: 2px; }"
    "QSlider::handle:horizontal { width: 14px; margin: -6px 0; border-radius: 7px; background: #e6e9ef; }";

// Adds `content` to a function panel of the page layout, above its closing
// spacer; the panel's placeholder labels named in `hidden` give way to it.
void fill_panel(QWidget* panel, std::initializer_list<const char*> hidden, QWidget* content) {
  // A name the panel has no label for is skipped, so one list can serve panels that differ.
  for (const char* name : hidden)
    if (auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name))) label->setVisible(false);
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (layout == nullptr) layout = new QVBoxLayout(panel);
  content->setStyleSheet(QString::fromLatin1(kPageStyle));
  // The insert index is one before the last item, which keeps the closing spacer last: with two
  // labels and a spacer, count is 3, the content goes in at 2 and the spacer moves to 3. An empty
  // layout would give -1, hence the floor of 0.
  layout->insertWidget(std::max(0, layout->count() - 1), content);
}

}  // namespace

// Returns null, with nothing created, unless the device is a keyboard and the page has both the
// key and the system panel. The macro panel is optional. The page owns the returned object as its
// Qt parent.
CKeyboardPageUI* CKeyboardPageUI::build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message,
                                            AskSink ask) {
  auto* keyboard = dynamic_cast<CTarnKeyboardDevice*>(device);
  if (page == nullptr || keyboard == nullptr) return nullptr;
  QWidget* keys = page->findChild<QWidget*>(QStringLiteral("keys_panel"));
  QWidget* system = page->findChild<QWidget*>(QStringLiteral("system_panel"));
  if (keys == nullptr || system == nullptr) return nullptr;
  auto* ui = new CKeyboardPageUI(page, *keyboard, std::move(show_message));
  ui->build_key_tab(keys);
  ui->build_system_tab(system);
  if (QWidget* macros = page->findChild<QWidget*>(QStringLiteral("macro_panel"))) ui->build_macro_tab(macros, std::move(ask));
  // The view is registered and refreshed only after the tabs exist, since refresh_keyboard uses
  // the grid, the key panel and the system controls without checking them for null.
  keyboard->set_keyboard_view(ui);
  ui->refresh_keyboard(*keyboard, false);
  return ui;
}

// Climbs from the control through its parents to the enclosing device page, then looks for the
// page UI among that page's children. Null when the control is outside a device page or the page
// has no keyboard UI.
CKeyboardPageUI* CKeyboardPageUI::of_control(QObject* control) {
  for (QObject* o = control; o != nullptr; o = o->parent())
    if (auto* page = qobject_cast<CDevicePageUI*>(o)) return page->findChild<CKeyboardPageUI*>();
  return nullptr;
}

CKeyboardPageUI::CKeyboardPageUI(CDevicePageUI* page, CTarnKeyboardDevice& device, MessageSink show_message)
    : QObject(page), page_(page), device_(device), show_message_(std::move(show_message)) {
  setObjectName(QStringLiteral("keyboard_page_ui"));
}

void CKeyboardPageUI::build_key_tab(QWidget* panel) {
  // The grid keeps every row of keys whole; when the assignment panel below
  // it needs more height than the window leaves, the tab scrolls up and down.
  auto* scroll = vertical_scroll_area(QStringLiteral("keys_panel_scroll"), panel);
  auto* content = new QWidget(scroll);
  auto* layout = new QVBoxLayout(content);
  // Keeps the content from shrinking below what its rows need; without it the scroll area could
  // squeeze the keys instead of scrolling.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  grid_ = new CKeyGridUI(content);
  panel_ = new CKeySetControlUI(kOfferedFunctions, content);
  layout->addWidget(grid_);
  layout->addWidget(panel_);
  // The tab names the panel; the grid needs the room.
  scroll->setWidget(content);
  fill_panel(panel, {"keys_panel_title", "keys_panel_text"}, scroll);
}

void CKeyboardPageUI::build_system_tab(QWidget* panel) {
  system_ = new CKeyboardSystemUI(panel);
  fill_panel(panel, {"system_panel_text"}, system_);
}

void CKeyboardPageUI::build_macro_tab(QWidget* panel, AskSink ask) {
  macro_ = new CMacroControlUI(device_, show_message_, std::move(ask), panel);
  // A macro added, renamed, imported or deleted: the key tab's macro choice
  // and the key buttons' names follow.
  macro_->set_list_changed([this] {
    // The lists are rebuilt first because both calls after it read the macro names from them.
    device_.BuildDeviceLists();
    panel_->set_macro_names(device_.lists().macro_names);
    refresh_key_buttons(device_);
  });
  fill_panel(panel, {"macro_panel_title", "macro_panel_text"}, macro_);
}

void CKeyboardPageUI::refresh_keyboard(CTarnKeyboardDevice& device, bool after_reset) {
  // Widgets may be touched only on their own thread, so a call from another one is queued and
  // returns before anything is redrawn. The queued call uses the member device, not the reference
  // passed in.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, after_reset] { refresh_keyboard(device_, after_reset); },
                              Qt::QueuedConnection);
    return;
  }
  refresh_key_buttons(device);
  panel_->set_macro_names(device.lists().macro_names);
  show_system();
  system_->clear_repeat_input();
  const int selected = device.selected_key();
  if (selected >= 0 && static_cast<size_t>(selected) < device.key_list().size()) select_key(selected);
  // A profile load replaced the list and wrote it: nothing waits for Apply.
  // Any other refresh leaves saved keys waiting.
  if (!panel_->unapplied() || device.key_list() != saved_keys_) {
    written_keys_ = device.key_list();
    panel_->set_unapplied(false);
  }
  // Comes last because select_key above loads the key's record into the panel and would undo the
  // reset state.
  if (after_reset) panel_->reset_after_profile_reset();
}

void CKeyboardPageUI::refresh_key_buttons(CTarnKeyboardDevice& device) {
  grid_->show_keys(device.key_list(), device.lists().macro_names);
  grid_->set_selected(device.selected_key());
}

void CKeyboardPageUI::show_system() { system_->show_view(system_page_view(device_.system_stages())); }

void CKeyboardPageUI::select_key(int position) {
  const std::vector<KeyAssignRecord>& keys = device_.key_list();
  // The range tests come first, so the defaults table is not indexed with a bad position.
  // Positions without a key are ignored and the earlier selection stays.
  if (position < 0 || static_cast<size_t>(position) >= keys.size() ||
      is_no_key(kKeyboardDefaults[static_cast<size_t>(position)]))
    return;
  device_.SelectKey(position);
  grid_->set_selected(position);
  const KeyAssignRecord& record = keys[static_cast<size_t>(position)];
  const KeyButtonTip tip = key_button_tip(record.current, record.fallback, device_.lists().macro_names, core_translate);
  panel_->load(record, QString::fromStdString(tip.title));
}

// The sign of `macro_result` picks the message: below zero the upload failed, above zero the
// memory is full and the number goes with the message. Zero shows none.
void CKeyboardPageUI::apply_keys() {
  const KeyApplyOutcome outcome = device_.ApplyKeyAssignment();
  if (outcome.macro_result < 0) show_message_(qs(profile_text::kMacroUploadFailed), std::nullopt);
  if (outcome.macro_result > 0) {
    // The key went back to its default; the panel shows it so.
    show_message_(qs(profile_text::kMacroMemoryFull), outcome.macro_result);
    select_key(device_.selected_key());
  }
  refresh_key_buttons(device_);
  // Asking again makes sense only with a connected keyboard. Without a connection the code falls
  // through: the change buttons go off, but `written_keys_` is left alone and the panel is told
  // that nothing was written.
  if (outcome.macro_result <= 0 && !outcome.table_written && device_.command_link().connected()) {
    // The keyboard did not take the table (or holds part of it): the change
    // stays unapplied and can be written again.
    if (ask_ && ask_(qs(profile_text::kDeviceWriteFailed)) == 1) return apply_keys();
    panel_->set_change_buttons_enabled(true);
    panel_->applied(false);
    return;
  }
  panel_->set_change_buttons_enabled(false);
  if (outcome.table_written) written_keys_ = device_.key_list();
  panel_->applied(outcome.table_written);
}

// Returns whether the device knew the control, not whether the write succeeded: a refused write
// still gives true.
bool CKeyboardPageUI::system_control(const QString& name, bool checked) {
  const std::string control = name.toStdString();
  SystemControlInput input;
  input.selected = checked;
  std::string text;
  if (control.starts_with(system_control::polling_prefix) || control.starts_with(system_control::repeat_delay_prefix)) {
    // Moving a selection reports two options, the one switched on and the one switched off. Only
    // the first carries the new value; the other is consumed without a device call.
    if (!checked) return true;  // the option that lost its selection
  } else if (control == system_control::key_shake_slider) {
    input.value = system_->key_shake_slider()->value();
  } else if (control == system_control::repeat_rate_slider) {
    input.value = system_->repeat_slider()->value();
  } else if (control == system_control::key_shake_edit) {
    text = system_->key_shake_edit()->text().toStdString();
    input.text = text;
  }
  // Repeats the same input while the write fails and the user answers 1. An unknown control, a
  // successful write, a missing ask sink or another answer ends it.
  for (;;) {
    const std::optional<SystemChange> change = device_.ApplySystemControl(control, input);
    show_system();
    // A block the keyboard did not take: the page shows what the profile now
    // holds, and the same change can be written again.
    if (!change || change->written == 1 || !ask_ || ask_(qs(profile_text::kDeviceWriteFailed)) != 1)
      return change.has_value();
  }
}

namespace {

// On the lighting tab in the custom-keys mode a key click paints that key
// with the panel's colour instead of choosing it for assignment.
bool paints_keys(const CDevicePageUI& page, CTarnKeyboardDevice& device) {
  return page.function_page() == 0 && page.key_function_page() == 0 &&
         device.GetLightParams().mode == kCustomKeysMode;
}

}  // namespace

// True means the event was consumed, even if it changed nothing, such as a save with no key
// loaded. False tells the caller that the name or type is not handled here.
bool CKeyboardPageUI::notify(const QString& type, const QString& name, int number, bool checked) {
  if (type == QLatin1String("click")) {
    if (name == QLatin1String("key_butt_keysave")) {
      if (!panel_->has_key()) return true;
      const int key = device_.selected_key();
      // A copy, not a reference: StoreKeyCode may change the list, and the comparison below needs
      // its earlier state.
      const std::vector<KeyAssignRecord> before = device_.key_list();
      device_.StoreKeyCode(key, panel_->read_code());
      refresh_key_buttons(device_);
      panel_->set_change_buttons_enabled(true);
      // Two separate questions. If the written list has A and the user saves B, the key changed
      // and waits for Apply; saving A again is also a change, but the list equals the written one
      // and nothing waits.
      panel_->saved(device_.key_list() != before, device_.key_list() != written_keys_);
      saved_keys_ = device_.key_list();
    } else if (name == QLatin1String("key_butt_keydefalut")) {
      if (!panel_->has_key()) return true;
      panel_->show_default();
      panel_->set_change_buttons_enabled(true);
    } else if (name == QLatin1String("key_butt_keycancel")) {
      // Selecting the same key again reloads its stored record, which drops the edits in the
      // panel.
      select_key(device_.selected_key());
      panel_->set_change_buttons_enabled(false);
    } else if (name == QLatin1String("key_butt_prosave")) {
      apply_keys();
    } else if (name == QLatin1String("reset_repeat_btn")) {
      system_->clear_repeat_input();
    } else if (name.startsWith(QLatin1String("key_")) && number >= 0) {
      if (!paints_keys(*page_, device_)) {
        select_key(number);
      } else if (device_.WriteKeyColours(number) != result::kSuccess && ask_ &&
                 ask_(qs(profile_text::kDeviceWriteFailed)) == 1) {
        device_.SendCustomColours();
      }
    } else {
      return false;
    }
    return true;
  }
  if (type == QLatin1String("itemselect")) {
    if (name == QLatin1String("keyset_function_combo")) {
      panel_->function_chosen();
    } else if (name == QLatin1String("keyset_macro_over_combo")) {
      panel_->repeat_mode_chosen();
    } else {
      return false;
    }
    return true;
  }
  if (type == QLatin1String("movevaluechanged") && name == QLatin1String("key_shake_slider")) {
    // Moving the slider only previews the value; the device is called when one of the event types
    // below arrives.
    system_->preview_key_shake(system_->key_shake_slider()->value());
    return true;
  }
  if (type == QLatin1String("selectchanged") || type == QLatin1String("valuechanged") ||
      type == QLatin1String("killfocus"))
    return system_control(name, checked);
  return false;
}

void CKeyboardPageUI::retranslate() {
  panel_->retranslate();
  refresh_key_buttons(device_);
  show_system();
}

}  // namespace corvane
