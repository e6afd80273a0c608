#pragma once

#include <string>
#include <vector>

struct aiScene;

namespace TavoHost {

// Writes `scene` to `fileName` in the format that the name's extension
// names. The files are written into a fresh folder beside the target and
// then renamed into place, so a failed write leaves any existing file as it
// was. `kinds` are the content kinds the scene holds. False, with `error`
// set, when nothing was written.
bool WriteScene(const aiScene& scene, unsigned kinds, const std::wstring& fileName,
                std::wstring& error);

// The extensions, without dot and in lower case, that the library writes.
std::vector<std::string> WritableExtensions();

}  // namespace TavoHost
