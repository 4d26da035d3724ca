/*
 * Runs a modal picker in which the palette, the number fields, the presets and the saved slots all
 * feed one current colour, colour_. A new colour from the palette, the fields or a preset goes
 * through follow_up(), which also writes it into the checked slot; choosing a filled slot only
 * shows that slot's colour. select_in_palette() silences the palette while code sets it, so such
 * updates don't come back as user picks. Presets and slots are saved as they change, so cancelling
 * withholds the returned colour but doesn't undo them.
 */
#include "ui/colour_picker/colour_select_wnd.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "keyboard/edit_number.h"
#include "platform/log.h"
#include "ui/keyed_controls.h"

namespace corvane {
namespace {

constexpr int kSwatchSize = 22;

QColor qcolour(uint32_t argb) { return QColor::fromRgba(argb); }

// Only the three channels are passed on; the alpha of c is dropped.
uint32_t argb(const QColor& c) { return lighting::ArgbOf(c.red(), c.green(), c.blue()); }

// A preset or a slot shows its colour; an empty slot is white with a border.
void paint_swatch(QAbstractButton* button, const QColor& c, bool bordered) {
  // HexRgb writes #rrggbb without alpha, so a swatch is painted opaque whatever alpha the stored
  // colour has.
  button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: %2; }"
                                       "QPushButton:checked { border: 2px solid palette(highlight); }")
                            .arg(c.name(QColor::HexRgb), bordered ? QStringLiteral("1px solid #808080")
                                                                   : QStringLiteral("0px")));
}

QPushButton* swatch_button(const QString& name, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  // Checkable, so that the button group, exclusive by default, can keep one swatch of its row as
  // the current choice.
  b->setCheckable(true);
  b->setFixedSize(kSwatchSize, kSwatchSize);
  return b;
}

}  // namespace

CColorSelectWnd::CColorSelectWnd(const QColor& current, std::filesystem::path user_file,
                                 std::filesystem::path shipped_file, QWidget* parent)
    : QDialog(parent, Qt::Tool), user_file_(std::move(user_file)) {
  setObjectName(QStringLiteral("ColorSelectWnd"));
  setWindowTitle(key_text("color_picker_title"));
  setAccessibleName(QStringLiteral("PalletDialog"));
  setModal(true);
  resize(kWidth, kHeight);
  options_ = lighting::LoadColourOptions(user_file_, shipped_file);
  build();
  // Needs both steps above: the options supply the colours and build() makes the buttons that
  // show_slot() looks up by index.
  for (int i = 0; i < static_cast<int>(lighting::kColourSlots); ++i) show_slot(i);
  // Rebuilding the colour from its channels drops the caller's alpha. The palette is set with its
  // signal blocked, so opening the picker doesn't run follow_up().
  show_colour(QColor(current.red(), current.green(), current.blue()));
}

void CColorSelectWnd::build() {
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  top->addLayout(upper, 1);

  palette_ = new QColorDialog(this);
  palette_->setObjectName(QStringLiteral("Pallet"));
  // A QColorDialog is a window of its own by default; the Widget flag lets it sit inside this
  // layout.
  palette_->setWindowFlags(Qt::Widget);
  // A native dialog can't be embedded, and the palette's own buttons would close the palette
  // instead of this window.
  palette_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
  connect(palette_, &QColorDialog::currentColorChanged, this, &CColorSelectWnd::palette_changed);
  upper->addWidget(palette_, 1);

  auto* side = new QVBoxLayout;
  upper->addLayout(side);
  swatch_ = new QPushButton(this);
  swatch_->setObjectName(QStringLiteral("color_show_btn"));
  swatch_->setFixedSize(96, 64);
  // The swatch is a display, so it stays out of the tab order.
  swatch_->setFocusPolicy(Qt::NoFocus);
  side->addWidget(swatch_);
  const char* const names[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
  const char* const labels[] = {"R", "G", "B"};
  for (size_t i = 0; i < fields_.size(); ++i) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(labels[i]), this));
    fields_[i] = new QLineEdit(this);
    fields_[i]->setObjectName(QString::fromLatin1(names[i]));
    fields_[i]->setMaxLength(4);
    // Sent on Return or when the field loses focus, so a half-typed number doesn't change the
    // colour.
    connect(fields_[i], &QLineEdit::editingFinished, this, &CColorSelectWnd::fields_left);
    row->addWidget(fields_[i]);
    side->addLayout(row);
  }
  auto* seven = new QWidget(this);
  seven->setObjectName(QStringLiteral("7color_layout"));
  auto* seven_row = new QHBoxLayout(seven);
  multicolour_ = new QCheckBox(seven);
  multicolour_->setObjectName(QStringLiteral("7color"));
  seven_row->addWidget(multicolour_);
  side->addWidget(seven);
  // The picker always returns one plain colour.
  multicolour_->setChecked(false);
  multicolour_->setEnabled(false);
  seven->setVisible(false);
  side->addStretch(1);

  top->addWidget(keyed_heading("color_preset_text", this));
  auto* preset_row = new QHBoxLayout;
  presets_ = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(lighting::kColourSlots); ++i) {
    auto* b = swatch_button(QStringLiteral("color_option_%1").arg(i), this);
    paint_swatch(b, qcolour(lighting::kPresetColours[static_cast<size_t>(i)]), false);
    // The id is the index into kPresetColours, and idClicked hands it back to preset_chosen().
    presets_->addButton(b, i);
    preset_row->addWidget(b);
  }
  preset_row->addStretch(1);
  top->addLayout(preset_row);
  connect(presets_, &QButtonGroup::idClicked, this, &CColorSelectWnd::preset_chosen);

  top->addWidget(keyed_heading("color_collect_text", this));
  auto* slot_row = new QHBoxLayout;
  slots_ = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(lighting::kColourSlots); ++i) {
    auto* b = swatch_button(QStringLiteral("collect_color_option_%1").arg(i), this);
    // The id is the index into options_.saved. The slots get their colours from show_slot() once
    // build() has returned.
    slots_->addButton(b, i);
    slot_row->addWidget(b);
  }
  slot_row->addStretch(1);
  top->addLayout(slot_row);
  connect(slots_, &QButtonGroup::idClicked, this, &CColorSelectWnd::slot_chosen);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = keyed_control<QPushButton>(QStringLiteral("okbtn"), "confirm_btn", this);
  auto* later = keyed_control<QPushButton>(QStringLiteral("laterbtn"), "cancel_btn", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(later, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  buttons->addWidget(ok);
  buttons->addWidget(later);
  top->addLayout(buttons);
}

void CColorSelectWnd::show_swatch(const QColor& c) {
  swatch_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }")
                             .arg(c.name(QColor::HexRgb)));
  // colour() returns this member, so storing it here keeps the confirmed colour equal to the one
  // on display.
  colour_ = c;
}

void CColorSelectWnd::show_fields(const QColor& c) {
  fields_[0]->setText(QString::number(c.red()));
  fields_[1]->setText(QString::number(c.green()));
  fields_[2]->setText(QString::number(c.blue()));
}

void CColorSelectWnd::select_in_palette(const QColor& c) {
  const QSignalBlocker block(palette_);  // the palette's own change signal is for the user's picks
  palette_->setCurrentColor(c);
}

void CColorSelectWnd::show_colour(QColor c) {
  show_swatch(c);
  select_in_palette(c);
  show_fields(c);
}

void CColorSelectWnd::show_slot(int index) {
  const lighting::SavedColour& slot = options_.saved[static_cast<size_t>(index)];
  // Looks the button up by its group id, so it works only after build() has added the slot
  // buttons.
  paint_swatch(slots_->button(index), qcolour(slot.filled() ? slot.colour : lighting::kEmptySlotColour), !slot.filled());
}

// After a new colour: a selected slot takes it and is saved at once; the
// swatch shows it and multicolour is off.
void CColorSelectWnd::follow_up() {
  const int index = options_.saved_index;
  // A saved_index from the loaded options doesn't check a button by itself, so the slot used in an
  // earlier session isn't overwritten before the user clicks one. The range test comes first
  // because button() returns null for an unknown id.
  if (index >= 0 && index < static_cast<int>(lighting::kColourSlots) && slots_->button(index)->isChecked()) {
    options_.saved[static_cast<size_t>(index)] = {argb(colour_), "1"};
    show_slot(index);
    if (!lighting::SaveSavedSection(user_file_, options_))
      log::warning(log::Fault::system, "cannot save the picker's colours to " + user_file_.string());
  }
  show_swatch(colour_);
  multicolour_->setChecked(false);
}

void CColorSelectWnd::preset_chosen(int index) {
  // A preset is a new colour like any other: with slot 3 checked, choosing preset 5 saves index 5
  // and then stores that preset's colour in slot 3 through follow_up().
  options_.preset_index = index;
  if (!lighting::SavePresetSection(user_file_, options_))
    log::warning(log::Fault::system, "cannot save the picker's colours to " + user_file_.string());
  colour_ = qcolour(lighting::kPresetColours[static_cast<size_t>(index)]);
  select_in_palette(colour_);
  follow_up();
  show_fields(colour_);
}

void CColorSelectWnd::slot_chosen(int index) {
  // Set before the test for an empty slot, because follow_up() finds the slot to fill through this
  // index.
  options_.saved_index = index;
  const lighting::SavedColour& slot = options_.saved[static_cast<size_t>(index)];
  if (!slot.filled()) return;  // an empty slot only becomes the target of the next colour
  if (!lighting::SaveSavedSection(user_file_, options_))
    log::warning(log::Fault::system, "cannot save the picker's colours to " + user_file_.string());
  // Skips follow_up(), since the slot already holds this colour and has nothing new to store.
  show_colour(qcolour(slot.colour));
  multicolour_->setChecked(false);
}

void CColorSelectWnd::palette_changed(const QColor& c) {
  // The palette is the source of this change, so only the swatch and the fields are updated, and
  // it isn't set again.
  colour_ = QColor(c.red(), c.green(), c.blue());
  follow_up();
  show_fields(colour_);
}

void CColorSelectWnd::fields_left() {
  std::array<int, 3> value{};
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Text, negatives and empty fields read as 0, values above 255 as 255;
    // the field shows what was taken.
    value[i] = parse_edit_number(fields_[i]->text().toStdString(), 0, 255);
    const QString taken = QString::number(value[i]);
    // Text that already matches is left alone, as setText() would move the cursor and clear the
    // undo history. Input of 300 is replaced by 255.
    if (fields_[i]->text() != taken) fields_[i]->setText(taken);
  }
  colour_ = QColor(value[0], value[1], value[2]);
  // The palette takes the typed colour silently; otherwise palette_changed() would run follow_up()
  // once before the call below does.
  select_in_palette(colour_);
  follow_up();
}

std::optional<QColor> PickColour(QWidget* parent, const QColor& current) {
  // exec() runs a nested event loop, so this function can be entered again while a picker is open.
  // The static pointer outlives the call and lets the second entry see the first one's window.
  static QPointer<CColorSelectWnd> open;
  if (open) return std::nullopt;  // one picker at a time
  CColorSelectWnd wnd(current, lighting::ColourOptionsUserPath(), lighting::ColourOptionsShippedPath(), parent);
  open = &wnd;
  const int result = wnd.exec();
  open = nullptr;
  if (result != QDialog::Accepted) return std::nullopt;
  return wnd.colour();
}

}  // namespace corvane
