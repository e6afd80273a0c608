#include "CompactHandover.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "DescriptorWrite.h"
#include "FailureText.h"
#include "MappedFile.h"

namespace TavoHost {
namespace {

// An array's values start a multiple of this from the start of the bytes,
// so that in a memory file, which is mapped on a page, they lie where
// values of their type can be used in place.
constexpr std::size_t kArrayAlignment = 64;

std::size_t PaddingAt(std::size_t offset) {
    return (kArrayAlignment - offset % kArrayAlignment) % kArrayAlignment;
}

// Where the packed bytes go: a string, a count of them, or a file. Every
// form of the handover is written by the one PackInto.
class StringOut {
  public:
    explicit StringOut(std::string& bytes) : bytes_(bytes), start_(bytes.size()) {}
    void Put(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    std::size_t Offset() const { return bytes_.size() - start_; }

  private:
    std::string& bytes_;
    std::size_t start_;
};

class CountingOut {
  public:
    void Put(const void*, std::size_t size) { count += size; }
    std::size_t Offset() const { return count; }
    std::size_t count = 0;
};

// Small values are gathered; arrays go to the file as they lie in memory.
class FileOut {
  public:
    explicit FileOut(int fd) : fd_(fd) {}
    void Put(const void* data, std::size_t size) {
        offset_ += size;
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
    std::size_t Offset() const { return offset_; }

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
    std::size_t offset_ = 0;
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

// What PackInto does with the scene's arrays once their bytes are out:
// leaves them, or frees them (a scene that is not used after it).
enum class Arrays { Kept, Freed };

template <Arrays arrays, class Out, class Vector>
void PutArray(Out& out, Vector& values) {
    Put<Out, std::uint64_t>(out, values.size());
    if (!values.empty()) {
        static const char zeros[kArrayAlignment] = {};
        out.Put(zeros, PaddingAt(out.Offset()));
        out.Put(values.data(), values.size() * sizeof(typename Vector::value_type));
    }
    if constexpr (arrays == Arrays::Freed) {
        Vector().swap(values);
    }
}

// The one writer of the bytes' layout; `Scene` is a const CompactScene
// unless the arrays are freed.
template <Arrays arrays, class Out, class Scene>
void PackInto(Scene& scene, Out& out) {
    static_assert(arrays == Arrays::Kept || !std::is_const<Scene>::value,
                  "only a scene of its own is freed");
    Put<Out, std::uint64_t>(out, scene.meshes.size());
    for (auto& mesh : scene.meshes) {
        PutText(out, mesh.name);
        PutArray<arrays>(out, mesh.positions);
        PutArray<arrays>(out, mesh.normals);
        PutArray<arrays>(out, mesh.colours);
        PutArray<arrays>(out, mesh.textureCoordinates);
        PutArray<arrays>(out, mesh.indices);
        PutArray<arrays>(out, mesh.faceSizes);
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
    for (auto& node : scene.nodes) {
        PutText(out, node.name);
        Put(out, node.transform);
        Put(out, node.parent);
        PutArray<arrays>(out, node.meshes);
    }
}

// Takes the bytes in order; once one is missing every later take fails.
class Taker {
  public:
    // With `spentFile`, the bytes are that file's from its start, and its
    // pages are freed as the arrays in them are taken.
    explicit Taker(std::string_view bytes, int spentFile = -1)
        : bytes_(bytes), spentFile_(spentFile) {}
    // The bytes are `pages`, writable and this process's own, where the
    // arrays are left in place.
    Taker(char* pages, std::size_t size, std::shared_ptr<void> keeper)
        : bytes_(pages, size), spentFile_(-1), pages_(pages), keeper_(std::move(keeper)) {}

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
    CompactArray<T> TakeArray() {
        const std::uint64_t count = Take<std::uint64_t>();
        const char* padding = nullptr;
        if (count == 0 || !TakeSpan(PaddingAt(at_), padding) || !Fits(count, sizeof(T))) {
            return {};
        }
        const std::size_t size = static_cast<std::size_t>(count) * sizeof(T);
        const char* from = nullptr;
        if (!TakeSpan(size, from)) {
            return {};
        }
        if (keeper_ && reinterpret_cast<std::uintptr_t>(from) % alignof(T) == 0) {
            T* values = reinterpret_cast<T*>(pages_ + (from - bytes_.data()));
            return CompactArray<T>::InPlace(values, static_cast<std::size_t>(count), keeper_);
        }
        // A piece at a time, each piece's pages of a spent file freed once it
        // is copied, so that the file and the array never both hold the
        // whole array.
        const std::size_t start = at_ - size;
        std::vector<T> values;
        values.reserve(static_cast<std::size_t>(count));
        for (std::size_t done = 0; done < size;) {
            const std::size_t piece = std::min(kPieceBytes, size - done);
            values.resize(values.size() + piece / sizeof(T));
            std::memcpy(reinterpret_cast<char*>(values.data()) + done, from + done, piece);
            done += piece;
            SpendBefore(start + done);
        }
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
        const char* from = nullptr;
        if (TakeSpan(size, from)) {
            std::memcpy(into, from, size);
        }
    }
    // Where the next `size` bytes start, which are then taken.
    bool TakeSpan(std::size_t size, const char*& from) {
        if (!ok_ || bytes_.size() - at_ < size) {
            ok_ = false;
            return false;
        }
        from = bytes_.data() + at_;
        at_ += size;
        return true;
    }
    // Frees the whole pages of the spent file before its offset `end`, all
    // of whose bytes have been taken (the mapping of the bytes loses them
    // with it). A punch that fails is no failure: those pages are freed
    // when the file is closed, only later.
    void SpendBefore(std::size_t end) {
        if (spentFile_ < 0) {
            return;
        }
        static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t last = end / page * page;
        if (last > spent_) {
            static_cast<void>(fallocate(spentFile_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                                        static_cast<off_t>(spent_),
                                        static_cast<off_t>(last - spent_)));
            spent_ = last;
        }
    }

    // A whole number of every array's items.
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
    int spentFile_;
    std::size_t spent_ = 0;  // the pages before it are freed
    char* pages_ = nullptr;
    std::shared_ptr<void> keeper_;  // set when the arrays are left in place
};

Failure HandoverFailure(int errorNumber) {
    return Failure{"the read scene could not be handed over: " + SystemMessage(errorNumber) + ".",
                   errorNumber};
}

template <Arrays arrays, class Scene>
Expected<void> WriteInto(Scene& scene, int fd) {
    FileOut out(fd);
    PackInto<arrays>(scene, out);
    out.Flush();
    if (out.ErrorNumber() != 0) {
        return HandoverFailure(out.ErrorNumber());
    }
    return {};
}

Expected<CompactScene> UnpackFrom(Taker& taker) {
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
        const CompactArray<std::uint32_t> meshes = taker.TakeArray<std::uint32_t>();
        node.meshes.assign(meshes.begin(), meshes.end());
    }
    if (!taker.AtEnd()) {
        return Failure{"the reader's answer is cut short."};
    }
    return scene;
}

HandedOverMemoryCount& MemoryCount() {
    static HandedOverMemoryCount count;
    return count;
}

Expected<CompactScene> TakeInPlace(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        return HandoverFailure(errno);
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0) {
        return Failure{"the reader's answer is cut short."};
    }
    const HandedOverMemoryCount count = MemoryCount();
    if (count.take) {
        count.take(size);
    }
    // Private: a change to an array makes the process a page of its own.
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (pages == MAP_FAILED) {
        const int errorNumber = errno;
        if (count.give) {
            count.give(size);
        }
        return HandoverFailure(errorNumber);
    }
    std::shared_ptr<void> keeper(pages, [size, give = count.give](void* mapped) {
        munmap(mapped, size);
        if (give) {
            give(size);
        }
    });
    Taker taker(static_cast<char*>(pages), size, std::move(keeper));
    return UnpackFrom(taker);
}

}  // namespace

void CountHandedOverMemoryWith(HandedOverMemoryCount count) {
    MemoryCount() = count;
}

void PackCompactScene(const CompactScene& scene, std::string& bytes) {
    // In one block: a second would copy the whole scene once more.
    CountingOut size;
    PackInto<Arrays::Kept>(scene, size);
    bytes.reserve(bytes.size() + size.count);
    StringOut out(bytes);
    PackInto<Arrays::Kept>(scene, out);
}

Expected<void> WriteCompactScene(const CompactScene& scene, int fd) {
    return WriteInto<Arrays::Kept>(scene, fd);
}

Expected<void> WriteCompactScene(CompactScene&& scene, int fd) {
    return WriteInto<Arrays::Freed>(scene, fd);
}

Expected<void> SizeForCompactScene(const CompactScene& scene, int fd) {
    CountingOut size;
    PackInto<Arrays::Kept>(scene, size);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(fd, at + static_cast<off_t>(size.count)) != 0) {
        return HandoverFailure(errno);
    }
    return {};
}

Expected<CompactScene> UnpackCompactScene(std::string_view bytes) {
    Taker taker(bytes);
    return UnpackFrom(taker);
}

Expected<CompactScene> TakeCompactScene(int fd) {
    // Sealed, the file can no longer change under the arrays left in it,
    // whatever the process that wrote it (which read an outside file) does.
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) == 0) {
        return TakeInPlace(fd);
    }
    Expected<MappedFile> file = MappedFile::Map(fd);
    if (!file) {
        return file.failure();
    }
    Taker taker(file->Bytes(), fd);
    return UnpackFrom(taker);
}

}  // namespace TavoHost
