#pragma once
// Topics of the help book that other parts of the program open by number: a
// dialog or question names its topic, and F1 or its Help button shows that page.

namespace qdx {

inline constexpr int kHelpTopicContents = 100100;
inline constexpr int kHelpTopicOpen = 100170;           // the open dialog of a raw data file
inline constexpr int kHelpTopicSave = 100260;           // the save dialog of a raw data file
inline constexpr int kHelpTopicReferenceData = 100700;  // "Are reference data available ?"
inline constexpr int kHelpTopicSameGsd = 100740;        // "GSDs from the same population?"
inline constexpr int kHelpTopicPrinting = 100800;       // printing, options and the about box

}  // namespace qdx
