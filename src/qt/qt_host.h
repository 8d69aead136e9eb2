#pragma once
// The Host of the desktop program: real message boxes, file dialogs, the busy
// pointer and the progress window of Land's factor.

#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

#include "state/host.h"

namespace qdx {

class LandHulpForm;

// "Description|*.a;*.b|Other|*.c" as Qt's "Description (*.a *.b);;Other (*.c)".
// A description that already names its patterns in parentheses keeps them.
QString qtFileFilter(const std::string& filter);

// The message box a Host call shows: buttons, default and escape button, icon,
// "\r" line breaks as new lines; not yet executed.
std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, const std::string& title,
                                            MsgButtons buttons, MsgIcon icon,
                                            MsgAnswer defaultAnswer, QWidget* parent);
// The answer a pressed standard button stands for.
MsgAnswer answerOf(int standardButton);

class QtHost : public Host {
 public:
  explicit QtHost(QWidget* window = nullptr);
  ~QtHost() override;
  // The window that owns the dialogs (the main window once it exists).
  void setWindow(QWidget* window) { window_ = window; }

  MsgAnswer messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon, MsgAnswer defaultAnswer = MsgAnswer::Ok, int helpTopic = 0) override;
  std::string openFileDialog(const FileDialogRequest& request) override;
  std::string saveFileDialog(const FileDialogRequest& request) override;
  int chosenFilter() const override { return chosenFilter_; }
  void setBusy(bool busy) override;
  void showProgress(const LandProgressView& view) override;
  void hideProgress() override;

  // The folder each file dialog was last left in, by its key (fileDialogKey): a
  // dialog starts there, and the folder of a chosen file is handed back. Unset: no memory.
  std::function<QString(const QString& dialogKey)> lastFolder;
  std::function<void(const QString& dialogKey, const QString& folder)> rememberFolder;

  bool busy() const { return busy_; }
  LandHulpForm* progressWindow() const;

 private:
  QPointer<QWidget> window_;
  bool busy_ = false;
  int chosenFilter_ = 0;
  std::unique_ptr<LandHulpForm> progress_;
};

}  // namespace qdx
