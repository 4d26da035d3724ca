// The lighting panel's inline palette: a field of hues (left to right) from
// full colour at the top to white at the bottom. A click picks the colour
// under the pointer; the selected colour is marked.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace corvane {

// The quick colours beside a palette.
inline constexpr std::array<QRgb, 8> kQuickColours = {0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF00FF00,
                                                      0xFF00FFFF, 0xFF0000FF, 0xFF8000FF, 0xFFFFFFFF};

class CColorPalletUI : public QWidget {
  Q_OBJECT
 public:
  explicit CColorPalletUI(QWidget* parent = nullptr);

  QColor selected_colour() const { return selected_; }
  void select_colour(const QColor& colour);
  // The colour at a point of the field.
  QColor colour_at(QPoint point) const;
  QSize sizeHint() const override { return {240, 64}; }

 Q_SIGNALS:
  void colourPicked(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor selected_ = QColor(0xFF, 0xFF, 0xFF);
};

}  // namespace corvane
