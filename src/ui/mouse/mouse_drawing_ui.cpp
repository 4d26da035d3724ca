#include "ui/mouse/mouse_drawing_ui.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QTransform>

#include <algorithm>
#include <span>

namespace corvane {
namespace {

// The mouse is drawn in units of a box 116 wide and 168 tall (front up, the
// body from x 0 to 100 and y 0 to 160, side buttons standing out on the left).
constexpr QRectF kUnitBox(-8, -4, 116, 168);
constexpr double kBodyShare = 0.36;  // of the width, at most, for the mouse itself
constexpr int kPad = 6;
constexpr int kLineRoom = 28;  // between the mouse and its labels

enum Side { left_side, right_side };

struct ButtonArt {
  QRectF shape;     // in units; the two main buttons are cut from the body
  bool round;       // an ellipse, else a rounded rectangle
  QPointF anchor;   // where its callout starts
  Side side;
};

// Rows as the mouse's logical buttons: left, right, middle, forward, back,
// DPI up, DPI down, DPI cycle, GM, DPI shift, auto-fire.
constexpr std::array<ButtonArt, kDrawnMouseButtons> kArt = {{
    {{0, 0, 49.2, 64}, false, {24, 34}, left_side},
    {{50.8, 0, 49.2, 64}, false, {80, 40}, right_side},
    {{43, 11, 14, 26}, false, {50, 24}, right_side},
    {{-3, 72, 8, 17}, false, {-3, 80}, left_side},
    {{-2, 92, 8, 17}, false, {-2, 100}, left_side},
    {{44, 41, 12, 8}, false, {50, 45}, right_side},
    {{44, 51, 12, 8}, false, {50, 55}, right_side},
    {{44, 70, 12, 12}, true, {50, 76}, right_side},
    {{42, 118, 16, 11}, false, {50, 123.5}, right_side},
    {{-2, 53, 8, 14}, false, {-2, 60}, left_side},
    {{1, 37, 8, 12}, false, {1, 43}, left_side},
}};
constexpr int kLeftButton = 0, kRightButton = 1;

// Left to right column order: top to bottom by where the callouts start.
constexpr std::array<int, 5> kLeftColumn = {0, 10, 9, 3, 4};
constexpr std::array<int, 6> kRightColumn = {2, 1, 5, 6, 7, 8};

const QColor kBody(0x17, 0x1a, 0x20), kOutline(0x55, 0x5e, 0x72), kButton(0x2a, 0x30, 0x3d);
const QColor kHover(0x34, 0x3b, 0x4b), kSelectedFill(0x16, 0x3a, 0x44), kAccent(0x22, 0xd3, 0xee);
const QColor kLine(0x6b, 0x73, 0x82), kChanged(0xfb, 0xbf, 0x24);
// Under a label: light enough to leave the skin's text readable on it.
const QColor kLabelSelected(0x22, 0xd3, 0xee, 0x38), kLabelHover(0x8b, 0x93, 0xa3, 0x30);

QPainterPath body_outline() {
  QPainterPath p;
  p.moveTo(50, 0);
  p.cubicTo(82, 0, 98, 30, 99, 72);
  p.cubicTo(100, 118, 88, 160, 50, 160);
  p.cubicTo(12, 160, 0, 118, 1, 72);
  p.cubicTo(2, 30, 18, 0, 50, 0);
  p.closeSubpath();
  return p;
}

QPainterPath shape_of(const ButtonArt& art) {
  QPainterPath p;
  if (art.round)
    p.addEllipse(art.shape);
  else
    p.addRoundedRect(art.shape, 2.5, 2.5);
  return p;
}

// Label centres as near their callouts' starts as the labels' height lets
// them, inside [top, bottom].
std::vector<double> spread(std::vector<double> wanted, double height, double top, double bottom) {
  for (size_t i = 0; i < wanted.size(); ++i)
    wanted[i] = std::max(wanted[i], i == 0 ? top : wanted[i - 1] + height);
  for (size_t i = wanted.size(); i-- > 0;)
    wanted[i] = std::min(wanted[i], i + 1 == wanted.size() ? bottom : wanted[i + 1] - height);
  return wanted;
}

}  // namespace

CMouseDrawingUI::CMouseDrawingUI(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mouse_drawing"));
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CMouseDrawingUI::show_buttons(const std::array<DrawnButton, kDrawnMouseButtons>& buttons) {
  buttons_ = buttons;
  update();
}

void CMouseDrawingUI::set_selected(int button) {
  if (button == selected_) return;
  selected_ = button;
  update();
}

QSize CMouseDrawingUI::sizeHint() const { return {560, 270}; }

QSize CMouseDrawingUI::minimumSizeHint() const {
  // The mouse at a readable size and a label column of a dozen letters each side.
  const int column = fontMetrics().averageCharWidth() * 12;
  return {2 * (column + kLineRoom) + 90, 200};
}

CMouseDrawingUI::Scene CMouseDrawingUI::scene() const {
  Scene s;
  const double scale = std::max(0.1, std::min((height() - 2.0 * kPad) / kUnitBox.height(),
                                              width() * kBodyShare / kUnitBox.width()));
  const QSizeF box = kUnitBox.size() * scale;
  const QPointF box_origin((width() - box.width()) / 2, (height() - box.height()) / 2);
  QTransform to_widget;
  to_widget.translate(box_origin.x() - kUnitBox.left() * scale, box_origin.y() - kUnitBox.top() * scale);
  to_widget.scale(scale, scale);

  const QPainterPath body = body_outline();
  s.body = to_widget.map(body);
  // The two main buttons are the body's front halves, less the middle
  // buttons that sit between them.
  QPainterPath middle;
  for (size_t b = 0; b < kDrawnMouseButtons; ++b)
    if (static_cast<int>(b) != kLeftButton && static_cast<int>(b) != kRightButton && kArt[b].shape.left() > 30)
      middle.addRoundedRect(kArt[b].shape.adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
  for (size_t b = 0; b < kDrawnMouseButtons; ++b) {
    QPainterPath unit_shape;
    if (static_cast<int>(b) == kLeftButton || static_cast<int>(b) == kRightButton) {
      QPainterPath half;
      half.addRect(kArt[b].shape);
      unit_shape = body.intersected(half).subtracted(middle);
    } else {
      unit_shape = shape_of(kArt[b]);
    }
    s.shapes[b] = to_widget.map(unit_shape);
  }

  const int line_height = fontMetrics().height() + 6;
  const double box_left = box_origin.x(), box_right = box_origin.x() + box.width();
  const int left_column_right = static_cast<int>(box_left) - kLineRoom;
  const int right_column_left = static_cast<int>(box_right) + kLineRoom;
  const double top = box_origin.y() + line_height / 2.0, bottom = box_origin.y() + box.height() - line_height / 2.0;
  const auto place = [&](std::span<const int> column, Side side) {
    std::vector<int> shown;
    std::vector<double> wanted;
    for (int b : column)
      if (buttons_[static_cast<size_t>(b)].present) {
        shown.push_back(b);
        wanted.push_back(to_widget.map(kArt[static_cast<size_t>(b)].anchor).y());
      }
    const std::vector<double> centres = spread(wanted, line_height, top, bottom);
    for (size_t i = 0; i < shown.size(); ++i) {
      const size_t b = static_cast<size_t>(shown[i]);
      const int y = static_cast<int>(centres[i] - line_height / 2.0);
      const QPointF anchor = to_widget.map(kArt[b].anchor);
      if (side == left_side) {
        s.labels[b] = QRect(0, y, std::max(0, left_column_right), line_height);
        s.lines[b] = {anchor, {box_left, anchor.y()}, {left_column_right + 4.0, centres[i]}};
      } else {
        s.labels[b] = QRect(right_column_left, y, std::max(0, width() - right_column_left), line_height);
        s.lines[b] = {anchor, {box_right, anchor.y()}, {right_column_left - 4.0, centres[i]}};
      }
    }
  };
  place(kLeftColumn, left_side);
  place(kRightColumn, right_side);
  return s;
}

QRectF CMouseDrawingUI::button_area(int button) const {
  if (button < 0 || static_cast<size_t>(button) >= kDrawnMouseButtons || !buttons_[static_cast<size_t>(button)].present)
    return {};
  return scene().shapes[static_cast<size_t>(button)].boundingRect();
}

QRect CMouseDrawingUI::label_area(int button) const {
  if (button < 0 || static_cast<size_t>(button) >= kDrawnMouseButtons || !buttons_[static_cast<size_t>(button)].present)
    return {};
  return scene().labels[static_cast<size_t>(button)];
}

int CMouseDrawingUI::button_at(const QPointF& point) const {
  const Scene s = scene();
  // The small buttons lie over the two main ones: they are asked first.
  for (size_t b = kDrawnMouseButtons; b-- > 0;) {
    if (!buttons_[b].present) continue;
    if (s.shapes[b].contains(point) || s.labels[b].contains(point.toPoint())) return static_cast<int>(b);
  }
  return -1;
}

void CMouseDrawingUI::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const Scene s = scene();
  painter.setPen(QPen(kOutline, 2));
  painter.setBrush(kBody);
  painter.drawPath(s.body);
  const QFontMetrics metrics = fontMetrics();
  // The labels in the skin's text colour (the style sheet's), as every label of the page.
  const QColor text = palette().color(QPalette::WindowText);
  // The main buttons first: the small ones lie over them.
  for (size_t b = 0; b < kDrawnMouseButtons; ++b) {
    if (!buttons_[b].present) continue;
    const bool selected = static_cast<int>(b) == selected_;
    const bool hovered = static_cast<int>(b) == hovered_;
    painter.setPen(QPen(selected ? kAccent : kOutline, selected ? 2 : 1.2));
    painter.setBrush(selected ? kSelectedFill : hovered ? kHover : kButton);
    painter.drawPath(s.shapes[b]);
  }
  for (size_t b = 0; b < kDrawnMouseButtons; ++b) {
    if (!buttons_[b].present) continue;
    const bool selected = static_cast<int>(b) == selected_;
    const bool hovered = static_cast<int>(b) == hovered_;
    const std::vector<QPointF>& line = s.lines[b];
    painter.setPen(QPen(selected ? kAccent : hovered ? text : kLine, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line.data(), static_cast<int>(line.size()));
    painter.setBrush(selected ? kAccent : kLine);
    painter.drawEllipse(line.front(), 2.5, 2.5);
    const QRect label = s.labels[b];
    if (selected || hovered) {
      painter.setPen(QPen(selected ? kAccent : kOutline, 1));
      painter.setBrush(selected ? kLabelSelected : kLabelHover);
      painter.drawRoundedRect(QRectF(label).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    const bool left = kArt[b].side == left_side;
    const QRect text_room = label.adjusted(6, 0, -6, 0);
    painter.setPen(buttons_[b].changed ? kChanged : text);
    painter.drawText(text_room, Qt::AlignVCenter | (left ? Qt::AlignRight : Qt::AlignLeft),
                     metrics.elidedText(buttons_[b].function, Qt::ElideRight, text_room.width()));
  }
}

void CMouseDrawingUI::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? button_at(event->position()) : -1;
  QWidget::mousePressEvent(event);
}

void CMouseDrawingUI::mouseReleaseEvent(QMouseEvent* event) {
  const int released = event->button() == Qt::LeftButton ? button_at(event->position()) : -1;
  const int pressed = pressed_;
  pressed_ = -1;
  if (released >= 0 && released == pressed) Q_EMIT buttonClicked(released);
  QWidget::mouseReleaseEvent(event);
}

void CMouseDrawingUI::mouseMoveEvent(QMouseEvent* event) {
  const int hovered = button_at(event->position());
  if (hovered != hovered_) {
    hovered_ = hovered;
    setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void CMouseDrawingUI::leaveEvent(QEvent* event) {
  hovered_ = -1;
  update();
  QWidget::leaveEvent(event);
}

bool CMouseDrawingUI::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int b = button_at(help->pos());
    if (b >= 0 && !buttons_[static_cast<size_t>(b)].tip.isEmpty())
      QToolTip::showText(help->globalPos(), buttons_[static_cast<size_t>(b)].tip, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace corvane
