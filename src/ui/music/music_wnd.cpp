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
constexpr std::array<const char*, 3> kSliderNames = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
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
    tab->setText(QString::number(i + 1));
    group->addButton(tab);
    tabs_[i] = tab;
    auto* name = new QLineEdit(QString::fromStdString(styles_.names[i]), this);
    name->setObjectName(QStringLiteral("audio_edit_name%1").arg(i + 1));
    name->installEventFilter(this);
    names_[i] = name;
    tabs->addWidget(tab, 0, static_cast<int>(i));
    tabs->addWidget(name, 1, static_cast<int>(i));
    connect(tab, &QPushButton::clicked, this, [this, i] { select(i); });
    connect(name, &QLineEdit::textEdited, this, [this, i](const QString& text) { styles_.names[i] = text.toStdString(); });
  }
  box->addLayout(tabs);

  for (size_t c = 0; c < 3; ++c) {
    auto* row = new QHBoxLayout;
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(kSliderNames[c]));
    slider->setRange(0, 255);
    row->addWidget(new QLabel(QStringLiteral("RGB").mid(static_cast<int>(c), 1), this));
    row->addWidget(slider);
    box->addLayout(row);
    sliders_[c] = slider;
    connect(slider, &QSlider::valueChanged, this, [this, c](int v) {
      lighting::Rgb& colour = styles_.colours[styles_.selected];
      (c == 0 ? colour.red : c == 1 ? colour.green : colour.blue) = static_cast<uint8_t>(v);
    });
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = keyed_control<QPushButton>(QStringLiteral("okbtn"), "music_ok_text", this);
  auto* close = keyed_control<QPushButton>(QStringLiteral("closebtn"), "music_close_text", this);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  box->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (save_ && !save_(styles_)) return;
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  select(styles_.selected < 4 ? styles_.selected : 0);
}

void MusicWnd::select(size_t style) {
  styles_.selected = static_cast<uint8_t>(style);
  tabs_[style]->setChecked(true);
  show_colour();
}

void MusicWnd::show_colour() {
  const lighting::Rgb c = styles_.colours[styles_.selected];
  const std::array<uint8_t, 3> rgb = {c.red, c.green, c.blue};
  for (size_t i = 0; i < 3; ++i) {
    const QSignalBlocker block(sliders_[i]);
    sliders_[i]->setValue(rgb[i]);
  }
}

bool MusicWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (size_t i = 0; i < 4; ++i) {
      if (watched != names_[i]) continue;
      // A name left empty gets its style's default name back.
      styles_.names[i] = lighting::music::StyleNameAfterEdit(i, names_[i]->text().toStdString());
      names_[i]->setText(QString::fromStdString(styles_.names[i]));
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace corvane
