/*
 * Compares two scenes corner by corner and words the first place where they part. FirstDifference
 * answers at once when two compact scenes place equal arrays; otherwise it runs CompareStream for
 * triangles, then lines, then points, and stops at the first text that is not empty. CompareStream
 * drives two CornerWalk objects in step, one per scene, each refilling a fixed batch, so the
 * memory for corners does not grow with the scene. The first scene is the document and the second
 * the read-back throughout, which the messages and the tolerance depend on.
 */
#include "CornerComparison.h"

#include <assimp/scene.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "MeshAccess.h"

namespace TavoHost {
namespace {

enum class Stream { Triangles, Lines, Points };

// One stream of a scene's corners, given out in batches; `Scene` is the
// library's scene or a compact one.
template <typename Scene>
class CornerWalk {
  public:
    CornerWalk(const Scene& scene, Stream stream) : instances_(Instances(scene)), stream_(stream) {}

    // Puts the stream's next corners into `out`, at most `capacity`, and
    // says how many: fewer only at the end of the stream.
    std::size_t Fill(aiVector3D* out, std::size_t capacity) {
        // The place reached is kept in the members, so a call may stop in the middle of a face and
        // the next goes on from there. Instances that give the stream nothing are passed over
        // inside the loop, so they do not cut a batch short.
        std::size_t filled = 0;
        while (filled < capacity && instance_ < instances_.size()) {
            const auto& placed = instances_[instance_];
            const auto& mesh = *placed.mesh;
            const std::size_t faces = FaceCount(mesh);
            if (faces == 0) {
                // A mesh without faces is a cloud of its vertices.
                const std::size_t points = stream_ == Stream::Points ? VertexCount(mesh) : 0;
                while (face_ < points && filled < capacity) {
                    out[filled++] = placed.Position(static_cast<unsigned>(face_++));
                }
                if (face_ >= points) {
                    NextInstance();
                }
                continue;
            }
            while (face_ < faces && filled < capacity) {
                const FaceCorners face = Face(mesh, face_, corner_);
                const std::size_t total = CornersInStream(face.count);
                if (step_ == 0 && total <= capacity - filled) {
                    // The whole face fits: given out without working out
                    // each corner's place.
                    filled = PutFace(placed, face, total, out + filled) - out;
                    ++face_;
                    // Moves by face.count, not by total: a face of another stream has a total of 0
                    // and is passed over here, but its corners still count as the mesh's.
                    corner_ += face.count;
                    continue;
                }
                // Only a face cut by the end of a batch comes here. With one place left and a quad
                // next, total is 6: step 0 goes out now, step_ stays at 1, and the next call gives
                // steps 1 to 5.
                while (step_ < total && filled < capacity) {
                    out[filled++] = placed.Position(face.index[CornerAt(step_++)]);
                }
                if (step_ >= total) {
                    ++face_;
                    corner_ += face.count;
                    step_ = 0;
                }
            }
            if (face_ >= faces) {
                NextInstance();
            }
        }
        return filled;
    }

  private:
    void NextInstance() {
        ++instance_;
        face_ = 0;
        corner_ = 0;
        step_ = 0;
    }

    // The `total` corners that `face` gives the stream; answers the end.
    template <typename Placed>
    aiVector3D* PutFace(const Placed& placed, const FaceCorners& face, std::size_t total,
                        aiVector3D* out) const {
        if (total == 0) {
            return out;
        }
        if (stream_ != Stream::Triangles) {
            for (std::size_t c = 0; c < total; ++c) {
                *out++ = placed.Position(face.index[c]);
            }
            return out;
        }
        // Each corner is placed once and kept for the next triangle: a quad takes four calls of
        // Position for its six corners, 0 1 2 and 0 2 3. The order must stay that of CornerAt,
        // since batches may cut the two scenes' faces differently.
        const aiVector3D first = placed.Position(face.index[0]);
        aiVector3D previous = placed.Position(face.index[1]);
        for (std::size_t c = 2; c < face.count; ++c) {
            const aiVector3D next = placed.Position(face.index[c]);
            *out++ = first;
            *out++ = previous;
            *out++ = next;
            previous = next;
        }
        return out;
    }

    // How many corners a face of `corners` corners gives the stream: the
    // triangles of its fan, its segment or its point, or none.
    std::size_t CornersInStream(std::size_t corners) const {
        // A pentagon gives 3 * (5 - 2) = 9. The test for three corners is needed because `corners`
        // is unsigned: corners - 2 would wrap around for 0 or 1.
        switch (stream_) {
            case Stream::Triangles:
                return corners >= 3 ? 3 * (corners - 2) : 0;
            case Stream::Lines:
                return corners == 2 ? 2 : 0;
            case Stream::Points:
                return corners == 1 ? 1 : 0;
        }
        return 0;
    }

    // The face's corner at `step` of the stream: triangle t of the fan is
    // corners 0, t + 1, t + 2.
    std::size_t CornerAt(std::size_t step) const {
        if (stream_ != Stream::Triangles) {
            return step;
        }
        // For a quad, steps 3, 4 and 5 give 0, then 1 + 1 = 2, then 1 + 2 = 3: the second
        // triangle.
        const std::size_t within = step % 3;
        return within == 0 ? 0 : step / 3 + within;
    }

    decltype(Instances(std::declval<const Scene&>())) instances_;
    Stream stream_;
    std::size_t instance_ = 0;
    std::size_t face_ = 0;    // a face, or a vertex of a mesh without faces
    std::size_t corner_ = 0;  // the mesh's corners before the face
    std::size_t step_ = 0;    // the corners of the face given out so far
};

// For pairs where at least one value is not finite: NaN goes with NaN, an infinity with the
// infinity of the same sign, and a finite number with neither.
bool SameClass(float a, float b) {
    return std::isnan(a) ? std::isnan(b) : (std::isinf(a) && a == b);
}

// Non-finite values are settled first, because a difference taken with them cannot be held against
// a tolerance.
bool Matches(float a, float b, CornerPrecision precision, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return SameClass(a, b);
    }
    return precision == CornerPrecision::Exact ? a == b
                                               : std::fabs(double(a) - double(b)) <= tolerance;
}

// The size of the box of the scene's finite world coordinates: its
// longest side.
template <typename Scene>
double FiniteSize(const Scene& scene) {
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    bool any = false;
    for (const auto& placed : Instances(scene)) {
        for (std::size_t v = 0; v < VertexCount(*placed.mesh); ++v) {
            const aiVector3D p = placed.Position(v);
            const float axes[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                if (!std::isfinite(axes[a])) {
                    continue;
                }
                low[a] = any ? std::min(low[a], double(axes[a])) : axes[a];
                high[a] = any ? std::max(high[a], double(axes[a])) : axes[a];
            }
            any = any || (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// to_chars without a precision writes the shortest text that reads back as the same float, so
// coordinates one bit apart still look different in the message.
std::wstring Number(float value) {
    if (std::isnan(value))
        return L"NaN";
    if (std::isinf(value))
        return value > 0 ? L"Infinity" : L"-Infinity";
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::wstring(text, end);
}

std::wstring Point(const aiVector3D& p) {
    return L"(" + Number(p.x) + L", " + Number(p.y) + L", " + Number(p.z) + L")";
}

const wchar_t* Unit(Stream stream) {
    return stream == Stream::Triangles ? L"triangle" : stream == Stream::Lines ? L"line" : L"point";
}

std::wstring Count(unsigned long long count, Stream stream) {
    return std::to_wstring(count) + L" " + Unit(stream) + (count == 1 ? L"" : L"s");
}

unsigned CornersOf(Stream stream) {
    return stream == Stream::Triangles ? 3 : stream == Stream::Lines ? 2 : 1;
}

template <typename Original, typename ReadBack>
std::wstring CompareStream(const Original& original, const ReadBack& readBack, Stream stream,
                           CornerPrecision precision, double tolerance) {
    CornerWalk<Original> ours(original, stream);
    CornerWalk<ReadBack> theirs(readBack, stream);
    const unsigned corners = CornersOf(stream);
    constexpr std::size_t kBatch = 4096;
    std::vector<aiVector3D> a(kBatch);
    std::vector<aiVector3D> b(kBatch);
    // `done` counts the corners already compared. Adding a whole batch is right because the loop
    // goes round only after both walks have filled one.
    for (unsigned long long done = 0;; done += kBatch) {
        const std::size_t ourCount = ours.Fill(a.data(), kBatch);
        const std::size_t theirCount = theirs.Fill(b.data(), kBatch);
        const std::size_t both = std::min(ourCount, theirCount);
        for (std::size_t i = 0; i < both; ++i) {
            // Equal values match at either precision; only others are looked at closely.
            if (a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z) {
                continue;
            }
            if (!Matches(a[i].x, b[i].x, precision, tolerance) ||
                !Matches(a[i].y, b[i].y, precision, tolerance) ||
                !Matches(a[i].z, b[i].z, precision, tolerance)) {
                // Index 49 in the triangle stream gives 49 % 3 + 1 = 2 and 49 / 3 + 1 = 17: corner
                // 2 of triangle 17.
                const unsigned long long index = done + i;
                std::wstring where = corners == 1
                                         ? std::wstring(Unit(stream))
                                         : L"corner " + std::to_wstring(index % corners + 1) +
                                               L" of " + Unit(stream);
                return where + L" " + std::to_wstring(index / corners + 1) + L" at " + Point(b[i]) +
                       L" where the document's is at " + Point(a[i]);
            }
        }
        if (ourCount != theirCount) {
            // Count both to the end, for a text that says how many.
            unsigned long long ourTotal = done + ourCount;
            unsigned long long theirTotal = done + theirCount;
            // The walk that has already ended gives 0 at once. With 48 corners in the document
            // against 36 read back, the text is "12 triangles where the document holds 16".
            for (std::size_t n; (n = ours.Fill(a.data(), kBatch)) != 0;)
                ourTotal += n;
            for (std::size_t n; (n = theirs.Fill(b.data(), kBatch)) != 0;)
                theirTotal += n;
            return Count(theirTotal / corners, stream) + L" where the document holds " +
                   std::to_wstring(ourTotal / corners);
        }
        // The counts are equal here, so a batch that is not full ends both walks. A stream of
        // exactly 4096 corners takes one more round, with 0 on both sides.
        if (ourCount < kBatch) {
            return std::wstring();
        }
    }
}

template <class T>
bool SameBits(const CompactArray<T>& a, const CompactArray<T>& b) {
    // memcmp must not be given a null pointer even for a size of 0, so empty arrays do not reach
    // it.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Whether two compact scenes place the same arrays, bit for bit, by the
// same transforms: then their streams are the same corner for corner, at
// either precision, without walking them. (A file of ours read back by our
// reader usually is that.)
bool SamePlacedArrays(const CompactScene& a, const CompactScene& b) {
    // A false answer does not prove a difference: 0 against -0 fails here yet matches when walked,
    // so the caller then compares the streams.
    const std::vector<CompactInstance> ours = CompactInstances(a);
    const std::vector<CompactInstance> theirs = CompactInstances(b);
    if (ours.size() != theirs.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const CompactMesh& x = *ours[i].mesh;
        const CompactMesh& y = *theirs[i].mesh;
        const bool sameTransform =
            ours[i].identity
                ? theirs[i].identity
                : !theirs[i].identity && std::memcmp(&ours[i].transform, &theirs[i].transform,
                                                     sizeof(aiMatrix4x4)) == 0;
        // cornersPerFace has to agree only where faceSizes is empty and there are indices. Asking
        // x alone is enough, since the terms before it have shown both meshes' arrays to be equal.
        const bool sameFaces =
            SameBits(x.indices, y.indices) && SameBits(x.faceSizes, y.faceSizes) &&
            (!x.faceSizes.empty() || x.indices.empty() || x.cornersPerFace == y.cornersPerFace);
        if (!sameTransform || !sameFaces || !SameBits(x.positions, y.positions)) {
            return false;
        }
    }
    return true;
}

template <typename Original, typename ReadBack>
std::wstring FirstDifference(const Original& original, const ReadBack& readBack,
                             CornerPrecision precision) {
    if constexpr (std::is_same_v<Original, CompactScene> &&
                  std::is_same_v<ReadBack, CompactScene>) {
        if (SamePlacedArrays(original, readBack)) {
            return std::wstring();
        }
    }
    // A document of size 250 allows 0.025; one of size 0.2 is raised to 1 and allows 0.0001. Exact
    // does not use the tolerance, so it is spared the pass over the vertices.
    const double tolerance =
        precision == CornerPrecision::Rounded ? 1e-4 * std::max(FiniteSize(original), 1.0) : 0;
    for (Stream stream : {Stream::Triangles, Stream::Lines, Stream::Points}) {
        std::wstring difference = CompareStream(original, readBack, stream, precision, tolerance);
        if (!difference.empty()) {
            return difference;
        }
    }
    return std::wstring();
}

}  // namespace

// The four overloads cover each pairing of the two scene kinds, so the templates can stay in this
// source file.
std::wstring DescribeCornerDifference(const aiScene& original, const aiScene& readBack,
                                      CornerPrecision precision) {
    return FirstDifference(original, readBack, precision);
}

std::wstring DescribeCornerDifference(const aiScene& original, const CompactScene& readBack,
                                      CornerPrecision precision) {
    return FirstDifference(original, readBack, precision);
}

std::wstring DescribeCornerDifference(const CompactScene& original, const aiScene& readBack,
                                      CornerPrecision precision) {
    return FirstDifference(original, readBack, precision);
}

std::wstring DescribeCornerDifference(const CompactScene& original, const CompactScene& readBack,
                                      CornerPrecision precision) {
    return FirstDifference(original, readBack, precision);
}

}  // namespace TavoHost
