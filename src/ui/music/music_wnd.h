// The music style window: four named colour styles, one tab each with its
// name edit, and red/green/blue sliders with their values for the selected
// style's colour. A style that keeps its default name shows that name in
// the interface language; the file keeps the default name as it stands.
// "okbtn" saves the edited set and closes; when it could not be saved the
// window stays open with its values. "closebtn" drops the set.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "lighting/music/audio_style_file.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;

namespace corvane {

class MusicWnd : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 369;
  static constexpr int kHeight = 276;

  // Keeps the accepted set; false when it could not be kept (the caller has
  // told the user why).
  using SaveStyles = std::function<bool(const lighting::music::AudioStyleSet&)>;

  MusicWnd(const lighting::music::AudioStyleSet& styles, SaveStyles save, QWidget* parent = nullptr);
  // The set as edited so far.
  const lighting::music::AudioStyleSet& styles() const { return styles_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void select(size_t style);
  void show_colour();
  // The style's name as the window shows it, on its tab and in its edit.
  QString shown_name(size_t style) const;
  void show_name_on_tab(size_t style);

  lighting::music::AudioStyleSet styles_;
  SaveStyles save_;
  std::array<QAbstractButton*, 4> tabs_{};
  std::array<QLineEdit*, 4> names_{};
  std::array<QSlider*, 3> sliders_{};
  std::array<QLabel*, 3> values_{};
};

}  // namespace corvane
