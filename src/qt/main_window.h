#pragma once
#include <QMainWindow>

#include "state/analysis_state.h"

namespace qdx {

// The desktop program's one main window.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(AnalysisState& state, QWidget* parent = nullptr);

 private:
  AnalysisState& state_;
};

}  // namespace qdx
