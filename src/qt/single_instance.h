#pragma once
// One running desktop program per user takes the files that later starts are
// given: a start with a file first offers it to a running program over a local
// socket, and ends when that program has taken it. The running program opens a
// handed file in its own window as a dropped file (Desktop::openDropped, with the
// open command's checks and questions), once no dialog of its own is open.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace qdx {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `socketPath`: the local socket (the user's one when empty).
  explicit SingleInstance(const QString& socketPath = QString(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // The user's socket: in the runtime folder ($XDG_RUNTIME_DIR), which only the user may enter.
  static QString defaultSocketPath();

  // Offers `path` to the program that listens on `socketPath`. True when it took the
  // file; false when none listens or it did not answer within `timeoutMs`.
  static bool handOver(const QString& socketPath, const QString& path, int timeoutMs = 5000);

  // Starts taking files (a socket left by a program that ended is replaced).
  // False when the socket cannot be made; the program then runs on its own.
  bool listen();
  bool listening() const;

 signals:
  // A later start handed this file (an absolute path).
  void fileReceived(const QString& path);

 private:
  void onConnection();
  QString socketPath_;
  QLocalServer* server_;
};

// The text a later start sends for `path`, and the path read back from it
// ("" when the message is not one of ours).
QByteArray handOverMessage(const QString& path);
QString pathOfHandOverMessage(const QByteArray& message);

}  // namespace qdx
