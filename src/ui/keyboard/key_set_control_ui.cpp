/*
 * Builds the panel that edits one key's assignment: a function list, a stacked page of controls
 * for each function, and the buttons below. The controls are the working copy. state() gathers
 * them into a KeyPanelState, shared functions translate that to or from an assignment code, and
 * set_state() writes it back. record_ holds the loaded key's current and fallback codes, so load
 * has to come before the panel is used for a key. Typed and picked keys take the same path and end
 * in key_taken, which reads the code and enables save and cancel.
 */
#include "ui/keyboard/key_set_control_ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <span>

#include "keyboard/key_code_table.h"
#include "keyboard/key_function_names.h"
#include "keyboard/scan_codes.h"
#include "ui/keyboard/key_picker_ui.h"
#include "ui/keyboard/keyboard_texts.h"

namespace corvane {
namespace {

// Holds an item's language key. It differs from Qt::UserRole because the function list already
// stores its function number there.
constexpr int kTextKeyRole = Qt::UserRole + 1;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLabel* text_label(std::string_view key, QWidget* parent) {
  auto* label = new QLabel(key_text(key), parent);
  label->setProperty("textKey", qs(key));
  label->setProperty("role", QStringLiteral("caption"));
  return label;
}

// Items keep the order of the keys given, so a combo's index is also the index in the table the
// names came from; state() passes that bare index on.
QComboBox* keyed_combo(const char* name, std::span<const std::string_view> keys, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  for (const std::string_view key : keys) {
    combo->addItem(key_text(key));
    combo->setItemData(combo->count() - 1, qs(key), kTextKeyRole);
  }
  return combo;
}

template <size_t N>
std::array<std::string_view, N> names_of(const std::array<NamedCode, N>& table) {
  std::array<std::string_view, N> names{};
  for (size_t i = 0; i < N; ++i) names[i] = table[i].name;
  return names;
}

QLineEdit* number_edit(const char* name, QWidget* parent, int width = 56) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // The limit holds for set_state too: QLineEdit also cuts longer text that the program sets.
  edit->setMaxLength(6);
  edit->setFixedWidth(width);
  return edit;
}

QPushButton* keyed_button(const char* name, std::string_view key, std::string_view tip, QWidget* parent) {
  auto* b = new QPushButton(key_text(key), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty("textKey", qs(key));
  if (!tip.empty()) {
    b->setProperty("toolTipKey", qs(tip));
    b->setToolTip(key_text(tip));
  }
  return b;
}

// A row of labelled controls.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* layout = new QHBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (QWidget* child : widgets) {
    // The control moves under the row widget, so hiding the row hides a label and its edit
    // together, as the macro cycle row needs.
    child->setParent(w);
    layout->addWidget(child);
  }
  layout->addStretch(1);
  return w;
}

std::string text_of(const QLineEdit* edit) { return edit->text().toStdString(); }
void set_text(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

}  // namespace

CKeySetControlUI::CKeySetControlUI(const std::array<bool, kFunctionCount>& offered, QWidget* parent)
    : QWidget(parent), offered_(offered) {
  setObjectName(QStringLiteral("keyset_panel"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(6);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("keyset_layout"));
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(6);
  function_ = new QComboBox(body_);
  function_->setObjectName(QStringLiteral("keyset_function_combo"));
  function_->setMinimumWidth(170);
  for (int f = 0; f < kFunctionCount; ++f) {
    // A function that is not offered gets no item, so indexes and function numbers can drift
    // apart: without function 1, function 2 sits at index 1. The number therefore travels as item
    // data.
    if (!offered_[static_cast<size_t>(f)]) continue;
    const std::string key = std::string(kb_text::function_item) + std::to_string(f);
    function_->addItem(key_text(key), f);
    function_->setItemData(function_->count() - 1, QString::fromStdString(key), kTextKeyRole);
  }
  key_label_ = text_label(kb_text::key_grid_hint, body_);
  key_label_->setProperty("role", QStringLiteral("value"));
  key_label_->setObjectName(QStringLiteral("keyset_selected_key_label"));
  body->addWidget(row(body_, {text_label(kb_text::function_label, body_), function_, key_label_}));
  pages_ = new QStackedWidget(body_);
  pages_->setObjectName(QStringLiteral("function_switch_tablayout"));
  // Pages are built for functions that are not offered as well. That keeps the page index equal to
  // the function number, and state() and set_state() use the controls of all pages without a null
  // check.
  for (int f = 0; f < kFunctionCount; ++f) pages_->addWidget(build_page(f));
  body->addWidget(pages_);
  outer->addWidget(body_);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  // What the last save or apply did, beside the buttons, so that neither passes unseen.
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("keyset_status_label"));
  status_->setProperty("role", QStringLiteral("caption"));
  buttons->addWidget(status_);
  buttons->addStretch(1);
  default_ = keyed_button("key_butt_keydefalut", kb_text::button_default, kb_text::button_default_tip, this);
  cancel_ = keyed_button("key_butt_keycancel", kb_text::button_cancel, {}, this);
  save_ = keyed_button("key_butt_keysave", kb_text::button_save, kb_text::button_save_tip, this);
  apply_ = keyed_button("key_butt_prosave", kb_text::button_apply, kb_text::button_apply_tip, this);
  apply_->setProperty("accent", true);
  for (QPushButton* b : {default_, cancel_, save_, apply_}) buttons->addWidget(b);
  outer->addLayout(buttons);
  outer->addStretch(1);

  // Until load brings a key there is nothing to edit or set back, so the panel starts disabled.
  set_change_buttons_enabled(false);
  default_->setEnabled(false);
  body_->setEnabled(false);

  // Any change the user makes in the body can be saved or cancelled.
  const auto edited = [this] {
    save_->setEnabled(true);
    cancel_->setEnabled(true);
  };
  // These connections come after the pages are built, since findChildren finds only controls that
  // exist. The signals used are ones that setCurrentIndex, setText and setChecked do not send, so
  // filling the panel from set_state does not enable save.
  for (QComboBox* combo : body_->findChildren<QComboBox*>()) connect(combo, &QComboBox::activated, this, edited);
  for (QLineEdit* edit : body_->findChildren<QLineEdit*>()) connect(edit, &QLineEdit::textEdited, this, edited);
  for (QRadioButton* option : modifiers_) connect(option, &QRadioButton::clicked, this, edited);
}

// Creates the controls of one function's page and stores them in members for state() and
// set_state(). The constructor calls it once per function, in ascending order.
QWidget* CKeySetControlUI::build_page(int function) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  using namespace kb_text;
  switch (function) {
    case kFunctionDefault:
      default_hint_ = text_label(default_hint, page);
      default_hint_->setWordWrap(true);
      layout->addWidget(default_hint_);
      break;
    case kFunctionMouseButton: {
      const auto names = names_of(kMouseButtonFunctions);
      mouse_button_ = keyed_combo("keyset_mousekey_combo", names, page);
      layout->addWidget(row(page, {mouse_button_}));
      break;
    }
    case kFunctionMouseMove: {
      const std::array<std::string_view, 2> directions{move_left, move_right};
      move_direction_ = keyed_combo("keyset_mouseswing_combo", directions, page);
      move_delay_ = number_edit("keyset_mouseswing_delay_edit", page);
      move_speed_ = number_edit("keyset_mouseswing_speed_edit", page);
      move_count_ = number_edit("keyset_mouseswing_num_edit", page);
      layout->addWidget(row(page, {text_label(direction_label, page), move_direction_, text_label(count_label, page),
                                   move_count_}));
      layout->addWidget(row(page, {text_label(delay_label, page), move_delay_, text_label(speed_label, page),
                                   move_speed_}));
      break;
    }
    case kFunctionWheel: {
      const std::array<std::string_view, 2> directions{wheel_up, wheel_down};
      wheel_direction_ = keyed_combo("keyset_mousewheel_combo", directions, page);
      wheel_delay_ = number_edit("keyset_mousewheel_delay_edit", page);
      wheel_speed_ = number_edit("keyset_mousewheel_speed_edit", page);
      wheel_count_ = number_edit("keyset_mousewheel_num_edit", page);
      layout->addWidget(row(page, {text_label(direction_label, page), wheel_direction_,
                                   text_label(count_label, page), wheel_count_}));
      layout->addWidget(row(page, {text_label(delay_label, page), wheel_delay_, text_label(speed_label, page),
                                   wheel_speed_}));
      break;
    }
    case kFunctionDpi: {
      const auto names = names_of(kDpiFunctions);
      dpi_ = keyed_combo("keyset_mousedpi_combo", names, page);
      layout->addWidget(row(page, {dpi_}));
      break;
    }
    case kFunctionAutoFire:
      fire_interval_ = number_edit("keyset_mousefire_interval_edit", page);
      fire_count_ = number_edit("keyset_mousefire_num_edit", page);
      fire_interval_->setText(QStringLiteral("50"));
      fire_count_->setText(QStringLiteral("2"));
      layout->addWidget(row(page, {text_label(interval_label, page), fire_interval_, text_label(shots_label, page),
                                   fire_count_}));
      break;
    case kFunctionKeyboardKey: {
      modifier_group_ = new QButtonGroup(page);
      auto* options = new QWidget(page);
      auto* options_row = new QHBoxLayout(options);
      options_row->setContentsMargins(0, 0, 0, 0);
      for (int o = 0; o < kModifierOptions; ++o) {
        auto* option = new QRadioButton(options);
        option->setObjectName(QStringLiteral("key_ComBox_check_%1").arg(o));
        const std::string key = std::string(modifier_option) + std::to_string(o);
        option->setProperty("textKey", QString::fromStdString(key));
        option->setText(key_text(key));
        // The id is the option number, so checkedId() gives the modifier option directly, or -1
        // when none is checked.
        modifier_group_->addButton(option, o);
        options_row->addWidget(option);
        modifiers_[static_cast<size_t>(o)] = option;
      }
      options_row->addStretch(1);
      key_text_ = new QLineEdit(page);
      key_text_->setObjectName(QStringLiteral("keyset_keyboard_text_edit"));
      key_text_->setProperty("placeholderKey", qs(key_hint));
      key_text_->setPlaceholderText(key_text(key_hint));
      key_text_->setFixedWidth(240);
      // The filter sees the box's events before the box does, which lets eventFilter take a key
      // press as a key and not as a letter.
      key_text_->installEventFilter(this);
      // The picker opens under its button, so the panel keeps its height.
      picker_ = new CKeyPickerUI(page);
      // The popup flag turns the picker into a window of its own although the page remains its
      // parent. CKeyPickerUI checks for that to close itself after a choice.
      picker_->setWindowFlags(Qt::Popup);
      connect(picker_, &CKeyPickerUI::picked, this, &CKeySetControlUI::take_picked_key);
      auto* pick = keyed_button("keyset_key_picker_btn", picker_button, picker_button_tip, page);
      connect(pick, &QPushButton::clicked, this, [this, pick] {
        picker_->adjustSize();
        // A popup is placed in screen coordinates, so the button's lower left corner is converted
        // first.
        picker_->move(pick->mapToGlobal(QPoint(0, pick->height())));
        picker_->show();
      });
      layout->addWidget(options);
      layout->addWidget(row(page, {text_label(key_label, page), key_text_, pick}));
      break;
    }
    case kFunctionMedia: {
      const auto names = names_of(kMediaFunctions);
      media_ = keyed_combo("keyset_media_combo", names, page);
      layout->addWidget(row(page, {media_}));
      break;
    }
    case kFunctionSystem: {
      const auto names = names_of(kSystemFunctions);
      system_ = keyed_combo("keyset_system_combo", names, page);
      // Nothing is chosen until the user chooses: a slip must not make a key power the computer off.
      system_->setPlaceholderText(key_text(system_hint));
      system_->setProperty("placeholderKey", qs(system_hint));
      system_->setCurrentIndex(-1);
      layout->addWidget(row(page, {system_}));
      break;
    }
    case kFunctionMacro: {
      macro_ = new QComboBox(page);
      macro_->setObjectName(QStringLiteral("keyset_macro_combo"));
      std::array<std::string_view, 5> modes{};
      // The views in modes point into these strings, so the strings must stay alive and unchanged
      // until keyed_combo has copied them. The gun key page below relies on the same arrangement.
      std::array<std::string, 5> mode_keys;
      for (size_t i = 0; i < modes.size(); ++i) {
        mode_keys[i] = std::string(macro_over) + std::to_string(i);
        modes[i] = mode_keys[i];
      }
      macro_over_ = keyed_combo("keyset_macro_over_combo", modes, page);
      macro_cycle_ = number_edit("keyset_macro_cycle_edit", page);
      macro_cycle_layout_ = row(page, {text_label(macro_cycle, page), macro_cycle_});
      macro_cycle_layout_->setObjectName(QStringLiteral("keyset_macro_cycle_layout"));
      macro_cycle_layout_->setVisible(false);
      layout->addWidget(row(page, {text_label(macro_label, page), macro_, macro_over_}));
      layout->addWidget(macro_cycle_layout_);
      break;
    }
    case kFunctionGunKey: {
      std::array<std::string_view, kGunKeys> guns{};
      std::array<std::string, kGunKeys> gun_keys;
      for (size_t i = 0; i < guns.size(); ++i) {
        gun_keys[i] = std::string(gun_key) + std::to_string(i);
        guns[i] = gun_keys[i];
      }
      gun_key_ = keyed_combo("keyset_gunkey_combo", guns, page);
      layout->addWidget(row(page, {gun_key_}));
      break;
    }
    case kFunctionShortcut: {
      const auto names = names_of(kShortcutFunctions);
      shortcut_ = keyed_combo("keyset_combokey_combo", names, page);
      layout->addWidget(row(page, {shortcut_}));
      break;
    }
    default:
      // An unlisted function still yields an empty page, which keeps the later page indexes in
      // step with their function numbers.
      break;
  }
  layout->addStretch(1);
  return page;
}

// Takes a snapshot of the controls of all pages, not just the one on top. A combo with nothing
// chosen gives -1. Visibility is read with isHidden, so the result is the same while the window
// around the panel is not shown.
KeyPanelState CKeySetControlUI::state() const {
  KeyPanelState s;
  s.layout_visible = !body_->isHidden();
  // A hidden body reads as no function, even though the combo underneath still has an item
  // selected.
  s.function = s.layout_visible && function_->currentIndex() >= 0 ? function_->currentData().toInt() : kFunctionNone;
  s.mouse_button = mouse_button_->currentIndex();
  s.move_direction = move_direction_->currentIndex();
  s.move_delay = text_of(move_delay_);
  s.move_speed = text_of(move_speed_);
  s.move_count = text_of(move_count_);
  s.wheel_direction = wheel_direction_->currentIndex();
  s.wheel_delay = text_of(wheel_delay_);
  s.wheel_speed = text_of(wheel_speed_);
  s.wheel_count = text_of(wheel_count_);
  s.dpi = dpi_->currentIndex();
  s.fire_interval = text_of(fire_interval_);
  s.fire_count = text_of(fire_count_);
  s.modifier_option = modifier_group_->checkedId();
  s.key_text = text_of(key_text_);
  s.media = media_->currentIndex();
  s.system = system_->currentIndex();
  s.macro = macro_->currentIndex();
  s.macro_repeat = macro_over_->currentIndex();
  s.macro_cycle = text_of(macro_cycle_);
  s.macro_cycle_visible = !macro_cycle_layout_->isHidden();
  s.gun_key = gun_key_->currentIndex();
  s.shortcut = shortcut_->currentIndex();
  return s;
}

void CKeySetControlUI::set_state(const KeyPanelState& s) {
  // The blockers last until the method returns, so no listener mistakes this filling for a user's
  // choice. For the same reason the cycle row and the page are set directly below and not left to
  // function_chosen or repeat_mode_chosen.
  std::vector<QSignalBlocker> blockers;
  for (QObject* o : std::initializer_list<QObject*>{function_, mouse_button_, move_direction_, wheel_direction_, dpi_,
                                                    media_, system_, macro_, macro_over_, gun_key_, shortcut_})
    blockers.emplace_back(o);
  for (QRadioButton* r : modifiers_) blockers.emplace_back(r);
  const auto select = [](QComboBox* combo, int index) {
    // An index outside the list clears the choice: 7 in a combo of five items becomes -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  };
  select(mouse_button_, s.mouse_button);
  select(move_direction_, s.move_direction);
  set_text(move_delay_, s.move_delay);
  set_text(move_speed_, s.move_speed);
  set_text(move_count_, s.move_count);
  select(wheel_direction_, s.wheel_direction);
  set_text(wheel_delay_, s.wheel_delay);
  set_text(wheel_speed_, s.wheel_speed);
  set_text(wheel_count_, s.wheel_count);
  select(dpi_, s.dpi);
  set_text(fire_interval_, s.fire_interval);
  set_text(fire_count_, s.fire_count);
  if (s.modifier_option >= 0 && s.modifier_option < kModifierOptions) {
    modifiers_[static_cast<size_t>(s.modifier_option)]->setChecked(true);
  } else {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all of them are cleared and then restored.
    modifier_group_->setExclusive(false);
    for (QRadioButton* r : modifiers_) r->setChecked(false);
    modifier_group_->setExclusive(true);
  }
  set_text(key_text_, s.key_text);
  select(media_, s.media);
  select(system_, s.system);
  select(macro_, s.macro);
  select(macro_over_, s.macro_repeat);
  set_text(macro_cycle_, s.macro_cycle);
  macro_cycle_layout_->setVisible(s.macro_cycle_visible);
  select(gun_key_, s.gun_key);
  select(shortcut_, s.shortcut);
  // The lookup is by function number. A function without an item gives -1, which hides the body
  // and leaves the combo and the page as they were.
  const int item = function_->findData(s.function);
  body_->setVisible(s.layout_visible && item >= 0);
  if (item >= 0) {
    function_->setCurrentIndex(item);
    // Takes the function number and not item, because the pages also include functions missing
    // from the combo.
    pages_->setCurrentIndex(s.function);
  }
}

// Starts from the present state, lets show_panel_code rewrite it for the code, and puts the result
// back in the controls. The code it returns becomes the record's current one, which read_code
// later starts from.
void CKeySetControlUI::show_code(AssignmentCode code) {
  KeyPanelState s = state();
  record_.current = show_panel_code(s, code, record_.fallback, core_translate, offered_);
  // A key without a system function shows no system key chosen.
  if (s.function != kFunctionSystem) s.system = -1;
  set_state(s);
}

// Makes the record's key the one being edited. The body and the default button are enabled, while
// save and cancel stay as they were; edits and set_change_buttons_enabled govern those.
void CKeySetControlUI::load(const KeyAssignRecord& record, const QString& key_name) {
  record_ = record;
  has_key_ = true;
  // An invalid QVariant removes the property: the label now shows a composed text and no longer
  // the hint that belonged to the key.
  key_label_->setProperty("textKey", QVariant());
  show_key_label(key_name);
  body_->setEnabled(true);
  default_->setEnabled(true);
  picker_->clear_choice();
  show_code(record.current);
}

// Fills the controls from the fallback code but drops the returned code, so record_.current keeps
// its value until read_code runs. Without a loaded key it does nothing.
void CKeySetControlUI::show_default() {
  if (!has_key_) return;
  KeyPanelState s = state();
  show_panel_code(s, record_.fallback, record_.fallback, core_translate, offered_);
  set_state(s);
}

// Turns the controls into a code, with the previous code as an input, and stores the result as the
// current one. The state is written back afterwards so that the controls match whatever
// read_panel_code left in it.
AssignmentCode CKeySetControlUI::read_code() {
  KeyPanelState s = state();
  record_.current = read_panel_code(s, record_.current, record_.fallback, core_translate, macro_count_);
  set_state(s);
  return record_.current;
}

void CKeySetControlUI::set_change_buttons_enabled(bool on) {
  for (QPushButton* b : {save_, cancel_}) b->setEnabled(on);
  // Apply does not follow the argument. It depends on unapplied_, so switching save and cancel off
  // does not lock away a saved change that still waits to be applied.
  apply_->setEnabled(unapplied_);
}

void CKeySetControlUI::set_unapplied(bool waiting) {
  unapplied_ = waiting;
  apply_->setEnabled(waiting);
}

void CKeySetControlUI::saved(bool changed, bool waiting) {
  set_unapplied(waiting);
  // With nothing changed but an earlier save still waiting, the text is the saved one; the
  // unchanged text needs both flags to be false.
  status_->setProperty("textKey", qs(changed || waiting ? kb_text::saved_status : kb_text::unchanged_status));
  status_->setText(key_text(status_->property("textKey").toString().toStdString()));
}

void CKeySetControlUI::applied(bool written) {
  // After a failed write unapplied_ keeps its value, so a waiting change can be applied again.
  if (written) set_unapplied(false);
  apply_->setEnabled(unapplied_);
  status_->setProperty("textKey", qs(written ? kb_text::applied_status : kb_text::not_applied_status));
  status_->setText(key_text(status_->property("textKey").toString().toStdString()));
}

QString CKeySetControlUI::status_text() const { return status_->text(); }

void CKeySetControlUI::set_default_hint(std::string_view key) {
  default_hint_->setProperty("textKey", qs(key));
  default_hint_->setText(key_text(key));
}

void CKeySetControlUI::reset_after_profile_reset() {
  // Repeats the start values from build_page; the two places have to agree.
  fire_interval_->setText(QStringLiteral("50"));
  fire_count_->setText(QStringLiteral("2"));
  // From here state() reports no function until set_state shows the body again.
  body_->setVisible(false);
  set_change_buttons_enabled(false);
}

void CKeySetControlUI::function_chosen() {
  // Without a current item there is no data, and toInt would turn that into 0 and bring up the
  // first page.
  if (function_->currentIndex() < 0) return;
  pages_->setCurrentIndex(function_->currentData().toInt());
}

void CKeySetControlUI::repeat_mode_chosen() {
  // state() passes this row's visibility on as macro_cycle_visible, so the row must follow the
  // mode for the state to be right.
  macro_cycle_layout_->setVisible(macro_over_->currentIndex() == kMacroCycleItem);
}

void CKeySetControlUI::set_macro_names(const std::vector<std::string>& names) {
  // Clearing and refilling moves the current index, and the first item added to an empty combo
  // becomes current; listeners should see neither.
  const QSignalBlocker blocker(macro_);
  const int selected = macro_->currentIndex();
  macro_->clear();
  for (const std::string& name : names) macro_->addItem(QString::fromStdString(name));
  // The choice is kept by index, not by name. With index 2 chosen and two names left nothing is
  // selected, and an earlier -1 stays -1.
  macro_->setCurrentIndex(selected < macro_->count() ? selected : -1);
  macro_count_ = names.size();
}

// Turns an evdev code into the panel's key. Work is done on a copied state, so an unknown or
// refused key returns false with the controls untouched.
bool CKeySetControlUI::take_typed_key(int evdev_code) {
  const auto key = typed_key_from_evdev(evdev_code);
  if (!key) return false;
  KeyPanelState s = state();
  if (!capture_typed_key(s, key->scan_code, key->extended, core_translate)) return false;
  set_state(s);
  key_taken();
  return true;
}

bool CKeySetControlUI::take_picked_key(int position) {
  // Checked before the cast below, which would turn a negative position into a huge index.
  if (position < 0) return false;
  KeyPanelState s = state();
  if (!pick_picker_key(s, static_cast<size_t>(position), core_translate)) return false;
  set_state(s);
  key_taken();
  return true;
}

void CKeySetControlUI::key_taken() {
  read_code();  // the panel's code follows at once
  // set_state sends none of the user-edit signals, so a captured key has to enable save and cancel
  // itself.
  save_->setEnabled(true);
  cancel_->setEnabled(true);
}

// Handles the key box's events and leaves those of other objects to QWidget. Returning true keeps
// an event from the box; focus and hide events are acted on and still passed along.
bool CKeySetControlUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched != key_text_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // Every key now comes to this box and to no other program.
      key_text_->grabKeyboard();
      capturing_ = true;
      break;
    case QEvent::FocusOut:
    case QEvent::Hide:
      // Losing focus and being hidden can both arrive for one capture; the flag makes sure the
      // keyboard is released once, and only after a grab.
      if (capturing_) key_text_->releaseKeyboard();
      capturing_ = false;
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // On X11 and Wayland the native scan code is the XKB key code, 8 above the evdev code: the A
      // key gives 38 for evdev 30. Repeats of a held key are swallowed without being taken again.
      if (!key->isAutoRepeat()) take_typed_key(evdev_from_xkb(static_cast<int>(key->nativeScanCode())));
      return true;  // the typed key is the panel's, not the box's
    }
    case QEvent::ShortcutOverride:
      // Once the override is accepted, Qt delivers the key as an ordinary press, which reaches the
      // KeyPress case above.
      event->accept();  // no shortcut of the window takes the key either
      return true;
    case QEvent::KeyRelease:
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void CKeySetControlUI::show_key_label(const QString& key_name) {
  key_label_->setText(key_text(kb_text::selected_key) + QLatin1Char(' ') + key_name);
}

void CKeySetControlUI::retranslate() {
  picker_->retranslate();
  // "Key: S": the selected key's name is the name of its default function.
  if (has_key_)
    show_key_label(QString::fromStdString(key_button_tip(record_.fallback, record_.fallback, {}, core_translate).title));
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    for (int i = 0; i < combo->count(); ++i) {
      const QVariant key = combo->itemData(i, kTextKeyRole);
      // Items without a language key, such as the macro names, keep their text.
      if (key.isValid()) combo->setItemText(i, key_text(key.toString().toStdString()));
    }
  }
}

}  // namespace corvane
