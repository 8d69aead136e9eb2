#pragma once
// The Options menu of the desktop: the colour and font dialogs of Qt behind
// "Background &Colour" and "&Fonts". "Language" is not offered.

#include <QFont>
#include <QObject>
#include <functional>

#include "ui/options.h"

namespace qdx {

class Desktop;

class QtOptionsDialogs : public QObject, public OptionsDialogs {
  Q_OBJECT
 public:
  explicit QtOptionsDialogs(QWidget* dialogParent, QObject* parent = nullptr);

  DialogOutcome chooseColour(std::uint32_t& colour) override;
  DialogOutcome chooseFont(FontChoice& font) override;

  // Stand-ins for the dialogs (tests); when empty the Qt dialogs are shown.
  std::function<DialogOutcome(std::uint32_t&)> colourDialog;
  std::function<DialogOutcome(FontChoice&)> fontDialog;

 private:
  QWidget* dialogParent_;
};

// Connects the Options menu of `desktop`; returns its dialogs.
QtOptionsDialogs* attachOptions(Desktop& desktop);

}  // namespace qdx
