// The program's session bus service (the interface is described in
// packaging/dbus/org.corvane.Corvane1.xml): other programs bring the window
// to the front, switch host lighting control, send game events and data, and
// hear of device, lighting and profile changes. Methods run on the main
// thread; arguments are checked before anything changes.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

namespace corvane {

class CMainWnd;

inline constexpr const char* kDbusServiceName = "org.corvane.Corvane";
inline constexpr const char* kDbusObjectPath = "/org/corvane/Corvane";
inline constexpr const char* kDbusInterface = "org.corvane.Corvane1";

class DbusService : public QObject, protected QDBusContext {
  Q_OBJECT
 public:
  DbusService(CMainWnd& window, QDBusConnection bus, QObject* parent = nullptr);
  ~DbusService() override;

  // Puts the object on the bus; false when the path is taken.
  bool register_object();
  // Takes the service name; false when another process owns it (or the bus refused).
  bool claim_name();

 public Q_SLOTS:
  void Raise();
  bool IsShown();
  void ForwardToSettings(int wparam, int lparam);
  void SetLightingControl(int wparam, int lparam);
  bool LightingControl();
  QByteArray DeviceReport();
  void GameStart(int wparam, int lparam);
  void GameEnd(int wparam, int lparam);
  void GameKill(int wparam, int lparam);
  void GameDeath(int wparam, int lparam);
  void CopyData(uint kind, const QByteArray& data);
  QStringList Devices();

 Q_SIGNALS:
  void LightingControlChanged(int wparam, int lparam);
  void DeviceAdded(const QString& kind);
  void DeviceLost(const QString& kind);
  void ProfileChanged(const QString& kind, const QString& name, const QString& id);
  void LightingChanged(const QString& kind, int mode);

 private:
  void game_event(const char* name, int wparam, int lparam);
  // True for a call from the bus by the user this program runs as (and for
  // calls made in the program itself).
  bool caller_is_this_user();
  void refuse(const QString& why);

  CMainWnd& window_;
  QDBusConnection bus_;
  bool registered_ = false;
  bool named_ = false;
};

// Asks the instance that owns the service name to come to the front; false
// when no instance answered.
bool raise_running_instance(QDBusConnection bus);

}  // namespace corvane
