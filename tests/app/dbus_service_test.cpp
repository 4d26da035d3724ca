// The D-Bus service called by dbus-send on a private session bus: methods
// reach the window, wrong values and types are refused without a change, and
// changes are told as signals.
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <optional>

#include "app/dbus_service.h"
#include "app/private_bus.h"
#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "lighting/lit_device.h"

namespace corvane {
namespace {

using testing::dbus_send;
using testing::PrivateBus;
using testing::WindowRig;

// Counts the service's signals as another program on the bus hears them.
class SignalListener : public QObject {
  Q_OBJECT
 public:
  // The empty service name accepts the signals from any sender on the bus. The slot takes the
  // whole QDBusMessage, so one slot serves signals with different arguments.
  explicit SignalListener(const QDBusConnection& bus) : bus_(bus) {
    for (const char* name : {"LightingControlChanged", "DeviceAdded", "DeviceLost", "ProfileChanged", "LightingChanged"})
      bus_.connect(QString(), QString::fromLatin1(kDbusObjectPath), QString::fromLatin1(kDbusInterface),
                   QString::fromLatin1(name), this, SLOT(heard(QDBusMessage)));
  }
  // Filled in step with heard_args: the same index in both lists is the same signal.
  QStringList heard_names;
  QList<QVariantList> heard_args;

 Q_SIGNALS:
  // Gives a QSignalSpy something to wait for, since the lists cannot wake a test.
  void got();

 public Q_SLOTS:
  void heard(const QDBusMessage& message) {
    // Both lists are filled before got() is emitted, so a test that wakes up finds the entry in
    // place.
    heard_names << message.member();
    heard_args << message.arguments();
    Q_EMIT got();
  }

 private:
  QDBusConnection bus_;
};

// Runs a real service for the rig's window on a bus of its own. The tests call it through
// dbus_send() and check the exit code, the printed reply and the window or device behind it.
class DbusServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
    ASSERT_TRUE(rig.init());
    // A named connection to the private bus's address keeps the tests away from the user's session
    // bus.
    connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.address(), QStringLiteral("service")));
    ASSERT_TRUE(connection->isConnected());
    service = std::make_unique<DbusService>(*rig.window, *connection);
    // The object is registered before the name is claimed, so a caller who finds the name also
    // finds the object.
    ASSERT_TRUE(service->register_object());
    ASSERT_TRUE(service->claim_name());
  }
  void TearDown() override {
    service.reset();
    connection.reset();
    // Qt keeps a named connection open after the last QDBusConnection object is gone, so it is
    // closed by name. Otherwise the next test would get the old connection, to a bus that has
    // ended.
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
  }

  // Members are destroyed in reverse order, so the bus outlives the window and anything that still
  // uses it.
  PrivateBus bus;
  WindowRig rig;
  std::unique_ptr<QDBusConnection> connection;
  std::unique_ptr<DbusService> service;
};

TEST_F(DbusServiceTest, LightingControlIsSwitchedCheckedAndTold) {
  SignalListener listener(QDBusConnection::connectToBus(bus.address(), QStringLiteral("listener")));
  // The spy exists before the call is made, so a signal that arrives early is counted too.
  QSignalSpy got(&listener, &SignalListener::got);

  auto off = dbus_send(bus.address(), QStringLiteral("SetLightingControl"), {QStringLiteral("int32:1"), QStringLiteral("int32:0")});
  EXPECT_EQ(off.exit_code, 0) << off.err.toStdString();
  EXPECT_FALSE(rig.window->host_lighting());
  // The count is checked first because the signal may have arrived already; wait() would then wait
  // for another one and time out. The tests below use the same form.
  ASSERT_TRUE(got.count() > 0 || got.wait(testing::kProcessLimitMs));
  EXPECT_EQ(listener.heard_names.value(0), QStringLiteral("LightingControlChanged"));
  EXPECT_EQ(listener.heard_args.value(0), (QVariantList{1, 0}));

  auto bad_value = dbus_send(bus.address(), QStringLiteral("SetLightingControl"), {QStringLiteral("int32:1"), QStringLiteral("int32:5")});
  EXPECT_NE(bad_value.exit_code, 0);
  EXPECT_TRUE(bad_value.err.contains(QStringLiteral("InvalidArgs"))) << bad_value.err.toStdString();
  // A string stands where two integers are expected, so the call fails on its signature and not on
  // a value.
  auto bad_type = dbus_send(bus.address(), QStringLiteral("SetLightingControl"), {QStringLiteral("string:on")});
  EXPECT_NE(bad_type.exit_code, 0);
  // The second argument asks for lighting control on, so the flag staying false shows that the
  // call was accepted but had no effect.
  auto ignored = dbus_send(bus.address(), QStringLiteral("SetLightingControl"), {QStringLiteral("int32:0"), QStringLiteral("int32:1")});
  EXPECT_EQ(ignored.exit_code, 0);
  EXPECT_FALSE(rig.window->host_lighting());  // wParam 0 changes nothing

  auto state = dbus_send(bus.address(), QStringLiteral("LightingControl"), {});
  EXPECT_TRUE(state.out.contains(QStringLiteral("boolean false"))) << state.out.toStdString();
}

// Runs a table of calls, in which only dbus-send's exit code tells accepted from refused.
TEST_F(DbusServiceTest, GameEventsAndCopiedDataAreAcceptedOnlyWithSoundValues) {
  struct Case {
    const char* method;
    QStringList args;
    bool accepted;
  };
  // The CopyData rows with type 2 differ in length: 24 bytes are accepted, 6 and 25 are refused.
  // The last row pairs an unaccepted type with a single byte.
  const std::vector<Case> cases = {
      {"GameStart", {QStringLiteral("int32:0"), QStringLiteral("int32:3")}, true},
      {"GameEnd", {QStringLiteral("int32:7"), QStringLiteral("int32:3")}, false},  // wparam must be 0, 1 or 2
      {"GameKill", {QStringLiteral("int32:1"), QStringLiteral("int32:256")}, false},
      {"GameKill", {QStringLiteral("int32:1"), QStringLiteral("int32:200")}, false},  // not in the mode list
      {"GameDeath", {QStringLiteral("int32:2"), QStringLiteral("int32:-1")}, false},
      {"CopyData", {QStringLiteral("uint32:2"), QStringLiteral("array:byte:1,0,0,0,2,0,0,0,3,0,0,0,4,0,0,0,5,0,0,0,6,0,0,0")}, true},
      {"CopyData", {QStringLiteral("uint32:2"), QStringLiteral("array:byte:1,2,3,4,5,6")}, false},
      {"CopyData", {QStringLiteral("uint32:2"), QStringLiteral("array:byte:1,0,0,0,2,0,0,0,3,0,0,0,4,0,0,0,5,0,0,0,6,0,0,0,7")}, false},
      {"CopyData", {QStringLiteral("uint32:9"), QStringLiteral("array:byte:1")}, false},
  };
  // Without a shown device a game event is refused whatever its values, as the next test checks,
  // so the accepted GameStart row needs the keyboard.
  rig.plug(sim_keyboard_spec());
  for (const Case& c : cases) {
    const auto ran = dbus_send(bus.address(), QString::fromLatin1(c.method), c.args);
    EXPECT_EQ(ran.exit_code == 0, c.accepted) << c.method << " " << c.args.join(' ').toStdString() << ": "
                                              << ran.err.toStdString();
  }
}

TEST_F(DbusServiceTest, AGameEventChangesTheShownDeviceAndItReturns5SecondsLater) {
  // Sent before anything is plugged in; the same call succeeds further down once the keyboard is
  // there.
  const auto no_device = dbus_send(bus.address(), QStringLiteral("GameStart"), {QStringLiteral("int32:0"), QStringLiteral("int32:2")});
  EXPECT_NE(no_device.exit_code, 0) << "no device is shown";
  EXPECT_TRUE(no_device.err.contains(QStringLiteral("InvalidArgs"))) << no_device.err.toStdString();

  rig.plug(sim_keyboard_spec());
  auto* keyboard = dynamic_cast<LitDevice*>(rig.entry(kKeyboardKind)->device.get());
  ASSERT_NE(keyboard, nullptr);
  LightInfoRecord start = keyboard->GetLightParams();
  // A start mode other than the event's mode 2, so that both the change and the return can be
  // seen.
  start.mode = 7;
  keyboard->SetLightParams(start);
  // Listening begins after the keyboard is plugged in and its start mode is set, so the first
  // signal checked is the game event's.
  SignalListener listener(QDBusConnection::connectToBus(bus.address(), QStringLiteral("listener")));
  QSignalSpy got(&listener, &SignalListener::got);

  const auto ran = dbus_send(bus.address(), QStringLiteral("GameStart"), {QStringLiteral("int32:0"), QStringLiteral("int32:2")});
  ASSERT_EQ(ran.exit_code, 0) << ran.err.toStdString();
  EXPECT_EQ(keyboard->GetLightParams().mode, 2);
  EXPECT_EQ(keyboard->GetLightParams().old_mode, 7);
  ASSERT_TRUE(got.count() > 0 || got.wait(testing::kProcessLimitMs));
  EXPECT_EQ(listener.heard_names.value(0), QStringLiteral("LightingChanged"));
  EXPECT_EQ(listener.heard_args.value(0), (QVariantList{QStringLiteral("keyboard"), 2}));

  // Virtual time, so nothing really waits 5 seconds. 4999 ms leave the event's mode in place and 1
  // ms more brings back mode 7, which pins the limit exactly.
  rig.loop.advance(std::chrono::milliseconds(4999));
  EXPECT_EQ(keyboard->GetLightParams().mode, 2);
  rig.loop.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(keyboard->GetLightParams().mode, 7);
  ASSERT_TRUE(got.count() > 1 || got.wait(testing::kProcessLimitMs));
  EXPECT_EQ(listener.heard_args.value(1), (QVariantList{QStringLiteral("keyboard"), 7}));
}

TEST_F(DbusServiceTest, SameModeFromTheShownKeyboardReachesThePadAndIsTold) {
  EXPECT_FALSE(rig.window->copy_lighting_to_all()) << "no device shown";
  rig.plug(sim_keyboard_spec());
  rig.plug(sim_mouse_pad_spec());
  auto* keyboard = dynamic_cast<LitDevice*>(rig.entry(kKeyboardKind)->device.get());
  auto* pad = dynamic_cast<LitDevice*>(rig.entry(kMousePadKind)->device.get());
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(pad, nullptr);
  // The shown device is the source of the copy. The keyboard, plugged in first, has to stay
  // selected after the pad arrives.
  ASSERT_EQ(rig.window->devices().selected(), rig.entry(kKeyboardKind));
  LightInfoRecord r = keyboard->GetLightParams();
  r.mode = 5;  // no same-mode form
  keyboard->SetLightParams(r);
  EXPECT_FALSE(rig.window->copy_lighting_to_all());
  // The refused copy must not have reached the pad, so its counter is still zero.
  EXPECT_EQ(pad->command_link().same_mode(), 0u);

  SignalListener listener(QDBusConnection::connectToBus(bus.address(), QStringLiteral("listener")));
  QSignalSpy got(&listener, &SignalListener::got);
  // The keyboard's mode 23 arrives as mode 4 on the pad: the copy translates the mode and does not
  // pass on the number.
  r.mode = 23;
  keyboard->SetLightParams(r);
  // Empty until the callback runs, so a callback that never came is told apart from any result.
  std::optional<int> copied;
  EXPECT_TRUE(rig.window->copy_lighting_to_all([&copied](int result) { copied = result; }));
  // Runs the queued work, so that the result and the pad's new mode can be checked.
  rig.loop.run_pending();
  EXPECT_EQ(copied, 1) << "every device took it";
  EXPECT_EQ(pad->GetLightParams().mode, 4);
  EXPECT_EQ(pad->command_link().same_mode(), 1u);
  // Waits until two signals are heard or one wait times out. The check after it searches the whole
  // list, so the order of the signals does not matter.
  while (listener.heard_names.size() < 2 && got.wait(testing::kProcessLimitMs)) {
  }
  EXPECT_TRUE(listener.heard_args.contains(QVariantList{QStringLiteral("MousePad"), 4}))
      << listener.heard_args.size();
}

TEST_F(DbusServiceTest, TheDeviceReportComesBackAsBytes) {
  const auto ran = dbus_send(bus.address(), QStringLiteral("DeviceReport"), {});
  ASSERT_EQ(ran.exit_code, 0) << ran.err.toStdString();
  // dbus-send spreads a byte array over indented lines; simplified() folds them into single spaces
  // so the bytes match as one run. Only the start of the report is compared.
  const QString bytes = ran.out.simplified();
  EXPECT_TRUE(bytes.contains(QStringLiteral("array of bytes [ 02 00 00 00 03 00 00 00 00 00 00 00 02 00 00 00 04 00 00 00 0f 32")))
      << bytes.toStdString();
}

TEST_F(DbusServiceTest, RaiseShowsAHiddenWindow) {
  // The window starts out hidden, and its state is then checked both through the bus and on the
  // widget itself.
  rig.window->hide_to_tray();
  EXPECT_TRUE(dbus_send(bus.address(), QStringLiteral("IsShown"), {}).out.contains(QStringLiteral("boolean false")));
  EXPECT_EQ(dbus_send(bus.address(), QStringLiteral("Raise"), {}).exit_code, 0);
  EXPECT_TRUE(rig.window->isVisible());
  EXPECT_TRUE(dbus_send(bus.address(), QStringLiteral("IsShown"), {}).out.contains(QStringLiteral("boolean true")));
}

TEST_F(DbusServiceTest, PluggedDevicesAreToldAndListed) {
  SignalListener listener(QDBusConnection::connectToBus(bus.address(), QStringLiteral("listener")));
  QSignalSpy got(&listener, &SignalListener::got);
  // plug() returns the name by which the same device is unplugged below.
  const std::string keyboard = rig.plug(sim_keyboard_spec());
  ASSERT_TRUE(got.count() > 0 || got.wait(testing::kProcessLimitMs));
  EXPECT_EQ(listener.heard_names.value(0), QStringLiteral("DeviceAdded"));
  EXPECT_EQ(listener.heard_args.value(0), QVariantList{QStringLiteral("keyboard")});
  // The quotes are part of the match because dbus-send prints strings in them, so a longer name
  // that contains the word does not pass.
  EXPECT_TRUE(dbus_send(bus.address(), QStringLiteral("Devices"), {}).out.contains(QStringLiteral("\"keyboard\"")));
  rig.unplug(keyboard);
  ASSERT_TRUE(got.count() > 1 || got.wait(testing::kProcessLimitMs));
  EXPECT_EQ(listener.heard_names.value(1), QStringLiteral("DeviceLost"));
}

TEST_F(DbusServiceTest, ASecondServiceCannotTakeTheName) {
  // It needs a connection of its own: a bus name belongs to a connection, so asking again on the
  // first one would not be a contest.
  QDBusConnection other = QDBusConnection::connectToBus(bus.address(), QStringLiteral("second"));
  DbusService second(*rig.window, other);
  EXPECT_FALSE(second.claim_name());
  // TearDown() closes only "service" and "listener", so this connection is closed here.
  QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

}  // namespace
}  // namespace corvane

#include "dbus_service_test.moc"
