// The charge ring: a progress control drawn as a ring. The foreground part
// starts at the bottom and runs clockwise over value / (max - min) of the
// circle; with the value 100 - charge it shows the missing charge and the
// background part the charge.
#pragma once

#include <QColor>
#include <QWidget>

namespace corvane {

class CCircleProgressUI : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor bkColor READ bk_colour WRITE set_bk_colour)
  Q_PROPERTY(QColor foreColor READ fore_colour WRITE set_fore_colour)
  Q_PROPERTY(QColor innerColor READ inner_colour WRITE set_inner_colour)
  Q_PROPERTY(int value READ value WRITE set_value)
  Q_PROPERTY(int minimum READ minimum WRITE set_minimum)
  Q_PROPERTY(int maximum READ maximum WRITE set_maximum)

 public:
  explicit CCircleProgressUI(QWidget* parent = nullptr);

  int value() const { return value_; }
  void set_value(int v);
  int minimum() const { return min_; }
  void set_minimum(int v);
  int maximum() const { return max_; }
  void set_maximum(int v);
  QColor bk_colour() const { return bk_; }
  void set_bk_colour(const QColor& c);
  QColor fore_colour() const { return fore_; }
  void set_fore_colour(const QColor& c);
  QColor inner_colour() const { return inner_; }
  void set_inner_colour(const QColor& c);

  // The foreground's sweep in whole degrees (0 for an empty range).
  int sweep_degrees() const;
  static constexpr int kRingWidth = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  QColor bk_{0x2e, 0xc2, 0x7e};
  QColor fore_{0x3a, 0x3f, 0x4b};
  QColor inner_{Qt::white};
};

}  // namespace corvane
