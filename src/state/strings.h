#pragma once
// The string table: every caption, hint and message of the program by its number.

#include <string>

namespace qdx {

// The text of string `id`; an empty text when the table has no such entry.
const std::string& Str(int id);
// True when the table holds an entry for `id`.
bool HasStr(int id);

}  // namespace qdx
