/*
 * Shows and edits the lighting of a device inside its page. The device's mode lists and light
 * record fill the controls, and the panel rules for the device kind and mode decide which are
 * visible or enabled. A user's change is laid over the device's current record and handed to the
 * writer, at once for most controls and as a preview for a moving slider. Filling from the device
 * must not look like user input, so it blocks signals or relies on signals that only the user
 * raises. The lists and slider ranges have to be set before the record, which is shown within
 * them.
 */
#include "ui/lighting/light_control_ui.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <array>
#include <tuple>

#include "keyboard/keyboard_device.h"
#include "lighting/light_panel_rules.h"
#include "lighting/light_settings.h"
#include "profile/profile_kind.h"
#include "ui/device_page_ui.h"
#include "ui/keyed_controls.h"
#include "ui/lighting/color_pallet_ui.h"
#include "ui/lighting/music_controls_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The order matches edits_ and the colour arrays: index 0 is red, 1 green, 2 blue.
constexpr std::array<const char*, 3> kEditNames = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};

QWidget* row_widget(const char* name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  return w;
}

// A null button is ignored. QColor::name() gives #rrggbb, so the alpha part of a colour does not
// reach the style sheet.
void set_button_colour(QPushButton* button, const QColor& c) {
  if (button != nullptr) button->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

}  // namespace

// Returns nullptr, with the page left as it was, when the device has no lighting, its kind is not
// one of the four handled here, or the page has no lighting panel. Otherwise the panel widget is
// the parent of the new control and deletes it.
CLightControlUI* CLightControlUI::build_for(CDevicePageUI* page, CTarnUSBDevice* device, MainLoop& loop,
                                            ColourChooser chooser) {
  // The cast also yields null for a null device, so one test covers both cases.
  auto* lit = dynamic_cast<LitDevice*>(device);
  if (page == nullptr || lit == nullptr) return nullptr;
  const int kind = KindInfo(lit->profile_kind()).kind_code;
  if (kind != lighting::kKeyboardKindCode && kind != lighting::kMouseKindCode && kind != lighting::kMousePadKindCode &&
      kind != lighting::kHeadsetKindCode)
    return nullptr;
  QWidget* panel = page->findChild<QWidget*>(QStringLiteral("lighting_panel"));
  if (panel == nullptr) return nullptr;
  // These labels belong to the empty panel; they are hidden, not deleted, and either may be
  // absent.
  for (const char* name : {"lighting_panel_title", "lighting_panel_text"})
    if (auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name))) label->setVisible(false);
  auto* ui = new CLightControlUI(*lit, loop, panel);
  ui->set_colour_chooser(std::move(chooser));
  // The kind must be known before the refresh below, which uses it for the slider maximum, the
  // mode tags and the panel rules.
  ui->set_device_kind(kind);
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (layout == nullptr) layout = new QVBoxLayout(panel);
  // Index 0 puts the controls above whatever the panel's layout already holds.
  layout->insertWidget(0, ui);
  ui->refresh_from_device();
  // Each later refresh of the page reads the device again; Qt drops the connection when either
  // object is destroyed.
  QObject::connect(page, &CDevicePageUI::pageRefreshed, ui, &CLightControlUI::refresh_from_device);
  return ui;
}

// Only sets up the writer and creates the widgets. The controls hold no device values until the
// kind is set and refresh_from_device has run.
CLightControlUI::CLightControlUI(LitDevice& device, MainLoop& loop, QWidget* parent)
    : QWidget(parent), device_(device), writer_(device, loop) {
  setObjectName(QStringLiteral("light_control_ui"));
  writer_.set_written([this](int result) { Q_EMIT written(result); });
  build();
}

// The callbacks are cleared before the commit because a result arriving now would emit a signal
// from an object that is being destroyed. The commit must come last, while the writer still
// exists.
CLightControlUI::~CLightControlUI() {
  writer_.set_written({});  // nobody is left to be told
  writer_.set_failed({});
  writer_.commit();  // a drag the page did not see end still reaches the device
}

// Creates every control once, including those that a given device never shows; apply_rules chooses
// among them later. The object names set here are how other code can find the widgets,
// swatch_colour among them. The combo boxes stay empty until the kind and the mode list arrive.
void CLightControlUI::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  effect_ = new QWidget(this);
  effect_->setObjectName(QStringLiteral("lighteffect_layout"));
  outer->addWidget(effect_);
  auto* grid = new QGridLayout(effect_);
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;

  mode_ = new QComboBox(effect_);
  mode_->setObjectName(QStringLiteral("light_combo_modeSelect"));
  mode_->setView(new QListView(mode_));  // rows can be hidden
  mode_source_ = new QLabel(effect_);
  mode_source_->setObjectName(QStringLiteral("light_mode_source_label"));
  // Where the mode runs, on a line of its own under the list: it is a
  // sentence and wraps rather than being cut.
  mode_source_->setWordWrap(true);
  mode_source_->setProperty("role", QStringLiteral("caption"));
  grid->addWidget(keyed_heading("light_mode_title", effect_), row, 0);
  grid->addWidget(mode_, row++, 1, 1, 2);
  grid->addWidget(mode_source_, row++, 1, 1, 2);
  connect(mode_, &QComboBox::currentIndexChanged, this, &CLightControlUI::on_mode);

  // Builds one caption, slider and value label in a row, hands the last two back through the
  // reference parameters, and returns the row so that it can be hidden or disabled whole.
  auto slider_row = [&](const char* layout_name, const char* slider_name, const char* value_name,
                        std::string_view key, QSlider*& slider, QLabel*& value) {
    QWidget* w = row_widget(layout_name, effect_);
    slider = new QSlider(Qt::Horizontal, w);
    slider->setObjectName(QString::fromLatin1(slider_name));
    // Qt's default page step is 10; with 1, a click in the groove or a Page key moves a single
    // step.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    value = new QLabel(w);
    value->setObjectName(QString::fromLatin1(value_name));
    value->setMinimumWidth(48);
    w->layout()->addWidget(keyed_heading(key, w));
    w->layout()->addWidget(slider);
    w->layout()->addWidget(value);
    grid->addWidget(w, row++, 0, 1, 3);
    return w;
  };
  brightness_layout_ = slider_row("deng_light_layout", "deng_light_slider", "deng_light_value",
                                  "light_brightness_text", brightness_, brightness_value_);
  speed_layout_ = slider_row("deng_speed_layout", "deng_speed_slider", "deng_speed_value", "light_speed_text", speed_,
                             speed_value_);
  // The flag is captured by value, so each connection keeps its own. Letting go of a slider
  // commits the previewed value at once instead of waiting for it to settle.
  for (bool is_brightness : {true, false}) {
    QSlider* s = is_brightness ? brightness_ : speed_;
    connect(s, &QSlider::valueChanged, this, [this, is_brightness](int v) { on_slider(is_brightness, v); });
    connect(s, &QSlider::sliderReleased, this, [this] { writer_.commit(); });
  }

  direction_layout_ = row_widget("deng_fx_layout", effect_);
  first_direction_ = keyed_control<QRadioButton>(QStringLiteral("deng_FXL_check"), "light_set_right_to_left_text",
                                                 direction_layout_);
  second_direction_ = keyed_control<QRadioButton>(QStringLiteral("deng_FXR_check"), "light_set_left_to_right_text",
                                                  direction_layout_);
  // The group keeps exactly one direction checked once a choice is made.
  auto* directions = new QButtonGroup(direction_layout_);
  directions->addButton(first_direction_);
  directions->addButton(second_direction_);
  direction_layout_->layout()->addWidget(keyed_heading("light_direction_text", direction_layout_));
  direction_layout_->layout()->addWidget(first_direction_);
  direction_layout_->layout()->addWidget(second_direction_);
  grid->addWidget(direction_layout_, row++, 0, 1, 3);
  for (QRadioButton* b : {first_direction_, second_direction_}) {
    // The clicked signal comes from the user and not from setChecked, so set_light_info can check
    // a button without causing a write.
    connect(b, &QRadioButton::clicked, this, [this, b] {
      // The first button stands for 1 and the second for 0; set_light_info reads the field back
      // the same way. The captions may change with the mode, but these values do not.
      change(lighting::with_field(device_.GetLightParams(), lighting::LightField::direction,
                                  b == first_direction_ ? 1 : 0));
    });
  }

  zzcc_layout_ = row_widget("light_combo_ZZCCmodeSelectLayout", effect_);
  zzcc_ = new QComboBox(zzcc_layout_);
  zzcc_->setObjectName(QStringLiteral("light_combo_ZZCCmodeSelect"));
  zzcc_layout_->layout()->addWidget(keyed_heading("light_zzcc_text", zzcc_layout_));
  zzcc_layout_->layout()->addWidget(zzcc_);
  grid->addWidget(zzcc_layout_, row++, 0, 1, 3);
  connect(zzcc_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 means that no entry is selected, so there is no sub-mode to write.
    if (index < 0) return;
    // The sub-mode is the only change that keeps same-mode lighting.
    change(lighting::with_field(device_.GetLightParams(), lighting::LightField::zzcc, index), true);
  });

  custom_layout_ = row_widget("lightcustom_layout", effect_);
  custom_group_ = new QComboBox(custom_layout_);
  custom_group_->setObjectName(QStringLiteral("light_combo_custommodeSelect"));
  custom_layout_->layout()->addWidget(keyed_heading("light_custom_group_text", custom_layout_));
  custom_layout_->layout()->addWidget(custom_group_);
  // Each entry holds the button's object name, its language key and the value to fill with: 1 for
  // the fill button, 0 for the clear button.
  for (const auto& [name, key, on] : {std::tuple{"custom_bright_color_btn", "light_custom_fill_text", 1},
                                       std::tuple{"custom_off_color_btn", "light_custom_clear_text", 0}}) {
    auto* fill = keyed_control<QPushButton>(QString::fromLatin1(name), key, custom_layout_);
    custom_layout_->layout()->addWidget(fill);
    // The fill goes straight to the keyboard and bypasses the writer, since it is no field of the
    // light record. On another device the cast fails and nothing happens.
    connect(fill, &QPushButton::clicked, this, [this, on] {
      if (auto* keyboard = dynamic_cast<CTarnKeyboardDevice*>(&device_)) keyboard->FillCustomGroup(on);
    });
  }
  grid->addWidget(custom_layout_, row++, 0, 1, 3);
  connect(custom_group_, &QComboBox::currentIndexChanged, this, &CLightControlUI::on_custom_group);

  multicolour_ = keyed_control<QCheckBox>(QStringLiteral("deng_7color_check"), "light_multicolor_text", effect_);
  multicolour_->setProperty("toolTipKey", QStringLiteral("light_multicolor_tip"));
  multicolour_->setToolTip(key_text("light_multicolor_tip"));
  grid->addWidget(multicolour_, row++, 0, 1, 3);
  // Uses clicked, not toggled, so the box can be set from the record or by a colour pick without a
  // second write.
  connect(multicolour_, &QCheckBox::clicked, this, [this](bool on) {
    show_multicolour_note();
    change(lighting::with_field(device_.GetLightParams(), lighting::LightField::multicolour, on ? 1 : 0));
  });

  colour_layout_ = new QWidget(effect_);
  colour_layout_->setObjectName(QStringLiteral("light_color_layout"));
  auto* colour_box = new QVBoxLayout(colour_layout_);
  colour_box->setContentsMargins(0, 0, 0, 0);
  edits_layout_ = row_widget("deng_color_layout", colour_layout_);
  edits_layout_->layout()->addWidget(keyed_heading("light_colour_text", edits_layout_));
  for (size_t i = 0; i < 3; ++i) {
    edits_[i] = new QLineEdit(edits_layout_);
    edits_[i]->setObjectName(QString::fromLatin1(kEditNames[i]));
    edits_[i]->setMaximumWidth(56);
    // Each letter stays beside its own box, however wide the row is.
    auto* letter = new QLabel(QStringLiteral("RGB").mid(static_cast<int>(i), 1), edits_layout_);
    letter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    letter->setBuddy(edits_[i]);
    if (i > 0) edits_layout_->layout()->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    edits_layout_->layout()->addWidget(letter);
    edits_layout_->layout()->addWidget(edits_[i]);
    // Qt raises editingFinished on Enter and also when the box loses focus, so the handler has to
    // cope with text that has not changed.
    connect(edits_[i], &QLineEdit::editingFinished, this, &CLightControlUI::on_colour_edited);
  }
  qobject_cast<QHBoxLayout*>(edits_layout_->layout())->addStretch(1);
  colour_box->addWidget(edits_layout_);
  // While multicolour is on, the effect takes the colour wheel's colours and
  // the one colour below waits: the page says so.
  multicolour_note_ = new QLabel(key_text("light_multicolor_note"), colour_layout_);
  multicolour_note_->setObjectName(QStringLiteral("light_multicolor_note"));
  multicolour_note_->setProperty("textKey", QStringLiteral("light_multicolor_note"));
  multicolour_note_->setProperty("role", QStringLiteral("caption"));
  multicolour_note_->setWordWrap(true);
  multicolour_note_->setVisible(false);
  colour_box->addWidget(multicolour_note_);
  palette_layout_ = row_widget("colorpallet_layout", colour_layout_);
  palette_ = new CColorPalletUI(palette_layout_);
  palette_->setObjectName(QStringLiteral("deng_Color_Pallet"));
  palette_layout_->layout()->addWidget(palette_);
  connect(palette_, &CColorPalletUI::colourPicked, this, &CLightControlUI::on_colour_picked);
  for (size_t i = 0; i < kQuickColours.size(); ++i) {
    auto* swatch = new QPushButton(palette_layout_);
    swatch->setObjectName(QStringLiteral("color_option_%1").arg(i));
    swatch->setFixedSize(22, 22);
    // The exact colour is kept as a property, because swatch_colour reads it from there and not
    // from the style sheet.
    swatch->setProperty("swatchColour", QVariant::fromValue(static_cast<uint>(kQuickColours[i])));
    set_button_colour(swatch, QColor::fromRgba(kQuickColours[i]));
    palette_layout_->layout()->addWidget(swatch);
    swatches_.push_back(swatch);
    connect(swatch, &QPushButton::clicked, this, [this, i] { on_colour_picked(QColor::fromRgba(kQuickColours[i])); });
  }
  colour_button_ = new QPushButton(palette_layout_);
  colour_button_->setObjectName(QStringLiteral("deng_colordp_btn"));
  colour_button_->setFixedSize(44, 22);
  colour_button_->setProperty("toolTipKey", QStringLiteral("light_colour_button_tip"));
  colour_button_->setToolTip(key_text("light_colour_button_tip"));
  palette_layout_->layout()->addWidget(colour_button_);
  connect(colour_button_, &QPushButton::clicked, this, [this] {
    // Without a chooser the button does nothing; a cancelled dialog or an invalid colour leaves
    // the record alone.
    if (!chooser_) return;
    if (const std::optional<QColor> c = chooser_(palette_->selected_colour()); c && c->isValid()) on_colour_picked(*c);
  });
  colour_box->addWidget(palette_layout_);
  grid->addWidget(colour_layout_, row++, 0, 1, 3);

  music_ = new CMusicControlsUI(device_, effect_);
  music_->setVisible(false);
  // The lambda looks at chooser_ when it is called, not now. That is needed because build_for sets
  // the chooser only after this constructor has finished.
  music_->set_colour_chooser([this](const QColor& c) { return chooser_ ? chooser_(c) : std::nullopt; });
  grid->addWidget(music_, row++, 0, 1, 3);

  // A child of the panel itself and not of effect_, so it stays usable when the rules disable the
  // effect controls.
  same_mode_ = keyed_control<QPushButton>(QStringLiteral("deng_same_mode"), "light_same_mode_text", this);
  same_mode_->setVisible(false);
  outer->addWidget(same_mode_);
  connect(same_mode_, &QPushButton::clicked, this, [this] { Q_EMIT sameModeRequested(); });
}

// Keeps copies of both lists so that a language switch can fill the box again without asking the
// device. The position of a name in the list is its mode number.
void CLightControlUI::set_mode_list(const std::vector<std::string>& names, const std::vector<uint8_t>& visible,
                                    int max_brightness, int max_speed) {
  mode_names_ = names;
  mode_visible_ = visible;
  fill_mode_names();
  for (QSlider* s : {brightness_, speed_}) {
    // A smaller maximum can pull the slider's value down and raise valueChanged, which would
    // preview a value the user never chose. The labels are therefore refreshed by hand afterwards.
    const QSignalBlocker block(s);
    s->setRange(0, s == brightness_ ? max_brightness : max_speed);
  }
  show_slider_values();
}

// Rebuilds the entries in the current language and selects the former index again, if it still
// exists. Clearing and adding move the selection, so signals are blocked to keep on_mode from
// writing a mode.
void CLightControlUI::fill_mode_names() {
  const QSignalBlocker block(mode_);
  const int current = mode_->currentIndex();
  mode_->clear();
  auto* view = qobject_cast<QListView*>(mode_->view());
  for (size_t i = 0; i < mode_names_.size(); ++i) {
    const QString key = qs(mode_names_[i]);
    QString text = tr_key(key);
    // The modes the program drives say so in the list.
    if (lighting::host_driven_mode(kind_code_, static_cast<int>(i))) text += QLatin1Char(' ') + key_text("light_mode_host_tag");
    mode_->addItem(text, key);
    mode_->setItemData(static_cast<int>(i), QSize(0, 30), Qt::SizeHintRole);
    // A mode beyond the end of the visibility list counts as visible: with five names and three
    // flags, modes 3 and 4 are shown.
    const bool shown = i >= mode_visible_.size() || mode_visible_[i] != 0;
    // Hidden modes keep their row, since leaving one out would shift the index of those after it
    // away from their mode numbers.
    if (view != nullptr) view->setRowHidden(static_cast<int>(i), !shown);
  }
  if (current >= 0 && current < mode_->count()) mode_->setCurrentIndex(current);
}

// Fills the custom group and sub-mode boxes for a keyboard and leaves them empty for other kinds.
// Both lose their selection here, so set_light_info has to follow; signals are blocked so that
// this loss is not reported.
void CLightControlUI::set_device_kind(int kind_code) {
  kind_code_ = kind_code;
  const QSignalBlocker block(custom_group_);
  custom_group_->clear();
  const QSignalBlocker block_zzcc(zzcc_);
  zzcc_->clear();
  if (kind_code_ != lighting::kKeyboardKindCode) return;
  // Groups count from 0 in the record but from 1 on the page, so index 0 is shown as 1.
  for (int g = 0; g < kMaxCustomLightGroups; ++g)
    custom_group_->addItem(key_text("light_custom_group_item").replace(QStringLiteral("%d"), QString::number(g + 1)));
  for (int m = 0; m < lighting::kZzccModes; ++m) zzcc_->addItem(key_text("light_zzcc_mode_" + std::to_string(m)));
}

// Shows a record without writing anything back. The mode list, box entries and slider ranges must
// already be in place: a slider clamps the value to its range, and a box is left without a
// selection when the record's index is beyond its entries.
void CLightControlUI::set_light_info(const LightInfoRecord& r) {
  {
    // The inner braces end the blocking once the controls are set. The check box and direction
    // buttons need no blocker, as only their clicked signal is connected.
    const QSignalBlocker b1(mode_), b2(brightness_), b3(speed_), b4(zzcc_), b5(custom_group_);
    mode_->setCurrentIndex(r.mode < mode_->count() ? r.mode : -1);
    brightness_->setValue(r.brightness);
    speed_->setValue(r.speed);
    multicolour_->setChecked(r.multicolor != 0);
    zzcc_->setCurrentIndex(r.zzcc_mode < zzcc_->count() ? r.zzcc_mode : -1);
    custom_group_->setCurrentIndex(r.custom_group < custom_group_->count() ? r.custom_group : -1);
    (r.direction != 0 ? first_direction_ : second_direction_)->setChecked(true);
  }
  show_colour(r.red, r.green, r.blue);
  show_slider_values();
  // The music colours are a separate record in the profile and are read only for a keyboard, the
  // one kind whose music controls can be shown.
  if (kind_code_ == lighting::kKeyboardKindCode) music_->set_record(device_.profile().ReadAudioLightInfo());
  apply_rules(r.mode);
}

// The button also depends on the mode, so the rules are applied again instead of showing it
// directly.
void CLightControlUI::set_same_mode_available(bool available) {
  same_mode_available_ = available;
  apply_rules(selected_mode());
}

// Lists and ranges go first and the record second, so that its mode and steps find their entries.
// Brightness and speed share one maximum, which depends on the device kind.
void CLightControlUI::refresh_from_device() {
  const DeviceLists& lists = device_.LightModeLists();
  const int max = lighting::max_light_step(kind_code_);
  set_mode_list(lists.mode_names, lists.mode_visible, max, max);
  set_light_info(device_.GetLightParams());
}

// Filling the boxes again drops the selected group and sub-mode, so the record is shown last to
// restore them. That last call also brings back the texts that apply_rules chooses by mode.
void CLightControlUI::retranslate() {
  fill_mode_names();
  set_device_kind(kind_code_);
  music_->retranslate();
  set_light_info(device_.GetLightParams());
}

// Sets what is shown and enabled for a mode and writes nothing to the device. The mode is passed
// in because on_mode calls this before the device has the new one.
void CLightControlUI::apply_rules(int mode) {
  const lighting::PanelState s = lighting::panel_state(kind_code_, mode);
  const bool keyboard = kind_code_ == lighting::kKeyboardKindCode;
  effect_->setEnabled(s.enabled.effect);
  multicolour_->setEnabled(s.enabled.multicolour);
  edits_layout_->setEnabled(s.enabled.colour_edits);
  palette_layout_->setEnabled(s.enabled.palette);
  brightness_layout_->setEnabled(s.enabled.brightness);
  speed_layout_->setEnabled(s.enabled.speed);
  speed_layout_->setVisible(s.speed_visible);
  direction_layout_->setEnabled(s.enabled.direction);
  colour_layout_->setEnabled(s.colour_layout_enabled);
  // The keyboard test is repeated for the custom, sub-mode and music rows, so they stay hidden on
  // other kinds whatever the rules return.
  custom_layout_->setVisible(keyboard && s.custom_visible);
  zzcc_layout_->setVisible(keyboard && s.zzcc_visible);
  // The music modes edit the music colours (the second colour tab) in place of the effect's.
  music_->setVisible(keyboard && s.audio_visible);
  colour_layout_->setVisible(!(keyboard && s.colour_tab == 1));
  // The key is replaced together with the text; otherwise a language switch that goes by textKey
  // would bring back the caption of an earlier mode.
  first_direction_->setProperty("textKey", qs(s.first_direction_text));
  first_direction_->setText(key_text(s.first_direction_text));
  second_direction_->setProperty("textKey", qs(s.second_direction_text));
  second_direction_->setText(key_text(s.second_direction_text));
  same_mode_->setVisible(false);
  if (lighting::same_mode_shown(kind_code_, mode, same_mode_available_)) same_mode_->setVisible(true);
  // The headset has no effects of its own: the program drives its lights in every mode.
  const bool host_driven = kind_code_ == lighting::kHeadsetKindCode || lighting::host_driven_mode(kind_code_, mode);
  mode_source_->setText(key_text(host_driven ? "light_mode_host_text" : "light_mode_device_text"));
  // Comes last because the note depends on whether the multicolour box is enabled, which was
  // settled above.
  show_multicolour_note();
}

// A box that is checked but disabled shows no note. isEnabled also turns false when effect_ is
// disabled, so the note goes away with the whole effect area.
void CLightControlUI::show_multicolour_note() {
  multicolour_note_->setVisible(multicolour_->isChecked() && multicolour_->isEnabled());
}

// Puts one colour into the boxes, the palette and the button together. None of these setters
// raises a signal connected here, so callers can use it freely without starting a write.
void CLightControlUI::show_colour(uint8_t red, uint8_t green, uint8_t blue) {
  const std::array<uint8_t, 3> rgb = {red, green, blue};
  for (size_t i = 0; i < 3; ++i) edits_[i]->setText(QString::number(rgb[i]));
  const QColor c(red, green, blue);
  palette_->select_colour(c);
  set_button_colour(colour_button_, c);
}

// Shows value and maximum, for instance "3 / 4", so it has to run after a change of range as well
// as after a change of value.
void CLightControlUI::show_slider_values() {
  brightness_value_->setText(QStringLiteral("%1 / %2").arg(brightness_->value()).arg(brightness_->maximum()));
  speed_value_->setText(QStringLiteral("%1 / %2").arg(speed_->value()).arg(speed_->maximum()));
}

// Changes that are complete go through here; a moving slider uses the writer's preview instead.
void CLightControlUI::change(const LightInfoRecord& record, bool keep_same_mode) {
  writer_.change(record, keep_same_mode);
}

void CLightControlUI::on_mode(int index) {
  if (index < 0) return;
  // The page follows the new mode first, then the mode is laid over the device's current record,
  // so the other fields keep their values.
  apply_rules(index);
  change(lighting::with_field(device_.GetLightParams(), lighting::LightField::mode, index));
}

// Runs for each step of a drag and for keyboard or wheel steps, which have no release to commit
// them; those rely on the writer's own settling.
void CLightControlUI::on_slider(bool is_brightness, int value) {
  show_slider_values();
  // Every step shows on the page; the device gets the value once it settles.
  writer_.preview(lighting::with_field(device_.GetLightParams(),
                                       is_brightness ? lighting::LightField::brightness : lighting::LightField::speed,
                                       value));
}

// Starts from the device's colour and replaces the parts that parse. With 10, 20, 30 stored and
// "10", "abc", "40" typed, the result is 10, 20, 40, and the green box shows 20 again.
void CLightControlUI::on_colour_edited() {
  const LightInfoRecord current = device_.GetLightParams();
  std::array<uint8_t, 3> rgb = {current.red, current.green, current.blue};
  for (size_t i = 0; i < 3; ++i) {
    // Text that is no number keeps the colour's value; numbers clamp to 0..255.
    if (const std::optional<uint8_t> v = lighting::parse_colour_field(edits_[i]->text().toStdString())) rgb[i] = *v;
  }
  show_colour(rgb[0], rgb[1], rgb[2]);
  // Leaving a box without changing the colour ends here, so moving the focus through the boxes
  // causes no write.
  if (rgb == std::array<uint8_t, 3>{current.red, current.green, current.blue}) return;
  change(lighting::with_edited_colour(current, rgb[0], rgb[1], rgb[2]));
}

// Shared by the palette, the swatches and the colour dialog. A picked colour switches multicolour
// off on the page; setChecked raises no clicked signal, so the note is updated by hand and only
// one change is sent.
void CLightControlUI::on_colour_picked(const QColor& colour) {
  const auto r = static_cast<uint8_t>(colour.red()), g = static_cast<uint8_t>(colour.green()),
             b = static_cast<uint8_t>(colour.blue());
  show_colour(r, g, b);
  multicolour_->setChecked(false);
  show_multicolour_note();
  change(lighting::with_colour(device_.GetLightParams(), r, g, b));
}

// Selecting a group goes straight to the keyboard, not through the writer; other devices ignore
// it.
void CLightControlUI::on_custom_group(int index) {
  if (index < 0) return;
  if (auto* keyboard = dynamic_cast<CTarnKeyboardDevice*>(&device_)) keyboard->SetCustomGroup(index);
}

// Equals the mode number, since rows are never left out of the list, or -1 when nothing is
// selected.
int CLightControlUI::selected_mode() const { return mode_->currentIndex(); }
int CLightControlUI::brightness() const { return brightness_->value(); }
int CLightControlUI::speed() const { return speed_->value(); }
QColor CLightControlUI::palette_colour() const { return palette_->selected_colour(); }
bool CLightControlUI::multicolour() const { return multicolour_->isChecked(); }
int CLightControlUI::selected_custom_group() const { return custom_group_->currentIndex(); }
int CLightControlUI::selected_zzcc_mode() const { return zzcc_->currentIndex(); }

// Returns 0 for a number without a swatch. No quick colour can be mistaken for it, as each has a
// full alpha byte.
QRgb CLightControlUI::swatch_colour(int n) const {
  auto* swatch = findChild<QPushButton*>(QStringLiteral("color_option_%1").arg(n));
  return swatch == nullptr ? 0 : static_cast<QRgb>(swatch->property("swatchColour").toUInt());
}

// Same-mode lighting needs at least two connected devices. With fewer it is switched off on every
// device in the list, connected or not, and null entries are skipped. The result then goes to each
// lighting panel under root.
void update_same_mode_available(QWidget* root, const std::vector<CTarnUSBDevice*>& devices) {
  int connected = 0;
  for (CTarnUSBDevice* d : devices) connected += d != nullptr && d->command_link().connected();
  if (connected < 2)
    for (CTarnUSBDevice* d : devices)
      if (d != nullptr) d->command_link().set_same_mode(0);
  // Without a page there is no button to update, but the devices have already been switched off
  // above where needed.
  if (root == nullptr) return;
  for (CLightControlUI* panel : root->findChildren<CLightControlUI*>()) panel->set_same_mode_available(connected >= 2);
}

}  // namespace corvane
