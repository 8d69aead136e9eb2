#pragma once
// The import dialog of a CSV/TSV measurement series: the detected separator, decimal
// mark and header row, a role per column, a preview of the first rows, and every error
// and ambiguity with its row, column and text. The importer (series/csv_import.h)
// decides; the dialog shows its findings and offers Import only when there is no error.

#include <QDialog>
#include <map>
#include <string>

#include "plot/censored_series.h"
#include "series/csv_import.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace qdx {

class ImportDialog : public QDialog {
  Q_OBJECT
 public:
  // `remembered`: the roles chosen at the last import, by header name, applied to
  // the columns of the same name.
  ImportDialog(const std::string& text, const std::string& fileName,
               const std::map<std::string, ColumnRole>& remembered, QWidget* parent = nullptr);

  // The layout the controls show, and what importing under it gives.
  ImportLayout layout() const { return layout_; }
  const ImportResult& result() const { return result_; }
  CensoredEstimator estimator() const;
  bool importAllowed() const;

  // The controls, for tests and for the renderer.
  QComboBox* separatorBox;
  QComboBox* decimalBox;
  QCheckBox* headerBox;
  QComboBox* estimatorBox;
  QTableWidget* preview;
  QListWidget* issues;
  QLabel* summary;
  QDialogButtonBox* buttons;

  // Sets the role of column `column` as its combo box would.
  void setRole(int column, ColumnRole role);

 private:
  void fromControls();
  void render();

  std::string text_;
  ImportLayout layout_;
  ImportResult result_;
  bool rendering_ = false;
};

}  // namespace qdx
