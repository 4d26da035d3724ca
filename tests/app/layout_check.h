// What a user finds cut in a window at its present size: label and button
// texts that do not fit their control (or were elided), controls cut off by
// what holds them, and pages that must be scrolled sideways. Content inside a
// scroll area may run on (it scrolls), except sideways.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStringList>
#include <QWidget>

namespace corvane::testing {

// Scroll areas whose content is long by nature and scrolls sideways: the
// screen's strip of frames.
inline bool scrolls_sideways_by_design(const QAbstractScrollArea* area) {
  return area->objectName() == QLatin1String("screen_view_scroll");
}

inline QString describe(const QWidget* w) {
  QString path;
  for (const QWidget* p = w; p != nullptr && !p->isWindow(); p = p->parentWidget())
    if (!p->objectName().isEmpty()) {
      path = p->objectName();
      break;
    }
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
  return QStringLiteral("%1 \"%2\" (%3, %4x%5)")
      .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40), path)
      .arg(w->width())
      .arg(w->height());
}

// Whether `w` lies in the viewport of a scroll area (an item view's too).
inline bool inside_scroll_area(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area != nullptr && area->viewport() == p)
      return true;
  return false;
}

// The part of `w` that its ancestors leave on screen, against its own size.
inline bool cut_by_container(const QWidget* w) {
  QRect shown = w->rect();
  QPoint offset;
  for (const QWidget* c = w; c->parentWidget() != nullptr && !c->isWindow(); c = c->parentWidget()) {
    offset += c->pos();
    const QRect parent = c->parentWidget()->rect().translated(-offset);
    shown = shown.intersected(parent);
  }
  return shown.width() + 1 < w->width() || shown.height() + 1 < w->height();
}

// A cut text shows as a size hint larger than the control ("…" at the end of
// a text is the control's own: "Import…").
inline bool text_cut(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty()) return false;
    if (label->wordWrap()) return label->heightForWidth(label->width()) > label->height() + 1;
    return label->sizeHint().width() > label->width() + 1 || label->fontMetrics().height() > label->height() + 1;
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return false;
    return button->sizeHint().width() > button->width() + 1 || button->fontMetrics().height() > button->height() + 1;
  }
  return false;
}

inline bool is_control(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QSlider*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

inline QStringList layout_faults(QWidget* window) {
  QStringList faults;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window) continue;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w);
        area != nullptr && !qobject_cast<QAbstractItemView*>(w) && !scrolls_sideways_by_design(area) &&
        area->horizontalScrollBar()->maximum() > 0)
      faults << QStringLiteral("needs scrolling sideways: ") + describe(w);
    if (!is_control(w)) continue;
    if (text_cut(w)) {
      faults << QStringLiteral("text does not fit: ") + describe(w);
    } else if (!inside_scroll_area(w) && cut_by_container(w)) {
      faults << QStringLiteral("cut by its container: ") + describe(w);
    }
  }
  return faults;
}

}  // namespace corvane::testing
