// The single-instance rule where there is no session bus: a local socket
// named after the user. A second start connects and asks the first to come to
// the front.
#pragma once

#include <QObject>

class QLocalServer;

namespace corvane {

class LocalInstance : public QObject {
  Q_OBJECT
 public:
  explicit LocalInstance(QObject* parent = nullptr);

  static QString socket_name();
  // True when a running instance took the request.
  static bool raise_running();
  // Listens for later starts; false when the socket cannot be made.
  bool listen();

 Q_SIGNALS:
  void raise_requested();

 private:
  QLocalServer* server_ = nullptr;
};

}  // namespace corvane
