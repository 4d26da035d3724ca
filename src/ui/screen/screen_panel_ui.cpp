/*
 * Lays out the screen tab and turns its controls' notifications into calls on the keyboard's
 * KeyboardScreen. Showing the tab runs refresh(), which opens the screen and fills the controls;
 * notify() then handles each action, reports its outcome and, where frames changed, rebuilds the
 * strip before selecting a frame. Controls are looked up by object name rather than kept in
 * members, so build() must have run first and its names must match those used elsewhere. Uploads
 * report back through callbacks, and set_uploading() locks conflicting controls while one runs.
 */
#include "ui/screen/screen_panel_ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "device/result_codes.h"
#include "keyboard/keyboard_device.h"
#include "screen/keyboard_screen.h"
#include "ui/device_page_ui.h"
#include "ui/dialog_folders.h"
#include "ui/colour_picker/colour_select_wnd.h"
#include "ui/device_profile_ui.h"
#include "ui/screen/screen_editor_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

// The combo box index plus one is the brush size, so the choices run from 1 × 1 to 5 × 5.
constexpr int kBrushSizes = 5;
constexpr int kThumbHeight = 34;

// The object name is what notify() matches on a press; no signal is connected here. The text key
// stays on the button as a property beside the text made from it.
QPushButton* button(QWidget* parent, const char* name, const char* text_key) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty("textKey", QString::fromLatin1(text_key));
  b->setText(tr_key(QString::fromLatin1(text_key)));
  return b;
}

// The column takes ownership of the new row, so callers only fill it.
QHBoxLayout* row(QVBoxLayout* column) {
  auto* r = new QHBoxLayout;
  r->setSpacing(6);
  column->addLayout(r);
  return r;
}

// Pixels are written straight into the scan lines as QRgb, which relies on the 32-bit format
// chosen here. Frame pixels are stored row by row, so the index is y * width + x.
QImage thumbnail(const ScreenFrame& f) {
  QImage image(f.width, f.height, QImage::Format_RGB32);
  for (int y = 0; y < f.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < f.width; ++x) {
      const Rgb c = f.shown(static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x));
      line[x] = qRgb(c.red, c.green, c.blue);
    }
  }
  // The width follows the aspect ratio: a 64 × 32 frame becomes 68 × 34. The fast transformation
  // does not blend neighbouring pixels, so their edges stay hard.
  return image.scaledToHeight(kThumbHeight, Qt::FastTransformation);
}

void show_swatch(QPushButton* b, Rgb c) {
  b->setStyleSheet(QStringLiteral("QPushButton { border-left: 14px solid rgb(%1,%2,%3); }")
                       .arg(c.red)
                       .arg(c.green)
                       .arg(c.blue));
}

}  // namespace

// Returns nullptr, with the page unchanged, when the device is no keyboard or the page has no
// screen panel. Otherwise Qt's parent chain owns the result: the page's panel owns the scroll
// area, which owns the new widget. set_uploading() climbs the same chain to find the page.
CScreenPanelUI* CScreenPanelUI::build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message,
                                          Question ask) {
  auto* keyboard = dynamic_cast<CTarnKeyboardDevice*>(device);
  QWidget* panel = page != nullptr ? page->findChild<QWidget*>(QStringLiteral("screen_panel")) : nullptr;
  if (keyboard == nullptr || panel == nullptr) return nullptr;
  // The tab names the panel; the editor needs the room.
  for (const char* name : {"screen_panel_title", "screen_panel_text"})
    if (auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name))) label->setVisible(false);
  // The editor alone is 270 pixels high: the panel scrolls where the window is smaller.
  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName(QStringLiteral("screen_panel_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* ui = new CScreenPanelUI(*keyboard, std::move(show_message), std::move(ask), scroll);
  scroll->setWidget(ui);
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (layout == nullptr) layout = new QVBoxLayout(panel);
  // Goes in before the layout's last item: with 3 items the index is 2. An empty layout would give
  // -1, hence the lower bound of 0. The stretch of 1 hands the scroll area the spare height.
  layout->insertWidget(std::max(0, layout->count() - 1), scroll, 1);
  return ui;
}

// The search starts with the control itself, so passing the panel also finds it. The result is
// nullptr for a control outside any screen panel or for a null control.
CScreenPanelUI* CScreenPanelUI::of_control(QObject* control) {
  for (QObject* o = control; o != nullptr; o = o->parent())
    if (auto* panel = qobject_cast<CScreenPanelUI*>(o)) return panel;
  return nullptr;
}

// Installs the real dialogs as default choosers, which set_file_chooser() and set_colour_chooser()
// can replace. build() comes last because it reaches the screen through device_.
CScreenPanelUI::CScreenPanelUI(CTarnKeyboardDevice& device, MessageSink show_message, Question ask, QWidget* parent)
    : QWidget(parent), device_(device), show_message_(std::move(show_message)), ask_(std::move(ask)) {
  setObjectName(QStringLiteral("screen_panel_ui"));
  choose_colour_ = [this](const QColor& current) { return PickColour(this, current); };
  // The title arrives as a text key and is translated here, while the filter goes to the dialog as
  // it stands. A cancelled dialog yields an empty path, which import() and export_file() take as
  // "do nothing".
  choose_file_ = [this](const QString& title_key, const QString& filter, bool save) {
    const QString folder = dialog_start_folder(DialogFolder::pictures);
    return save ? QFileDialog::getSaveFileName(this, tr_key(title_key), folder, filter)
                : QFileDialog::getOpenFileName(this, tr_key(title_key), folder, filter);
  };
  build();
}

// The panel keeps no screen of its own; each call asks the device. A const panel can still hand
// out a screen that may be changed.
KeyboardScreen& CScreenPanelUI::screen() const { return device_.screen(); }

void CScreenPanelUI::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* unavailable = new QLabel(this);
  unavailable->setObjectName(QStringLiteral("screen_unavailable_label"));
  unavailable->setProperty("textKey", QStringLiteral("screen_size_erro_text"));
  unavailable->setWordWrap(true);
  unavailable->hide();
  column->addWidget(unavailable);

  auto* tabs = row(column);
  auto* edit_option = new QRadioButton(this);
  edit_option->setObjectName(QStringLiteral("frame_option"));
  edit_option->setProperty("textKey", QStringLiteral("screen_frame_option_text"));
  // Matches the stacked widget below, which starts on page 0, the editing page.
  edit_option->setChecked(true);
  auto* upload_option = new QRadioButton(this);
  upload_option->setObjectName(QStringLiteral("uploading_option"));
  upload_option->setProperty("textKey", QStringLiteral("screen_uploading_option_text"));
  tabs->addWidget(edit_option);
  tabs->addWidget(upload_option);
  tabs->addStretch();
  auto* count = new QLabel(this);
  count->setObjectName(QStringLiteral("frame_count_label"));
  tabs->addWidget(count);

  auto* strip_area = new QScrollArea(this);
  strip_area->setObjectName(QStringLiteral("screen_view_scroll"));
  strip_area->setWidgetResizable(true);
  // 34 + 28 = 62 pixels: besides the thumbnail, the height has to hold the number under it, the
  // margins and, with many frames, the horizontal scroll bar.
  strip_area->setFixedHeight(kThumbHeight + 28);
  strip_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  strip_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* strip = new QWidget(strip_area);
  strip->setObjectName(QStringLiteral("screen_view_tab"));
  auto* strip_layout = new QHBoxLayout(strip);
  strip_layout->setContentsMargins(2, 2, 2, 2);
  // This stretch must stay the last item: rebuild_strip() inserts the frame buttons just before
  // it, which keeps them packed to the left.
  strip_layout->addStretch();
  strip_area->setWidget(strip);
  column->addWidget(strip_area);

  auto* function_switch = new QStackedWidget(this);
  function_switch->setObjectName(QStringLiteral("screen_function_switch"));
  column->addWidget(function_switch);

  // Tab 0: editing.
  auto* editing = new QWidget(function_switch);
  auto* edit_column = new QVBoxLayout(editing);
  edit_column->setContentsMargins(0, 0, 0, 0);
  editor_ = new CScreenEditorUI(screen(), editing);
  // After a stroke only the selected frame's thumbnail is renewed, not the whole strip. The undo
  // button is looked up when the callback runs, as it is created further down.
  editor_->on_changed = [this] {
    update_frame_option(screen().selected());
    if (auto* undo = findChild<QPushButton*>(QStringLiteral("screen_undo_btn")))
      undo->setEnabled(screen().editor().can_undo());
  };
  edit_column->addWidget(editor_, 0, Qt::AlignHCenter);
  auto* tools = row(edit_column);
  auto* tool = new QComboBox(editing);
  tool->setObjectName(QStringLiteral("Screen_tool_combo_Select"));
  // notify() reads index 0 as the pen and any other as the eraser, so the order of these items
  // matters.
  tool->addItems({tr_key(QStringLiteral("screen_tool_pen")), tr_key(QStringLiteral("screen_tool_eraser"))});
  auto* size = new QComboBox(editing);
  size->setObjectName(QStringLiteral("Pixel_size_combo_Select"));
  for (int i = 1; i <= kBrushSizes; ++i) size->addItem(QStringLiteral("%1 × %1").arg(i));
  tools->addWidget(tool);
  tools->addWidget(size);
  tools->addWidget(button(editing, "Pen_Color_Opation", "pen_color_text"));
  tools->addWidget(button(editing, "Bkground_Color_Opation", "bkground_color_text"));
  tools->addWidget(button(editing, "screen_undo_btn", "screen_undo_text"));
  tools->addStretch();
  // Four buttons a row keep the tab as narrow as the page.
  auto* buttons = new QGridLayout;
  buttons->setSpacing(6);
  edit_column->addLayout(buttons);
  int at = 0;
  for (auto [name, key] : {std::pair{"add_frame_btn", "add_frame_text"}, {"delete_frame_btn", "delete_frame_text"},
                           {"clear_frame_btn", "clear_frame_text"}, {"clear_all_frame_btn", "clear_all_frame_text"},
                           {"reversal_frame_btn", "reversal_frame_text"},
                           {"reversal_all_frame_btn", "reversal_all_frame_text"},
                           {"save_frame_btn", "save_frame_text"}, {"save_all_frame_btn", "save_all_frame_text"},
                           {"import_pictrue_btn", "import_pictrue_text"}, {"import_gif_btn", "import_gif_text"},
                           {"save_pictrue_btn", "save_pictrue_text"}, {"save_gif_btn", "save_gif_text"},
                           {"save_to_bin", "save_to_bin_text"}}) {
    // Fills the grid row by row: the sixth button has at = 5 and lands in row 1, column 1, both
    // counted from 0.
    buttons->addWidget(button(editing, name, key), at / 4, at % 4);
    ++at;
  }
  function_switch->addWidget(editing);

  // Tab 1: upload.
  auto* uploading = new QWidget(function_switch);
  auto* up_column = new QVBoxLayout(uploading);
  up_column->setContentsMargins(0, 0, 0, 0);
  auto* settings = row(up_column);
  auto* mode = new QComboBox(uploading);
  mode->setObjectName(QStringLiteral("screen_mode_combo_Select"));
  // The index is passed to set_screen_mode() as it is, and refresh() maps mode 0 to the first
  // item, so the order must hold.
  mode->addItems({tr_key(QStringLiteral("screen_mode_still")), tr_key(QStringLiteral("screen_mode_animation"))});
  auto* interval_label = new QLabel(uploading);
  interval_label->setProperty("textKey", QStringLiteral("frame_interval_text"));
  auto* interval = new QLineEdit(uploading);
  interval->setObjectName(QStringLiteral("frame_interval_time_edit"));
  // The validator limits what can be typed, but an edit left empty is still possible. notify()
  // therefore parses the text itself when the edit loses focus.
  interval->setValidator(new QIntValidator(0, kMaxFrameInterval, interval));
  interval->setMaximumWidth(90);
  settings->addWidget(mode);
  settings->addWidget(interval_label);
  settings->addWidget(interval);
  settings->addStretch();
  auto* sends = row(up_column);
  sends->addWidget(button(uploading, "uploading_frame_btn", "uploading_frame_text"));
  sends->addWidget(button(uploading, "uploading_all_frame_btn", "uploading_all_frame_text"));
  sends->addStretch();
  auto* progress_row = row(up_column);
  auto* progress = new QProgressBar(uploading);
  progress->setObjectName(QStringLiteral("screen_upload_progress"));
  progress->setRange(0, 100);
  // The bar and the cancel button appear only through set_uploading().
  progress->hide();
  auto* cancel = button(uploading, "screen_upload_cancel_btn", "screen_upload_cancel_text");
  cancel->hide();
  progress_row->addWidget(progress, 1);
  progress_row->addWidget(cancel);
  auto* status = new QLabel(uploading);
  status->setObjectName(QStringLiteral("screen_upload_status"));
  status->setWordWrap(true);
  up_column->addWidget(status);
  up_column->addStretch();
  function_switch->addWidget(uploading);
}

// Runs at every show, because leave() may have closed the screen since the last one.
void CScreenPanelUI::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

// Opens the screen if needed and brings the controls in line with it; only a result of 1 counts as
// usable. Otherwise the notice appears, the tab's main controls are disabled and the rest is
// skipped, so no frame is touched. The strip is rebuilt before select(), which needs the new
// buttons to mark one as checked.
void CScreenPanelUI::refresh() {
  KeyboardScreen& s = screen();
  // Must be read before open(): the editor needs a new size only when this call has opened the
  // screen.
  const bool was_open = s.is_open();
  const ScreenOutcome opened = s.open();
  const bool usable = opened.result == 1;
  findChild<QLabel*>(QStringLiteral("screen_unavailable_label"))->setVisible(!usable);
  findChild<QLabel*>(QStringLiteral("screen_unavailable_label"))->setText(tr_key(QStringLiteral("screen_size_erro_text")));
  for (const char* name : {"screen_view_scroll", "screen_function_switch", "frame_option", "uploading_option"})
    findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(usable);
  if (!usable) return;
  if (!was_open) editor_->reset_size();
  // Any mode other than 0 shows as the second item, so a mode of 2 also selects index 1.
  findChild<QComboBox*>(QStringLiteral("screen_mode_combo_Select"))->setCurrentIndex(s.screen_mode() == 0 ? 0 : 1);
  findChild<QLineEdit*>(QStringLiteral("frame_interval_time_edit"))->setText(QString::number(device_.shown_frame_interval()));
  rebuild_strip();
  select(s.selected());
}

// Replaces all frame buttons with fresh ones, none of them checked, so callers follow it with
// select(). It must not be called from select(), which runs inside a button's own clicked signal
// and would then delete the button that is still sending it.
void CScreenPanelUI::rebuild_strip() {
  auto* strip = findChild<QWidget*>(QStringLiteral("screen_view_tab"));
  // Deleted at once, not later: an old "frame_option_0" left in the strip could be found instead
  // of the new one when thumbnails are set by name.
  for (QToolButton* old : strip->findChildren<QToolButton*>()) delete old;
  auto* layout = static_cast<QHBoxLayout*>(strip->layout());
  for (int i = 0; i < screen().count(); ++i) {
    auto* option = new QToolButton(strip);
    // Pages are named by their index, so names follow the frames after a delete.
    option->setObjectName(QStringLiteral("frame_option_%1").arg(i));
    option->setCheckable(true);
    // Exclusive among buttons with the same parent, so checking one frame unchecks the previous
    // one without a button group.
    option->setAutoExclusive(true);
    option->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    option->setText(QString::number(i + 1));
    // The index is captured by value and holds until the next rebuild, which gives every button a
    // new one.
    connect(option, &QToolButton::clicked, this, [this, i] { select(i); });
    layout->insertWidget(layout->count() - 1, option);
    // Finds the button by name, so the name and the parent must be set by now.
    update_frame_option(i);
  }
  findChild<QLabel*>(QStringLiteral("frame_count_label"))
      ->setText(TextResource::instance().format(QStringLiteral("frame_count_text"), screen().count()));
}

// Does nothing for an index without a button, a negative one included, or for one past the frames,
// as when the strip is older than the frame list.
void CScreenPanelUI::update_frame_option(int index) {
  auto* option = findChild<QToolButton*>(QStringLiteral("frame_option_%1").arg(index));
  if (option == nullptr || index >= screen().count()) return;
  const QImage image = thumbnail(screen().frames()[static_cast<size_t>(index)]);
  option->setIcon(QIcon(QPixmap::fromImage(image)));
  // Without this the button would draw the thumbnail at its default icon size.
  option->setIconSize(image.size());
}

// A refused index leaves the display as it was. Otherwise the button, both swatches and the editor
// follow the frame, since each frame has its own pen and background colour. setChecked() does not
// emit clicked, so this does not call itself again.
void CScreenPanelUI::select(int index) {
  KeyboardScreen& s = screen();
  if (s.select_frame(index).result != 1) return;
  if (auto* option = findChild<QToolButton*>(QStringLiteral("frame_option_%1").arg(index))) option->setChecked(true);
  show_swatch(findChild<QPushButton*>(QStringLiteral("Pen_Color_Opation")), s.selected_frame().pen);
  show_swatch(findChild<QPushButton*>(QStringLiteral("Bkground_Color_Opation")), s.selected_frame().background);
  // Undo goes off with every selection and comes back through on_changed after the next stroke.
  findChild<QPushButton*>(QStringLiteral("screen_undo_btn"))->setEnabled(false);
  editor_->update();
}

// An outcome without a message stays silent, so callers can pass successes and failures alike.
void CScreenPanelUI::show_outcome(const ScreenOutcome& outcome) {
  if (outcome.message != nullptr && show_message_) show_message_(QString::fromLatin1(outcome.message), outcome.number);
}

// The answer is false only when the user declines the question; a screen that is not open, or a
// panel without a question callback, lets the tab go. The question comes before close(), because
// closing drops the frames.
bool CScreenPanelUI::leave() {
  KeyboardScreen& s = screen();
  if (!s.is_open()) return true;
  if (s.unsaved() && ask_ && !ask_(QStringLiteral("message_text_33"))) return false;
  if (s.uploading()) return true;  // the frames stay until the upload ends
  s.close();
  return true;
}

// A cancelled dialog ends silently. After the import any message is shown first, and a result
// below 1 stops there, leaving the strip and selection alone.
void CScreenPanelUI::import(bool animation) {
  const QString path = animation ? choose_file_(QStringLiteral("import_gif_text"),
                                                QStringLiteral("Animations (*.gif *.avi *.mp4 *.mkv *.webm *.mov);;All files (*)"), false)
                                 : choose_file_(QStringLiteral("import_pictrue_text"),
                                                QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.webp *.tif *.tiff);;All files (*)"), false);
  if (path.isEmpty()) return;
  const std::filesystem::path file = path.toStdString();
  const ScreenOutcome outcome = animation ? screen().import_animation(file) : screen().import_picture(file);
  show_outcome(outcome);
  if (outcome.result < 1) return;
  rebuild_strip();
  // For an animation the result serves as the number of frames added: with 5 frames now and a
  // result of 3, index 2 is selected, the first of the last three. A picture keeps the current
  // selection.
  select(animation ? screen().count() - outcome.result : screen().selected());
}

// Only reads the frames, so the strip and the selection need no update afterwards.
void CScreenPanelUI::export_file(bool animation) {
  const QString path = animation ? choose_file_(QStringLiteral("save_gif_text"), QStringLiteral("Videos (*.avi)"), true)
                                 : choose_file_(QStringLiteral("save_pictrue_text"),
                                                QStringLiteral("Pictures (*.png *.jpg *.bmp)"), true);
  if (path.isEmpty()) return;
  const std::filesystem::path file = path.toStdString();
  show_outcome(animation ? screen().save_animation(file) : screen().save_picture(file));
}

// Opens the chooser on the frame's current colour; a cancelled choice changes nothing. QColor
// gives components from 0 to 255, so the casts to uint8_t lose nothing.
void CScreenPanelUI::pick_colour(bool pen) {
  ScreenFrame& f = screen().selected_frame();
  const Rgb now = pen ? f.pen : f.background;
  const std::optional<QColor> chosen = choose_colour_(QColor(now.red, now.green, now.blue));
  if (!chosen) return;
  const Rgb c{static_cast<uint8_t>(chosen->red()), static_cast<uint8_t>(chosen->green()),
              static_cast<uint8_t>(chosen->blue())};
  pen ? screen().set_pen_colour(c) : screen().set_background_colour(c);
  show_swatch(findChild<QPushButton*>(pen ? QStringLiteral("Pen_Color_Opation") : QStringLiteral("Bkground_Color_Opation")), c);
}

// While an upload runs, a second upload and the buttons that add or remove frames are disabled;
// drawing and picture import are not. Enabling the cancel button along with the upload also
// revives it after an earlier press had turned it off.
void CScreenPanelUI::set_uploading(bool on) {
  findChild<QProgressBar*>(QStringLiteral("screen_upload_progress"))->setVisible(on);
  findChild<QPushButton*>(QStringLiteral("screen_upload_cancel_btn"))->setVisible(on);
  findChild<QPushButton*>(QStringLiteral("screen_upload_cancel_btn"))->setEnabled(on);
  for (const char* name : {"uploading_frame_btn", "uploading_all_frame_btn", "delete_frame_btn", "add_frame_btn",
                           "import_gif_btn"})
    findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(!on);
  // Profiles and the other tabs write to the keyboard in sequences of their
  // own, which must not land between the screen's chunks.
  for (QObject* o = parent(); o != nullptr; o = o->parent()) {
    if (auto* page = qobject_cast<CDevicePageUI*>(o)) {
      if (QWidget* bar = page->profile_bar()) bar->setEnabled(!on);
      break;
    }
  }
}

// Starts the upload, asking first when the screen wants a confirmation. The controls are locked
// only once it has started; from then on the two callbacks move the bar and end in
// upload_finished().
void CScreenPanelUI::upload(bool all) {
  KeyboardScreen& s = screen();
  auto* progress = findChild<QProgressBar*>(QStringLiteral("screen_upload_progress"));
  progress->setValue(0);
  // The callbacks may run after the panel is gone; the guarded pointer is null by then and they do
  // nothing.
  QPointer<CScreenPanelUI> self(this);
  auto on_progress = [self](int percent) {
    if (self) self->findChild<QProgressBar*>(QStringLiteral("screen_upload_progress"))->setValue(percent);
  };
  auto on_finished = [self](int r) {
    if (self) self->upload_finished(r);
  };
  // The first attempt for all frames passes false, meaning not confirmed. If the answer is
  // kNeedsConfirmation, its message is the key of the question, and a yes repeats the call with
  // true.
  ScreenOutcome outcome = all ? s.upload_all_frames(false, on_progress, on_finished) : s.upload_frame(on_progress, on_finished);
  if (outcome.result == screen_result::kNeedsConfirmation) {
    // Without a question callback the answer counts as no. The long wait has not been set yet, so
    // nothing needs undoing.
    if (!ask_ || !ask_(QString::fromLatin1(outcome.message))) return;
    // A confirmed long upload lets the keyboard take its time to answer.
    set_long_wait(true);
    // Remembers that this panel switched the long wait on, so it is switched off only in that
    // case.
    long_wait_set_ = true;
    outcome = s.upload_all_frames(true, on_progress, on_finished);
  }
  // No upload is running here, so the long wait is undone at once instead of in upload_finished().
  if (outcome.result != screen_result::kStarted) {
    if (long_wait_set_) set_long_wait(false);
    long_wait_set_ = false;
    show_outcome(outcome);
    return;
  }
  set_uploading(true);
  findChild<QLabel*>(QStringLiteral("screen_upload_status"))->setText(tr_key(QStringLiteral("message_text_38")));
}

// Undoes the long wait and unlocks the controls before reporting. A null key from
// upload_outcome_text() stands for success and shows "upload_done_text" in the status line.
void CScreenPanelUI::upload_finished(int r) {
  if (long_wait_set_) set_long_wait(false);
  long_wait_set_ = false;
  set_uploading(false);
  const char* key = upload_outcome_text(r, device_.command_link().connected());
  findChild<QLabel*>(QStringLiteral("screen_upload_status"))
      ->setText(tr_key(QString::fromLatin1(key != nullptr ? key : "upload_done_text")));
  // A cancelled upload appears in the status line only, since the user asked for it; other
  // failures also raise a message.
  if (key != nullptr && r != result::kCancelled && show_message_) show_message_(QString::fromLatin1(key), std::nullopt);
}

// Returns true when the notification was handled and false when the name is unknown or the screen
// is not open. Types are checked first; whatever is left is taken as a button press and told apart
// by name alone. The cancel button is let through even when the screen is closed.
bool CScreenPanelUI::notify(const QString& type, const QString& name, int /*number*/, bool checked) {
  KeyboardScreen& s = screen();
  if (!s.is_open() && name != QLatin1String("screen_upload_cancel_btn")) return false;
  auto is = [&](const char* n) { return name == QLatin1String(n); };
  if (type == QLatin1String("selectchanged")) {
    // Switching radio buttons also unchecks the other one; that half is swallowed so that only the
    // checked button chooses the page.
    if (!checked) return true;
    findChild<QStackedWidget*>(QStringLiteral("screen_function_switch"))->setCurrentIndex(is("uploading_option") ? 1 : 0);
    return true;
  }
  if (type == QLatin1String("itemselect")) {
    // The name must be that of a combo box in this panel, as the lookup is used unchecked.
    const int index = qobject_cast<QComboBox*>(findChild<QWidget*>(name))->currentIndex();
    if (is("screen_mode_combo_Select")) s.set_screen_mode(index);
    if (is("Screen_tool_combo_Select")) s.editor().set_tool(index == 0 ? ScreenTool::pen : ScreenTool::eraser);
    // Index 2 gives brush size 3.
    if (is("Pixel_size_combo_Select")) s.editor().set_brush_size(index + 1);
    return true;
  }
  if (type == QLatin1String("killfocus")) {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("frame_interval_time_edit"));
    const int interval = frame_interval_from_text(edit->text().toStdString());
    device_.SetFrameInterval(interval);
    // Writes back the parsed value, so the edit shows the number the device was given, whatever
    // was typed.
    edit->setText(QString::number(interval));
    return true;
  }
  if (is("uploading_frame_btn") || is("uploading_all_frame_btn")) {
    upload(is("uploading_all_frame_btn"));
  } else if (is("screen_upload_cancel_btn")) {
    s.cancel_upload();
    // Prevents a second press while the cancellation is under way; the next upload enables the
    // button again.
    findChild<QPushButton*>(QStringLiteral("screen_upload_cancel_btn"))->setEnabled(false);
  } else if (is("add_frame_btn")) {
    const ScreenOutcome o = s.add_frame();
    show_outcome(o);
    if (o.result == 1) {
      rebuild_strip();
      // The new frame is taken to be the last one, and the strip must already hold its button.
      select(s.count() - 1);
    }
  } else if (is("delete_frame_btn")) {
    show_outcome(s.delete_frame());
    // Rebuilt whatever the outcome. After a deletion the later frames move down by one, so their
    // names, numbers and captured indexes all change.
    rebuild_strip();
    select(s.selected());
  } else if (is("clear_frame_btn") || is("clear_all_frame_btn")) {
    is("clear_frame_btn") ? s.clear_frame() : s.clear_all_frames();
    // Redraws all thumbnails even when one frame changed. The select() after it restores the
    // checked mark, repaints the editor and turns undo off.
    rebuild_strip();
    select(s.selected());
  } else if (is("reversal_frame_btn") || is("reversal_all_frame_btn")) {
    is("reversal_frame_btn") ? s.invert_frame() : s.invert_all_frames();
    rebuild_strip();
    select(s.selected());
  } else if (is("save_frame_btn")) {
    show_outcome(s.save_frame());
  } else if (is("save_all_frame_btn")) {
    show_outcome(s.save_all_frames());
  } else if (is("screen_undo_btn")) {
    // Undo works on the selected frame alone, so one thumbnail is enough, and only when something
    // was undone.
    if (s.editor().undo(s.selected_frame())) update_frame_option(s.selected());
    findChild<QPushButton*>(QStringLiteral("screen_undo_btn"))->setEnabled(s.editor().can_undo());
    editor_->update();
  } else if (is("import_pictrue_btn") || is("import_gif_btn")) {
    import(is("import_gif_btn"));
  } else if (is("save_pictrue_btn") || is("save_gif_btn")) {
    export_file(is("save_gif_btn"));
  } else if (is("save_to_bin")) {
    show_outcome(s.export_upload_data());
  } else if (is("Pen_Color_Opation") || is("Bkground_Color_Opation")) {
    pick_colour(is("Pen_Color_Opation"));
  } else {
    // Leaves an unknown name to the caller.
    return false;
  }
  return true;
}

}  // namespace corvane
