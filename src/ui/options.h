#pragma once
// The Options menu of the main window: "Background &Colour" and "&Fonts". The
// colour is the one option kept in the analysis state (BackColour); fonts apply
// to the screens for the run. Nothing is stored between runs.
//
// "Language" is not offered: its dialog changed nothing, so the menu entry is
// hidden rather than opening a dialog that pretends to have settings.

#include <cstdint>
#include <string>

#include "state/analysis_state.h"
#include "state/host.h"

namespace qdx {

inline constexpr bool kLanguageDialogOffered = false;

struct FontChoice {
  std::string family;
  double pointSize = 0;
  bool bold = false;
  bool italic = false;
};

// How a colour or font dialog ended.
enum class DialogOutcome { Chosen, Cancelled, Unavailable };

// The platform's colour and font dialogs.
class OptionsDialogs {
 public:
  virtual ~OptionsDialogs() = default;
  // `colour` holds the colour to start from and, when chosen, the new one (0xRRGGBB).
  virtual DialogOutcome chooseColour(std::uint32_t& colour) = 0;
  // `font` holds the font to start from and, when chosen, the new one.
  // Unavailable: the platform has no fonts to offer.
  virtual DialogOutcome chooseFont(FontChoice& font) = 0;
};

// BackColour as a colour (0xRRGGBB); kDefaultColour when none was chosen or
// the text is not a colour number.
std::uint32_t BackColourOf(const AnalysisState& state);

// "Background &Colour": the colour dialog. A chosen colour becomes BackColour
// (its number as decimal text) and is returned in `colour`; otherwise the
// message "No color loaded!" and false.
bool MenuColorClick(AnalysisState& state, OptionsDialogs& dialogs, Host& host, std::uint32_t& colour);

// "&Fonts": the font dialog. True with the chosen font in `font`; otherwise
// "No font loaded!" (cancelled) or "No fonts available!" and false.
bool MnuFontClick(OptionsDialogs& dialogs, Host& host, FontChoice& font);

}  // namespace qdx
