/*
 * Builds the music lighting controls and keeps them in step with one music record, record_. A user
 * action takes the current record, has a lighting:: helper return a changed copy, and passes that
 * copy to store(), which redraws the controls and then writes, saves and applies the profile. A
 * record coming in through set_record() is only displayed, so loading never writes back.
 * show_record() is the one place that moves record values into the controls, and on_edits() also
 * uses it to undo rejected text.
 */
#include "ui/lighting/music_controls_ui.h"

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

#include <array>
#include <string>

#include "lighting/light_settings.h"
#include "lighting/lit_device.h"
#include "lighting/music_panel.h"
#include "ui/keyed_controls.h"
#include "ui/lighting/color_pallet_ui.h"

namespace corvane {
namespace {

// Order matters: index 0, 1, 2 is red, green, blue here, in edits_ and in the arrays of
// show_record() and on_edits().
constexpr std::array<const char*, 3> kEditNames = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

QWidget* named_row(const char* name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  return w;
}

// The number is the style's position in the list, so style 2 gives "light_music_style_2".
std::string style_key(int style) { return "light_music_style_" + std::to_string(style); }

}  // namespace

// The device is held by reference and must outlive this widget. The controls do not reflect the
// device's record until set_record() is called.
CMusicControlsUI::CMusicControlsUI(LitDevice& device, QWidget* parent) : QWidget(parent), device_(device) {
  setObjectName(QStringLiteral("light_combo_AudiomodeSelectLayout"));
  build();
}

void CMusicControlsUI::build() {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);

  QWidget* style_row = named_row("light_audio_style_row", this);
  style_ = new QComboBox(style_row);
  style_->setObjectName(QStringLiteral("light_combo_audiomodeSelect"));
  // Filled before the signal below is connected, so building the list cannot store a style.
  fill_styles();
  auto* settings = keyed_control<QPushButton>(QStringLiteral("music_setting_btn"), "light_music_setting_text", style_row);
  style_row->layout()->addWidget(keyed_heading("light_music_style_text", style_row));
  style_row->layout()->addWidget(style_);
  style_row->layout()->addWidget(settings);
  box->addWidget(style_row);
  // This signal also fires when code changes the index, so code that fills or sets the combo must
  // block it. Index -1 means no selection and is not stored.
  connect(style_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) store(lighting::with_music_style(record_, index));
  });
  connect(settings, &QPushButton::clicked, this, &CMusicControlsUI::styleWindowRequested);

  QWidget* option_row = named_row("light_audio_option_row", this);
  background_ = keyed_control<QRadioButton>(QStringLiteral("audio_BkColor_check"), "light_music_background_text",
                                            option_row);
  foreground_ = keyed_control<QRadioButton>(QStringLiteral("audio_FgColor_check"), "light_music_foreground_text",
                                            option_row);
  auto* options = new QButtonGroup(option_row);
  options->addButton(background_);
  options->addButton(foreground_);
  wheel_ = keyed_control<QCheckBox>(QStringLiteral("deng_7audiocolor_check"), "light_music_wheel_text", option_row);
  for (QWidget* w : {static_cast<QWidget*>(background_), static_cast<QWidget*>(foreground_),
                     static_cast<QWidget*>(wheel_)})
    option_row->layout()->addWidget(w);
  box->addWidget(option_row);
  // clicked comes from the user and not from setChecked(), so show_record() can set these buttons
  // without storing again.
  for (QRadioButton* b : {background_, foreground_})
    connect(b, &QRadioButton::clicked, this,
            [this, b] { store(lighting::with_edited_music_colour(record_, b == foreground_)); });
  connect(wheel_, &QCheckBox::clicked, this, [this](bool on) { store(lighting::with_music_wheel(record_, on)); });

  colour_layout_ = named_row("light_audiocolor_layout", this);
  colour_layout_->layout()->addWidget(keyed_heading("light_colour_text", colour_layout_));
  for (size_t i = 0; i < 3; ++i) {
    edits_[i] = new QLineEdit(colour_layout_);
    edits_[i]->setObjectName(QString::fromLatin1(kEditNames[i]));
    edits_[i]->setMaximumWidth(56);
    colour_layout_->layout()->addWidget(new QLabel(QStringLiteral("RGB").mid(static_cast<int>(i), 1), colour_layout_));
    colour_layout_->layout()->addWidget(edits_[i]);
    // Can fire without a changed value, for instance on Enter in an untouched field; on_edits()
    // filters that out.
    connect(edits_[i], &QLineEdit::editingFinished, this, &CMusicControlsUI::on_edits);
  }
  box->addWidget(colour_layout_);

  palette_layout_ = named_row("audiocolorpallet_layout", this);
  palette_ = new CColorPalletUI(palette_layout_);
  palette_->setObjectName(QStringLiteral("deng_audioColor_Pallet"));
  palette_layout_->layout()->addWidget(palette_);
  connect(palette_, &CColorPalletUI::colourPicked, this, &CMusicControlsUI::on_colour);
  for (size_t i = 0; i < kQuickColours.size(); ++i) {
    auto* swatch = new QPushButton(palette_layout_);
    swatch->setObjectName(QStringLiteral("audiocolor_option_%1").arg(i));
    swatch->setFixedSize(22, 22);
    swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor::fromRgba(kQuickColours[i]).name()));
    palette_layout_->layout()->addWidget(swatch);
    // i is captured by value because the loop variable is gone by the time of a click.
    connect(swatch, &QPushButton::clicked, this, [this, i] { on_colour(QColor::fromRgba(kQuickColours[i])); });
  }
  colour_button_ = new QPushButton(palette_layout_);
  colour_button_->setObjectName(QStringLiteral("deng_audiocolordp_btn"));
  colour_button_->setFixedSize(44, 22);
  palette_layout_->layout()->addWidget(colour_button_);
  connect(colour_button_, &QPushButton::clicked, this, [this] {
    // Without a chooser the button does nothing; calling an empty std::function would throw.
    if (!chooser_) return;
    if (const std::optional<QColor> c = chooser_(palette_->selected_colour()); c && c->isValid()) on_colour(*c);
  });
  box->addWidget(palette_layout_);
}

// Refilling loses the selection: adding the first item to an empty combo selects row 0. With
// signals live that would store style 0 over the user's choice, hence the blocker. Once a record
// is shown, callers must follow with show_record(), as retranslate() does.
void CMusicControlsUI::fill_styles() {
  const QSignalBlocker block(style_);
  style_->clear();
  for (int s = 0; s < lighting::kMusicStyleCount; ++s) style_->addItem(key_text(style_key(s)));
}

void CMusicControlsUI::set_record(const AudioLightInfoRecord& record) {
  record_ = record;
  show_record();
}

void CMusicControlsUI::retranslate() {
  fill_styles();
  show_record();
}

void CMusicControlsUI::show_record() {
  {
    const QSignalBlocker b1(style_), b2(wheel_);
    // A stored style outside the list shows none until one is chosen.
    style_->setCurrentIndex(record_.audio_mode < lighting::kMusicStyleCount ? record_.audio_mode : -1);
    (lighting::editing_foreground(record_) ? foreground_ : background_)->setChecked(true);
    // The wheel applies to the foreground alone; while the background is edited the box is greyed
    // but still shows the stored flag.
    wheel_->setEnabled(lighting::editing_foreground(record_));
    wheel_->setChecked(record_.seven_color != 0);
  }
  const lighting::Rgb c = lighting::edited_music_colour(record_);
  const std::array<uint8_t, 3> rgb = {c.red, c.green, c.blue};
  // setText() does not emit editingFinished, so this does not lead back into on_edits().
  for (size_t i = 0; i < 3; ++i) edits_[i]->setText(QString::number(rgb[i]));
  const QColor colour(c.red, c.green, c.blue);
  palette_->select_colour(colour);
  colour_button_->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
  // Some styles take no colours; disabling the two parent rows disables the edits, palette,
  // swatches and colour button together.
  const bool colours = lighting::music_colours_enabled(record_.audio_mode);
  colour_layout_->setEnabled(colours);
  palette_layout_->setEnabled(colours);
}

// Takes a complete record, not a single field. The profile must receive it before SaveProfile(),
// or the previous values would be saved.
void CMusicControlsUI::store(const AudioLightInfoRecord& record) {
  record_ = record;
  show_record();
  // The music colours live in the profile only: the settings block is not written.
  device_.profile().WriteAudioLightInfo(record_);
  device_.SaveProfile();
  device_.ApplyProfile();
}

// Shared by the palette, swatches and colour button. Alpha is dropped, and picking the current
// colour again still stores it.
void CMusicControlsUI::on_colour(const QColor& colour) {
  store(lighting::with_music_colour(record_, lighting::Rgb{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                                                 static_cast<uint8_t>(colour.blue())}));
}

// Starts from the stored colour so that a bad field falls back on its own. With 10, 20, 30 stored
// and the fields reading "300", "" and "x", the result is 255, 0, 30.
void CMusicControlsUI::on_edits() {
  const lighting::Rgb was = lighting::edited_music_colour(record_);
  std::array<uint8_t, 3> rgb = {was.red, was.green, was.blue};
  // Numbers clamp to 0..255, empty is 0; text that is no number keeps the value.
  for (size_t i = 0; i < 3; ++i)
    if (const std::optional<uint8_t> v = lighting::parse_colour_field(edits_[i]->text().toStdString())) rgb[i] = *v;
  const lighting::Rgb now{rgb[0], rgb[1], rgb[2]};
  // An equal colour skips the profile write, but the fields may still hold rejected text, so they
  // are redrawn: "x" over a stored 30 turns back into "30".
  if (now == was) {
    show_record();
    return;
  }
  store(lighting::with_music_colour(record_, now));
}

}  // namespace corvane
