#pragma once
// The frequency picture: the fitted lognormal density of the current series over
// the relative concentration x = C/GM, with marks at the median, GM x GSD, the
// unbiased arithmetic mean and, by the calling screen, the OELV and the upper
// tolerance limit or the upper confidence limit of the arithmetic mean.

#include <functional>
#include <string>
#include <vector>

#include "plot/canvas.h"
#include "plot/svg_canvas.h"
#include "state/analysis_state.h"
#include "state/controls.h"
#include "state/host.h"

namespace qdx {

// One vertical mark of the picture.
struct DensityMark {
  double x = 0;                    // relative concentration
  Rgb colour = 0;
  std::vector<std::string> label;  // its lines
};

// What DrawDistribution leaves for painting.
struct DensityPicture {
  enum class Caller { Descriptive, Tests, Mean };
  Caller caller = Caller::Descriptive;
  double x0 = 0, xmax = 0;     // first abscissa and end of the x axis
  double step = 1;             // factor between successive abscissae
  double s = 0;                // ln GSD
  bool curve = false;          // false when GM or GSD give no density
  std::string endCaption;      // "1.5*GM*GSD", "2 * Limit H", "2 * UTL", "2 * UCL"
  std::vector<std::string> heading;
  std::string rightText;
  std::vector<DensityMark> marks;
  double gm = 0;               // the GM: x times the GM is the concentration of the axis
  std::string unit;            // the series' unit, for the axis caption
};

class VerdelingForm : public Screen {
 public:
  VerdelingForm(AnalysisState& state, Host& host);

  std::string Name() const override { return "VerdelingForm"; }
  // Redraws the picture from the state (ActiveScreen names the calling screen).
  void Activate() override;
  // The scale, the marks and the texts (LnGSD and a missing AmU are written).
  void DrawDistribution();

  // The size of the available area in pixels; the picture takes 0.9 of its width
  // and 0.8 of its height.
  void SetSurfaceSize(int pixelWidth, int pixelHeight);
  void Paint(Canvas& canvas) const;
  // The picture as it stands, written as an SVG picture of the surface size (the
  // command line's --density-svg). Returns "" or the reason of a failure.
  std::string WriteSvg(const std::string& path) const;

  // "Save Picture": the save dialog and `writer` (SVG without one).
  std::string MenuSavePictureClick(const PictureWriter& writer = {});
  // "Close Image": hides the picture and returns to the calling screen.
  void MenuCloseImageClick();
  std::function<void()> closeImage;

  const DensityPicture& Picture() const { return pic_; }

  Control LblKoptekst, LblRightTxt, LblXasEinde, GMLbl, GMGSDLbl, AMuLbl, UTLLbl, UCLLbl, QdxValLbl;
  Control MenuSavePicture, MenuCloseImage;

 private:
  std::string shown(double v) const;

  AnalysisState& state_;
  Host& host_;
  DensityPicture pic_;
  int pixelWidth_ = 1280, pixelHeight_ = 800;
};

// The largest number of abscissae the density is drawn at; a finer step that
// would need more is widened to this many points over the same range.
inline constexpr int kMaxDensityPoints = 20000;

}  // namespace qdx
