#pragma once
// The program's stand-in for the platform: every modal interaction of a screen
// goes through a Host. The Qt front end implements it with real dialogs; tests
// and the command line implement it with scripted answers (ScriptedHost).

#include <string>

namespace qdx {

// SaveDiscardCancel: the question before unsaved results would be dropped.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class MsgIcon { None, Warning, Question, Information, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No, Save, Discard };

struct FileDialogRequest {
  std::string title;
  std::string filter;       // "Quoridex Files (*.qdx)|*.qdx": description|pattern pairs
  int helpTopic = 0;        // topic of the help book behind the dialog's help button
  std::string initialPath;  // proposed file name (save) or folder
};

// What the progress window of Land's factor shows; the texts are composed by
// the core, the front end only paints them.
struct LandProgressView {
  std::string title;           // "Calculating the Confidence Factor"
  std::string initialFrom, initialTo;
  std::string secantFrom, secantTo;
  std::string methodLabel;     // "secant + bisection ......" and the like
  std::string factor;          // Land's factor C
};

class Host {
 public:
  virtual ~Host() = default;

  // Modal message box; `text` uses "\r" as line break. `helpTopic` is the topic
  // of the help book that F1 opens over the box (0: the page of the screen in use).
  virtual MsgAnswer messageBox(const std::string& text, const std::string& title,
                               MsgButtons buttons, MsgIcon icon,
                               MsgAnswer defaultAnswer = MsgAnswer::Ok, int helpTopic = 0) = 0;
  // File dialogs: the chosen path, or empty when cancelled.
  virtual std::string openFileDialog(const FileDialogRequest& request) = 0;
  virtual std::string saveFileDialog(const FileDialogRequest& request) = 0;
  // The filter (0-based, in the order of the request's filter) chosen in the
  // last save dialog; a dialog that offers no choice answers 0.
  virtual int chosenFilter() const { return 0; }

  // Busy (hourglass) pointer.
  virtual void setBusy(bool busy) { (void)busy; }

  // Progress window of Land's factor: shown, refreshed between search steps, hidden.
  virtual void showProgress(const LandProgressView& view) { (void)view; }
  virtual void hideProgress() {}
};

}  // namespace qdx
