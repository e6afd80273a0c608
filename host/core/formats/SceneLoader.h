#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "CompactScene.h"
#include "Expected.h"

namespace TavoHost {

class ScenePart;

// What one read of a file produced: the scene (never nullptr), or why the
// read made none; and the library's warnings, also those of a read that
// failed. Texts are UTF-8.
struct LoadedScene {
    Expected<std::unique_ptr<aiScene>> scene = Failure{};
    std::vector<std::string> warnings;
    // Whether one of our readers read the file (OwnReaders.h), whose text
    // numbers are the nearest floats; the library's are not always. Not
    // carried out of a contained read.
    bool readByOwnReader = false;
};

// A file read by one of our readers: the compact scene, and the extension
// whose library reader's layout the library's scene made of it takes.
struct CompactRead {
    CompactScene scene;
    std::string extension;
};

// What one read of a file gives the document: its part (never nullptr), or
// why the read made none; and the warnings, also those of a read that
// failed. Texts are UTF-8.
struct LoadedPart {
    Expected<std::shared_ptr<const ScenePart>> part = Failure{};
    std::vector<std::string> warnings;
};

// Reads a 3D file through the file-format library, with its structure
// validation on. `displayName` is the name as the user gave it (UTF-8), for
// texts.
// The library's reader runs in a child process (in this one when it is a
// contained child already, as a save's read-back is): a reader that
// crashes, aborts or does not finish within the read time limit fails the
// read with a text that names the file and the reader, and this process
// lives on.
LoadedScene LoadScene(const std::filesystem::path& path, const std::string& displayName);

// LoadScene for the document: a file that one of our readers read stays
// its compact scene, checked and warned of as the library's scene made of
// it would be, and that scene is made only when something asks for it.
LoadedPart LoadScenePart(const std::filesystem::path& path, const std::string& displayName);

// The read itself, in this process: what the child of LoadScene runs.
LoadedScene ReadSceneHere(const std::filesystem::path& path, const std::string& displayName);

// A save's read-back, in its child, of a file that one of our readers
// takes: the compact scene, checked as the library's structure validation
// checks the scene made of it, so that the comparison needs no library
// scene. Fails as LoadScene would fail on the file; nothing when no reader
// of ours takes it, which LoadScene then reads. Read for the geometry
// alone (ReadSource::geometryOnly): the comparison looks at nothing else.
std::optional<Expected<CompactScene>> ReadBackWithOwnReader(const std::filesystem::path& path,
                                                            const std::string& displayName);

// Whether the file holds `scene` exactly, to the bit, by our reader of its
// format compared with it as it reads, a block at a time: the save's
// read-back without a second scene. False where no reader of ours compares
// so, and whenever anything differs or the file cannot be read; then
// ReadBackWithOwnReader reads it whole and says what differs.
bool HoldsExactly(const std::filesystem::path& path, const CompactScene& scene);

// The time a reader may take before it is stopped, in seconds (0: no limit).
constexpr double kDefaultReadSeconds = 120;
void SetReadTimeLimit(double seconds);
double ReadTimeLimit();

// The extensions, without dot and in lower case, that the library reads.
std::vector<std::string> ReadableExtensions();

}  // namespace TavoHost
