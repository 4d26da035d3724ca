/*
 * Runs a dialog whose choices take effect on the click itself, so closing it has nothing left to
 * apply. build() loads the layout, finds the widgets by object name and registers the click
 * handlers in dispatch_. Each picture or colour handler ends in choose(), which hands the choice
 * to the receiver and writes it to the settings file only if the receiver reports success. colour_
 * and custom_file_ hold the last colour and the last picture file, so their buttons can apply them
 * again.
 */
#include "app/skin_frame.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/dialog_folders.h"
#include "ui/skin_loader.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

const QString kClick = QStringLiteral("click");
constexpr QSize kThumb(96, 68);

// Expanding keeps the proportions and covers the whole of kThumb, so one side may come out longer:
// a 1920x1080 picture becomes about 120x68, not 96x54. A file that cannot be read as a picture
// gives an empty icon.
QIcon thumbnail(const QString& file) {
  const QPixmap picture(file);
  return picture.isNull() ? QIcon() : QIcon(picture.scaled(kThumb, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
}

}  // namespace

CSkinFrame::CSkinFrame(Receiver receiver, QWidget* parent) : QDialog(parent), receiver_(std::move(receiver)) {
  setObjectName(QStringLiteral("SkinFrame"));
  choose_image_file = [this] {
    return QFileDialog::getOpenFileName(this, QString(), dialog_start_folder(DialogFolder::pictures),
                                        QStringLiteral("(*.png) (*.png);;(*.*) (*)"));
  };
  // A cancelled colour dialog returns an invalid QColor, which becomes nullopt here so that the
  // click handler can leave colour_ as it was.
  choose_colour = [this](QColor initial) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(initial, this);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
  };
}

// The layout has to be loaded first, because the findChild calls search the widgets it creates. A
// widget that the layout lacks leaves its pointer null, and the code using it checks for that.
bool CSkinFrame::build() {
  if (!load_into(this, "skin.xml")) return false;
  status_ = findChild<QLabel*>(QStringLiteral("skin_status"));
  colour_button_ = findChild<QAbstractButton*>(QStringLiteral("skin_color"));
  custom_button_ = findChild<QAbstractButton*>(QStringLiteral("skin_Custom"));
  if (auto* stock = findChild<QWidget*>(QStringLiteral("skin_image"))) {
    auto* grid = qobject_cast<QGridLayout*>(stock->layout());
    if (grid == nullptr) grid = new QGridLayout(stock);
    for (size_t n = 0; n < kStockSkinImages.size(); ++n) {
      auto* button = new QPushButton(stock);
      button->setObjectName(QStringLiteral("skin_image_%1").arg(n));
      button->setIcon(thumbnail(skin::image_path(QLatin1String(kStockSkinImages[n]))));
      button->setIconSize(kThumb);
      // Two buttons to a row: n = 0 and 1 fill row 0, and n = 3 lands in row 1, column 1.
      grid->addWidget(button, static_cast<int>(n / 2), static_cast<int>(n % 2));
    }
  }
  if (status_ != nullptr) status_->setVisible(false);

  dispatch_.on(kClick, QStringLiteral("closebtn"), [this](const Notification&) { accept(); });
  dispatch_.on_prefix(kClick, QStringLiteral("skin_image_"), [this](const Notification& n) {
    // The number comes from the clicked widget's name, so it is checked against the array before
    // it is used as an index; 4 or -1 does nothing.
    if (n.number >= 0 && static_cast<size_t>(n.number) < kStockSkinImages.size())
      choose(SkinChangedParam{false, 0, QLatin1String(kStockSkinImages[static_cast<size_t>(n.number)])});
  });
  dispatch_.on(kClick, QStringLiteral("skin_reset"), [this](const Notification&) {
    choose(SkinChangedParam{false, 0, QLatin1String(kDefaultSkinImage)});
  });
  dispatch_.on(kClick, QStringLiteral("skin_image_btn"), [this](const Notification&) {
    const QString file = choose_image_file ? choose_image_file() : QString();
    if (file.isEmpty()) return;
    // The path is made absolute because init() tells a user's file from a stock picture by that
    // alone.
    custom_file_ = QFileInfo(file).absoluteFilePath();
    show_custom();
    choose(SkinChangedParam{false, 0, custom_file_});
  });
  dispatch_.on(kClick, QStringLiteral("skin_Custom"), [this](const Notification&) {
    if (!custom_file_.isEmpty()) choose(SkinChangedParam{false, 0, custom_file_});
  });
  dispatch_.on(kClick, QStringLiteral("skin_color_btn"), [this](const Notification&) {
    const auto picked = choose_colour ? choose_colour(QColor::fromRgba(colour_)) : std::nullopt;
    if (!picked) return;
    colour_ = picked->rgba() | 0xFF000000u;  // a colour of the window is opaque
    show_colour();
    choose(SkinChangedParam{true, colour_, {}});
  });
  dispatch_.on(kClick, QStringLiteral("skin_color"), [this](const Notification&) { choose(SkinChangedParam{true, colour_, {}}); });
  connect_notifications(this, [this](const Notification& n) { dispatch_.route(n); });
  TextResource::instance().apply(this);
  show_colour();
  show_custom();
  return true;
}

// Takes over only the value that fits the kind of choice; the other keeps what it had. A stock
// picture such as "common/skin/skin_2.png" is a relative path, so it does not become the custom
// file.
void CSkinFrame::init(const std::optional<SkinChangedParam>& current) {
  if (current && current->colour) colour_ = current->argb;
  if (current && !current->colour && QFileInfo(current->image).isAbsolute()) custom_file_ = current->image;
  show_colour();
  show_custom();
}

void CSkinFrame::choose(const SkinChangedParam& choice) {
  // An empty receiver counts as "not shown", and the && below then skips the write.
  const bool shown = receiver_ && receiver_(choice);
  // A choice the window could not show is not kept: the next start would
  // only fall back again.
  const bool kept = shown && write_skin_choice(skin_ini_path(), choice);
  if (status_ != nullptr) {
    status_->setVisible(!kept);
    // Two failures, two texts: a choice that was shown but not written gets the save message, one
    // that was not shown gets the image message.
    if (!kept) status_->setText(tr_key(shown ? QStringLiteral("skin_save_erro_text") : QStringLiteral("skin_image_erro_text")));
  }
}

void CSkinFrame::show_colour() {
  if (colour_button_ == nullptr) return;
  QPixmap swatch(kThumb);
  swatch.fill(QColor::fromRgba(colour_));
  colour_button_->setIcon(QIcon(swatch));
  colour_button_->setIconSize(kThumb);
}

void CSkinFrame::show_custom() {
  if (custom_button_ == nullptr) return;
  custom_button_->setEnabled(!custom_file_.isEmpty());
  custom_button_->setIcon(custom_file_.isEmpty() ? QIcon() : thumbnail(custom_file_));
  custom_button_->setIconSize(kThumb);
  custom_button_->setToolTip(custom_file_);
}

}  // namespace corvane
