// The real program on a private session bus: one instance per user, a second
// start brings the first to the front and ends, two racing starts leave one
// running, and the program ends in order on SIGTERM with its devices attached.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/dbus_service.h"
#include "app/private_bus.h"
#include "app_test_program.h"

namespace corvane {
namespace {

using testing::kProcessLimitMs;
using testing::PrivateBus;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.ok());
    connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.address(), QStringLiteral("watcher")));
    ASSERT_TRUE(connection->isConnected());
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CORVANE_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
  }
  void TearDown() override {
    connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
  }

  bool name_owned() const {
    return connection->interface()->isServiceRegistered(QString::fromLatin1(kDbusServiceName)).value();
  }
  // Waits for the service name to appear on the bus (the program's start).
  bool wait_for_name() {
    QDBusServiceWatcher watcher(QString::fromLatin1(kDbusServiceName), *connection,
                                QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    return name_owned() || registered.wait(kProcessLimitMs) || name_owned();
  }
  bool shown() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kDbusServiceName),
                                                       QString::fromLatin1(kDbusObjectPath),
                                                       QString::fromLatin1(kDbusInterface), QStringLiteral("IsShown"));
    const QDBusMessage reply = connection->call(call, QDBus::Block, kProcessLimitMs);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
  }
  void start(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CORVANE_PROGRAM), args);
    ASSERT_TRUE(p.waitForStarted(kProcessLimitMs));
  }
  static bool wait_end(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return true;
    QSignalSpy finished(&p, &QProcess::finished);
    return finished.wait(kProcessLimitMs);
  }

  PrivateBus bus;
  QTemporaryDir scratch;
  QProcessEnvironment env;
  std::unique_ptr<QDBusConnection> connection;
};

TEST_F(SingleInstanceTest, ASecondStartBringsTheFirstToTheFrontAndEnds) {
  QProcess first;
  start(first, {QStringLiteral("--demo"), QStringLiteral("--background")});
  ASSERT_TRUE(wait_for_name()) << first.readAllStandardError().toStdString();
  // This desktop has no tray, so --background shows the window (the user
  // could not reach it otherwise); the second start must still end at once.
  EXPECT_TRUE(shown());

  QProcess second;
  start(second, {QStringLiteral("--demo")});
  ASSERT_TRUE(wait_end(second));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already running")));
  EXPECT_TRUE(shown());
  EXPECT_EQ(first.state(), QProcess::Running);

  // SIGTERM ends the first in order, devices and threads included.
  first.terminate();
  ASSERT_TRUE(wait_end(first));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_FALSE(name_owned());
}

TEST_F(SingleInstanceTest, TwoRacingStartsLeaveOneRunning) {
  QProcess a, b;
  start(a, {QStringLiteral("--demo"), QStringLiteral("--background")});
  start(b, {QStringLiteral("--demo"), QStringLiteral("--background")});
  ASSERT_TRUE(wait_for_name());
  // One of them ends by itself; the other keeps the name.
  if (a.state() == QProcess::Running && b.state() == QProcess::Running) {
    QEventLoop either;
    QObject::connect(&a, &QProcess::finished, &either, &QEventLoop::quit);
    QObject::connect(&b, &QProcess::finished, &either, &QEventLoop::quit);
    QTimer::singleShot(kProcessLimitMs, &either, &QEventLoop::quit);
    either.exec();
  }
  QProcess* ended = a.state() == QProcess::NotRunning ? &a : b.state() == QProcess::NotRunning ? &b : nullptr;
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->exitCode(), 0);
  QProcess& running = ended == &a ? b : a;
  EXPECT_EQ(running.state(), QProcess::Running);
  EXPECT_TRUE(name_owned());
  running.terminate();
  ASSERT_TRUE(wait_end(running));
  EXPECT_EQ(running.exitCode(), 0);
}

}  // namespace
}  // namespace corvane
