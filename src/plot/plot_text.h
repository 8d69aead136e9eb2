#pragma once
// Number texts of the probability plot's messages and labels.

#include <string>

namespace qdx {

// The general text form of a number as the plot's messages show it: a leading blank
// for a value that is not negative and no zero before the decimal point of a value
// below 1 (" .5", "-.25", " 12", " 1E-05").
std::string SignedGeneralText(double value);

// The number display of `value` with the display width, without blanks around it.
std::string TrimmedDisplayNumber(double value, int displayWidth);

}  // namespace qdx
