#pragma once
// The eight entry validators. Each leaves its code in state.EntryState
// (0 accepted, 1 empty, 2 zero / bad first character, 3 below, 4 above the
// range), composes MsgTitle/MsgText, shows a warning box through the Host when
// the code is not 0, and corrects or clamps the value where its rule says so.

#include <string>

#include "state/analysis_state.h"
#include "state/host.h"

namespace qdx {

void ValidateCoverU(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateConfidenceD(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateGM(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateGSD(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateOelv(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateSampleSize(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateSampleSize2(AnalysisState& state, Host& host, const std::string& text, double& value);
void ValidateName(AnalysisState& state, Host& host, const std::string& text, std::string& name);

}  // namespace qdx
