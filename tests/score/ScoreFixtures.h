#pragma once
// Score tables for fixtures, and the default tables as the game makes them.
#include <string>

#include "tools/lib/ScoreFile.h"

namespace scorefix {

// Tables that differ from one another: table t, entry i scores (t + 1) * 100000 - i * 1000.
ScoreFileContents DistinctTables();
// The default tables: entry i scores (20 - i) * 500, named from the default list.
ScoreFileContents DefaultTables();

ScoreEntry Entry(int64_t score, const std::string& name = "", uint32_t stage = 0, uint16_t character = 0);

}  // namespace scorefix
