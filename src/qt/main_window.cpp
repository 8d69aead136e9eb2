#include "qt/main_window.h"

#include <QLabel>

namespace qdx {

MainWindow::MainWindow(AnalysisState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  setWindowTitle(QString::fromStdString(state_.VersionText + "QUORIDEX"));
  auto* label = new QLabel(tr("QUORIDEX — exposure statistics.\n"
                              "The desktop screens are being built; use quoridex-cli meanwhile."),
                           this);
  label->setAlignment(Qt::AlignCenter);
  setCentralWidget(label);
  resize(800, 500);
}

}  // namespace qdx
