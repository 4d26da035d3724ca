/*
 * Turns calls arriving on a D-Bus connection into calls on CMainWnd, and the window's signals into
 * bus signals. The object path and the service name are claimed separately, the path first, so
 * that a peer that finds the name also finds the object behind it. Game events pass through
 * game_event(), which checks the caller's user before the window sees them; bad arguments are
 * detected by the window and leave through refuse() as an error reply. raise_running_instance() is
 * the client side of the same interface, for a start that finds the name already owned.
 */
#include "app/dbus_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

#include "app/main_wnd.h"
#include "corvane_adaptor.h"
#include "device/device_kinds.h"
#include "platform/log.h"

namespace corvane {

DbusService::DbusService(CMainWnd& window, QDBusConnection bus, QObject* parent)
    : QObject(parent), window_(window), bus_(std::move(bus)) {
  new CorvaneAdaptor(this);  // owned by this object; relays the signals below
  connect(&window_, &CMainWnd::lightingControlChanged, this, &DbusService::LightingControlChanged);
  connect(&window_, &CMainWnd::deviceAdded, this, &DbusService::DeviceAdded);
  connect(&window_, &CMainWnd::deviceLost, this, &DbusService::DeviceLost);
  connect(&window_, &CMainWnd::profileChanged, this, &DbusService::ProfileChanged);
  connect(&window_, &CMainWnd::lightingChanged, this, &DbusService::LightingChanged);
}

// named_ stays false after a lost race for the name, so only a name this object took is given
// back. The name goes before the path, so that no caller is led to a process whose object has
// already gone.
DbusService::~DbusService() {
  if (named_) bus_.unregisterService(QString::fromLatin1(kDbusServiceName));
  if (registered_) bus_.unregisterObject(QString::fromLatin1(kDbusObjectPath));
}

bool DbusService::register_object() {
  registered_ = bus_.registerObject(QString::fromLatin1(kDbusObjectPath), this);
  if (!registered_) log::warning(log::Fault::system, "the D-Bus object path is taken: " + std::string(kDbusObjectPath));
  return registered_;
}

bool DbusService::claim_name() {
  QDBusConnectionInterface* bus = bus_.interface();
  if (bus == nullptr) return false;
  // Without queueing the bus answers at once when another process owns the name, instead of making
  // this one wait as its heir; without replacement a later start cannot take the name over.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
      QString::fromLatin1(kDbusServiceName), QDBusConnectionInterface::DontQueueService,
      QDBusConnectionInterface::DontAllowReplacement);
  named_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
  return named_;
}

void DbusService::refuse(const QString& why) {
  log::warning(log::Fault::program, "D-Bus call refused: " + why.toStdString());
  // An error reply needs a bus call to answer; a direct call from the program gets the log line
  // alone.
  if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, why);
}

void DbusService::Raise() {
  log::debug("软件标示 raise requested over D-Bus");
  if (window_.system_suspended()) return;
  // The flag is cleared first because on_raise_window() ignores devices' requests for as long as
  // it is set.
  window_.set_background_start(false);
  window_.bring_to_front();
}

bool DbusService::IsShown() { return window_.isVisible() && !window_.isMinimized(); }

void DbusService::ForwardToSettings(int wparam, int lparam) { window_.forward_to_settings(wparam, lparam); }

void DbusService::SetLightingControl(int wparam, int lparam) {
  // A wparam other than 1 is ignored without an error: (2, 7) passes quietly, while (1, 7) is
  // refused.
  if (!window_.lighting_control_message(wparam, lparam))
    refuse(QStringLiteral("SetLightingControl: lparam must be 0 (off) or 1 (on), got %1").arg(lparam));
}

bool DbusService::LightingControl() { return window_.host_lighting(); }

QByteArray DbusService::DeviceReport() { return CMainWnd::device_report(); }

bool DbusService::caller_is_this_user() {
  if (!calledFromDBus()) return true;
  QDBusConnectionInterface* bus = connection().interface();
  if (bus == nullptr) return false;
  // The user ID comes from the bus, looked up by the sender's bus name, and not from the call's
  // arguments. A lookup that fails counts as another user.
  const QDBusReply<uint> uid = bus->serviceUid(message().service());
  return uid.isValid() && uid.value() == static_cast<uint>(::getuid());
}

void DbusService::game_event(const char* name, int wparam, int lparam) {
  // Lighting is changed for the user who runs the program only.
  if (!caller_is_this_user()) {
    log::warning(log::Fault::program, std::string(name) + " refused: the caller is another user");
    if (calledFromDBus()) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("%1: only the user running Corvane may change its lighting").arg(QLatin1String(name)));
    return;
  }
  const QString refused = window_.game_event(QString::fromLatin1(name), wparam, lparam);
  if (!refused.isEmpty()) refuse(refused);
}

void DbusService::GameStart(int wparam, int lparam) { game_event("Game_Start", wparam, lparam); }
void DbusService::GameEnd(int wparam, int lparam) { game_event("Game_End", wparam, lparam); }
void DbusService::GameKill(int wparam, int lparam) { game_event("Game_Kill", wparam, lparam); }
void DbusService::GameDeath(int wparam, int lparam) { game_event("Game_Death", wparam, lparam); }

void DbusService::CopyData(uint kind, const QByteArray& data) {
  if (!window_.copy_data(kind, data))
    refuse(QStringLiteral("CopyData: kind 1 takes 2000 bytes and kind 2 takes 24; got kind %1 with %2 bytes")
               .arg(kind)
               .arg(data.size()));
}

QStringList DbusService::Devices() {
  QStringList kinds;
  for (const auto& e : window_.devices().entries())
    if (e->visible) kinds << QString::fromLatin1(kDeviceKinds[e->kind_row].name);
  return kinds;
}

bool raise_running_instance(QDBusConnection bus) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kDbusServiceName),
                                                     QString::fromLatin1(kDbusObjectPath),
                                                     QString::fromLatin1(kDbusInterface), QStringLiteral("Raise"));
  // Waits for at most 5 seconds; a timeout or an error arrives as an error message and so gives
  // false.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace corvane
