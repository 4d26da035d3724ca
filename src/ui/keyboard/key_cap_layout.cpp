/*
 * Places widgets over the keys of a keyboard layout. add_key ties a widget to a key position;
 * setGeometry then takes one scale for the whole picture from fit_key_picture and gives each entry
 * its rounded rectangle. The size hints and heightForWidth work from the same layout and key
 * units, so the room a parent reserves agrees with what is drawn.
 */
#include "ui/keyboard/key_cap_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <cmath>

namespace corvane {

CKeyCapLayout::CKeyCapLayout(KeyboardLayout layout, KeyUnits units, QWidget* parent)
    : QLayout(parent), layout_(std::move(layout)), units_(units) {
  setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items only; a QWidgetItem does not own its widget, which stays with its
// parent widget.
CKeyCapLayout::~CKeyCapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void CKeyCapLayout::add_key(QWidget* widget, size_t position) {
  // Positions without a key are turned away here because setGeometry dereferences the key without
  // asking again.
  if (position >= layout_.keys.size() || !layout_.keys[position]) return;
  addChildWidget(widget);
  entries_.push_back({new QWidgetItem(widget), position});
  invalidate();
}

// Items come only with a key position (add_key); others are not placed.
void CKeyCapLayout::addItem(QLayoutItem* item) { delete item; }

int CKeyCapLayout::count() const { return static_cast<int>(entries_.size()); }

QLayoutItem* CKeyCapLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* CKeyCapLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = entries_[static_cast<size_t>(index)].item;
  entries_.erase(entries_.begin() + index);
  return item;
}

QSize CKeyCapLayout::with_margins(QSize size) const {
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize CKeyCapLayout::sizeHint() const { return with_margins(key_picture_size(layout_, units_.preferred)); }

QSize CKeyCapLayout::minimumSize() const { return with_margins(key_picture_size(layout_, units_.smallest)); }

int CKeyCapLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return key_picture_height(layout_, width - m.left() - m.right(), units_) + m.top() + m.bottom();
}

void CKeyCapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const KeyPictureScale scale = fit_key_picture(layout_, contentsRect(), units_);
  for (const Entry& e : entries_) {
    const QRectF r = scale.rect_of(*layout_.keys[e.position], kGap);
    // Whole pixels that meet their neighbours' edges the same way everywhere.
    const QPoint top_left(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top())));
    const QPoint bottom_right(static_cast<int>(std::lround(r.right())), static_cast<int>(std::lround(r.bottom())));
    // QRect's bottom right corner is inclusive, hence the pixel taken off: edges at 10.4 and 34.6
    // round to 10 and 35 and cover pixels 10 to 34.
    e.item->setGeometry(QRect(top_left, bottom_right - QPoint(1, 1)));
  }
}

}  // namespace corvane
