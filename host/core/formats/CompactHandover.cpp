#include "CompactHandover.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "DescriptorWrite.h"
#include "FailureText.h"

namespace TavoHost {
namespace {

// Where the packed bytes go: a string, a count of them, or a file. Every
// form of the handover is written by the one PackInto.
class StringOut {
  public:
    explicit StringOut(std::string& bytes) : bytes_(bytes) {}
    void Put(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }

  private:
    std::string& bytes_;
};

class CountingOut {
  public:
    void Put(const void*, std::size_t size) { count += size; }
    std::size_t count = 0;
};

// Small values are gathered; arrays go to the file as they lie in memory.
class FileOut {
  public:
    explicit FileOut(int fd) : fd_(fd) {}
    void Put(const void* data, std::size_t size) {
        if (size >= kDirect) {
            Flush();
            Send(data, size);
            return;
        }
        if (gathered_.size() + size > kGather) {
            Flush();
        }
        gathered_.append(static_cast<const char*>(data), size);
    }
    void Flush() {
        Send(gathered_.data(), gathered_.size());
        gathered_.clear();
    }
    int ErrorNumber() const { return errorNumber_; }

  private:
    static constexpr std::size_t kDirect = 4096;
    static constexpr std::size_t kGather = 1 << 16;

    void Send(const void* data, std::size_t size) {
        if (errorNumber_ == 0) {
            errorNumber_ = WriteAll(fd_, data, size);
        }
    }

    int fd_;
    std::string gathered_;
    int errorNumber_ = 0;
};

template <class Out, class T>
void Put(Out& out, const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    out.Put(&value, sizeof value);
}

template <class Out>
void PutText(Out& out, const std::string& text) {
    Put<Out, std::uint64_t>(out, text.size());
    out.Put(text.data(), text.size());
}

template <class Out, class T>
void PutArray(Out& out, const std::vector<T>& values) {
    Put<Out, std::uint64_t>(out, values.size());
    out.Put(values.data(), values.size() * sizeof(T));
}

template <class Out>
void PackInto(const CompactScene& scene, Out& out) {
    Put<Out, std::uint64_t>(out, scene.meshes.size());
    for (const CompactMesh& mesh : scene.meshes) {
        PutText(out, mesh.name);
        PutArray(out, mesh.positions);
        PutArray(out, mesh.normals);
        PutArray(out, mesh.colours);
        PutArray(out, mesh.textureCoordinates);
        PutArray(out, mesh.indices);
        PutArray(out, mesh.faceSizes);
        Put(out, mesh.cornersPerFace);
        Put(out, mesh.material);
    }
    Put<Out, std::uint64_t>(out, scene.materials.size());
    for (const CompactMaterial& material : scene.materials) {
        PutText(out, material.name);
        Put(out, material.baseColour);
        Put<Out, std::uint8_t>(out, material.hasBaseColour ? 1 : 0);
        PutText(out, material.baseColourTexture);
    }
    Put<Out, std::uint64_t>(out, scene.nodes.size());
    for (const CompactNode& node : scene.nodes) {
        PutText(out, node.name);
        Put(out, node.transform);
        Put(out, node.parent);
        PutArray(out, node.meshes);
    }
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
        if (size != 0) {  // an empty array has no storage to copy into
            std::memcpy(into, bytes_.data() + at_, size);
            at_ += size;
        }
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

void PackCompactScene(const CompactScene& scene, std::string& bytes) {
    // In one block: a second would copy the whole scene once more.
    CountingOut size;
    PackInto(scene, size);
    bytes.reserve(bytes.size() + size.count);
    StringOut out(bytes);
    PackInto(scene, out);
}

Expected<void> WriteCompactScene(const CompactScene& scene, int fd) {
    FileOut out(fd);
    PackInto(scene, out);
    out.Flush();
    if (out.ErrorNumber() != 0) {
        return Failure{
            "the read scene could not be handed over: " + SystemMessage(out.ErrorNumber()) + ".",
            out.ErrorNumber()};
    }
    return {};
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
