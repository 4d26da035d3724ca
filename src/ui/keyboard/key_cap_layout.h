// A layout that places widgets where the keyboard's layout puts their keys,
// scaled to the room it gets (key_picture_scale.h): its height follows its
// width, so the keys keep their proportions at every window size.
#pragma once

#include <QLayout>

#include <vector>

#include "keyboard/key_layout.h"
#include "ui/keyboard/key_picture_scale.h"

namespace corvane {

class CKeyCapLayout : public QLayout {
 public:
  CKeyCapLayout(KeyboardLayout layout, KeyUnits units, QWidget* parent = nullptr);
  ~CKeyCapLayout() override;

  // `widget` takes the place of the key at `position`.
  void add_key(QWidget* widget, size_t position);
  const KeyboardLayout& key_layout() const { return layout_; }
  // Pixels between neighbouring keys.
  static constexpr double kGap = 2;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  void setGeometry(const QRect& rect) override;

 private:
  struct Entry {
    QLayoutItem* item;
    size_t position;
  };
  QSize with_margins(QSize size) const;

  KeyboardLayout layout_;
  KeyUnits units_;
  std::vector<Entry> entries_;
};

}  // namespace corvane
