#pragma once
// A Host with scripted answers that records every interaction. Used by the
// tests and by the command line, where no user sits at a dialog.

#include <deque>
#include <string>
#include <vector>

#include "state/host.h"

namespace qdx {

class ScriptedHost : public Host {
 public:
  struct Message {
    std::string text, title;
    MsgButtons buttons;
    MsgIcon icon;
    MsgAnswer answer;
    int helpTopic = 0;
  };

  // Answers given in order; when none is queued a box answers its default.
  std::deque<MsgAnswer> answers;
  // Paths returned by the file dialogs in order; when none is queued: "" (cancel).
  std::deque<std::string> openPaths, savePaths;
  // The filter the save dialog answers as chosen.
  int savedFilter = 0;

  std::vector<Message> messages;
  std::vector<FileDialogRequest> openRequests, saveRequests;
  std::vector<LandProgressView> progress;
  int busyCalls = 0;
  bool busy = false;
  bool progressVisible = false;

  MsgAnswer messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon, MsgAnswer defaultAnswer = MsgAnswer::Ok, int helpTopic = 0) override {
    MsgAnswer a = defaultAnswer;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    messages.push_back({text, title, buttons, icon, a, helpTopic});
    return a;
  }
  std::string openFileDialog(const FileDialogRequest& request) override {
    openRequests.push_back(request);
    return next(openPaths);
  }
  std::string saveFileDialog(const FileDialogRequest& request) override {
    saveRequests.push_back(request);
    return next(savePaths);
  }
  int chosenFilter() const override { return savedFilter; }
  void setBusy(bool b) override {
    busy = b;
    ++busyCalls;
  }
  void showProgress(const LandProgressView& view) override {
    progressVisible = true;
    progress.push_back(view);
  }
  void hideProgress() override { progressVisible = false; }

  // The text of the last message shown, or empty.
  std::string lastText() const { return messages.empty() ? std::string() : messages.back().text; }

 private:
  static std::string next(std::deque<std::string>& q) {
    if (q.empty()) return {};
    std::string s = q.front();
    q.pop_front();
    return s;
  }
};

}  // namespace qdx
