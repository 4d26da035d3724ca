// The mouse seen from above, painted to the size it is given: its outline
// and its buttons, each with a callout (a line to a label with the button's
// current function). A click on a button or its label asks for that button
// (buttonClicked); the page selects it as its button list does.
#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

namespace corvane {

inline constexpr size_t kDrawnMouseButtons = 11;

struct DrawnButton {
  bool present = false;  // the mouse has it: drawn and clickable
  QString function;      // the label: what the button does now
  QString tip;           // the tooltip
  bool changed = false;  // it does something else than its default
};

class CMouseDrawingUI : public QWidget {
  Q_OBJECT
 public:
  explicit CMouseDrawingUI(QWidget* parent = nullptr);

  void show_buttons(const std::array<DrawnButton, kDrawnMouseButtons>& buttons);
  // The selected button is drawn marked; -1 for none.
  void set_selected(int button);
  int selected() const { return selected_; }
  const std::array<DrawnButton, kDrawnMouseButtons>& buttons() const { return buttons_; }

  // Where a button and its label are drawn now; empty when it is not drawn.
  QRectF button_area(int button) const;
  QRect label_area(int button) const;
  // The button drawn at `point` (its shape or its label), or -1.
  int button_at(const QPointF& point) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void buttonClicked(int button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The drawing at the widget's present size, in widget pixels.
  struct Scene {
    QPainterPath body;
    std::array<QPainterPath, kDrawnMouseButtons> shapes;
    std::array<QRect, kDrawnMouseButtons> labels;
    std::array<std::vector<QPointF>, kDrawnMouseButtons> lines;  // anchor to label
  };
  Scene scene() const;

  std::array<DrawnButton, kDrawnMouseButtons> buttons_{};
  int selected_ = -1;
  int hovered_ = -1;
  int pressed_ = -1;
};

}  // namespace corvane
