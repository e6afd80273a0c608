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
#include <optional>
#include <type_traits>
#include <utility>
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

// Where an array's values are: after its place, or at this offset of the
// memory file, before the packed bytes (one the child's arena made there).
constexpr std::uint64_t kInline = ~std::uint64_t(0);

// Where the packed bytes go: a string, a count of them, or a file. Every
// form of the handover is written by the one PackInto.
class StringOut {
  public:
    explicit StringOut(std::string& bytes) : bytes_(bytes), start_(bytes.size()) {}
    void Put(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    std::size_t Offset() const { return bytes_.size() - start_; }
    static std::optional<std::uint64_t> PlaceOf(const void*) { return std::nullopt; }

  private:
    std::string& bytes_;
    std::size_t start_;
};

// With `fd`, the count of the bytes that FileOut writes to it.
class CountingOut {
  public:
    explicit CountingOut(int fd = -1) : fd_(fd) {}
    void Put(const void*, std::size_t size) { count += size; }
    std::size_t Offset() const { return count; }
    std::optional<std::uint64_t> PlaceOf(const void* values) const {
        return ArrayArena::OffsetOf(values, fd_);
    }
    std::size_t count = 0;

  private:
    int fd_;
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
    // An array already in the file is named, not written again.
    std::optional<std::uint64_t> PlaceOf(const void* values) const {
        const std::optional<std::uint64_t> place = ArrayArena::OffsetOf(values, fd_);
        if (place) {
            ArrayArena::HandOver(values);
        }
        return place;
    }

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
        const std::optional<std::uint64_t> place = out.PlaceOf(values.data());
        Put<Out, std::uint64_t>(out, place ? *place : kInline);
        if (!place) {
            static const char zeros[kArrayAlignment] = {};
            out.Put(zeros, PaddingAt(out.Offset()));
            out.Put(values.data(), values.size() * sizeof(typename Vector::value_type));
        }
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
    // The packed bytes start at `from` (a multiple of kArrayAlignment), and
    // arrays named out of line lie before it. With `spentFile`, the bytes
    // are that file's from its start, and its pages are freed as the arrays
    // in them are taken.
    explicit Taker(std::string_view bytes, std::size_t from = 0, int spentFile = -1)
        : bytes_(bytes), at_(from), from_(from), spentFile_(spentFile) {}
    // The bytes are `pages`, writable and this process's own, where the
    // arrays are left in place.
    Taker(char* pages, std::size_t size, std::size_t from, std::shared_ptr<void> keeper)
        : bytes_(pages, size),
          at_(from),
          from_(from),
          spentFile_(-1),
          pages_(pages),
          keeper_(std::move(keeper)) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && at_ == bytes_.size(); }
    // Whether no two arrays out of line share a byte: values changed in
    // place in one must not change another.
    bool Disjoint() {
        std::sort(outOfLine_.begin(), outOfLine_.end());
        for (std::size_t i = 1; i < outOfLine_.size(); ++i) {
            if (outOfLine_[i].first < outOfLine_[i - 1].second) {
                return false;
            }
        }
        return true;
    }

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
        if (count == 0) {
            return {};
        }
        const std::uint64_t place = Take<std::uint64_t>();
        const char* from = nullptr;
        if (place == kInline) {
            const char* padding = nullptr;
            if (!TakeSpan(PaddingAt(at_), padding) || !Fits(count, sizeof(T)) ||
                !TakeSpan(static_cast<std::size_t>(count) * sizeof(T), from)) {
                return {};
            }
        } else if (!TakeOutOfLine(place, count, sizeof(T), from)) {
            return {};
        }
        const std::size_t size = static_cast<std::size_t>(count) * sizeof(T);
        if (keeper_ && reinterpret_cast<std::uintptr_t>(from) % alignof(T) == 0) {
            T* values = reinterpret_cast<T*>(pages_ + (from - bytes_.data()));
            return CompactArray<T>::InPlace(values, static_cast<std::size_t>(count), keeper_);
        }
        // A piece at a time, each piece's pages of a spent file freed once it
        // is copied, so that the file and the array never both hold the
        // whole array.
        const std::size_t start = static_cast<std::size_t>(from - bytes_.data());
        std::size_t spent = RoundUpToPage(start);
        ArrayVector<T> values;
        values.reserve(static_cast<std::size_t>(count));
        for (std::size_t done = 0; done < size;) {
            const std::size_t piece = std::min(kPieceBytes, size - done);
            values.resize(values.size() + piece / sizeof(T));
            std::memcpy(reinterpret_cast<char*>(values.data()) + done, from + done, piece);
            done += piece;
            spent = Spend(spent, start + done);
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
    // The `count` items of `itemSize` bytes at the offset `place`, which
    // must lie before the packed bytes, apart from every other such array.
    bool TakeOutOfLine(std::uint64_t place, std::uint64_t count, std::size_t itemSize,
                       const char*& from) {
        ok_ = ok_ && place % kArrayAlignment == 0 && place <= from_ &&
              count <= (from_ - place) / itemSize;
        if (!ok_) {
            return false;
        }
        const std::size_t start = static_cast<std::size_t>(place);
        outOfLine_.emplace_back(start, start + static_cast<std::size_t>(count) * itemSize);
        from = bytes_.data() + start;
        return true;
    }
    static std::size_t PageSize() {
        static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        return page;
    }
    static std::size_t RoundUpToPage(std::size_t offset) {
        return (offset + PageSize() - 1) / PageSize() * PageSize();
    }
    // Frees the whole pages of the spent file from `spent` (a page's start)
    // to its offset `end`, all of whose bytes have been taken (the mapping
    // of the bytes loses them with it), and says where that ends. A punch
    // that fails is no failure: those pages are freed when the file is
    // closed, only later.
    std::size_t Spend(std::size_t spent, std::size_t end) const {
        const std::size_t last = end / PageSize() * PageSize();
        if (spentFile_ < 0 || last <= spent) {
            return spent;
        }
        static_cast<void>(fallocate(spentFile_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                                    static_cast<off_t>(spent), static_cast<off_t>(last - spent)));
        return last;
    }

    // A whole number of every array's items.
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

    std::string_view bytes_;
    std::size_t at_;
    std::size_t from_;
    bool ok_ = true;
    int spentFile_;
    std::vector<std::pair<std::size_t, std::size_t>> outOfLine_;  // [start, end)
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
    if (!taker.Disjoint()) {
        return Failure{"the reader's answer names arrays that overlap."};
    }
    return scene;
}

Expected<CompactScene> TakeInPlace(int fd, std::size_t from) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        return HandoverFailure(errno);
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0 || from >= size || from % kArrayAlignment != 0) {
        return Failure{"the reader's answer is cut short."};
    }
    // The pages the file holds: an array freed in the child, or room an
    // array did not take, is a hole that costs nothing.
    const std::size_t held =
        std::min(size, static_cast<std::size_t>(status.st_blocks) * std::size_t(512));
    const HandedOverMemoryCount count = HandedOverMemory();
    if (count.take) {
        count.take(held);
    }
    // Private: a change to an array makes the process a page of its own.
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (pages == MAP_FAILED) {
        const int errorNumber = errno;
        if (count.give) {
            count.give(held);
        }
        return HandoverFailure(errorNumber);
    }
    std::shared_ptr<void> keeper(pages, [size, held, give = count.give](void* mapped) {
        munmap(mapped, size);
        if (give) {
            give(held);
        }
    });
    Taker taker(static_cast<char*>(pages), size, from, std::move(keeper));
    return UnpackFrom(taker);
}

}  // namespace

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
    CountingOut size(fd);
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

Expected<CompactScene> TakeCompactScene(int fd, std::uint64_t from) {
    // Sealed, the file can no longer change under the arrays left in it,
    // whatever the process that wrote it (which read an outside file) does.
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) == 0) {
        return TakeInPlace(fd, static_cast<std::size_t>(from));
    }
    Expected<MappedFile> file = MappedFile::Map(fd);
    if (!file) {
        return file.failure();
    }
    const std::string_view bytes = file->Bytes();
    if (from >= bytes.size() || from % kArrayAlignment != 0) {
        return Failure{"the reader's answer is cut short."};
    }
    Taker taker(bytes, static_cast<std::size_t>(from), fd);
    return UnpackFrom(taker);
}

}  // namespace TavoHost
