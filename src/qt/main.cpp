// The QUORIDEX desktop program.

#include <QApplication>
#include <QScreen>

#include "qt/desktop.h"
#include "qt/splash_form.h"
#include "state/version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QUORIDEX");
  QApplication::setApplicationVersion(QString::fromStdString(qdx::VersionNumber()));

  qdx::SplashForm splash(QApplication::applicationName(), QApplication::applicationVersion(), qdx::platformText());
  splash.show();
  splash.repaint();

  qdx::Desktop desktop;
  // The window starts centred on the screen; nothing is restored from an earlier run.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = desktop.window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    desktop.window.move(frame.topLeft());
  }
  desktop.start();
  splash.close();
  return app.exec();
}
