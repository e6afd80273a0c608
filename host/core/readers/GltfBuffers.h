#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GltfDocument.h"
#include "MappedFile.h"
#include "OwnReaders.h"

namespace TavoHost {
namespace Gltf {

// The bytes of a glTF document's buffers: the .glb file's BIN chunk, a
// base64 data: URI, or a file in the model's folder, mapped.
class Buffers {
  public:
    Buffers(const Json& root, const ReadSource& source, std::optional<std::string_view> glbBinary);
    std::string_view Bytes(std::uint64_t index, const std::string& from) const;

  private:
    std::vector<std::string_view> views_;
    std::vector<std::string> decoded_;
    std::vector<MappedFile> files_;
};

// The elements of an accessor, checked to lie inside its buffer view and
// buffer.
struct AccessorData {
    std::string where;  // "accessors[3]"
    const unsigned char* bytes = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int componentType = 0;
    int components = 0;  // 1 for SCALAR, 2 for VEC2, ...
    bool normalized = false;
};

AccessorData ResolveAccessor(const Json& root, const Buffers& buffers, std::uint64_t index,
                             const std::string& from);

// The bytes of a base64 text, or nullopt at the first character that is not
// base64 (or padding out of place).
std::optional<std::string> DecodeBase64(std::string_view text);

// Whether a buffer's or image's URI names a file inside the model's folder:
// relative, without a scheme, and with no ".." part.
bool StaysInFolder(std::string_view uri);

}  // namespace Gltf
}  // namespace TavoHost
