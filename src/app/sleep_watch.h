// Suspend and resume of the computer, from logind's PrepareForSleep signal on
// the system bus (when there is one).
#pragma once

#include <QObject>

namespace corvane {

class SleepWatch : public QObject {
  Q_OBJECT
 public:
  explicit SleepWatch(QObject* parent = nullptr);
  // False when there is no system bus or logind cannot be listened to.
  bool start();

 Q_SIGNALS:
  void suspending();
  void resumed();

 private Q_SLOTS:
  void prepare_for_sleep(bool going_to_sleep);
};

}  // namespace corvane
