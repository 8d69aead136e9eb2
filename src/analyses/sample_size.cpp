/*
 * Finds the smallest sample size for the Wilks method and fills the texts of the sample size
 * frame. It first tests the criterion with the distribution known (Leidel), then raises the
 * degrees of freedom one at a time with WilksExceedancePct until the criterion holds.
 * SampSizeCkbClick shows or hides the frame and copies the result into the controls and into the
 * state's ResultPct.
 */
#include <cmath>

#include "analyses/sample_size.h"

#include "analyses/result_common.h"
#include "analyses/perc_ex_form.h"
#include "state/number.h"
#include "state/strings.h"
#include "stats/compliance.h"

namespace qdx {
namespace {

// Rounds down, so wholePart(x + 0.5) rounds a positive x to the nearest whole number.
int wholePart(double y) { return static_cast<int>(std::floor(y)); }

}  // namespace

SampleSizeResult OptimizeSampleSize(AnalysisState& state) {
  SampleSizeResult r;
  const std::string& cr = state.Cr;
  auto shown = [&](double v) { return DisplayNumber(v, state.DisplayWidth); };
  r.comMin = Str(3403) + Str(3404) + Str(3405);
  r.sampMinCaption = Str(3412);

  const double u = state.CoverU;
  // With U = 50 the criterion (A - 50)/(50 - U) has no denominator: there is no
  // side of 100 - U to reach.
  if (u == 50) {
    r.comMin += cr + Str(3449);
    return r;
  }
  // Example: with U = 95 the criterion is (A - 50)/(-45), which exceeds 1 only when A < 5. With U
  // = 5 it exceeds 1 only when A > 95.
  auto criterion = [u](double a) { return (a - 50.0) / (50.0 - u); };
  const double ur = UrOf(state.Oelv, state.GM, state.GSD);

  // The distribution known (Leidel), then the exceedance of a future result
  // (Wilks) with 1, 2, ... degrees of freedom until the criterion is met.
  const double aInf = Leidel(ur, u, state.GM, state.GSD).exceedancePct;
  r.resultPct = aInf;
  r.resultPctSet = true;
  // If even the known distribution misses the criterion, no sample size can reach it. The result
  // carries a warning and mopt stays 0.
  if (criterion(aInf) < 1) {
    r.degrMinCaption = Str(3440);
    r.degrMin = Str(3447);
    r.row3Caption = Str(3441);
    r.row3 = shown(aInf);
    r.sampMin = Str(3447);
    r.warning = true;
    r.comMin += cr + Str(3442);
    return r;
  }

  const double savedM = state.SampleSize, savedDf = state.DegreesOfFreedom;
  const int countInRange = state.CountInRange;
  // Regression estimates count only when some results lie in the detection range, which also keeps
  // the divisions by countInRange away from zero.
  const bool regression = state.RegressionEstimates && countInRange > 0;

  double m = 2, df = 1;
  const double a1 = WilksExceedancePct(1, ur);
  r.resultPct = a1;
  if (criterion(a1) > 1) {
    r.degrMin = shown(1);
    r.row3 = shown(a1);
    // With regression estimates the minimum of 2 is scaled by all samples over those in range. For
    // example, M = 10 with 5 in range gives floor(4 + 0.5) = 4.
    r.mopt = regression ? wholePart(2 * savedM / countInRange + 0.5) : 2;
    r.sampMin = shown(r.mopt);
    if (ur > 0) {
      r.degrMinCaption = Str(3413);
      r.row3Caption = Str(3415);
    } else {
      r.degrMinCaption = Str(3416);
      r.row3Caption = Str(3418);
    }
    r.comMin += cr + Str(3448);
    return r;
  }

  std::string prefix;
  // The search stops at 99 degrees of freedom even if the criterion never holds, so df + 1 can
  // reach 100, a case the mopt >= 100 branch reports.
  while (df < 99) {
    const double a = WilksExceedancePct(df, ur);
    r.resultPct = a;
    df += 1;
    m = df + 1;
    if (ur > 0) {
      r.degrMinCaption = Str(3423);
      r.degrMin = shown(df);
      r.row3Caption = Str(3411);
      r.row3 = shown(a);
      r.sampMin = shown(m);
      prefix = Str(3443);
    } else {
      // For Ur not above 0 only the prefix is set, and the captions and values keep their earlier
      // texts.
      prefix = Str(3445);
    }
    if (criterion(a) > 1) break;
  }
  r.comMin += cr + prefix;

  int mopt = wholePart(df + 1);
  if (regression && savedDf != savedM - 1) {
    const double mc = countInRange;
    if (savedDf == 2 * countInRange) {
      mopt = df > 4 ? wholePart((df * savedM / mc + 1) / 2) : wholePart(2 * savedM / mc + 0.5);
    } else {
      mopt = df > 4 ? wholePart(2 * df * savedM / (savedM + mc) + 0.5) + 1
                    : wholePart(4 * savedM / mc + 0.5) + 1;
    }
  }
  // The conclusion compares the optimum with the current sample size: 100 or more, equal, smaller
  // or larger.
  if (mopt >= 100) {
    r.comMin += Str(3430);
  } else if (mopt == savedM) {
    r.comMin += Str(3420);
  } else if (mopt < savedM) {
    r.comMin += Str(3421);
  } else {
    r.comMin += Str(3422);
  }
  r.mopt = mopt;
  r.sampMin = shown(mopt);
  return r;
}

void PercExForm::SampSizeCkbClick() {
  if (SampSizeCkb.check != CheckState::Checked) {
    SampsizeFrm.visible = false;
    PercExLbl[3].visible = PercExTxB[3].visible = PercExUnitLbl[3].visible = false;
    return;
  }
  SampsizeFrm.visible = true;
  PercExLbl[3].visible = PercExTxB[3].visible = PercExUnitLbl[3].visible = true;
  // Only the Wilks method runs the optimisation. For other methods the frame is shown with
  // whatever texts it already holds.
  if (state_.MethodCode != "Wi") return;

  SampsizeFrm.text = Str(3402);
  const SampleSizeResult r = OptimizeSampleSize(state_);
  // ResultPct is taken over only when a probability was computed, so U = 50 leaves it unchanged.
  if (r.resultPctSet) state_.ResultPct = r.resultPct;
  ComMinLbl.text = r.comMin;
  DegrMinLbl.text = r.degrMinCaption;
  DegrMinTxb.text = r.degrMin;
  PercExLbl[3].text = r.row3Caption;
  PercExTxB[3].text = r.row3;
  PercExUnitLbl[3].text = Percent();
  SampMinLbl.text = r.sampMinCaption;
  SampMinTxB.text = r.sampMin;
  // The warning text is also kept in the state's MsgTitle and MsgText.
  if (r.warning) {
    state_.MsgTitle = Str(3400);
    state_.MsgText = Str(3442);
    host_.messageBox(state_.MsgText, state_.MsgTitle, MsgButtons::Ok, MsgIcon::Warning);
  }
}

}  // namespace qdx
