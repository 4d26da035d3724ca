/*
 * Lets a second start reach the first through a per-user local socket. raise_running() is the
 * client side and sends one line; listen() is the server side and turns that line into
 * raise_requested(). A start tries the client first and listens only when nobody answered.
 */
#include "app/local_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace corvane {

LocalInstance::LocalInstance(QObject* parent) : QObject(parent) {}

QString LocalInstance::socket_name() { return QStringLiteral("corvane-%1").arg(getuid()); }

bool LocalInstance::raise_running() {
  QLocalSocket socket;
  socket.connectToServer(socket_name());
  if (!socket.waitForConnected(1000)) return false;
  socket.write("raise\n");
  return socket.waitForBytesWritten(1000);
}

bool LocalInstance::listen() {
  server_ = new QLocalServer(this);
  // Limits access to the socket to the user who runs the program.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socket_name())) {
    // A socket left by a program that did not end cleanly.
    QLocalServer::removeServer(socket_name());
    if (!server_->listen(socket_name())) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().startsWith("raise")) Q_EMIT raise_requested();
        peer->disconnectFromServer();
      });
      // The server would otherwise keep each finished connection until it is destroyed itself.
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
  return true;
}

}  // namespace corvane
