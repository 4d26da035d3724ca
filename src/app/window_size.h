// The main window's size: it opens at the size the user left it at (kept in
// the program's settings file), else at one that fits a 1366x768 screen with
// room to spare, and never below the size at which every page fits.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace corvane::window_size {

inline constexpr QSize kMinimum{960, 640};
inline constexpr QSize kFirstStart{1120, 680};

// The size to open at on a screen whose free area is `available` (empty when unknown).
QSize start_size(QRect available);
// Keeps the window's size (its normal size while maximised) and whether it is maximised.
void store(const QWidget& window);
bool stored_maximised();

}  // namespace corvane::window_size
