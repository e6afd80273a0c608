#pragma once

namespace TavoHost {

// Removes the folder `path` with everything in it, using only system calls
// that are safe in a signal handler: no allocation, no locks, no standard
// streams. It never follows a symbolic link and never leaves the folder's
// file system. Depth is bounded (deeper folders are left in place). True
// when the folder is gone (or was never there).
bool RemoveFolderTreeSignalSafe(const char* path);

}  // namespace TavoHost
