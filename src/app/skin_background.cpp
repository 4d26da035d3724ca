/*
 * Paints the chosen colour or picture from an event filter on the root widget, ahead of the
 * widget's own painting. apply stores the choice; changed then drops the scaled copy, updates the
 * style property and asks for a repaint, and the next paint event draws the result. At most one of
 * colour_ and picture_ is set, and shown_ decides whether anything is painted.
 */
#include "app/skin_background.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QWidget>

#include "platform/log.h"
#include "ui/skin_loader.h"

namespace corvane {

SkinBackground::SkinBackground(QWidget* root) : QObject(root), root_(root) { root_->installEventFilter(this); }

bool SkinBackground::apply(const SkinChangedParam& choice) {
  if (choice.colour) {
    colour_ = QColor::fromRgba(choice.argb);
    picture_ = QPixmap();
  } else {
    QImageReader reader(skin_image_file(choice.image));
    const QImage image = reader.read();
    if (image.isNull()) {
      log::warning(log::Fault::file, "the background picture " + choice.image.toStdString() +
                                         " cannot be read (" + reader.errorString().toStdString() +
                                         "); the layout's background is shown");
      show_layout_background();
      return false;
    }
    // The invalid colour is what sends painting on to the picture, since eventFilter tests colour_
    // first.
    colour_ = QColor();
    picture_ = QPixmap::fromImage(image);
  }
  shown_ = choice;
  changed();
  return true;
}

void SkinBackground::restore(const QString& ini_path) {
  if (const auto choice = read_skin_choice(ini_path)) apply(*choice);
}

void SkinBackground::show_layout_background() {
  shown_.reset();
  colour_ = QColor();
  picture_ = QPixmap();
  changed();
}

void SkinBackground::changed() {
  // Painting compares only sizes, so without this a new picture would leave the old one on screen
  // until the window is resized.
  scaled_ = QPixmap();
  // The style sheet lets the background show through the panels while a
  // choice is painted.
  root_->setProperty("skinned", shown_.has_value());
  // Qt does not evaluate style rules again when a property they test changes, so the panels are
  // restyled by hand.
  for (const char* name : {"title_bar", "device_list_panel", "content_panel"})
    if (auto* panel = root_->findChild<QWidget*>(QLatin1String(name))) restyle(panel);
  root_->update();
}

bool SkinBackground::eventFilter(QObject* watched, QEvent* event) {
  if (watched == root_ && event->type() == QEvent::Paint && shown_) {
    QPainter painter(root_);
    if (colour_.isValid()) {
      painter.fillRect(root_->rect(), colour_);
    } else if (!picture_.isNull()) {
      // Filled and cropped to the window, keeping the picture's proportions.
      if (scaled_.size() != root_->size()) {
        // A 1000 x 500 picture on an 800 x 600 root grows to 1200 x 600; the copy starts at x =
        // 200, which cuts 200 pixels from either side.
        const QPixmap cover = picture_.scaled(root_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        scaled_ = cover.copy((cover.width() - root_->width()) / 2, (cover.height() - root_->height()) / 2,
                             root_->width(), root_->height());
      }
      painter.drawPixmap(0, 0, scaled_);
    }
  }
  // The paint event is passed on, not consumed, so the root's own painting still follows on top.
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane
