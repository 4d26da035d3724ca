/*
 * Keeps one working copy of the selected macro's events, list_, and turns the panel's buttons,
 * context menu and grabbed input into changes to it. Selecting a macro reads its events from
 * store_ into list_. An edit puts the earlier list on undo_, changes list_, redraws the rows and
 * writes the events back to the store straight away. A recording differs: it takes a single undo
 * step at its start, redraws as events arrive and writes to the store when it ends. BeginRecording
 * and EndRecording must stay mirror images, since one undoes the widget states, grab and event
 * filter that the other sets.
 */
#include "ui/macro/macro_control_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

#include "device/usb_device.h"
#include "keyboard/macro_keys.h"
#include "keyboard/scan_codes.h"
#include "macro/macro_apply.h"
#include "macro/macro_edit.h"
#include "macro/macro_mouse_table.h"
#include "macro/macro_names.h"
#include "profile/profile_kind.h"
#include "profile/profile_messages.h"
#include "ui/dialog_folders.h"
#include "ui/keyboard/keyboard_texts.h"
#include "ui/macro/redio_macro_button_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

// A string_view need not end in a null character, so the length goes along with the pointer.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The object name is how build() and SelectMacro find the button again, so it must match the names
// used there. The text key stays on the widget as a property beside the translated text.
QPushButton* button(const char* name, const char* text_key, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty("textKey", QString::fromLatin1(text_key));
  b->setText(tr_key(QString::fromLatin1(text_key)));
  return b;
}

// The validator is a child of the box and goes with it. It lets the box stand empty while the user
// types, so code that reads the text must cope with an empty string.
QLineEdit* number_box(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setValidator(new QIntValidator(0, static_cast<int>(kMaxMacroDelay), e));
  e->setMaxLength(6);
  e->setFixedWidth(64);
  return e;
}

// Adding the widgets to the layout makes them children of the new row, whatever parent they were
// created with. Recursive lookups by object name from the panel still find them. The closing
// stretch keeps them packed at the start of the row.
QWidget* row_of(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  layout->addStretch(1);
  return row;
}

// The label key of an event's key or mouse action ("" when no row has it).
QString action_label(const MacroEvent& e) {
  // The mouse table is asked only when the key table has no label for the event.
  if (const auto key = macro_key_label(e)) return key_text(*key);
  if (const auto mouse = mouse_event_label(e)) return key_text(*mouse);
  return {};
}

// For these two types show_events prints the event's button field as a number in the action
// column, where other events show down or up.
bool is_move(const MacroEvent& e) { return e.type == macro_type::move_x || e.type == macro_type::move_y; }

// Recording menu items: (name, record mode or 0 for "by the check box", position).
struct RecordItem {
  const char* name;
  // A value other than 0 is cast straight to RecordMode, so the 2 and 3 in the table below must
  // agree with that enum.
  int mode;
  InsertPosition position;
};
// The menu shows these rows in table order. Each name serves as the text key and as the action's
// object name.
constexpr RecordItem kRecordItems[] = {
    {"redio_previous_record_time", 0, InsertPosition::before},
    {"redio_previous_constant_time", 2, InsertPosition::before},
    {"redio_previous_ignore_time", 3, InsertPosition::before},
    {"redio_later_record_time", 0, InsertPosition::after},
    {"redio_later_constant_time", 2, InsertPosition::after},
    {"redio_later_ignore_time", 3, InsertPosition::after},
    {"macro_action_edit", 3, InsertPosition::replace},
};

struct MouseItem {
  const char* name;
  // One bit per button, with the same values that macro_button_of returns: 1 left, 2 right, 4
  // middle, 8 back, 16 forward. The two places must change together, or inserted and recorded
  // events would disagree.
  uint8_t button;
  ButtonInsert what;
};
constexpr ButtonInsert D = ButtonInsert::down, U = ButtonInsert::up, C = ButtonInsert::click;
constexpr MouseItem kMouseItems[] = {
    {"left_down", 1, D},   {"left_up", 1, U},     {"left_click", 1, C},    {"middle_down", 4, D},
    {"middle_up", 4, U},   {"middle_click", 4, C}, {"right_down", 2, D},   {"right_up", 2, U},
    {"right_click", 2, C}, {"forward_down", 16, D}, {"forward_up", 16, U}, {"forward_click", 16, C},
    {"back_down", 8, D},   {"back_up", 8, U},     {"back_click", 8, C},
};

// A button outside the five gives 0, and eventFilter still passes that 0 on through record_mouse.
uint8_t macro_button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    case Qt::BackButton: return 8;
    case Qt::ForwardButton: return 16;
    default: return 0;
  }
}

}  // namespace

// The store is opened on the folder of this device's profile kind. build() has to run before
// LoadList, which fills the widgets that build() creates.
CMacroControlUI::CMacroControlUI(CTarnUSBDevice& device, MessageSink show_message, AskSink ask, QWidget* parent)
    : QWidget(parent),
      device_(device),
      show_message_(std::move(show_message)),
      ask_(std::move(ask)),
      store_(DeviceFolderOf(device.profile_kind())),
      recorder_([] {
        // The steady clock does not jump when the system time is set, so a clock change during a
        // recording cannot distort the times the recorder reads.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
      }) {
  setObjectName(QStringLiteral("macro_control_ui"));
  build();
  LoadList();
}

// Events of a recording cut off here stay unwritten, because the store is written in EndRecording.
CMacroControlUI::~CMacroControlUI() {
  // A page closed in the middle of a recording gives the keyboard back.
  if (!recording()) return;
  qApp->removeEventFilter(this);
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
}

// Creates all widgets first and connects them afterwards, because the connections find the buttons
// by object name. The panel comes up without a macro chosen; LoadList sets that state.
void CMacroControlUI::build() {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* left = new QWidget(this);
  left->setObjectName(QStringLiteral("macro_name_tab"));
  auto* left_layout = new QVBoxLayout(left);
  names_ = new QListWidget(left);
  names_->setObjectName(QStringLiteral("macro_name_list"));
  name_box_ = new QLineEdit(left);
  name_box_->setObjectName(QStringLiteral("macro_edit_macroname"));
  left_layout->addWidget(names_);
  left_layout->addWidget(name_box_);
  left_layout->addWidget(row_of(left, {button("macro_btn_name_add", "macro_add_text", left),
                                       button("macro_btn_name_edit", "macro_rename_text", left),
                                       button("macro_btn_name_sub", "macro_delete_text", left)}));
  left_layout->addWidget(row_of(left, {button("macro_btn_import", "macro_import_text", left),
                                       button("macro_btn_export", "macro_export_text", left)}));
  capacity_ = new QLabel(left);
  capacity_->setObjectName(QStringLiteral("macro_capacity_label"));
  capacity_->setWordWrap(true);
  left_layout->addWidget(capacity_);
  layout->addWidget(left, 1);

  auto* right = new QWidget(this);
  right->setObjectName(QStringLiteral("macro_action_layout"));
  auto* right_layout = new QVBoxLayout(right);
  // Column headings over the events, with the delay's unit.
  auto* headings = new QWidget(right);
  headings->setObjectName(QStringLiteral("macro_action_headings"));
  auto* headings_layout = new QHBoxLayout(headings);
  headings_layout->setContentsMargins(8, 0, 8, 0);
  // The stretches 1, 1 and 0 repeat those of the rows in show_events, so that the headings stand
  // over their columns. Change both together.
  for (const auto& [key, stretch] : {std::pair{"macro_column_key_text", 1}, {"macro_column_action_text", 1},
                                     {"macro_column_delay_text", 0}}) {
    auto* heading = new QLabel(tr_key(QString::fromLatin1(key)), headings);
    heading->setProperty("textKey", QString::fromLatin1(key));
    heading->setProperty("role", QStringLiteral("caption"));
    headings_layout->addWidget(heading, stretch);
  }
  right_layout->addWidget(headings);
  actions_ = new QListWidget(right);
  actions_->setObjectName(QStringLiteral("macro_action_list"));
  actions_->setContextMenuPolicy(Qt::CustomContextMenu);
  actions_->setMinimumHeight(120);
  right_layout->addWidget(actions_, 1);
  // In place of an empty list: what to do to fill it.
  empty_hint_ = new QLabel(right);
  empty_hint_->setObjectName(QStringLiteral("macro_empty_hint"));
  empty_hint_->setProperty("role", QStringLiteral("caption"));
  empty_hint_->setWordWrap(true);
  right_layout->addWidget(empty_hint_);

  // The event steps, each with its name and a tooltip that says what it does.
  auto* steps = new QWidget(right);
  steps->setObjectName(QStringLiteral("macro_step_buttons"));
  auto* steps_layout = new QGridLayout(steps);
  steps_layout->setContentsMargins(0, 0, 0, 0);
  // Each row holds the object name, the text key and the tooltip key, in that order.
  const std::array<std::array<const char*, 3>, 7> step_buttons = {{
      {"macro_btn_uptop", "macro_top_text", "macro_top_tip"},
      {"macro_btn_up", "macro_move_up_text", "macro_move_up_tip"},
      {"macro_btn_down", "macro_move_down_text", "macro_move_down_tip"},
      {"macro_btn_downbottom", "macro_bottom_text", "macro_bottom_tip"},
      {"macro_btn_delete", "macro_delete_event_text", "macro_delete_event_tip"},
      {"macro_btn_deleteall", "macro_delete_all_text", "macro_delete_all_tip"},
      {"macro_btn_undo", "macro_undo_text", "macro_undo_tip"},
  }};
  for (size_t i = 0; i < step_buttons.size(); ++i) {
    QPushButton* b = button(step_buttons[i][0], step_buttons[i][1], steps);
    b->setProperty("toolTipKey", QString::fromLatin1(step_buttons[i][2]));
    b->setToolTip(tr_key(QString::fromLatin1(step_buttons[i][2])));
    // Four buttons to a line: index 3 lands in row 0, column 3, and index 5 in row 1, column 1.
    // The four moves fill the first line, the two deletions and undo the second.
    steps_layout->addWidget(b, static_cast<int>(i / 4), static_cast<int>(i % 4));
  }
  right_layout->addWidget(steps);

  // Pointer moves: the distance in pixels and the direction's button, two by two.
  auto* moves = new QWidget(right);
  moves->setObjectName(QStringLiteral("mouse_move_layout"));
  auto* moves_layout = new QGridLayout(moves);
  moves_layout->setContentsMargins(0, 0, 0, 0);
  // The position in this array is cast to MoveDirection and also indexes move_edits_ in
  // InsertMove. The order left, right, up, down must therefore match the enum and move_texts.
  const std::pair<const char*, const char*> move_controls[] = {
      {"mouse_x_left_edit", "macro_inset_moveleftkey_btn"},
      {"mouse_x_right_edit", "macro_inset_moverightkey_btn"},
      {"mouse_y_up_edit", "macro_inset_moveupkey_btn"},
      {"mouse_y_down_edit", "macro_inset_movedownkey_btn"}};
  const char* move_texts[] = {"mouse_move_to_left_text", "mouse_move_to_right_text", "mouse_move_to_up_text",
                              "mouse_move_to_down_text"};
  for (size_t d = 0; d < 4; ++d) {
    QLineEdit* edit = number_box(move_controls[d].first, moves);
    edit->setText(QStringLiteral("10"));
    edit->setProperty("toolTipKey", QStringLiteral("macro_move_distance_tip"));
    edit->setToolTip(tr_key(QStringLiteral("macro_move_distance_tip")));
    move_edits_.push_back(edit);
    QPushButton* b = button(move_controls[d].second, move_texts[d], moves);
    connect(b, &QPushButton::clicked, this, [this, d] { InsertMove(static_cast<MoveDirection>(d)); });
    // Each direction takes two columns, the distance and then its button. For d = 3 that is row 1,
    // with the box in column 2 and the button in column 3.
    const int row = static_cast<int>(d / 2), column = static_cast<int>(d % 2) * 2;
    moves_layout->addWidget(edit, row, column);
    moves_layout->addWidget(b, row, column + 1);
  }
  moves_layout->setColumnStretch(1, 1);
  moves_layout->setColumnStretch(3, 1);
  right_layout->addWidget(moves);

  fixed_check_ = new QCheckBox(right);
  fixed_check_->setObjectName(QStringLiteral("macro_check_time"));
  fixed_check_->setProperty("textKey", QStringLiteral("macro_fixed_time_text"));
  fixed_check_->setText(tr_key(QStringLiteral("macro_fixed_time_text")));
  // This box is read when a recording begins. Events inserted by hand take their delay from
  // recorder_.fixed_delay() instead.
  fixed_edit_ = number_box("macro_fixed_time_edit", right);
  fixed_edit_->setText(QString::number(kInitialFixedDelay));
  right_layout->addWidget(row_of(right, {fixed_check_, fixed_edit_}));
  start_ = button("macro_btn_starredio", "macro_record_text", right);
  stop_ = new CRedioMacroButtonUI(right);
  stop_->setObjectName(QStringLiteral("macro_btn_stopredio"));
  stop_->setProperty("textKey", QStringLiteral("macro_stop_text"));
  stop_->setText(tr_key(QStringLiteral("macro_stop_text")));
  // The start and stop buttons share one place in the row: BeginRecording and EndRecording show
  // one and hide the other.
  stop_->setVisible(false);
  right_layout->addWidget(row_of(right, {start_, stop_, button("macro_btn_save", "macro_save_text", right),
                                         button("macro_btn_cancel", "macro_cancel_text", right)}));
  layout->addWidget(right, 2);

  // Connects a button by its object name. A name that matches no button is passed over silently,
  // so a misspelt one leaves its button without effect.
  const auto on = [this](const char* name, auto fn) {
    if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) connect(b, &QPushButton::clicked, this, fn);
  };
  on("macro_btn_name_add", [this] { AddMacro(); });
  on("macro_btn_name_edit", [this] { RenameMacro(); });
  on("macro_btn_name_sub", [this] { DeleteMacro(); });
  on("macro_btn_import", [this] {
    // A cancelled dialog gives an empty path, which ImportMacro turns away. ExportMacro does the
    // same for the save dialog below.
    const QString path = QFileDialog::getOpenFileName(this, QString(), dialog_start_folder(DialogFolder::macros),
                                                      QStringLiteral("Macro Files(*.mac)"));
    remember_dialog_folder(DialogFolder::macros, path);
    ImportMacro(path);
  });
  on("macro_btn_export", [this] {
    const QString path = QFileDialog::getSaveFileName(this, QString(), dialog_start_folder(DialogFolder::macros),
                                                      QStringLiteral("Macro Files(*.mac)"));
    remember_dialog_folder(DialogFolder::macros, path);
    ExportMacro(path);
  });
  on("macro_btn_save", [this] { SaveMacro(); });
  on("macro_btn_cancel", [this] { CancelEdit(); });
  on("macro_btn_uptop", [this] { MoveEvent(EventMove::top); });
  on("macro_btn_up", [this] { MoveEvent(EventMove::up); });
  on("macro_btn_down", [this] { MoveEvent(EventMove::down); });
  on("macro_btn_downbottom", [this] { MoveEvent(EventMove::bottom); });
  on("macro_btn_delete", [this] { DeleteEvent(); });
  on("macro_btn_deleteall", [this] { DeleteAllEvents(); });
  on("macro_btn_undo", [this] { Undo(); });
  on("macro_btn_starredio", [this] {
    BeginRecording(fixed_check_->isChecked() ? RecordMode::fixed : RecordMode::measured, InsertPosition::append);
  });
  on("macro_btn_stopredio", [this] { EndRecording(); });
  // This fires for changes made in code as well, so code that moves the current row itself blocks
  // the list's signals first.
  connect(names_, &QListWidget::currentRowChanged, this, [this](int row) { SelectMacro(row); });
  // Keeps list_.selected in step with the highlighted row, with -1 becoming no selection. The edit
  // helpers get their position through list_, not from the widget.
  connect(actions_, &QListWidget::currentRowChanged, this, [this](int row) {
    list_.selected = row < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(row));
  });
  connect(actions_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu's items change the same list that a running recording is filling.
    if (recording()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("macro_action_menu"));
    for (const MouseItem& m : kMouseItems) {
      QAction* a = menu.addAction(tr_key(QString::fromLatin1(m.name)));
      a->setObjectName(QString::fromLatin1(m.name));
      // The table row is captured by value, so the handler does not depend on the loop variable.
      connect(a, &QAction::triggered, this, [this, m] { InsertMouseButton(m.button, m.what); });
    }
    menu.addSeparator();
    for (const RecordItem& r : kRecordItems) {
      QAction* a = menu.addAction(tr_key(QString::fromLatin1(r.name)));
      a->setObjectName(QString::fromLatin1(r.name));
      connect(a, &QAction::triggered, this, [this, r] {
        // The check box is read when the item is chosen. With mode 0 a ticked box gives fixed and
        // an unticked one measured; a row with 3 ignores the box.
        const RecordMode mode = r.mode == 0 ? (fixed_check_->isChecked() ? RecordMode::fixed : RecordMode::measured)
                                            : static_cast<RecordMode>(r.mode);
        BeginRecording(mode, r.position);
      });
    }
    menu.exec(actions_->viewport()->mapToGlobal(at));
  });
}

// Gives -1 when no macro is chosen, which the callers test before using it as an index.
int CMacroControlUI::selected_macro() const { return names_->currentRow(); }

void CMacroControlUI::LoadList() {
  store_.Load();
  // Clearing and refilling would otherwise report row changes and run SelectMacro on a half-filled
  // list. The explicit call at the end does that work once.
  const QSignalBlocker blocker(names_);
  names_->clear();
  for (const MacroEntry& e : store_.entries()) names_->addItem(QString::fromStdString(e.name));
  names_->setCurrentRow(-1);
  SelectMacro(-1);
}

// Shows the macro at the given row, or an empty, disabled editor when the row lies outside the
// store; -1 is the usual way to ask for that. It also serves as a reset, since it drops list_ and
// the undo steps and reads the events anew.
void CMacroControlUI::SelectMacro(int row) {
  const bool chosen = row >= 0 && static_cast<size_t>(row) < store_.count();
  // The start button sits inside macro_action_layout, so without a chosen macro it cannot be
  // clicked either.
  for (const char* name : {"macro_action_layout", "mouse_move_layout"})
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(chosen);
  for (const char* name : {"macro_btn_export", "macro_btn_name_sub", "macro_btn_name_edit"})
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(chosen);
  // The steps belong to the macro shown before. Kept, they would let Undo write that macro's
  // events into the new one.
  undo_.clear();
  list_ = {};
  if (chosen) {
    // True when the call comes from code such as AddMacro rather than from a click. The row is
    // then moved with signals blocked, or the change would call this method a second time.
    if (names_->currentRow() != row) {
      const QSignalBlocker blocker(names_);
      names_->setCurrentRow(row);
    }
    list_.events = store_.ReadEvents(static_cast<size_t>(row));
    name_box_->setText(QString::fromStdString(store_.entries()[static_cast<size_t>(row)].name));
  } else {
    name_box_->setText(QStringLiteral(" "));
  }
  show_events();
  show_capacity();
}

// Rebuilds every row from list_, so the row number and the index into list_.events agree after any
// edit.
void CMacroControlUI::show_events() {
  // Without this, clear() would report row -1, the handler in build() would reset list_.selected,
  // and the selection could not be restored at the end.
  const QSignalBlocker blocker(actions_);
  actions_->clear();
  // An empty list has two meanings: no macro is chosen yet, or the chosen one has no events. The
  // hint differs accordingly.
  const bool chosen = selected_macro() >= 0;
  empty_hint_->setProperty("textKey", chosen ? QStringLiteral("macro_empty_hint_text") : QStringLiteral("macro_choose_hint_text"));
  empty_hint_->setText(tr_key(empty_hint_->property("textKey").toString()));
  empty_hint_->setVisible(list_.events.empty());
  for (size_t i = 0; i < list_.events.size(); ++i) {
    const MacroEvent& e = list_.events[i];
    auto* row = new QWidget(actions_);
    row->setObjectName(QStringLiteral("macro_action"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel(action_label(e), row);
    label->setProperty("style", (e.type == macro_type::key || e.type == macro_type::modifier)
                                    ? QStringLiteral("macro_label_keyboard_style")
                                    : QStringLiteral("macro_label_mouse_style"));
    auto* action = new QLabel(is_move(e) ? QString::number(e.button)
                                         : tr_key(e.down ? QStringLiteral("macro_down_text")
                                                         : QStringLiteral("macro_up_text")),
                              row);
    QLineEdit* delay = number_box("macro_delay", row);
    delay->setStyleSheet(QStringLiteral("background: #444444;"));
    delay->setText(QString::number(e.delay));
    // The index is captured when the row is built and stays right because each change of the list
    // builds new rows. The bounds check covers a signal that arrives after the list became
    // shorter.
    connect(delay, &QLineEdit::editingFinished, this, [this, i, delay] {
      if (i >= list_.events.size()) return;
      const uint16_t value = parse_macro_delay(delay->text().toStdString());
      // The signal also comes when the focus merely leaves the box, so an unchanged value must not
      // cost an undo step. An emptied box goes on even if the value is the same, so that a number
      // is written back into it.
      if (value == list_.events[i].delay && !delay->text().isEmpty()) return;
      remember();
      list_.events[i].delay = value;
      delay->setText(QString::number(value));
      // edited() would rebuild the list and remove the very box whose signal is being handled, so
      // the change is saved without a redraw.
      SaveMacro();
    });
    layout->addWidget(label, 1);
    layout->addWidget(action, 1);
    layout->addWidget(delay);
    auto* item = new QListWidgetItem(actions_);
    item->setSizeHint(QSize(0, 30));
    // The list takes over the row widget and removes it together with its item. The fixed size
    // hint is needed because the item itself has no text to give it a height.
    actions_->setItemWidget(item, row);
  }
  // The selection may come from an undo step or an edit, so it is checked against the present
  // length. Signals are still blocked here, so list_.selected stays as it is.
  if (list_.selected && *list_.selected < list_.events.size()) {
    actions_->setCurrentRow(static_cast<int>(*list_.selected));
    actions_->scrollToItem(actions_->currentItem());
  }
}

// Counts the macros as the store holds them, not the working copy. An edit must therefore be
// written before this is called, as SaveMacro does.
void CMacroControlUI::show_capacity() {
  const MacroMemoryUse use = MacroMemoryUseOf(device_, store_);
  QString text = tr_key(QStringLiteral("macro_memory_text")) + QStringLiteral(" %1 / %2").arg(use.used).arg(use.total);
  if (!use.fits()) {
    // What takes the room, largest first: what to shorten.
    QStringList largest;
    for (const MacroSize& m : use.macros)
      largest << QStringLiteral("%1 (%2)").arg(QString::fromStdString(m.name)).arg(m.bytes);
    text += QLatin1Char('\n') + tr_key(QStringLiteral("macro_memory_full_text")) + QLatin1Char(' ') +
            largest.join(QStringLiteral(", "));
  }
  capacity_->setText(text);
  capacity_->setProperty("full", !use.fits());
}

void CMacroControlUI::showEvent(QShowEvent* event) {
  show_capacity();
  QWidget::showEvent(event);
}

void CMacroControlUI::lock_outside(bool locked) {
  if (!locked) {
    // Each widget gets back the state it had, so one that was disabled before the recording stays
    // disabled. A widget destroyed meanwhile has a null pointer and is skipped.
    for (const auto& [widget, enabled] : locked_)
      if (widget) widget->setEnabled(enabled);
    locked_.clear();
    return;
  }
  for (const char* name : {"device_select_layout", "keys_panel", "key_Op_tab", "system_Op_tab"}) {
    // The window may hold several widgets of the same name; each is locked and noted on its own.
    for (QWidget* w : window()->findChildren<QWidget*>(QString::fromLatin1(name))) {
      locked_.emplace_back(w, w->isEnabled());
      w->setEnabled(false);
    }
  }
}

// The copy holds the selection along with the events, so Undo restores both. Beyond 100 steps the
// oldest one is dropped.
void CMacroControlUI::remember() {
  undo_.push_back(list_);
  if (undo_.size() > 100) undo_.erase(undo_.begin());
}

void CMacroControlUI::edited() {
  show_events();
  SaveMacro();
}

void CMacroControlUI::Undo() {
  // Refused during a recording, because replacing list_ would pull the events out from under the
  // recorder.
  if (undo_.empty() || recording()) return;
  list_ = undo_.back();
  undo_.pop_back();
  // The restored list is written to the store like any other edit, and the undone state is not
  // kept.
  edited();
}

void CMacroControlUI::AddMacro() {
  if (store_.count() >= kMaxMacros) {
    show_message_(qs(macro_text::list_full), std::nullopt);
    return;
  }
  // Without an ask_ function the answer counts as yes.
  if (ask_ && !ask_(qs(macro_text::add_question))) return;
  const MacroListOutcome o = store_.Add();
  // Message and change are tested separately, so an outcome that carries both is handled in full.
  if (!o.message.empty()) show_message_(qs(o.message), std::nullopt);
  if (!o.changed) return;
  names_->addItem(QString::fromStdString(o.name));
  // A new macro is the last entry, with count - 1 as its row. The item must be in names_ already,
  // because SelectMacro makes that row current.
  SelectMacro(static_cast<int>(store_.count()) - 1);
  if (list_changed_) list_changed_();
}

void CMacroControlUI::RenameMacro() {
  const int row = selected_macro();
  if (row < 0) return;
  const MacroListOutcome o = store_.Rename(static_cast<size_t>(row), name_box_->text().toStdString());
  if (!o.message.empty()) show_message_(qs(o.message), std::nullopt);
  if (!o.changed) return;
  names_->item(row)->setText(QString::fromStdString(o.name));
  // The name the store reports is shown, which need not be the text that was typed.
  name_box_->setText(QString::fromStdString(o.name));
  if (list_changed_) list_changed_();
}

void CMacroControlUI::DeleteMacro() {
  const int row = selected_macro();
  if (row < 0) return;
  if (ask_ && !ask_(qs(macro_text::delete_question))) return;
  // The qualifier is needed because this method hides the free function of the same name.
  // Questions raised inside the deletion count as answered no when there is no ask_, unlike the
  // first one above.
  const MacroDeletionOutcome o = corvane::DeleteMacro(store_, static_cast<size_t>(row), device_, [this](std::string_view key) {
    return ask_ && ask_(qs(key));
  });
  if (!o.deleted) return;
  {
    // Removing the current item moves the current row, which would run SelectMacro before the
    // removal is finished. takeItem gives up ownership, so the item is deleted here.
    const QSignalBlocker blocker(names_);
    delete names_->takeItem(row);
  }
  SelectMacro(store_.count() > 0 ? 0 : -1);
  if (list_changed_) list_changed_();
  // The messages come last, when list and editor already show the new state. A positive result is
  // passed on as the number in the memory-full message, a negative one reports a failed upload,
  // and 0 shows nothing.
  if (o.applied.macro_result > 0) show_message_(qs(profile_text::kMacroMemoryFull), o.applied.macro_result);
  if (o.applied.macro_result < 0) show_message_(qs(profile_text::kMacroUploadFailed), std::nullopt);
}

// Runs like AddMacro from the outcome on: the imported macro is shown as the last row and
// selected.
void CMacroControlUI::ImportMacro(const QString& path) {
  if (path.isEmpty()) return;
  const MacroListOutcome o = store_.Import(path.toStdString());
  if (!o.message.empty()) show_message_(qs(o.message), std::nullopt);
  if (!o.changed) return;
  names_->addItem(QString::fromStdString(o.name));
  SelectMacro(static_cast<int>(store_.count()) - 1);
  if (list_changed_) list_changed_();
}

void CMacroControlUI::ExportMacro(const QString& path) {
  const int row = selected_macro();
  if (row < 0 || path.isEmpty()) return;
  // The store is given just the row and the path, so events that are still unsaved in list_ cannot
  // be part of the export.
  store_.Export(static_cast<size_t>(row), path.toStdString());
}

// Writes the whole event list of the chosen macro and does nothing when none is chosen. The events
// are written even when their number has reached the limit; the message follows the write. Moving
// an event leaves the number unchanged, so reordering suppresses the message.
void CMacroControlUI::SaveMacro(bool reordering) {
  const int row = selected_macro();
  if (row < 0) return;
  store_.WriteEvents(static_cast<size_t>(row), list_.events);
  if (list_.events.size() >= kMaxMacroEvents && !reordering)
    show_message_(qs(macro_text::too_many_events), std::nullopt);
  show_capacity();
}

// Selecting the current row again reads events and name from the store, which discards a typed
// name not yet applied and clears the undo steps. Edits already written to the store remain.
void CMacroControlUI::CancelEdit() {
  const int row = selected_macro();
  if (row >= 0) SelectMacro(row);
}

void CMacroControlUI::MoveEvent(EventMove where) {
  // The copy is taken first but becomes an undo step only if the move succeeds, so a refused move
  // leaves no step that would undo nothing. The deletion and insertion methods below follow the
  // same pattern.
  const MacroEventList before = list_;
  if (!move_selected_event(list_, where)) return;
  undo_.push_back(before);
  show_events();
  SaveMacro(/*reordering=*/true);
}

void CMacroControlUI::DeleteEvent() {
  const MacroEventList before = list_;
  if (!delete_event(list_)) return;
  undo_.push_back(before);
  edited();
}

void CMacroControlUI::DeleteAllEvents() {
  remember();
  list_.events.clear();
  // An index into the emptied list would point at nothing.
  list_.selected.reset();
  edited();
}

void CMacroControlUI::InsertMouseButton(uint8_t button_bit, ButtonInsert what) {
  const MacroEventList before = list_;
  if (!insert_mouse_button(list_, button_bit, what, recorder_.fixed_delay())) return;
  undo_.push_back(before);
  edited();
}

void CMacroControlUI::InsertMove(MoveDirection direction) {
  const MacroEventList before = list_;
  // The direction picks its distance box by position. An empty box reads as 0, and insert_move
  // decides whether that can be inserted.
  const int distance = move_edits_[static_cast<size_t>(direction)]->text().toInt();
  if (!insert_move(list_, direction, distance, recorder_.fixed_delay())) return;
  undo_.push_back(before);
  edited();
}

void CMacroControlUI::BeginRecording(RecordMode mode, InsertPosition position) {
  if (recording()) return;
  // One step for the whole recording: a single Undo afterwards takes back everything it added.
  remember();
  const FixedDelayInput fixed = recorder_.Begin(mode, position, fixed_edit_->text().toStdString());
  if (mode == RecordMode::fixed) {
    // The recorder may have corrected the typed delay, so the box shows the value really used.
    fixed_edit_->setText(QString::number(fixed.value));
    fixed_edit_->setCursorPosition(fixed_edit_->text().size());
    if (fixed.corrected_up) show_message_(qs(macro_text::fixed_delay_too_small), std::nullopt);
  }
  names_->setEnabled(false);
  // Clicks during the recording must not move the selection. Unlike disabling, this leaves the
  // list's look unchanged while new rows appear.
  actions_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  start_->setVisible(false);
  stop_->setVisible(true);
  stop_->start_pulse();
  lock_outside(true);
  // Every key and button now comes to the main window and to no other
  // program; the lock keys still toggle (the server keeps their state).
  window()->grabKeyboard();
  // Installed on the application, the filter sees events before whichever widget they are meant
  // for.
  qApp->installEventFilter(this);
}

// Undoes BeginRecording and then saves. The input is given back first, so no further key reaches
// the recorder while it is being ended.
void CMacroControlUI::EndRecording() {
  if (!recording()) return;
  qApp->removeEventFilter(this);
  window()->releaseKeyboard();
  recorder_.End();
  names_->setEnabled(true);
  actions_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  stop_->stop_pulse();
  stop_->setVisible(false);
  start_->setVisible(true);
  lock_outside(false);
  // The recorded events reach the store here; until now they were only in list_ and on the screen.
  SaveMacro();
}

void CMacroControlUI::show_recorded(size_t index) {
  show_events();
  // The row comes into view a moment later, once the list has laid it out.
  QTimer::singleShot(50, actions_, [list = actions_, index] {
    // The list may have become shorter in the meantime, and item() then returns null. With
    // actions_ as its context the timer does not fire after the list is destroyed.
    if (QListWidgetItem* item = list->item(static_cast<int>(index))) list->scrollToItem(item);
  });
}

void CMacroControlUI::record_key(bool press, int evdev_code) {
  const auto key = typed_key_from_evdev(evdev_code);
  // Codes that map to no known key are ignored.
  if (!key) return;
  // Without an index there is no row to bring into view, so the redraw is skipped.
  if (const auto index = record_typed_key(recorder_, list_, press, *key)) show_recorded(*index);
}

void CMacroControlUI::record_mouse(bool press, uint8_t button_bit, QPoint global_position) {
  // The position is compared in global coordinates because the event was delivered to the window,
  // not to the button. The recorder is told, so it can treat the click that stops the recording
  // apart from others.
  const bool on_stop = stop_->isVisible() && stop_->rect().contains(stop_->mapFromGlobal(global_position));
  if (const auto index = recorder_.RecordMouse(list_, press, button_bit, on_stop)) show_recorded(*index);
}

bool CMacroControlUI::eventFilter(QObject* watched, QEvent* event) {
  if (!recording()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // XKB keycodes lie eight above evdev codes: the A key arrives as 38 and is evdev code 30.
      record_key(event->type() == QEvent::KeyPress, evdev_from_xkb(static_cast<int>(key->nativeScanCode())));
      return true;  // swallowed: the recording takes every key
    }
    case QEvent::ShortcutOverride:
      // An accepted override makes Qt deliver the key as an ordinary press instead of running a
      // shortcut, so the combination reaches the KeyPress case.
      event->accept();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      // The test holds for a QWindow and not for a top-level QWidget, which is what keeps one
      // click from being recorded several times.
      if (!watched->isWindowType()) break;  // the window sees each click once, before its widgets
      const auto* mouse = static_cast<QMouseEvent*>(event);
      record_mouse(event->type() == QEvent::MouseButtonPress, macro_button_of(mouse->button()),
                   mouse->globalPosition().toPoint());
      break;  // the stop button still gets its click
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
