#pragma once
// The Host of the command line: no user sits at a dialog. Message boxes are
// recorded for the run to report (warnings and notes on standard error, or the
// message of a refused input), questions take the answers the options gave,
// the open dialog returns the file named on the command line, and the busy
// pointer and Land's progress window show nothing.

#include <deque>
#include <string>
#include <vector>

#include "state/host.h"

namespace qdx::cli {

struct ShownMessage {
  std::string text, title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
};

class CliHost : public Host {
 public:
  // Answers to questions (Yes/No boxes) in order; without one a box takes its default.
  std::deque<MsgAnswer> answers;
  // The paths the open dialog returns in order; "" (cancel) when none is queued.
  std::deque<std::string> openPaths;

  MsgAnswer messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon, MsgAnswer defaultAnswer = MsgAnswer::Ok, int /*helpTopic*/ = 0) override {
    MsgAnswer answer = defaultAnswer;
    if (buttons != MsgButtons::Ok && !answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    // Questions are answered by the options; only statements are reported.
    if (buttons == MsgButtons::Ok) messages_.push_back({text, title, buttons, icon});
    return answer;
  }
  std::string openFileDialog(const FileDialogRequest&) override {
    if (openPaths.empty()) return {};
    std::string path = openPaths.front();
    openPaths.pop_front();
    return path;
  }
  // The command line never saves a raw data file.
  std::string saveFileDialog(const FileDialogRequest&) override { return {}; }

  // The messages shown since the last call, in order.
  std::vector<ShownMessage> take() {
    std::vector<ShownMessage> out;
    out.swap(messages_);
    return out;
  }

 private:
  std::vector<ShownMessage> messages_;
};

}  // namespace qdx::cli
