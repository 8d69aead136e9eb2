#pragma once
// The raw data file (*.qdx): one exposure result per line, nothing else.

#include <string>
#include <vector>

#include "state/analysis_state.h"
#include "state/host.h"

namespace qdx {

inline constexpr const char* kQdxFilter = "Quoridex Files (*.qdx)|*.qdx";
inline constexpr int kQdxOpenHelpTopic = 100170;
inline constexpr int kQdxSaveHelpTopic = 100260;

// What reading a raw data file found: the values in file order on success, or
// the message that refuses the file (a string-table text, or a system reason).
struct QdxReadResult {
  bool ok = false;
  std::vector<double> values;  // file order, without the reserved element 0
  std::string message;         // empty when ok
};

// The bytes of a file of at most 16 MiB: "" or the message that names the file and
// the reason it cannot be read.
std::string ReadFileText(const std::string& path, std::string& text);
// Reads and checks a raw data file without touching any state.
QdxReadResult ReadQdxFile(const std::string& path);
// Writes values (file order, element 0 not included) safely: a temporary file
// in the same folder, then a rename. Returns an empty text or the reason of failure.
std::string WriteQdxFile(const std::string& path, const std::vector<double>& values);

// "&Open *.QDX File": asks for a file, reads it, and only when it is accepted
// replaces the loaded series. Returns true when a series was loaded.
bool QdxOpen(AnalysisState& state, Host& host);
// Opens `path` as QdxOpen does after its dialog (used by drops and the command line).
bool QdxOpenPath(AnalysisState& state, Host& host, const std::string& path);
// "Save as *.QDX file": asks for a path and writes RawValues 1..N. True when written.
// A new name typed without an extension gets ".qdx".
bool QdxSave(AnalysisState& state, Host& host);

// Whether the raw series holds typed or edited results that its file does not
// hold (a series never saved counts once a result is typed): results that
// closing, opening or exiting would lose.
bool SeriesUnsaved(const AnalysisState& state);
// Notes the series as it stands as the one its file holds.
void MarkSeriesSaved(AnalysisState& state);

// The path a save dialog's answer is written to: `path` as typed when its name
// has an extension, otherwise with the extension of the chosen filter
// (`filter`: description|pattern pairs, `chosen`: 0-based) appended.
std::string WithFilterExtension(const std::string& path, const std::string& filter, int chosen);
// The extension (".qdx") of the chosen filter's first pattern, or empty.
std::string FilterExtension(const std::string& filter, int chosen);
// The extension of the file name in `path` (".png"), or empty.
std::string PathExtension(const std::string& path);

}  // namespace qdx
