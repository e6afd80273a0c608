#pragma once

#include <string>

#include "DocumentStats.h"

namespace TavoShell {

// The stats as one JSON object (UTF-8), which scripts get as Host.documentStats()
// and `tavo-shell info --json` prints: counts as integers, a box as
// {"min": [x, y, z], "max": [x, y, z]} or null, a coordinate that is not
// finite as null.
std::string StatsJson(const TavoHost::DocumentStats& stats);

// The stats in one line: "19 meshes, 4104 vertices, 1368 faces (1368
// triangles), 6 materials, 20 nodes, box (-1, -2, -3) to (1, 2, 3)". Faces
// of a kind that does not occur are not named.
std::string StatsLine(const TavoHost::DocumentStats& stats);

// `text` (UTF-16) as a JSON string, quotes included.
std::string JsonString(const std::wstring& text);

}  // namespace TavoShell
