// The QUORIDEX desktop program.

#include <QApplication>

#include "qt/main_window.h"
#include "state/version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QUORIDEX");
  QApplication::setApplicationVersion(QString::fromStdString(qdx::VersionNumber()));
  qdx::MainWindow window;
  window.setWindowTitle(QString::fromStdString(qdx::MakeVersionText()) + QApplication::applicationName());
  window.show();
  return app.exec();
}
