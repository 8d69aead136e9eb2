/*
 * Hands a file from a new start to a program that is already running, over a per-user local
 * socket. A later start calls the static handOver, which sends one line built by handOverMessage
 * and waits for the TAKEN answer. In the running program, once listen() succeeds, onConnection
 * accepts each connection, parses its line with pathOfHandOverMessage, answers and emits
 * fileReceived. The two sides share only the marker, the line format and the answer.
 */
#include "qt/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace qdx {

namespace {
// One line per file: the marker, the absolute path in UTF-8, a line end. The
// running program answers kTaken once it has queued the file.
const QByteArray kOpen = "QUORIDEX-OPEN ";
const QByteArray kTaken = "TAKEN\n";
// The largest pending message; a peer that sends more without a line end is cut off.
constexpr qint64 kMaxMessage = 64 * 1024;
}  // namespace

QByteArray handOverMessage(const QString& path) { return kOpen + path.toUtf8() + '\n'; }

QString pathOfHandOverMessage(const QByteArray& message) {
  if (!message.startsWith(kOpen) || !message.endsWith('\n')) return {};
  // Strips the marker and the final line end. A line end left inside means more than one line and
  // is refused, as are empty and relative paths.
  const QString path = QString::fromUtf8(message.mid(kOpen.size(), message.size() - kOpen.size() - 1));
  if (path.isEmpty() || path.contains(QLatin1Char('\n')) || !QDir::isAbsolutePath(path)) return {};
  return path;
}

QString SingleInstance::defaultSocketPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Falls back to the temporary folder when the platform has no runtime folder.
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/quoridex.socket");
}

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent),
      socketPath_(socketPath.isEmpty() ? defaultSocketPath() : socketPath),
      server_(new QLocalServer(this)) {
  // Lets only the current user connect to the socket.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QString& socketPath, const QString& path, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(handOverMessage(path));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  // Reads until a line end arrives or there are enough bytes for the answer, so a wrong reply ends
  // the wait; each read has its own timeout.
  while (!answer.endsWith('\n') && answer.size() < kTaken.size()) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    answer += socket.readAll();
  }
  return answer == kTaken;
}

bool SingleInstance::listen() {
  if (server_->isListening()) return true;
  // A program that answers on the socket keeps it; a socket file that nobody
  // answers on was left by a program that ended and is replaced.
  QLocalSocket probe;
  probe.connectToServer(socketPath_);
  // A probe that connects means another program is listening, and this one must not take the
  // socket over.
  if (probe.waitForConnected(1000)) return false;
  if (server_->listen(socketPath_)) return true;
  // Listening fails on a stale socket file; removeServer deletes the file, and the second attempt
  // gives the result.
  QLocalServer::removeServer(socketPath_);
  return server_->listen(socketPath_);
}

bool SingleInstance::listening() const { return server_->isListening(); }

void SingleInstance::onConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Waits for a complete line; more than kMaxMessage bytes without one aborts the connection.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxMessage) socket->abort();
        return;
      }
      const QString path = pathOfHandOverMessage(socket->readLine(kMaxMessage));
      if (path.isEmpty()) {
        socket->abort();
        return;
      }
      // The answer is flushed before the signal is emitted, so the sender gets TAKEN before the
      // file is handled.
      socket->write(kTaken);
      socket->flush();
      emit fileReceived(path);
    });
  }
}

}  // namespace qdx
