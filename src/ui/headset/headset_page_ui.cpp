/*
 * Fills three panels of an existing device page with headset controls and keeps them in step with
 * the device's HeadsetSound. User actions arrive in notify, which finds the control by object
 * name, passes the new value to the sound object and then calls show_sound to read the whole state
 * back into the controls. The sound object therefore holds the truth and the widgets only mirror
 * it. show_sound blocks the signals of each control it sets, so that refreshing does not look like
 * user input. Object names and text keys are the link to the rest of the page and must stay
 * unchanged.
 */
#include "ui/headset/headset_page_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

#include <cstdlib>

#include "headset/headset_limits.h"
#include "ui/device_page_ui.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

// The ten bands' centre frequencies, as the sliders are labelled.
constexpr std::array<const char*, kEqBandCount> kBandLabels = {"31", "62", "125", "250", "500",
                                                              "1k", "2k", "4k", "8k", "16k"};

// Set by fill_panel on the content widget alone, so the rest of the page keeps its own look. The
// negative handle margin lets the 14 pixel handle stand out over the 4 pixel groove.
const char* const kPageStyle =
    "QRadioButton::indicator, QCheckBox::indicator {"
    "  width: 14px; height: 14px; border: 1px solid #3a4150; background: #1d2027; }"
    "QRadioButton::indicator { border-radius: 8px; }"
    "QCheckBox::indicator { border-radius: 3px; }"
    "QRadioButton::indicator:checked { border-color: #22d3ee; background: #22d3ee; }"
    "QCheckBox::indicator:checked { border-color: #22d3ee; background: #22d3ee; }"
    "QSlider::groove:horizontal { height: 4px; background: #2f3542; border-radius: 2px; }"
    "QSlider::groove:vertical { width: 4px; background: #2f3542; border-radius: 2px; }"
    "QSlider::handle { width: 14px; height: 14px; margin: -6px; border-radius: 7px; background: #e6e9ef; }";

// The label gets a key and no words, so it stays blank until a text resource is applied to the
// page. Word wrap lets longer translations grow downwards instead of widening the panel.
QLabel* text_label(const char* key, QWidget* parent, const char* role = nullptr) {
  auto* label = new QLabel(parent);
  label->setProperty("textKey", QString::fromLatin1(key));
  if (role) label->setProperty("role", QString::fromLatin1(role));
  label->setWordWrap(true);
  return label;
}

// One line saying why a group of controls is not offered, in place of it.
QLabel* unsupported_line(const char* key, QWidget* parent) {
  // The key doubles as the object name. The line starts hidden, and show_sound shows it only when
  // the matching group is not supported.
  QLabel* label = text_label(key, parent, "hint");
  label->setObjectName(QString::fromLatin1(key));
  label->hide();
  return label;
}

// Thirteen equaliser choices in rows that fit the narrowest window.
constexpr int kPresetColumns = 5;

// "+3 dB", "0 dB", "−4 dB".
QString band_value_text(int db) {
  // The sign is added by hand because the minus is the typographic U+2212; std::abs keeps
  // QString::number from adding its own. So 3 gives "+3 dB", -4 gives "−4 dB" and 0 has no sign.
  const QString sign = db > 0 ? QStringLiteral("+") : db < 0 ? QString(QChar(0x2212)) : QString();
  return sign + QString::number(std::abs(db)) + QStringLiteral(" dB");
}

// Both level sliders share the scale 0 to 100, and their values go unscaled to SetMicLevel and
// SetMonitorLevel.
QSlider* level_slider(const QString& name, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(0, 100);
  return slider;
}

// Adds `content` to a function panel, above its closing spacer, in place of
// the panel's placeholder labels.
void fill_panel(QWidget* panel, const QString& prefix, QWidget* content) {
  // For the prefix "keys_panel" this hides "keys_panel_title" and "keys_panel_text"; a label the
  // panel does not have is skipped.
  for (const QString& suffix : {QStringLiteral("_title"), QStringLiteral("_text")})
    if (auto* label = panel->findChild<QLabel*>(prefix + suffix)) label->setVisible(false);
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (layout == nullptr) layout = new QVBoxLayout(panel);
  content->setStyleSheet(QString::fromLatin1(kPageStyle));
  // The last item is taken to be the spacer: with three items the content goes in at index 2, just
  // above it. A new layout has no items, and std::max turns the -1 into 0.
  layout->insertWidget(std::max(0, layout->count() - 1), content);
}

// Sets a button without its own toggled signal, which would otherwise reach listeners as if the
// user had clicked. The blocker restores the earlier signal state when the function returns.
void set_checked(QAbstractButton* b, bool on) {
  const QSignalBlocker block(b);
  b->setChecked(on);
}

// Moves a slider silently, for the same reason. Slots connected to valueChanged do not run either,
// so the caller must update a label that depends on the value.
void set_value(QSlider* s, int v) {
  const QSignalBlocker block(s);
  s->setValue(v);
}

}  // namespace

// Returns null when the page is null, the device is not a CTarnHS6533Device or a panel is missing.
// The new object is a QObject child of the page and is destroyed with it, so callers should not
// keep the pointer longer than the page.
CHeadsetPageUI* CHeadsetPageUI::build_for(CDevicePageUI* page, CTarnUSBDevice* device, MessageSink show_message) {
  auto* headset = dynamic_cast<CTarnHS6533Device*>(device);
  if (page == nullptr || headset == nullptr) return nullptr;
  QWidget* sound = page->findChild<QWidget*>(QStringLiteral("keys_panel"));
  QWidget* voice = page->findChild<QWidget*>(QStringLiteral("other_panel"));
  QWidget* surround = page->findChild<QWidget*>(QStringLiteral("macro_panel"));
  // All three panels are checked before anything is created, so a page that lacks one is left
  // untouched rather than half filled.
  if (sound == nullptr || voice == nullptr || surround == nullptr) return nullptr;
  auto* ui = new CHeadsetPageUI(page, *headset, std::move(show_message));
  ui->build_sound_tab(sound);
  ui->build_voice_tab(voice);
  ui->build_surround_tab(surround);
  // Registered only after the three tabs are built, because show_sound uses the control pointers
  // without null checks.
  headset->set_headset_view(ui);
  ui->show_sound();
  return ui;
}

// Climbs from the control through its parents to the nearest device page, then searches that
// page's children. A null control, one outside a device page, or a page without headset controls
// gives null.
CHeadsetPageUI* CHeadsetPageUI::of_control(QObject* control) {
  for (QObject* o = control; o != nullptr; o = o->parent())
    if (auto* page = qobject_cast<CDevicePageUI*>(o)) return page->findChild<CHeadsetPageUI*>();
  return nullptr;
}

CHeadsetPageUI::CHeadsetPageUI(CDevicePageUI* page, CTarnHS6533Device& device, MessageSink show_message)
    : QObject(page), page_(page), device_(device), show_message_(std::move(show_message)) {
  setObjectName(QStringLiteral("headset_page_ui"));
}

void CHeadsetPageUI::build_sound_tab(QWidget* panel) {
  auto* content = new QWidget(panel);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  // Shown by show_sound while the sound object is not active, above the controls, which stay in
  // place.
  chip_line_ = text_label("hs_chip_missing_text", content, "hint");
  chip_line_->hide();
  layout->addWidget(chip_line_);

  // Equaliser: presets 1..12 and the custom one, ten bands, custom names.
  layout->addWidget(text_label("hs_eq_title", content, "subtitle"));
  // This line and eq_box_ are siblings so that one can replace the other: show_sound makes exactly
  // one of them visible. The microphone, monitoring, voice and surround groups follow the same
  // pattern.
  eq_unsupported_ = unsupported_line("hs_eq_unsupported_text", content);
  layout->addWidget(eq_unsupported_);
  eq_box_ = new QWidget(content);
  auto* eq = new QVBoxLayout(eq_box_);
  eq->setContentsMargins(0, 0, 0, 0);
  auto* options = new QGridLayout;
  // A button group is exclusive by default, so choosing one option clears the one before it.
  auto* group = new QButtonGroup(eq_box_);
  for (int n = 1; n <= kCustomEqType; ++n) {
    auto* option = new QRadioButton(eq_box_);
    option->setObjectName(QStringLiteral("6533_eq_option_%1").arg(n));
    option->setProperty("textKey", n == kCustomEqType ? QStringLiteral("hs_eq_custom_text")
                                                      : QStringLiteral("hs_eq_preset_text_%1").arg(n));
    group->addButton(option);
    // Options count from 1 and the array from 0. With five columns, option 6 is stored at index 5
    // and sits in row 1, column 0; option 13 lands in row 2, column 2.
    presets_[static_cast<size_t>(n - 1)] = option;
    options->addWidget(option, (n - 1) / kPresetColumns, (n - 1) % kPresetColumns);
  }
  eq->addLayout(options);
  auto* sliders = new QHBoxLayout;
  for (int b = 0; b < kEqBandCount; ++b) {
    auto* column = new QVBoxLayout;
    // The band's value in dB above its slider.
    auto* value = new QLabel(eq_box_);
    value->setObjectName(QStringLiteral("6533_eq_hz_value_%1").arg(b));
    value->setAlignment(Qt::AlignHCenter);
    // Reserves room for a sign and two digits, so the columns do not shift sideways as a value
    // goes from "0 dB" to "+12 dB".
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("+12 dB")));
    value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    band_values_[static_cast<size_t>(b)] = value;
    column->addWidget(value);
    auto* slider = new QSlider(Qt::Vertical, eq_box_);
    slider->setObjectName(QStringLiteral("6533_eq_hz_slider_%1").arg(b));
    slider->setRange(kEqBandMin, kEqBandMax);
    slider->setMinimumHeight(80);
    bands_[static_cast<size_t>(b)] = slider;
    // Keeps the number in step while the user drags; the device write goes separately through
    // notify. With the label as context object, the connection ends when the label is destroyed.
    connect(slider, &QSlider::valueChanged, value, [value](int v) { value->setText(band_value_text(v)); });
    column->addWidget(slider, 1, Qt::AlignHCenter);
    auto* hz = new QLabel(QString::fromLatin1(kBandLabels[static_cast<size_t>(b)]) + QStringLiteral(" Hz"), eq_box_);
    hz->setAlignment(Qt::AlignHCenter);
    hz->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(hz);
    sliders->addLayout(column);
  }
  eq->addLayout(sliders);
  // The combo box, name edit and buttons share one widget so that the whole row can be shown or
  // hidden at once.
  custom_layout_ = new QWidget(eq_box_);
  custom_layout_->setObjectName(QStringLiteral("custom_eq_option_layout"));
  auto* custom = new QHBoxLayout(custom_layout_);
  custom->setContentsMargins(0, 0, 0, 0);
  custom_combo_ = new QComboBox(custom_layout_);
  custom_combo_->setObjectName(QStringLiteral("custom_eq_name_combo"));
  custom_combo_->setMinimumWidth(160);
  custom_name_ = new QLineEdit(custom_layout_);
  custom_name_->setObjectName(QStringLiteral("custom_eq_name_edit"));
  custom_name_->setMaxLength(static_cast<int>(kMaxCustomEqNameLength));
  custom_name_->setProperty("placeholderKey", QStringLiteral("custom_eq_name_hint"));
  custom_name_->setProperty("toolTipKey", QStringLiteral("custom_eq_name_tip"));
  auto* save = new QPushButton(custom_layout_);
  save->setObjectName(QStringLiteral("hs_EQ_btn_save"));
  save->setProperty("textKey", QStringLiteral("hs_EQ_btn_save_text"));
  auto* remove = new QPushButton(custom_layout_);
  remove->setObjectName(QStringLiteral("hs_EQ_btn_delete"));
  remove->setProperty("textKey", QStringLiteral("hs_EQ_btn_delete_text"));
  custom->addWidget(custom_combo_);
  custom->addWidget(custom_name_, 1);
  custom->addWidget(save);
  custom->addWidget(remove);
  eq->addWidget(custom_layout_);
  layout->addWidget(eq_box_);

  // Microphone: mute and level, with the level in dB.
  mic_unsupported_ = unsupported_line("hs_mic_unsupported_text", content);
  layout->addWidget(mic_unsupported_);
  mic_box_ = new QWidget(content);
  auto* mic = new QHBoxLayout(mic_box_);
  mic->setContentsMargins(0, 0, 0, 0);
  QLabel* mic_title = text_label("hs_mic_title", mic_box_, "subtitle");
  // The monitoring title gets the same minimum, so the controls of both rows line up as long as
  // neither text is wider than 90 pixels.
  mic_title->setMinimumWidth(90);
  mic->addWidget(mic_title);
  mic_mute_ = new QCheckBox(mic_box_);
  mic_mute_->setObjectName(QStringLiteral("6533_MicIn_option"));
  mic_mute_->setProperty("textKey", QStringLiteral("hs_mute_text"));
  mic_level_ = level_slider(QStringLiteral("6533_MicIn_slider"), mic_box_);
  mic_db_ = new QLabel(mic_box_);
  mic_db_->setObjectName(QStringLiteral("6533_MicIn_db"));
  // The monitoring row has no such label and pads its end with the same 80 plus one gap. Change
  // both numbers together, or the sliders differ in length.
  mic_db_->setMinimumWidth(80);
  mic->addWidget(mic_mute_);
  mic->addWidget(mic_level_, 1);
  mic->addWidget(mic_db_);
  layout->addWidget(mic_box_);

  // Monitoring: the microphone in the headphones.
  monitor_unsupported_ = unsupported_line("hs_monitor_unsupported_text", content);
  layout->addWidget(monitor_unsupported_);
  monitor_box_ = new QWidget(content);
  auto* monitor = new QHBoxLayout(monitor_box_);
  monitor->setContentsMargins(0, 0, 0, 0);
  QLabel* monitor_title = text_label("hs_monitor_title", monitor_box_, "subtitle");
  monitor_title->setMinimumWidth(90);
  monitor->addWidget(monitor_title);
  monitor_mute_ = new QCheckBox(monitor_box_);
  monitor_mute_->setObjectName(QStringLiteral("6533_MicMoniter_option"));
  monitor_mute_->setProperty("textKey", QStringLiteral("hs_mute_text"));
  monitor_level_ = level_slider(QStringLiteral("6533_MicMoniter_slider"), monitor_box_);
  monitor->addWidget(monitor_mute_);
  monitor->addWidget(monitor_level_, 1);
  // Keeps the two level sliders the same length.
  monitor->addSpacing(80 + mic->spacing());
  layout->addWidget(monitor_box_);

  fill_panel(panel, QStringLiteral("keys_panel"), content);
}

void CHeadsetPageUI::build_voice_tab(QWidget* panel) {
  auto* content = new QWidget(panel);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_label("tab_magic", content, "subtitle"));
  magic_unsupported_ = unsupported_line("hs_magic_unsupported_text", content);
  layout->addWidget(magic_unsupported_);
  magic_box_ = new QWidget(content);
  auto* box = new QVBoxLayout(magic_box_);
  box->setContentsMargins(0, 0, 0, 0);
  magic_enable_ = new QCheckBox(magic_box_);
  magic_enable_->setObjectName(QStringLiteral("magic_enable_option"));
  magic_enable_->setProperty("textKey", QStringLiteral("magic_enable_text"));
  box->addWidget(magic_enable_);
  // The voices have a widget of their own so that show_sound can disable them together while the
  // enable box above stays usable.
  magic_layout_ = new QWidget(magic_box_);
  magic_layout_->setObjectName(QStringLiteral("magic_option_layout"));
  auto* voices = new QHBoxLayout(magic_layout_);
  auto* group = new QButtonGroup(magic_layout_);
  for (int n = 1; n <= kMagicVoiceCount; ++n) {
    auto* option = new QRadioButton(magic_layout_);
    option->setObjectName(QStringLiteral("magic_option_%1").arg(n));
    option->setProperty("textKey", QStringLiteral("magic_option_text_%1").arg(n));
    group->addButton(option);
    voices_[static_cast<size_t>(n - 1)] = option;
    voices->addWidget(option);
  }
  box->addWidget(magic_layout_);
  box->addWidget(text_label("magic_voices_what_text", magic_box_, "caption"));
  layout->addWidget(magic_box_);
  fill_panel(panel, QStringLiteral("other_panel"), content);
}

// Builds the switch only. Whether the switch, the unsupported line or the function tab is visible
// is decided in show_sound.
void CHeadsetPageUI::build_surround_tab(QWidget* panel) {
  auto* content = new QWidget(panel);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_label("hs_surround_title", content, "subtitle"));
  surround_unsupported_ = unsupported_line("hs_surround_unsupported_text", content);
  layout->addWidget(surround_unsupported_);
  // One switch, with what it does beside it.
  surround_box_ = new QWidget(content);
  auto* box = new QVBoxLayout(surround_box_);
  box->setContentsMargins(0, 0, 0, 0);
  surround_ = new QCheckBox(surround_box_);
  surround_->setObjectName(QStringLiteral("hs_surround_check"));
  surround_->setProperty("textKey", QStringLiteral("hs_surround_enable_text"));
  box->addWidget(surround_);
  box->addWidget(text_label("hs_surround_what_text", surround_box_, "caption"));
  layout->addWidget(surround_box_);
  fill_panel(panel, QStringLiteral("macro_panel"), content);
}

void CHeadsetPageUI::show_sound() {
  // Widgets may be touched only on their own thread, so a call from another one is queued and runs
  // again there. Since this object is the context, a call still waiting when it is destroyed is
  // dropped.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { show_sound(); }, Qt::QueuedConnection);
    return;
  }
  const HeadsetSound& s = device_.sound();
  const HeadsetSystemSetStages& st = s.stages();
  const int32_t f = s.features();
  // Shows either the group or the line explaining its absence, never both.
  auto offer = [](QWidget* box, QLabel* why, bool supported) {
    box->setVisible(supported);
    why->setVisible(!supported);
  };
  offer(eq_box_, eq_unsupported_, (f & headset_feature::equaliser) != 0);
  // Either ability is enough to show the group; the next two lines then hide the part that is
  // lacking. A chip with mute but no level shows the check box without the slider.
  offer(mic_box_, mic_unsupported_, (f & (headset_feature::mic_level | headset_feature::mic_mute)) != 0);
  mic_level_->setVisible((f & headset_feature::mic_level) != 0);
  mic_mute_->setVisible((f & headset_feature::mic_mute) != 0);
  // While the sound is not active, the feature bit alone decides. Once it is active, monitoring
  // must also be reported as available.
  offer(monitor_box_, monitor_unsupported_, (f & headset_feature::monitor) != 0 && (!s.active() || s.monitor_available()));
  offer(magic_box_, magic_unsupported_, (f & headset_feature::voice_changer) != 0);
  // Surround: its tab only while the chip can switch it.
  const bool surround = s.surround_settable();
  surround_box_->setVisible(surround);
  surround_unsupported_->setVisible(!surround);
  set_checked(surround_, s.surround_on());
  // tab_visibility lists this tab as shown for kind 7 whatever the chip can do; here the chip's
  // ability decides. A page without the tab is skipped.
  if (auto* tab = page_->findChild<QWidget*>(QStringLiteral("Virtual7.1_Op_tab"))) tab->setVisible(surround);
  chip_line_->setVisible(!s.active());

  // With eq_type 5, the button at index 4 is checked and the others are not. Qt ignores unchecking
  // the current button of an exclusive group, so the old one goes off when the new one is checked.
  for (int n = 1; n <= kCustomEqType; ++n) set_checked(presets_[static_cast<size_t>(n - 1)], st.eq_type == n);
  for (size_t b = 0; b < bands_.size(); ++b) {
    set_value(bands_[b], s.bands()[b]);
    // The text is set here because set_value blocks the signal that normally updates it. It reads
    // the slider, not the sound's band, so the number matches the handle even if the slider has
    // limited the value to its range.
    band_values_[b]->setText(band_value_text(bands_[b]->value()));
  }
  custom_layout_->setVisible(s.custom_layout_visible());
  {
    // Clearing and refilling moves the current index several times. Unblocked, those moves could
    // reach notify and select a custom equaliser the user never chose.
    const QSignalBlocker block(custom_combo_);
    custom_combo_->clear();
    for (const std::string& name : s.custom_names()) custom_combo_->addItem(QString::fromStdString(name));
    // Must follow the refill, since an index is valid only once its item exists; -1 leaves the
    // combo box without a selection.
    custom_combo_->setCurrentIndex(st.custom_eq_select_index);
  }
  set_checked(mic_mute_, s.mic_muted());
  set_value(mic_level_, st.mic_in_value);
  // Without a reading the label is left blank instead of showing a bare " dB".
  mic_db_->setText(s.mic_db().empty() ? QString() : QString::fromStdString(s.mic_db()) + QStringLiteral(" dB"));
  // The microphone's range as the chip tells it: minimum, maximum, step.
  const std::array<std::string, 3>& range = s.mic_range();
  mic_level_->setToolTip(range[0].empty() ? QString()
                                          : QStringLiteral("%1 … %2 dB (%3 dB)")
                                                .arg(QString::fromStdString(range[1]), QString::fromStdString(range[0]),
                                                     QString::fromStdString(range[2])));
  set_checked(monitor_mute_, s.monitor_muted());
  set_value(monitor_level_, st.mic_monitor_value);
  set_checked(magic_enable_, st.magic_enable != 0);
  // The chosen voice stays marked while the changer is off, but it cannot be changed until the
  // changer is switched on.
  magic_layout_->setEnabled(st.magic_enable != 0);
  for (int n = 1; n <= kMagicVoiceCount; ++n) set_checked(voices_[static_cast<size_t>(n - 1)], st.magic_type == n);
}

// Applied to the whole page because the controls live in its panels, not below this object, which
// is only a child QObject.
void CHeadsetPageUI::retranslate() { TextResource::instance().apply(page_); }

// The text is taken as UTF-8, and it is dropped when no sink was given.
void CHeadsetPageUI::show_message(const std::string& text) {
  if (show_message_) show_message_(QString::fromStdString(text));
}

void CHeadsetPageUI::save_custom() {
  // Spaces around the name are cut first, so "  Bass " is saved as "Bass" and a name of spaces
  // reaches SaveCustomEq empty.
  const CustomEqSaveOutcome outcome = device_.sound().SaveCustomEq(custom_name_->text().trimmed().toStdString());
  // Stays null when saving succeeds, which means no message. After a failure the typed name is
  // left in the edit for the user to correct.
  const char* key = nullptr;
  switch (outcome) {
    case CustomEqSaveOutcome::saved:
      custom_name_->clear();
      break;
    case CustomEqSaveOutcome::no_selection:
      key = "hs_eq_no_selection_text";
      break;
    case CustomEqSaveOutcome::list_full:
      key = "hs_eq_list_full_text";
      break;
    case CustomEqSaveOutcome::name_exists:
      key = "hs_eq_name_exists_text";
      break;
    case CustomEqSaveOutcome::bad_name:
      key = "hs_eq_bad_name_text";
      break;
  }
  // The sink receives the text key itself, such as "hs_eq_list_full_text", not a translated
  // sentence.
  if (key && show_message_) show_message_(QString::fromLatin1(key));
}

// Returns true when the event was dealt with here, and false for an unknown name or a band out of
// range. The number counts as the object names do: from 1 for presets and voices, from 0 for
// bands. Apart from presets and bands, controls are matched by name alone, whatever the event
// type.
bool CHeadsetPageUI::notify(const QString& type, const QString& name, int number, bool checked) {
  HeadsetSound& s = device_.sound();
  bool handled = true;
  if (type == QLatin1String("selectchanged") && name.startsWith(QLatin1String("6533_eq_option_"))) {
    // One choice in an exclusive group causes two changes, the old option going off and the new
    // one coming on. Only the second selects anything; the first still counts as handled.
    if (!checked) return true;
    if (number == kCustomEqType) {
      // The custom equaliser: its controls show; the bands stay as they are.
      custom_layout_->setVisible(true);
      // Leaves before show_sound, which would set the options and this row from the sound's state,
      // and that state has not been changed by this choice.
      return true;
    }
    s.SelectPreset(number);
  } else if (type == QLatin1String("valuechanged") && name.startsWith(QLatin1String("6533_eq_hz_slider_"))) {
    // The number indexes bands_ directly, so it is checked first. A value outside the range counts
    // as not handled and refreshes nothing.
    if (number < 0 || number >= kEqBandCount) return false;
    s.SetBand(number, bands_[static_cast<size_t>(number)]->value());
  } else if (name == QLatin1String("custom_eq_name_combo")) {
    // The index is -1 when the combo box has no selection, and it is passed on as it is.
    s.SelectCustomEq(custom_combo_->currentIndex());
  } else if (name == QLatin1String("hs_EQ_btn_save")) {
    // The refresh at the end refills the combo box, so a newly saved name appears without further
    // work here.
    save_custom();
  } else if (name == QLatin1String("hs_EQ_btn_delete")) {
    s.DeleteCustomEq();
  } else if (name == QLatin1String("6533_MicIn_option")) {
    s.SetMicMuted(mic_mute_->isChecked());
  } else if (name == QLatin1String("6533_MicIn_slider")) {
    s.SetMicLevel(mic_level_->value());
  } else if (name == QLatin1String("6533_MicMoniter_option")) {
    s.SetMonitorMuted(monitor_mute_->isChecked());
  } else if (name == QLatin1String("6533_MicMoniter_slider")) {
    s.SetMonitorLevel(monitor_level_->value());
  } else if (name == QLatin1String("magic_enable_option")) {
    s.SetMagicEnabled(magic_enable_->isChecked());
  } else if (name == QLatin1String("hs_surround_check")) {
    s.SetSurround(surround_->isChecked());
  } else if (name.startsWith(QLatin1String("magic_option_"))) {
    // As with the presets, the voice being switched off is ignored, so one click selects one
    // voice.
    if (!checked) return true;
    s.SelectMagicVoice(number);
  } else {
    handled = false;
  }
  // What the chip refused shows as it stands (a failed level write keeps the old level).
  if (handled) show_sound();
  return handled;
}

}  // namespace corvane
