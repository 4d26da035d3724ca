/*
 * Lets the user edit the names and colours of four music styles in a modal dialog. It works on its
 * own copy, styles_, where the selected index decides which colour the three sliders show and
 * change. A tab sets that index through select, which then loads the sliders; name edits write to
 * their own style whichever tab is active. OK hands the copy to the save callback, while closing
 * drops it.
 */
#include "ui/music/music_wnd.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/keyed_controls.h"

namespace corvane {
namespace {
// These three arrays share one index, 0 red, 1 green, 2 blue, which the slider handler and
// show_colour rely on too.
constexpr std::array<const char*, 3> kSliderNames = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
constexpr std::array<const char*, 3> kValueNames = {"audio_r_value", "audio_g_value", "audio_b_value"};
constexpr std::array<const char*, 3> kChannelKeys = {"music_red_text", "music_green_text", "music_blue_text"};

// The default name of a style in the interface language.
QString default_name(size_t style) { return key_text("music_style_name_" + std::to_string(style + 1)); }

// What a name edit's text stores: the default name when it shows the
// translated default (or nothing), else the text.
std::string stored_name(size_t style, const QString& text) {
  // Storing the fixed default instead of its translation lets shown_name recognise it later and
  // show it in whatever language is then in use.
  if (text.trimmed().isEmpty() || text == default_name(style)) return lighting::music::kDefaultStyleNames[style];
  return text.toStdString();
}
}

MusicWnd::MusicWnd(const lighting::music::AudioStyleSet& styles, SaveStyles save, QWidget* parent)
    : QDialog(parent), styles_(styles), save_(std::move(save)) {
  setObjectName(QStringLiteral("music_wnd"));
  setModal(true);
  setFixedSize(kWidth, kHeight);
  setWindowTitle(key_text("music_window_title"));
  auto* box = new QVBoxLayout(this);

  auto* tabs = new QGridLayout;
  auto* group = new QButtonGroup(this);
  for (size_t i = 0; i < 4; ++i) {
    auto* tab = new QPushButton(this);
    tab->setObjectName(QStringLiteral("audio_select_tab%1").arg(i + 1));
    tab->setCheckable(true);
    // The width of the text is ignored, so a long name cannot push its column wider than the
    // others.
    tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    group->addButton(tab);
    tabs_[i] = tab;
    auto* name = new QLineEdit(shown_name(i), this);
    name->setObjectName(QStringLiteral("audio_edit_name%1").arg(i + 1));
    name->installEventFilter(this);
    names_[i] = name;
    tabs->addWidget(tab, 0, static_cast<int>(i));
    tabs->addWidget(name, 1, static_cast<int>(i));
    connect(tab, &QPushButton::clicked, this, [this, i] { select(i); });
    // textEdited reports typing but not setText, so the refill in eventFilter does not come back
    // here. While the edit is empty the default is already stored, yet the tab keeps its last name
    // until the focus leaves.
    connect(name, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      styles_.names[i] = stored_name(i, text);
      if (!text.trimmed().isEmpty()) show_name_on_tab(i);
    });
  }
  box->addLayout(tabs);

  // One grid, so the three sliders start and end together whatever their names' widths.
  auto* channels = new QGridLayout;
  channels->setColumnStretch(1, 1);
  box->addLayout(channels);
  for (size_t c = 0; c < 3; ++c) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(kSliderNames[c]));
    slider->setRange(0, 255);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(kValueNames[c]));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest value keeps the sliders from changing length as the digits grow from 0
    // to 255.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("255")) + 4);
    const int row = static_cast<int>(c);
    channels->addWidget(keyed_heading(kChannelKeys[c], this), row, 0);
    channels->addWidget(slider, row, 1);
    channels->addWidget(value, row, 2);
    sliders_[c] = slider;
    values_[c] = value;
    // The selected style is looked up when the slider moves, so one connection serves all four
    // styles. The range of 0 to 255 fits the cast to uint8_t without loss.
    connect(slider, &QSlider::valueChanged, this, [this, c](int v) {
      lighting::Rgb& colour = styles_.colours[styles_.selected];
      (c == 0 ? colour.red : c == 1 ? colour.green : colour.blue) = static_cast<uint8_t>(v);
      values_[c]->setText(QString::number(v));
    });
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = keyed_control<QPushButton>(QStringLiteral("okbtn"), "music_ok_text", this);
  auto* close = keyed_control<QPushButton>(QStringLiteral("closebtn"), "music_close_text", this);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  box->addLayout(buttons);
  // A callback that returns false keeps the dialog open with the edits intact; without a callback
  // the dialog simply accepts.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (save_ && !save_(styles_)) return;
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  for (size_t i = 0; i < 4; ++i) show_name_on_tab(i);
  // Comes last because select uses the tabs, sliders and value labels. A stored index of 4 or more
  // falls back to 0, as it would reach past the four tabs.
  select(styles_.selected < 4 ? styles_.selected : 0);
}

// A name typed exactly like the fixed default counts as the default too and is shown translated.
QString MusicWnd::shown_name(size_t style) const {
  const std::string& name = styles_.names[style];
  return name == lighting::music::kDefaultStyleNames[style] ? default_name(style) : QString::fromStdString(name);
}

void MusicWnd::show_name_on_tab(size_t style) {
  const QString name = shown_name(style);
  QAbstractButton* tab = tabs_[style];
  // Four tabs share the window's width: a long name is shortened on its tab
  // and shown whole in its edit and the tab's tooltip.
  const int room = (kWidth - 60) / 4;
  tab->setText(tab->fontMetrics().elidedText(name, Qt::ElideRight, room));
  tab->setToolTip(name);
}

// The index must be set before show_colour reads it. setChecked does not emit clicked, so this
// does not call itself again.
void MusicWnd::select(size_t style) {
  styles_.selected = static_cast<uint8_t>(style);
  tabs_[style]->setChecked(true);
  show_colour();
}

void MusicWnd::show_colour() {
  const lighting::Rgb c = styles_.colours[styles_.selected];
  const std::array<uint8_t, 3> rgb = {c.red, c.green, c.blue};
  for (size_t i = 0; i < 3; ++i) {
    // With the signals blocked, loading a colour does not run the handler that writes to the
    // style, so the label is set by hand below.
    const QSignalBlocker block(sliders_[i]);
    sliders_[i]->setValue(rgb[i]);
    values_[i]->setText(QString::number(rgb[i]));
  }
}

bool MusicWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (size_t i = 0; i < 4; ++i) {
      if (watched != names_[i]) continue;
      // A name left empty gets its style's default name back.
      styles_.names[i] = lighting::music::StyleNameAfterEdit(i, stored_name(i, names_[i]->text()));
      // Puts the stored name back into the edit, so one left blank shows its default again.
      names_[i]->setText(shown_name(i));
      show_name_on_tab(i);
    }
  }
  // The event is passed on and not swallowed, since the edit has to learn of its lost focus as
  // well.
  return QDialog::eventFilter(watched, event);
}

}  // namespace corvane
