#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace TavoShell {

// `tavo-shell info FILE... [--json]`: reads each file as App.open does and
// writes what it holds to `out`, one line ("FILE: 19 meshes, ...") or one
// JSON object per file, in order. A file that cannot be read gives its error
// (on `errors` as a line, in `out` as {"file": ..., "error": ...} with
// --json) and the others still print. Load warnings go to `errors`. The
// status is 0 when every file was read, 1 otherwise.
int RunInfo(const std::vector<std::string>& files, bool json, std::FILE* out, std::FILE* errors);

}  // namespace TavoShell
