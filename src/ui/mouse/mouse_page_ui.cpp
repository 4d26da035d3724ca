/*
 * Fills the tabs of a device page with the controls for one mouse and carries what the user does
 * there to the device. build_for makes the controls and registers the object as the mouse's view;
 * from then on the show_ methods copy the device's state into the controls. Control events come
 * back through notify, which sorts them by type and object name. DPI and polling-rate changes are
 * stored in the device first and written afterwards by write_stored, whose result arrives later in
 * report. Button assignments take two steps: Save changes the device's list, Apply sends it, and
 * written_keys_ and saved_keys_ tell the two apart.
 */
#include "ui/mouse/mouse_page_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

#include "device/result_codes.h"
#include "keyboard/key_function_names.h"
#include "mouse/mouse_buttons.h"
#include "mouse/recoil_table.h"
#include "mouse/recoil_upload.h"
#include "platform/paths.h"
#include "profile/profile_messages.h"
#include "profile/profile_kind.h"
#include "ui/colour_picker/colour_select_wnd.h"
#include "ui/device_page_ui.h"
#include "ui/keyboard/key_set_control_ui.h"
#include "ui/keyboard/keyboard_texts.h"
#include "ui/keyed_controls.h"
#include "ui/mouse/dpi_slider_ui.h"
#include "ui/macro/macro_control_ui.h"
#include "ui/mouse/mouse_drawing_ui.h"
#include "ui/mouse/shoot_control_ui.h"
#include "ui/text_resource.h"
#include "ui/vertical_scroll_area.h"

namespace corvane {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Object names carry the index at their end: "DPI_slider_" with 2 gives "DPI_slider_2". notify
// matches on the part before the number, so a prefix changed where a control is built must be
// changed there too.
QString numbered(const char* prefix, size_t n) { return QString::fromLatin1(prefix) + QString::number(n); }

// The mouse's panel offers every function a button can have; a gun key
// plays one of the recoil editor's tables.
constexpr std::array<bool, kFunctionCount> kMouseFunctions{true, true, true, true, true, true,
                                                           true, true, true, true, true, true};
static_assert(kGunKeys == kRecoilGuns, "each gun key plays one recoil table");
// One index serves the button table, buttons_ and the drawing, and a click on the drawing is
// passed on by that index, so the counts have to agree.
static_assert(kDrawnMouseButtons == kMouseButtonTable.size(), "the drawing shows every button of the table");

// show_stages puts one of these paths in each DPI slider's thumbImage property: the first for the
// active stage, the second for the others.
constexpr const char* kActiveThumb = "Control/SliderBar1_Thumb.png";
constexpr const char* kIdleThumb = "Control/SliderBar2_Thumb.png";
constexpr int kPointerSpeedMax = 20;
constexpr int kWheelLinesMax = 20;
constexpr int kDoubleClickMin = 200, kDoubleClickMax = 900;


// The name is what counts later: notify recognises the slider by it, and with_value derives the
// name of the value label from it.
QSlider* slider(const QString& name, int min, int max, QWidget* parent) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setMinimumWidth(200);
  return s;
}

// The format's text key travels with the label as a property, so retranslate can rebuild the text
// in another language without knowing which unit belongs to which slider.
void show_slider_value(QLabel* value, int v) {
  value->setText(TextResource::instance().format(value->property("formatKey").toString(), v));
}

// A slider with its value and unit beside it ("%d ms"), kept up to date.
QWidget* with_value(QSlider* slider, const char* format_key) {
  // The row starts as a child of the slider's parent; adding the slider to the row's layout below
  // then moves the slider into the row. The slider must therefore have its parent before this is
  // called.
  auto* row = new QWidget(slider->parentWidget());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* value = new QLabel(row);
  // retranslate finds the label by this name, for example "pointer_speed_slider_value".
  value->setObjectName(slider->objectName() + QStringLiteral("_value"));
  value->setProperty("formatKey", QString::fromLatin1(format_key));
  // Room for four digits and the unit, so the slider beside it does not change length when a value
  // goes from 900 to 1000 or from 9 to 10.
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000 ms")));
  // The label is the connection's context, so the connection ends with the label and the captured
  // pointer is not used after it.
  QObject::connect(slider, &QSlider::valueChanged, value, [value](int v) { show_slider_value(value, v); });
  // The slider got its range before this connection existed, so the first text has to be set by
  // hand.
  show_slider_value(value, slider->value());
  layout->addWidget(slider, 1);
  layout->addWidget(value);
  return row;
}

// Hides the panel's named labels, where they exist, and puts the content in front of the layout's
// last item: with three items it goes in at index 2. An empty or new layout takes it at index 0.
// The panel needs a vertical layout or none, as Qt does not accept a second layout on a widget.
void add_to_panel(QWidget* panel, std::initializer_list<const char*> hidden, QWidget* content, int stretch = 0) {
  for (const char* name : hidden)
    if (auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name))) label->setVisible(false);
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (layout == nullptr) layout = new QVBoxLayout(panel);
  layout->insertWidget(std::max(0, layout->count() - 1), content, stretch);
}

}  // namespace

// Returns null, with nothing built, if the page is null, the device is not a mouse or one of the
// three panels fetched below is absent. The macro panel is optional. The object returned belongs
// to the page, which deletes it.
CMousePageUI* CMousePageUI::build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message,
                                      AskSink ask) {
  auto* mouse = dynamic_cast<CTarnMouseDevice*>(device);
  if (page == nullptr || mouse == nullptr) return nullptr;
  QWidget* cursor = page->findChild<QWidget*>(QStringLiteral("cursor_panel"));
  QWidget* keys = page->findChild<QWidget*>(QStringLiteral("keys_panel"));
  QWidget* system = page->findChild<QWidget*>(QStringLiteral("system_panel"));
  if (cursor == nullptr || keys == nullptr || system == nullptr) return nullptr;
  auto* ui = new CMousePageUI(page, *mouse, std::move(show_message));
  ui->build_dpi_tab(cursor);
  ui->build_key_tab(keys);
  ui->build_pointer_tab(system);
  if (QWidget* macros = page->findChild<QWidget*>(QStringLiteral("macro_panel"))) ui->build_macro_tab(macros, std::move(ask));
  // The screen size goes into the mouse's block; it is taken once, here.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // QScreen gives its size in device-independent pixels; the ratio turns it into real ones. A
    // screen reported as 1280 x 720 with a ratio of 1.5 goes to the mouse as 1920 x 1080.
    const QSize pixels = screen->size() * screen->devicePixelRatio();
    mouse->set_screen_size(static_cast<uint16_t>(pixels.width()), static_cast<uint16_t>(pixels.height()));
  }
  // Registered only when the tabs are built, because refresh_mouse touches the controls of all
  // three required tabs. The call after it fills them for the first time.
  mouse->set_mouse_view(ui);
  ui->refresh_mouse(*mouse);
  return ui;
}

// Climbs from a control through its parents to the device page and returns the mouse page kept as
// that page's child. The result is null for a control outside a device page and for a page that
// has no mouse page.
CMousePageUI* CMousePageUI::of_control(QObject* control) {
  for (QObject* o = control; o != nullptr; o = o->parent())
    if (auto* page = qobject_cast<CDevicePageUI*>(o)) return page->findChild<CMousePageUI*>();
  return nullptr;
}

// Being a child of the page ties this object's life to it and lets of_control find it. The colour
// picker is kept as a function member, through which pick_stage_colour asks.
CMousePageUI::CMousePageUI(CDevicePageUI* page, CTarnMouseDevice& device, MessageSink show_message)
    : QObject(page), page_(page), device_(device), show_message_(std::move(show_message)) {
  setObjectName(QStringLiteral("mouse_page_ui"));
  pick_colour_ = [page](const QColor& current) { return PickColour(page, current); };
}

// Row 0 holds the heading, each stage s sits in row s + 1, and the polling rates follow in the row
// after the last stage. Object names count stages from 0, the visible texts from 1: "DPI_slider_0"
// belongs to stage 1.
void CMousePageUI::build_dpi_tab(QWidget* panel) {
  auto* content = new QWidget(panel);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 4, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->addWidget(keyed_heading("dpi_stages_title", content), 0, 0, 1, 5);
  select_group_ = new QButtonGroup(content);
  for (size_t s = 0; s < kMouseDpiStages; ++s) {
    StageRow& row = stages_[s];
    // Slider, figure, unit and colour share this one widget so that show_stages can disable them
    // together when the stage is off. The two check controls stay outside it: the enable box must
    // still work then, or the stage could not be switched on again.
    row.layout = new QWidget(content);
    row.layout->setObjectName(numbered("DPI_layout_", s));
    auto* h = new QHBoxLayout(row.layout);
    h->setContentsMargins(0, 0, 0, 0);
    row.select = new QRadioButton(key_text("dpi_stage_text") + QStringLiteral(" %1").arg(s + 1), content);
    row.select->setObjectName(numbered("DPI_select_check_", s));
    select_group_->addButton(row.select, static_cast<int>(s));
    row.enable = new QCheckBox(content);
    row.enable->setObjectName(numbered("DPI_enable_check_", s));
    row.slider = new CDpiSliderUI(row.layout);
    row.slider->setObjectName(numbered("DPI_slider_", s));
    row.slider->setMinimumWidth(200);
    row.edit = new QLineEdit(row.layout);
    row.edit->setObjectName(numbered("DPI_edit_", s));
    // Wide enough for the largest figure, whatever the font.
    row.edit->setMaximumWidth(row.edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    auto* unit = keyed_control<QLabel>(numbered("DPI_unit_", s), "dpi_unit_text", row.layout);
    unit->setBuddy(row.edit);
    row.colour = new QPushButton(row.layout);
    row.colour->setObjectName(numbered("DPI_color_option_", s));
    row.colour->setFixedSize(28, 18);
    h->addWidget(row.slider, 1);
    h->addWidget(row.edit);
    h->addWidget(unit);
    h->addWidget(row.colour);
    const int r = static_cast<int>(s) + 1;
    grid->addWidget(row.enable, r, 0);
    grid->addWidget(row.select, r, 1);
    grid->addWidget(row.layout, r, 2);
  }
  const int rate_row = static_cast<int>(kMouseDpiStages) + 1;
  grid->addWidget(keyed_heading("polling_rate_title", content), rate_row, 0, 1, 2);
  auto* rates = new QWidget(content);
  auto* h = new QHBoxLayout(rates);
  h->setContentsMargins(0, 0, 0, 0);
  // A group of its own, so choosing a rate never clears the choice of DPI stage.
  auto* group = new QButtonGroup(rates);
  for (size_t i = 0; i < rates_.size(); ++i) {
    rates_[i] = keyed_control<QRadioButton>(numbered("polling_rate_option_", i),
                                    "polling_rate_option_text_" + std::to_string(i), rates);
    group->addButton(rates_[i], static_cast<int>(i));
    h->addWidget(rates_[i]);
  }
  h->addStretch(1);
  grid->addWidget(rates, rate_row, 2);
  add_to_panel(panel, {"cursor_panel_text"}, content);
}

void CMousePageUI::build_pointer_tab(QWidget* panel) {
  auto* content = new QWidget(panel);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 4, 0, 0);
  grid->addWidget(keyed_heading("pointer_title", content), 0, 0, 1, 2);
  pointer_speed_ = slider(QStringLiteral("pointer_speed_slider"), 1, kPointerSpeedMax, content);
  scroll_speed_ = slider(QStringLiteral("scroll_speed_slider"), 1, kWheelLinesMax, content);
  scroll_page_ = keyed_control<QCheckBox>(QStringLiteral("scrolls_page_check"), "scrolls_page_text", content);
  double_click_ = slider(QStringLiteral("double_click_slider"), kDoubleClickMin, kDoubleClickMax, content);
  precision_ = keyed_control<QCheckBox>(QStringLiteral("pointer_precision_check"), "pointer_precision_text", content);
  int r = 1;
  // A null key marks a check box, which carries its own text and leaves the heading column empty.
  // r moves on only when the control is added, so a heading and its control land in the same row.
  for (auto [key, w] : {std::pair<const char*, QWidget*>{"pointer_speed_text", with_value(pointer_speed_, "slider_value_of_20_text")},
                        {"scroll_speed_text", with_value(scroll_speed_, "slider_value_lines_text")}, {nullptr, scroll_page_},
                        {"double_click_text", with_value(double_click_, "slider_value_ms_text")}, {nullptr, precision_}}) {
    if (key) grid->addWidget(keyed_heading(key, content), r, 0);
    grid->addWidget(w, r++, 1);
  }
  // The recoil editor shares the tab; its files are the mouse folder's.
  shoot_ = new CShootControlUI(DeviceFolderOf(ProfileKind::mouse), paths::default_data_folder(), content);
  // Five settings starting in row 1 leave r at 6, so the editor spans both columns there. The
  // empty row 7 gets the stretch and takes up any spare height.
  grid->addWidget(shoot_, r, 0, 1, 2);
  grid->setRowStretch(r + 1, 1);
  // The pointer settings and the recoil table are taller than the tab: the
  // tab scrolls up and down, so the table keeps the size it needs.
  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName(QStringLiteral("system_panel_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the width of the visible area, which is why the horizontal bar can be off;
  // only the height may exceed it.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  add_to_panel(panel, {"system_panel_text"}, scroll, 1);
}

void CMousePageUI::build_key_tab(QWidget* panel) {
  // The drawing, the button list and the assignment panel are taller than
  // a small window leaves the tab: it scrolls up and down.
  auto* scroll = vertical_scroll_area(QStringLiteral("keys_panel_scroll"), panel);
  auto* content = new QWidget(scroll);
  auto* layout = new QVBoxLayout(content);
  // Keeps the content from being made smaller than its layout needs, so a small window brings up
  // the scroll bar instead of squeezing the drawing and the panel.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(keyed_heading("mouse_buttons_title", content));
  // The mouse drawn with its buttons: a click there is a click on the list's button.
  drawing_ = new CMouseDrawingUI(content);
  // The click is relayed as a real click on the list's button, so both ways of choosing run
  // through the same branch of notify. The list is filled further down, hence the check of the
  // index.
  connect(drawing_, &CMouseDrawingUI::buttonClicked, this, [this](int b) {
    if (b >= 0 && static_cast<size_t>(b) < buttons_.size()) buttons_[static_cast<size_t>(b)]->click();
  });
  layout->addWidget(drawing_);
  auto* list = new QWidget(content);
  auto* grid = new QGridLayout(list);
  grid->setContentsMargins(0, 0, 0, 0);
  for (size_t b = 0; b < kMouseButtonTable.size(); ++b) {
    auto* button = new QPushButton(list);
    button->setObjectName(numbered("key_", b));
    button->setCheckable(true);
    // Four buttons to a row: button 5 goes to row 1, column 1. The order of buttons_ is that of
    // the table, and a button's index is used directly in the device's key list.
    grid->addWidget(button, static_cast<int>(b / 4), static_cast<int>(b % 4));
    buttons_.push_back(button);
  }
  layout->addWidget(list);
  panel_ = new CKeySetControlUI(kMouseFunctions, content);
  panel_->set_default_hint(kb_text::default_hint_mouse);
  layout->addWidget(panel_);
  scroll->setWidget(content);
  add_to_panel(panel, {"keys_panel_title", "keys_panel_text"}, scroll, 1);
}

// Without an ask function each question is answered with no, so whatever depends on the user's
// consent does not happen.
void CMousePageUI::build_macro_tab(QWidget* panel, AskSink ask) {
  // The keyboard page's editor, on the mouse's own macro list.
  macro_ = new CMacroControlUI(device_, show_message_, ask ? std::move(ask) : AskSink([](const QString&) { return false; }),
                               panel);
  // A macro added, renamed, imported or deleted: the button tab's macro
  // choice and the buttons' names follow.
  macro_->set_list_changed([this] {
    // The lists are rebuilt first, since both calls after it read the macro names from them. A
    // negative selection means no button is selected, and the panel is left alone.
    device_.BuildDeviceLists();
    show_buttons();
    const int selected = device_.selected_button();
    if (selected >= 0) select_button(selected);
  });
  add_to_panel(panel, {"macro_panel_title", "macro_panel_text"}, macro_);
}

// Brings the DPI, pointer and button controls in line with the device. A call from another thread
// is posted to the thread this object lives in, because widgets may be used only there. Qt drops
// the posted call if this object is destroyed first.
void CMousePageUI::refresh_mouse(CTarnMouseDevice& device) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { refresh_mouse(device_); }, Qt::QueuedConnection);
    return;
  }
  (void)device;
  // show_buttons comes before select_button because it hands the panel the current macro names,
  // and the panel should have them when it loads a record.
  show_stages();
  show_pointer();
  show_buttons();
  const int selected = device_.selected_button();
  if (selected >= 0) select_button(selected);
  // A profile load replaced the list and wrote it: nothing waits for Apply.
  // Any other refresh leaves saved keys waiting.
  if (!panel_->unapplied() || device_.key_list() != saved_keys_) {
    // written_keys_ stands for the list the mouse holds. Save compares with it to tell whether
    // anything is left to apply.
    written_keys_ = device_.key_list();
    panel_->set_unapplied(false);
  }
}

// Shows the device's stages, not what the controls last held, so calling it after a refused store
// puts the old values back.
void CMousePageUI::show_stages() {
  const DpiScale& scale = device_.dpi_scale();
  const std::vector<DpiStageRecord>& stages = device_.dpi_stages();
  const int active = device_.active_stage();
  for (size_t s = 0; s < kMouseDpiStages; ++s) {
    StageRow& row = stages_[s];
    // A stage beyond the end of the device's list is shown with a default record, so every row has
    // something to display.
    const DpiStageRecord stage = s < stages.size() ? stages[s] : DpiStageRecord{};
    // With the signals blocked, filling a row is not taken for an edit by the user and starts no
    // store or write.
    const QSignalBlocker b1(row.slider), b2(row.enable), b3(row.select), b4(row.edit);
    // The scale has to come before the position: it sets the slider's range, and a value set under
    // the old range would be cut to that range. A new slider's range is 0 to 0.
    row.slider->set_scale(scale);
    row.slider->set_position(stage.dpi_x);
    row.edit->setText(QString::number(dpi_figure(scale, stage.dpi_x)));
    const bool is_active = static_cast<int>(s) == active;
    row.slider->setProperty("thumbImage", QString::fromLatin1(is_active ? kActiveThumb : kIdleThumb));
    row.select->setChecked(is_active);
    row.enable->setChecked(stage.active != 0);
    // A stage that is on can be switched off only where the device allows it; one that is off can
    // be switched on in any case.
    row.enable->setEnabled(device_.StageSwitchable(static_cast<int>(s)) || stage.active == 0);
    row.layout->setEnabled(stage.active != 0);
    row.colour->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #3a4150;")
                                  .arg(QColor(stage.red, stage.green, stage.blue).name()));
    // pick_stage_colour reads this property to open the picker on the stage's present colour.
    row.colour->setProperty("stageColour", QColor(stage.red, stage.green, stage.blue));
  }
  // An index the options do not offer shows as the first option.
  const int rate = device_.report_rate();
  for (size_t i = 0; i < rates_.size(); ++i) {
    const QSignalBlocker block(rates_[i]);
    rates_[i]->setChecked(static_cast<int>(i) == (rate < kMouseReportRates ? rate : 0));
  }
}

void CMousePageUI::show_pointer() {
  const MousePointerSettings p = device_.pointer_settings();
  // store_pointer reads all five controls together, so a store set off halfway through this
  // filling would mix new values with old ones.
  const QSignalBlocker b1(pointer_speed_), b2(scroll_speed_), b3(scroll_page_), b4(double_click_), b5(precision_);
  pointer_speed_->setValue(p.speed);
  scroll_speed_->setValue(p.wheel_lines);
  scroll_page_->setChecked(p.scroll_page);
  double_click_->setValue(p.double_click);
  precision_->setChecked(p.precision);
}

// Sets the list's buttons and the drawing from the same key records, so the two agree on name,
// selection and changed state. A button that is not present keeps its default entry in drawn,
// which the drawing leaves out.
void CMousePageUI::show_buttons() {
  panel_->set_macro_names(device_.lists().macro_names);
  const std::vector<KeyAssignRecord>& keys = device_.key_list();
  const std::vector<uint8_t>& map = device_.key_map();
  std::array<DrawnButton, kDrawnMouseButtons> drawn{};
  for (size_t b = 0; b < buttons_.size(); ++b) {
    // Only the buttons found in the mouse's key table are offered.
    const bool present = b < keys.size() && (map.empty() || (b < map.size() && map[b] != kNoMouseButton));
    buttons_[b]->setVisible(present);
    if (!present) continue;
    const KeyButtonTip tip = key_button_tip(keys[b].current, keys[b].fallback, device_.lists().macro_names, core_translate);
    const QString title = QString::fromStdString(tip.title);
    buttons_[b]->setText(title);
    // The button keeps its own name; what it does now is its tooltip.
    if (tip.text) buttons_[b]->setToolTip(title + QLatin1Char('\n') + QString::fromStdString(*tip.text));
    buttons_[b]->setProperty("changed", !tip.is_default);
    buttons_[b]->setChecked(static_cast<int>(b) == device_.selected_button());
    if (b < drawn.size()) {
      const std::optional<FunctionName> function = function_name(keys[b].current, device_.lists().macro_names);
      // The drawing shows the function's name, or the button's title if function_name finds none.
      drawn[b] = {true, function ? QString::fromStdString(render_name(*function, core_translate)) : title,
                  buttons_[b]->toolTip(), !tip.is_default};
    }
  }
  drawing_->show_buttons(drawn);
  drawing_->set_selected(device_.selected_button());
}

// Makes the button the device's selection, loads its record into the panel and marks it in the
// list and the drawing. Loading replaces what the panel showed, so choices there that were not
// saved are gone. An index outside the key list is ignored.
void CMousePageUI::select_button(int button) {
  const std::vector<KeyAssignRecord>& keys = device_.key_list();
  if (button < 0 || static_cast<size_t>(button) >= keys.size()) return;
  device_.SelectKey(button);
  const KeyAssignRecord& record = keys[static_cast<size_t>(button)];
  const KeyButtonTip tip = key_button_tip(record.current, record.fallback, device_.lists().macro_names, core_translate);
  panel_->load(record, QString::fromStdString(tip.title));
  // A checkable button flips itself when clicked, so a second click on the selected one would
  // clear its mark; setting every mark here restores it.
  for (size_t b = 0; b < buttons_.size(); ++b) buttons_[b]->setChecked(static_cast<int>(b) == button);
  drawing_->set_selected(button);
}

// Says nothing on success or when the mouse is no longer connected. Silence from a mouse on a
// receiver is reported as sleep, every other failure as a failed write.
void CMousePageUI::report(int result) {
  if (result == result::kSuccess || !device_.command_link().connected()) return;
  show_message_(QString::fromLatin1(device_.command_link().on_receiver() && result == result::kNoReply
                                        ? "mouse_sleep_text"
                                        : "mouse_write_failed_text"),
                std::nullopt);
}

// Starts from the device's present settings, so a field that has no control here keeps its value.
void CMousePageUI::store_pointer() {
  MousePointerSettings p = device_.pointer_settings();
  p.speed = pointer_speed_->value();
  p.wheel_lines = scroll_speed_->value();
  p.scroll_page = scroll_page_->isChecked();
  p.double_click = double_click_->value();
  p.precision = precision_->isChecked();
  device_.SetPointerSettings(p);
}

void CMousePageUI::pick_stage_colour(int stage) {
  if (picking_ || stage < 0 || static_cast<size_t>(stage) >= kMouseDpiStages) return;
  picking_ = true;  // a second click while the picker is open opens none
  const QColor current = stages_[static_cast<size_t>(stage)].colour->property("stageColour").value<QColor>();
  // The picker may run its own event loop, so other events can reach this object before it
  // returns; picking_ is cleared before the result is looked at, so a cancel clears it too.
  const std::optional<QColor> picked = pick_colour_(current);
  picking_ = false;
  if (!picked) return;  // cancelled: nothing changes, nothing is written
  write_stored(device_.StoreDpiColour(stage, static_cast<uint8_t>(picked->red()),
                                      static_cast<uint8_t>(picked->green()), static_cast<uint8_t>(picked->blue())));
  show_stages();
}

// Wraps a result handler for work that ends later. The handler is dropped if this object is gone
// by then, which is what lets the lambdas passed in capture this.
std::function<void(int)> CMousePageUI::later(std::function<void(int)> show) {
  return [page = QPointer<CMousePageUI>(this), show = std::move(show)](int result) {
    if (page) show(result);
  };
}

// Takes the result of a Store call. A refused change is reported at once and nothing is written; a
// stored one is written, and the outcome of that write is reported when it comes.
void CMousePageUI::write_stored(int stored) {
  if (stored != result::kSuccess) {
    report(stored);
    return;
  }
  device_.RunConfigWrite(later([this](int r) { report(r); }));
}

void CMousePageUI::upload_recoil() {
  // The guns' files are read here; only the exchanges wait on the mouse.
  DeviceLink& link = device_.command_link();
  // The capture of guns is evaluated here, before the job is handed over. The link is captured by
  // reference and so has to outlive the job.
  device_.RunDeviceJob([&link, guns = ReadRecoilGuns(DeviceFolderOf(ProfileKind::mouse))] { return UploadRecoil(link, guns); },
                       later([this](int r) {
                         // Checked ahead of report, which would show this code as a failed write.
                         if (r == kRecoilImageTooLarge) {
                           show_message_(QStringLiteral("recoil_too_large_text"), std::nullopt);
                           return;
                         }
                         report(r);
                       }));
}

// Returns true if the event was dealt with here or by the recoil editor, also when it led to no
// change, and false to leave it to others. The recoil editor is asked first, apart from its save
// button, which needs the device.
bool CMousePageUI::notify(const QString& type, const QString& name, int number, bool checked) {
  if (type == QLatin1String("click") && name == QLatin1String("shootdate_save_btn")) {
    upload_recoil();
    return true;
  }
  if (shoot_->notify(type, name, number, checked)) return true;
  // Compares the type exactly but only the start of the name, so order matters below:
  // "key_butt_keysave" also starts with "key_", and the branches for such names must stay ahead of
  // the one for the mouse buttons.
  const auto is = [&](const char* t, const char* n) { return type == QLatin1String(t) && name.startsWith(QLatin1String(n)); };
  if (is("click", "DPI_color_option_")) {
    pick_stage_colour(number);
  } else if (is("selectchanged", "DPI_select_check_")) {
    // An option that loses its mark stores nothing; the one that gains it does.
    if (!checked) return true;
    write_stored(device_.StoreDpiStageSelection(number));
    show_stages();
  } else if (is("selectchanged", "DPI_enable_check_")) {
    write_stored(device_.StoreDpiStageEnabled(number, checked));
    show_stages();
  } else if (is("movevaluechanged", "DPI_slider_")) {
    // While dragging only the figure follows.
    StageRow& row = stages_[static_cast<size_t>(std::clamp<int>(number, 0, kMouseDpiStages - 1))];
    row.edit->setText(QString::number(dpi_figure(device_.dpi_scale(), row.slider->position())));
  } else if (is("valuechanged", "DPI_slider_")) {
    if (number < 0 || static_cast<size_t>(number) >= kMouseDpiStages) return true;
    // The slider gives a device position, not its own tick; show_stages then moves the thumb and
    // the figure to what the device stored.
    write_stored(device_.StoreDpiPosition(number, stages_[static_cast<size_t>(number)].slider->position()));
    show_stages();
  } else if (is("killfocus", "DPI_edit_")) {
    if (number < 0 || static_cast<size_t>(number) >= kMouseDpiStages) return true;
    bool ok = false;
    const int figure = stages_[static_cast<size_t>(number)].edit->text().trimmed().toInt(&ok);
    if (ok) write_stored(device_.StoreDpiFigure(number, figure));
    // Runs for unreadable text as well: "abc" is not stored, and the field returns to the stage's
    // present figure.
    show_stages();
  } else if (is("selectchanged", "polling_rate_option_")) {
    if (!checked) return true;
    write_stored(device_.StoreReportRate(number));
    show_stages();
  } else if (name == QLatin1String("pointer_speed_slider") || name == QLatin1String("scroll_speed_slider") ||
             name == QLatin1String("double_click_slider") || name == QLatin1String("pointer_precision_check")) {
    store_pointer();
  } else if (name == QLatin1String("scrolls_page_check")) {
    store_pointer();
  } else if (type == QLatin1String("click") && name == QLatin1String("key_butt_keysave")) {
    if (!panel_->has_key()) return true;
    // A copy, because the store below changes the list. The panel is told two things: whether this
    // save changed anything, and whether the list differs from the written one. Say A is written,
    // B is saved and then A again: the second save is a change, yet nothing is left to apply.
    const std::vector<KeyAssignRecord> before = device_.key_list();
    device_.StoreKeyCode(device_.selected_button(), panel_->read_code());
    show_buttons();
    panel_->set_change_buttons_enabled(true);
    panel_->saved(device_.key_list() != before, device_.key_list() != written_keys_);
    saved_keys_ = device_.key_list();
  } else if (type == QLatin1String("click") && name == QLatin1String("key_butt_keydefalut")) {
    if (!panel_->has_key()) return true;
    // Only the panel changes here; the default reaches the key list when it is saved.
    panel_->show_default();
    panel_->set_change_buttons_enabled(true);
  } else if (type == QLatin1String("click") && name == QLatin1String("key_butt_keycancel")) {
    // Loading the selected button's record again discards what was chosen in the panel since the
    // last save.
    select_button(device_.selected_button());
    panel_->set_change_buttons_enabled(false);
  } else if (type == QLatin1String("click") && name == QLatin1String("key_butt_prosave")) {
    panel_->set_change_buttons_enabled(false);
    // The handler runs when the device is done. A macro result above 0 has its own message and
    // takes the place of the general report.
    device_.ApplyKeyAssignment(later([this](int r) {
      if (device_.macro_result() > 0) {
        // The button went back to its default; the panel shows it so.
        show_message_(qs(profile_text::kMacroMemoryFull), device_.macro_result());
        select_button(device_.selected_button());
      } else {
        report(r);
      }
      // Only a successful write moves this mark, so after a failure the list still counts as
      // different from the mouse's.
      if (r == result::kSuccess) written_keys_ = device_.key_list();
      panel_->applied(r == result::kSuccess);
      show_buttons();
    }));
  } else if (is("click", "key_") && number >= 0) {
    if (!device_.ButtonSelectable(number)) {
      // The last left click stays: the button is not selected.
      show_buttons();
      show_message_(QStringLiteral("message_text_6"), std::nullopt);
      return true;
    }
    select_button(number);
  } else if (type == QLatin1String("itemselect") && name == QLatin1String("keyset_function_combo")) {
    panel_->function_chosen();
  } else if (type == QLatin1String("itemselect") && name == QLatin1String("keyset_macro_over_combo")) {
    panel_->repeat_mode_chosen();
  } else {
    return false;
  }
  return true;
}

// Renews the texts that are put together in code: slider values, stage numbers and button names.
// show_buttons runs last and fetches the names again in the new language.
void CMousePageUI::retranslate() {
  panel_->retranslate();
  shoot_->retranslate();
  for (QSlider* s : {pointer_speed_, scroll_speed_, double_click_})
    if (auto* value = page_->findChild<QLabel*>(s->objectName() + QStringLiteral("_value"))) show_slider_value(value, s->value());
  for (size_t s = 0; s < kMouseDpiStages; ++s)
    stages_[s].select->setText(key_text("dpi_stage_text") + QStringLiteral(" %1").arg(s + 1));
  show_buttons();
}

}  // namespace corvane
