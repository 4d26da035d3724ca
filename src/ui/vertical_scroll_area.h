// A tab's content that may be taller than the window leaves it: it scrolls up
// and down, never sideways (the pages lay out to the window's width).
#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QString>

namespace corvane {

inline QScrollArea* vertical_scroll_area(const QString& name, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(name);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return scroll;
}

}  // namespace corvane
