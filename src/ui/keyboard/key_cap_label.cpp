#include "ui/keyboard/key_cap_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace corvane {

QString key_cap_label(const QString& name) {
  return name.simplified().replace(QLatin1Char(' '), QLatin1Char('\n'));
}

bool key_cap_fits(const QString& text, const QFont& font, const QSize& size) {
  const QRect room = QRect(QPoint(0, 0), size).adjusted(kKeyCapFrame, kKeyCapFrame, -kKeyCapFrame, -kKeyCapFrame);
  const QRect needed = QFontMetrics(font).boundingRect(room, Qt::AlignCenter, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}

namespace {

constexpr const char* kCapNameProperty = "keyCapName";
constexpr const char* kCapLargestProperty = "keyCapLargest";
constexpr int kKeyCapSpare = 2;

// The window's font reaches a button later than its label is made (a
// language switch, the style sheet's polish): the label is fitted again
// whenever the button's font or size changes, so that switching to a wider
// font and back gives the same label and size as before.
class CapRefitter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool refit = event->type() == QEvent::FontChange || event->type() == QEvent::Resize;
    if (refit && !fitting_) {
      auto* button = static_cast<QPushButton*>(watched);
      fitting_ = true;  // the fit sets the button's font again
      set_key_cap(button, button->property(kCapNameProperty).toString());
      fitting_ = false;
    }
    return false;
  }

 private:
  bool fitting_ = false;
};

// Only the size is the button's own: the family still follows the window's
// font (a language switch changes it), and the label is fitted again then.
void set_cap_size(QPushButton* button, int px) {
  QFont size_only;
  size_only.setPixelSize(px);
  button->setFont(size_only);
}

}  // namespace

void set_key_cap(QPushButton* button, const QString& name) {
  if (!button->property(kCapNameProperty).isValid()) button->installEventFilter(new CapRefitter(button));
  button->setProperty(kCapNameProperty, name);
  QFont font = button->font();
  const QString wrapped = key_cap_label(name);
  const QString one_line = name.simplified();
  // The label is chosen with room to spare: the family can still change under
  // it (a language's font arriving through the style sheet), and the lines of
  // some families stand taller at the same pixel size.
  const QSize room = button->size() - QSize(0, 2 * kKeyCapSpare);
  const QVariant largest = button->property(kCapLargestProperty);
  for (int px = largest.isValid() ? largest.toInt() : kKeyCapPixelSize; px >= kMinKeyCapPixelSize; --px) {
    font.setPixelSize(px);
    // A name of several words takes a line each when they fit: short lines
    // keep fitting when the font family changes under the label later.
    for (const QString& label : {wrapped, one_line}) {
      if (key_cap_fits(label, font, room)) {
        set_cap_size(button, px);
        button->setText(label);
        // The button's own measure (its style's margins around the text)
        // must find it fitting too.
        if (px == kMinKeyCapPixelSize || button->sizeHint().width() <= button->width()) return;
      }
    }
  }
  // Fits at no size: each line elided to the button's width.
  const int width = button->width() - 2 * kKeyCapFrame;
  const QFontMetrics metrics(font);
  QStringList lines = wrapped.split(QLatin1Char('\n'));
  const int max_lines = std::max(1, (button->height() - 2 * kKeyCapFrame) / std::max(1, metrics.lineSpacing()));
  while (lines.size() > max_lines) lines.removeLast();
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, width);
  set_cap_size(button, kMinKeyCapPixelSize);
  button->setText(lines.join(QLatin1Char('\n')));
}

void set_key_cap_largest(QPushButton* button, int px) { button->setProperty(kCapLargestProperty, px); }

}  // namespace corvane
