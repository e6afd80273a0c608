#pragma once

#include <optional>

#include "CompactScene.h"
#include "Expected.h"
#include "OwnReaders.h"

namespace TavoHost {

// glTF 2.0 as JSON text (.gltf) and in the binary container (.glb), into a
// compact scene structured as the file-format library's reader structures
// it: one mesh per primitive, the node tree with its names, the file's
// materials and a default one after them. What the compact scene cannot
// hold (skins, animations, morph targets, cameras, extensions, sparse
// accessors, embedded images, further texture sets) is declined.
Expected<std::optional<CompactScene>> ReadGltf(const ReadSource& source);
Expected<std::optional<CompactScene>> ReadGlb(const ReadSource& source);
// Whether a read would make `expected`'s geometry of the file, to the bit:
// the node tree and its transforms, each mesh's arrays and faces (names
// and materials are not compared). Compared in the file itself, without a
// second scene.
bool GltfHoldsExactly(const ReadSource& source, const CompactScene& expected);
bool GlbHoldsExactly(const ReadSource& source, const CompactScene& expected);

}  // namespace TavoHost
