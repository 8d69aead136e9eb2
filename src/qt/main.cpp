// The QUORIDEX desktop program.

#include <QApplication>

#include "qt/main_window.h"
#include "state/analysis_state.h"
#include "state/version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QUORIDEX");
  QApplication::setApplicationVersion(QString::fromStdString(qdx::VersionNumber()));

  qdx::AnalysisState state;
  state.VersionText = qdx::MakeVersionText();
  qdx::MainWindow window(state);
  window.show();
  return app.exec();
}
