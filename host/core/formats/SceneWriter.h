#pragma once

#include <string>
#include <vector>

#include "Expected.h"
#include "FormatWriters.h"

struct aiScene;

namespace TavoHost {

class SceneContent;

struct WriteOptions {
    // Read the written files back and refuse the save when they hold less
    // than the scene.
    bool readBack = true;
    // Refuse scenes the chosen writer is known to mishandle.
    bool refuseHazards = true;
    // The writer to use instead of the one the extension names.
    const FormatWriter* writer = nullptr;
    // The form of a format that has two (.ply, .stl).
    FileEncoding encoding = FileEncoding::Binary;
};

// Writes `scene` to `fileName` in the format that the name's extension
// names. The writer runs in a child process and writes into a fresh folder
// beside the target, through file access that checks every write; what it
// wrote is read back and compared with the scene, and only then moved into
// place, so a failed save leaves every existing file as it was. A symlink is
// written through, an existing file keeps its mode and, where the process
// may set them, its owner and group. `kinds` are the content kinds the scene
// holds; `fileName` is UTF-8. Fails, with the reason, when nothing was
// replaced.
Expected<void> WriteScene(const aiScene& scene, unsigned kinds, const std::string& fileName,
                          const WriteOptions& options = WriteOptions());

// Writes `content` as WriteScene does. A writer that takes a point cloud as
// it is held gets the only part itself; the others, and every content of
// several parts, get the one scene SceneContent::Scene makes.
Expected<void> WriteContent(const SceneContent& content, const std::string& fileName,
                            const WriteOptions& options = WriteOptions());

}  // namespace TavoHost
