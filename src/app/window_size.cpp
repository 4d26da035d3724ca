/*
 * Reads and writes the window's size and maximised flag in the program settings, so that the next
 * start can restore them.
 */
#include "app/window_size.h"

#include <QWidget>

#include <algorithm>

#include "app/program_settings.h"

namespace corvane::window_size {
namespace {

const QString kSizeKey = QStringLiteral("WINDOW_SIZE");
const QString kMaximisedKey = QStringLiteral("WINDOW_MAXIMIZED");

}  // namespace

QSize start_size(QRect available) {
  // A stored size that is not a size (a hand-edited or broken file) counts as none.
  const QSize stored = program_settings()->value(kSizeKey).toSize();
  QSize size = stored.isValid() && !stored.isEmpty() ? stored : kFirstStart;
  if (!available.isEmpty()) size = size.boundedTo(available.size());
  // The minimum is applied last and so wins over the screen: a free area of 800x600 still gives
  // 960x640.
  return size.expandedTo(kMinimum);
}

void store(const QWidget& window) {
  auto settings = program_settings();
  // While maximised or full screen, size() would be the screen's size, so the normal geometry is
  // stored instead.
  const QSize size = window.isMaximized() || window.isFullScreen() ? window.normalGeometry().size() : window.size();
  if (size.isValid() && !size.isEmpty()) settings->setValue(kSizeKey, size);
  settings->setValue(kMaximisedKey, window.isMaximized());
}

bool stored_maximised() { return program_settings()->value(kMaximisedKey).toBool(); }

}  // namespace corvane::window_size
