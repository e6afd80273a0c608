#include "CornerComparison.h"

#include <assimp/scene.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "MeshInstances.h"

namespace TavoHost {
namespace {

enum class Stream { Triangles, Lines, Points };

// One stream of a scene's corners, one position after the other.
class CornerWalk {
  public:
    CornerWalk(const aiScene& scene, Stream stream)
        : instances_(MeshInstances(scene)), stream_(stream) {}

    // The next corner's position; false at the end of the stream.
    bool Next(aiVector3D& position) {
        while (instance_ < instances_.size()) {
            const MeshInstance& placed = instances_[instance_];
            const aiMesh& mesh = *placed.mesh;
            if (mesh.mNumFaces == 0) {
                if (stream_ == Stream::Points && face_ < mesh.mNumVertices) {
                    position = placed.Position(face_++);
                    return true;
                }
            } else if (face_ < mesh.mNumFaces) {
                const aiFace& face = mesh.mFaces[face_];
                const unsigned corner = Corner(face.mNumIndices);
                if (corner != kNone) {
                    position = placed.Position(face.mIndices[corner]);
                    return true;
                }
                ++face_;
                step_ = 0;
                continue;
            }
            ++instance_;
            face_ = 0;
            step_ = 0;
        }
        return false;
    }

  private:
    static constexpr unsigned kNone = ~0u;

    // The index, in a face of `corners` corners, of the stream's next
    // corner of that face (kNone once there is none), and a step on.
    unsigned Corner(unsigned corners) {
        const bool inStream = stream_ == Stream::Triangles ? corners >= 3
                              : stream_ == Stream::Lines   ? corners == 2
                                                           : corners == 1;
        if (!inStream) {
            return kNone;
        }
        if (stream_ != Stream::Triangles) {
            return step_ < corners ? step_++ : kNone;
        }
        // Triangle t of the fan is corners 0, t + 1, t + 2.
        const unsigned triangle = step_ / 3;
        const unsigned within = step_ % 3;
        if (triangle + 2 >= corners) {
            return kNone;
        }
        ++step_;
        return within == 0 ? 0 : triangle + within;
    }

    std::vector<MeshInstance> instances_;
    Stream stream_;
    std::size_t instance_ = 0;
    unsigned face_ = 0;  // a face, or a vertex of a mesh without faces
    unsigned step_ = 0;  // the corners of the face given out so far
};

bool SameClass(float a, float b) {
    return std::isnan(a) ? std::isnan(b) : (std::isinf(a) && a == b);
}

bool Matches(float a, float b, CornerPrecision precision, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return SameClass(a, b);
    }
    return precision == CornerPrecision::Exact ? a == b
                                               : std::fabs(double(a) - double(b)) <= tolerance;
}

// The size of the box of the scene's finite world coordinates: its
// longest side.
double FiniteSize(const aiScene& scene) {
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    bool any = false;
    for (const MeshInstance& placed : MeshInstances(scene)) {
        for (unsigned v = 0; v < placed.mesh->mNumVertices; ++v) {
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

std::wstring CompareStream(const aiScene& original, const aiScene& readBack, Stream stream,
                           CornerPrecision precision, double tolerance) {
    CornerWalk ours(original, stream);
    CornerWalk theirs(readBack, stream);
    const unsigned corners = CornersOf(stream);
    unsigned long long index = 0;
    aiVector3D a, b;
    for (;; ++index) {
        const bool moreOurs = ours.Next(a);
        const bool moreTheirs = theirs.Next(b);
        if (!moreOurs && !moreTheirs) {
            return std::wstring();
        }
        if (moreOurs != moreTheirs) {
            // Count both to the end, for a text that says how many.
            unsigned long long ourCount = index + (moreOurs ? 1 : 0);
            unsigned long long theirCount = index + (moreTheirs ? 1 : 0);
            while (ours.Next(a))
                ++ourCount;
            while (theirs.Next(b))
                ++theirCount;
            return Count(theirCount / corners, stream) + L" where the document holds " +
                   std::to_wstring(ourCount / corners);
        }
        if (!Matches(a.x, b.x, precision, tolerance) || !Matches(a.y, b.y, precision, tolerance) ||
            !Matches(a.z, b.z, precision, tolerance)) {
            std::wstring where = corners == 1 ? std::wstring(Unit(stream))
                                              : L"corner " + std::to_wstring(index % corners + 1) +
                                                    L" of " + Unit(stream);
            return where + L" " + std::to_wstring(index / corners + 1) + L" at " + Point(b) +
                   L" where the document's is at " + Point(a);
        }
    }
}

}  // namespace

std::wstring DescribeCornerDifference(const aiScene& original, const aiScene& readBack,
                                      CornerPrecision precision) {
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

}  // namespace TavoHost
