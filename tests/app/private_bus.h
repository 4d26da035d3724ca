// A session bus of the test's own (dbus-daemon --session), and dbus-send run
// against it while the test's event loop keeps serving calls.
#pragma once

#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace corvane::testing {

inline constexpr int kProcessLimitMs = 20000;

class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kProcessLimitMs)) return;
    QSignalSpy ready(&daemon_, &QProcess::readyReadStandardOutput);
    while (!daemon_.canReadLine() && ready.wait(kProcessLimitMs)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.kill();
    daemon_.waitForFinished(kProcessLimitMs);
  }
  const QString& address() const { return address_; }
  bool ok() const { return !address_.isEmpty(); }

 private:
  QProcess daemon_;
  QString address_;
};

struct Ran {
  int exit_code = -1;
  QString out;
  QString err;
};

// Runs a program to its end while the event loop keeps running (so a service
// in this process can answer it).
inline Ran run_to_end(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
  QProcess p;
  if (!env.isEmpty()) p.setProcessEnvironment(env);
  QSignalSpy finished(&p, &QProcess::finished);
  p.start(program, args);
  if (!p.waitForStarted(kProcessLimitMs)) return {};
  if (finished.isEmpty() && !finished.wait(kProcessLimitMs)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

inline Ran dbus_send(const QString& address, const QString& method, const QStringList& args) {
  QStringList all = {QStringLiteral("--bus=") + address, QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.corvane.Corvane"), QStringLiteral("/org/corvane/Corvane"),
                     QStringLiteral("org.corvane.Corvane1.") + method};
  all += args;
  return run_to_end(QStringLiteral("dbus-send"), all);
}

}  // namespace corvane::testing
