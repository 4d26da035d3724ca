/*
 * Builds the keyboard's system tab as a grid of captions and controls, and fills it from a view of
 * the stored settings. Data flows one way here: show_view sets the controls with their signals
 * blocked, and nothing in this code writes to the device. The signals connected here only keep the
 * value labels in step with the debounce box and the repeat slider. Controls carry object names
 * and language keys, so a renamed control must be renamed wherever it is looked up by name.
 */
#include "ui/keyboard/keyboard_system_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>

#include "keyboard/edit_number.h"
#include "ui/keyboard/keyboard_texts.h"
#include "ui/keyed_controls.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }


// The range is set before any value arrives, so a later setValue is clamped to 0..max.
QSlider* slider(const char* name, int max, QWidget* parent) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(0, max);
  s->setFixedWidth(200);
  return s;
}

// "54 ms": what a debounce step stands for.
QString shake_time_text(int step) { return QString::fromStdString(key_shake_label(step)); }

// The repeat rate is a step of the slider: it is kept in the profile only
// (neither the keyboard's block nor the desktop takes it), so no rate in
// repeats a second is claimed for it.
QString repeat_rate_text(int step) {
  // Every %s becomes the step and then every %d the slider's maximum, so a translation may place
  // them in either order; step 12 fills them with 12 and 31.
  return tr_key(QStringLiteral("repeat_rate_value_text"))
      .replace(QLatin1String("%s"), QString::number(step))
      .replace(QLatin1String("%d"), QString::number(kRepeatSliderMax));
}

// A box at least as wide as its hint in the font and style it is shown
// with, so the hint is read whole in every language.
class HintWideEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // The minimum is raised as well as the preferred size, since a layout may otherwise shrink the
  // box below the width of its hint.
  QSize sizeHint() const override { return QLineEdit::sizeHint().expandedTo(hint_size()); }
  QSize minimumSizeHint() const override { return QLineEdit::minimumSizeHint().expandedTo(hint_size()); }

 private:
  // Measures the placeholder plus 8 spare pixels, then lets the style add its own frame and
  // padding for a line edit. Nothing is stored, so each call uses the placeholder and font of the
  // moment.
  QSize hint_size() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(placeholderText()) + 8, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
  }
};

}  // namespace

CKeyboardSystemUI::CKeyboardSystemUI(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("keyboard_system"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 4, 0, 0);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(12);
  int r = 0;
  // The row counter is shared by reference and moves on only after the content is placed, so
  // caption and content land in the same row.
  const auto add_row = [&](std::string_view title, QWidget* content) {
    grid->addWidget(keyed_heading(title, this), r, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(content, r++, 1);
  };
  // The children come in with the tab as parent and are moved into the row widget, which then owns
  // them. The stretch at the end keeps them together on the left.
  const auto line = [this](std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    for (QWidget* child : widgets) {
      child->setParent(w);
      h->addWidget(child);
    }
    h->addStretch(1);
    return w;
  };
  namespace c = system_control;

  auto* polling = new QWidget(this);
  auto* polling_row = new QHBoxLayout(polling);
  polling_row->setContentsMargins(0, 0, 0, 0);
  auto* polling_group = new QButtonGroup(this);
  for (int i = 0; i < kPollingOptions; ++i) {
    // The index is at once the array slot, the group id and the number that ends both the object
    // name and the text key, so all four must stay aligned.
    polling_[static_cast<size_t>(i)] = keyed_control<QRadioButton>(QString::fromStdString(std::string(c::polling_prefix) + std::to_string(i)),
                                                           std::string(kb_text::polling_option) + std::to_string(i), polling);
    polling_group->addButton(polling_[static_cast<size_t>(i)], i);
    polling_row->addWidget(polling_[static_cast<size_t>(i)]);
  }
  polling_row->addStretch(1);
  add_row(kb_text::polling_title, polling);

  win_lock_ = keyed_control<QCheckBox>(qs(c::win_lock), kb_text::win_lock, this);
  w_flag_ = keyed_control<QCheckBox>(qs(c::w_flag), kb_text::w_flag, this);
  w_flag_->setProperty("toolTipKey", QStringLiteral("wflag_tip"));
  w_flag_->setToolTip(key_text("wflag_tip"));
  key6_flag_ = keyed_control<QCheckBox>(qs(c::key6_flag), kb_text::key6_flag, this);
  add_row(kb_text::flags_title, line({win_lock_, key6_flag_, w_flag_}));

  key_shake_slider_ = slider("key_shake_slider", kKeyShakeSliderMax, this);
  key_shake_edit_ = new QLineEdit(this);
  key_shake_edit_->setObjectName(qs(c::key_shake_edit));
  key_shake_edit_->setFixedWidth(56);
  key_shake_edit_->setMaxLength(6);
  key_shake_edit_->setProperty("toolTipKey", qs(kb_text::key_shake_hint));
  key_shake_edit_->setToolTip(key_text(kb_text::key_shake_hint));
  key_shake_text_ = new QLabel(this);
  key_shake_text_->setObjectName(qs(c::key_shake_text));
  key_shake_text_->setProperty("role", QStringLiteral("value"));
  key_shake_text_->setMinimumWidth(60);
  // The box holds the keyboard's debounce step, the label the time it stands for.
  auto* key_shake_unit = new QLabel(key_text("key_shake_step_text"), this);
  key_shake_unit->setProperty("textKey", QStringLiteral("key_shake_step_text"));
  key_shake_unit->setBuddy(key_shake_edit_);
  add_row(kb_text::key_shake_title, line({key_shake_slider_, key_shake_edit_, key_shake_unit, key_shake_text_}));
  // What is typed shows its milliseconds at once, before it is confirmed and written.
  connect(key_shake_edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Typing raises textEdited but setText does not, so show_view and the drag preview set this
    // label themselves. The slider stays where it is, as the box takes values beyond the slider's
    // end.
    const int value = parse_edit_number(text.toStdString(), 0, kMaxKeyShake);
    key_shake_text_->setText(shake_time_text(value));
  });

  repeat_slider_ = slider("repeat_rate_slider", kRepeatSliderMax, this);
  repeat_slider_->setProperty("toolTipKey", QStringLiteral("repeat_rate_tip"));
  repeat_slider_->setToolTip(key_text("repeat_rate_tip"));
  repeat_value_ = new QLabel(this);
  repeat_value_->setObjectName(QStringLiteral("repeat_rate_value"));
  repeat_value_->setProperty("role", QStringLiteral("value"));
  add_row(kb_text::repeat_rate_title, line({repeat_slider_, repeat_value_}));
  // The value follows the slider while it moves.
  connect(repeat_slider_, &QSlider::valueChanged, repeat_value_, [this](int v) { repeat_value_->setText(repeat_rate_text(v)); });

  auto* delay = new QWidget(this);
  auto* delay_row = new QHBoxLayout(delay);
  delay_row->setContentsMargins(0, 0, 0, 0);
  auto* delay_group = new QButtonGroup(this);
  for (int i = 0; i < kRepeatDelayOptions; ++i) {
    // Option 0 reads 250 ms and each further one adds 250, so option 1 reads 500 ms.
    auto* option = new QRadioButton(QStringLiteral("%1 ms").arg(i * 250 + 250), delay);
    option->setObjectName(QString::fromStdString(std::string(c::repeat_delay_prefix) + std::to_string(i)));
    delay_group->addButton(option, i);
    delay_row->addWidget(option);
    repeat_delay_[static_cast<size_t>(i)] = option;
  }
  delay_row->addStretch(1);
  add_row(kb_text::repeat_delay_title, delay);

  repeat_delay_label_ = new QLabel(this);
  repeat_delay_label_->setObjectName(qs(c::repeat_delay_label));
  repeat_delay_label_->setProperty("role", QStringLiteral("caption"));
  repeat_input_ = new HintWideEdit(this);
  repeat_input_->setObjectName(qs(c::repeat_input));
  repeat_input_->setProperty("placeholderKey", qs(kb_text::repeat_input));
  repeat_input_->setPlaceholderText(key_text(kb_text::repeat_input));
  auto* reset = keyed_control<QPushButton>(qs(c::reset_repeat), kb_text::reset_repeat, this);
  grid->addWidget(repeat_delay_label_, r, 0);
  grid->addWidget(line({repeat_input_, reset}), r++, 1);
  grid->setColumnStretch(1, 1);
  // The counter now points past the last row, so an empty row takes the spare height and the
  // controls stay packed at the top.
  grid->setRowStretch(r, 1);
}

void CKeyboardSystemUI::show_view(const SystemPageView& v) {
  // The blockers cover every descendant and live until the function returns. Without them each
  // setter below could look like a change made by the user and be sent on as one.
  std::vector<QSignalBlocker> blockers;
  for (QObject* o : findChildren<QObject*>()) blockers.emplace_back(o);
  // Both option numbers index their arrays without a check, so the view must hold values from 0 to
  // the option count less one.
  polling_[static_cast<size_t>(v.polling_option)]->setChecked(true);
  repeat_delay_[static_cast<size_t>(v.repeat_delay_option)]->setChecked(true);
  win_lock_->setChecked(v.win_lock);
  w_flag_->setChecked(v.w_flag);
  key6_flag_->setChecked(v.key6_flag);
  // The slider stops at 30 while the box and label take the full number: a stored 45 leaves the
  // slider at its end with 45 shown beside it.
  key_shake_slider_->setValue(v.key_shake);
  key_shake_edit_->setText(QString::number(v.key_shake));
  key_shake_text_->setText(shake_time_text(v.key_shake));
  repeat_slider_->setValue(v.repeat);
  // The slider's own connection to this label is silenced by the blockers, so the text is set by
  // hand.
  repeat_value_->setText(repeat_rate_text(v.repeat));
  repeat_delay_label_->setText(
      QString::fromStdString(repeat_delay_label(core_translate(kb_text::repeat_delay_time), v.repeat_delay_option)));
}

// Blocks the box's signals so that a drag step does not pass for an edit, and sets the label
// directly because setText does not raise textEdited.
void CKeyboardSystemUI::preview_key_shake(int value) {
  const QSignalBlocker blocker(key_shake_edit_);
  key_shake_edit_->setText(QString::number(value));
  key_shake_text_->setText(shake_time_text(value));
}

void CKeyboardSystemUI::clear_repeat_input() { repeat_input_->clear(); }

}  // namespace corvane
