#include "CompactHandover.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace TavoHost {
namespace {

void PutBytes(std::string& bytes, const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
}

template <class T>
void Put(std::string& bytes, const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    PutBytes(bytes, &value, sizeof value);
}

void PutText(std::string& bytes, const std::string& text) {
    Put<std::uint64_t>(bytes, text.size());
    bytes += text;
}

template <class T>
void PutArray(std::string& bytes, const std::vector<T>& values) {
    Put<std::uint64_t>(bytes, values.size());
    PutBytes(bytes, values.data(), values.size() * sizeof(T));
}

// Takes the bytes in order; once one is missing every later take fails.
class Taker {
  public:
    explicit Taker(std::string_view bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && at_ == bytes_.size(); }

    template <class T>
    T Take() {
        T value{};
        TakeBytes(&value, sizeof value);
        return value;
    }
    std::string TakeText() {
        const std::uint64_t length = Take<std::uint64_t>();
        if (!Fits(length, 1)) {
            return std::string();
        }
        std::string text(bytes_.substr(at_, static_cast<std::size_t>(length)));
        at_ += static_cast<std::size_t>(length);
        return text;
    }
    template <class T>
    std::vector<T> TakeArray() {
        const std::uint64_t count = Take<std::uint64_t>();
        if (!Fits(count, sizeof(T))) {
            return {};
        }
        std::vector<T> values(static_cast<std::size_t>(count));
        TakeBytes(values.data(), values.size() * sizeof(T));
        return values;
    }
    // A count of items of at least `itemSize` bytes each that the bytes
    // left can hold.
    bool Fits(std::uint64_t count, std::size_t itemSize) {
        ok_ = ok_ && count <= (bytes_.size() - at_) / itemSize;
        return ok_;
    }

  private:
    void TakeBytes(void* into, std::size_t size) {
        if (!ok_ || bytes_.size() - at_ < size) {
            ok_ = false;
            return;
        }
        std::memcpy(into, bytes_.data() + at_, size);
        at_ += size;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

namespace {

// The bytes PackCompactScene appends, to the byte, so that the answer is
// made in one block: a second would copy the whole scene once more.
std::size_t PackedSize(const CompactScene& scene) {
    constexpr std::size_t kCount = sizeof(std::uint64_t);
    std::size_t size = kCount;
    for (const CompactMesh& mesh : scene.meshes) {
        size += kCount + mesh.name.size() + 6 * kCount +
                sizeof(float) * (mesh.positions.size() + mesh.normals.size() + mesh.colours.size() +
                                 mesh.textureCoordinates.size()) +
                sizeof(std::uint32_t) * (mesh.indices.size() + mesh.faceSizes.size()) +
                sizeof mesh.cornersPerFace + sizeof mesh.material;
    }
    size += kCount;
    for (const CompactMaterial& material : scene.materials) {
        size += kCount + material.name.size() + sizeof material.baseColour + 1 + kCount +
                material.baseColourTexture.size();
    }
    size += kCount;
    for (const CompactNode& node : scene.nodes) {
        size += kCount + node.name.size() + sizeof node.transform + sizeof node.parent + kCount +
                sizeof(std::uint32_t) * node.meshes.size();
    }
    return size;
}

}  // namespace

void PackCompactScene(const CompactScene& scene, std::string& bytes) {
    const std::size_t expected = bytes.size() + PackedSize(scene);
    bytes.reserve(expected);
    Put<std::uint64_t>(bytes, scene.meshes.size());
    for (const CompactMesh& mesh : scene.meshes) {
        PutText(bytes, mesh.name);
        PutArray(bytes, mesh.positions);
        PutArray(bytes, mesh.normals);
        PutArray(bytes, mesh.colours);
        PutArray(bytes, mesh.textureCoordinates);
        PutArray(bytes, mesh.indices);
        PutArray(bytes, mesh.faceSizes);
        Put(bytes, mesh.cornersPerFace);
        Put(bytes, mesh.material);
    }
    Put<std::uint64_t>(bytes, scene.materials.size());
    for (const CompactMaterial& material : scene.materials) {
        PutText(bytes, material.name);
        Put(bytes, material.baseColour);
        Put<std::uint8_t>(bytes, material.hasBaseColour ? 1 : 0);
        PutText(bytes, material.baseColourTexture);
    }
    Put<std::uint64_t>(bytes, scene.nodes.size());
    for (const CompactNode& node : scene.nodes) {
        PutText(bytes, node.name);
        Put(bytes, node.transform);
        Put(bytes, node.parent);
        PutArray(bytes, node.meshes);
    }
    assert(bytes.size() == expected);
}

Expected<CompactScene> UnpackCompactScene(std::string_view bytes) {
    Taker taker(bytes);
    CompactScene scene;
    // Each item takes at least a length of 8 bytes, which bounds every count
    // by the bytes there are.
    const std::uint64_t meshes = taker.Take<std::uint64_t>();
    if (taker.Fits(meshes, 8)) {
        scene.meshes.resize(static_cast<std::size_t>(meshes));
    }
    for (CompactMesh& mesh : scene.meshes) {
        mesh.name = taker.TakeText();
        mesh.positions = taker.TakeArray<float>();
        mesh.normals = taker.TakeArray<float>();
        mesh.colours = taker.TakeArray<float>();
        mesh.textureCoordinates = taker.TakeArray<float>();
        mesh.indices = taker.TakeArray<std::uint32_t>();
        mesh.faceSizes = taker.TakeArray<std::uint32_t>();
        mesh.cornersPerFace = taker.Take<std::uint32_t>();
        mesh.material = taker.Take<std::uint32_t>();
    }
    const std::uint64_t materials = taker.Take<std::uint64_t>();
    if (taker.Fits(materials, 8)) {
        scene.materials.resize(static_cast<std::size_t>(materials));
    }
    for (CompactMaterial& material : scene.materials) {
        material.name = taker.TakeText();
        material.baseColour = taker.Take<std::array<float, 4>>();
        material.hasBaseColour = taker.Take<std::uint8_t>() != 0;
        material.baseColourTexture = taker.TakeText();
    }
    const std::uint64_t nodes = taker.Take<std::uint64_t>();
    if (taker.Fits(nodes, 8)) {
        scene.nodes.resize(static_cast<std::size_t>(nodes));
    }
    for (CompactNode& node : scene.nodes) {
        node.name = taker.TakeText();
        node.transform = taker.Take<std::array<float, 16>>();
        node.parent = taker.Take<std::int32_t>();
        node.meshes = taker.TakeArray<std::uint32_t>();
    }
    if (!taker.AtEnd()) {
        return Failure{"the reader's answer is cut short."};
    }
    return scene;
}

}  // namespace TavoHost
