/*
 * Turns logind's single PrepareForSleep signal into two Qt signals. The bool argument is true just
 * before the computer sleeps and false after it wakes; nothing is emitted until start() has
 * connected to the system bus.
 */
#include "app/sleep_watch.h"

#include <QDBusConnection>

namespace corvane {

SleepWatch::SleepWatch(QObject* parent) : QObject(parent) {}

bool SleepWatch::start() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  return bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                     SLOT(prepare_for_sleep(bool)));
}

void SleepWatch::prepare_for_sleep(bool going_to_sleep) {
  if (going_to_sleep) {
    Q_EMIT suspending();
  } else {
    Q_EMIT resumed();
  }
}

}  // namespace corvane
