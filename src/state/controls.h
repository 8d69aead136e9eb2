#pragma once
// What a screen shows, as plain data: every toolkit-free screen class holds its
// controls as Control members named after the controls they stand for
// (LeidelCmb, PercExTxB[1], DetecChB, ...). The Qt widgets only copy these into
// real widgets; the command line and the tests read them directly.

#include <cstdint>
#include <string>
#include <vector>

namespace qdx {

// 0xRRGGBB, or kDefaultColour for the platform's own colour.
inline constexpr std::uint32_t kDefaultColour = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDarkGreen = 0x008000u;
inline constexpr std::uint32_t kDarkRed = 0x800000u;

enum class CheckState { Unchecked = 0, Checked = 1, Grey = 2 };

struct Control {
  std::string text;          // caption, box text or label text
  bool visible = true;
  bool enabled = true;
  bool locked = false;       // a text box that shows but does not take input
  std::uint32_t foreColour = kDefaultColour;
  std::uint32_t backColour = kDefaultColour;
  std::string toolTip;       // the hint
  std::vector<std::string> items;  // list of a combo or list box
  int listIndex = -1;        // chosen item, -1 none
  CheckState check = CheckState::Unchecked;  // check box, option button (Checked = selected)
  int value = 0, min = 0, max = 100;          // scroll bars and up/down controls
};

// A screen of the program. Every screen exists for the whole run and is shown
// and hidden; only one is visible at a time.
class Screen {
 public:
  virtual ~Screen() = default;
  // The screen's internal name ("BasisForm", "DataCtrlForm", ...).
  virtual std::string Name() const = 0;
  // Runs when the screen is shown: its status procedure recomputes all it shows.
  virtual void Activate() = 0;

  bool visible = false;
  std::string caption;       // the window caption (VersionText + caption text)
  std::string focus;         // name of the control that should hold the keyboard focus
};

}  // namespace qdx
