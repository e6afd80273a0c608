/*
 * Reduces a scene to a few counts and a bounding box, so that a document and the file read back
 * from it can be compared without matching single vertices or faces. Both kinds of scene go
 * through the same TallyMesh template: the library's node tree is walked with accumulated
 * transforms, while a compact scene's placements come from CompactInstances. DescribeLoss then
 * compares two such tallies, the counts first, then whether there are vertices, then the extent
 * axis by axis, and returns the first kind of difference as text.
 */
#include "GeometryTally.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MeshAccess.h"

namespace TavoHost {
namespace {

// A polygon of n corners counts as the n - 2 triangles of its fan, so a quad adds 2 and a pentagon
// 3. A face without corners adds nothing.
void TallyFaceSize(std::size_t corners, GeometryTally& tally) {
    if (corners >= 3) {
        tally.triangles += corners - 2;
    } else if (corners == 2) {
        ++tally.curveSegments;
    } else if (corners == 1) {
        ++tally.points;
    }
}

void TallyFaces(const aiMesh& mesh, GeometryTally& tally) {
    ForEachFace(mesh, [&](const FaceCorners& face) { TallyFaceSize(face.count, tally); });
}

void TallyFaces(const CompactMesh& mesh, GeometryTally& tally) {
    if (!mesh.faceSizes.empty()) {
        ForEachFace(mesh, [&](const FaceCorners& face) { TallyFaceSize(face.count, tally); });
        return;
    }
    // Faces of one size, counted at once.
    GeometryTally one;
    // One face is tallied into an empty tally and the result multiplied: 1000 quads give
    // one.triangles = 2 and so 2000 triangles, without visiting a face.
    TallyFaceSize(mesh.cornersPerFace, one);
    const std::size_t faces = mesh.FaceCount();
    tally.triangles += faces * one.triangles;
    tally.curveSegments += faces * one.curveSegments;
    tally.points += faces * one.points;
}

// A placement of a mesh of either scene: MeshInstance or CompactInstance.
template <typename Instance>
void TallyMesh(const Instance& instance, GeometryTally& tally) {
    const auto& mesh = *instance.mesh;
    const std::size_t vertices = VertexCount(mesh);
    // A mesh without faces is a point cloud as the core holds it, and as
    // some formats read back.
    if (FaceCount(mesh) == 0) {
        // TallyFaces below finds no faces in such a mesh and adds nothing, so these points are
        // counted once.
        tally.points += vertices;
    }
    TallyFaces(mesh, tally);
    tally.hasVertices = tally.hasVertices || vertices != 0;
    // Goes over all vertices, also those that no face uses, so a writer that drops unused vertices
    // can change the box.
    for (std::size_t v = 0; v < vertices; ++v) {
        // Placed as the writers of flat formats place it.
        const aiVector3D p = instance.Position(static_cast<unsigned>(v));
        tally.axes[0].Include(p.x);
        tally.axes[1].Include(p.y);
        tally.axes[2].Include(p.z);
    }
}

// How deep below the root the tally goes: a node tree that refers back
// into itself would never end.
constexpr unsigned kDeepestNode = 10000;

void TallyNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
               GeometryTally& tally, unsigned depth) {
    // The root is at depth 0, so nodes at depth 10000 still count; deeper ones are left out
    // without an error.
    if (depth > kDeepestNode) {
        return;
    }
    // With column vectors the parent stands on the left: a vertex is moved by the node's own
    // transform first.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] < scene.mNumMeshes) {
            TallyMesh(PlaceMesh(*scene.mMeshes[node.mMeshes[i]], transform), tally);
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        TallyNode(scene, *node.mChildren[i], transform, tally, depth + 1);
    }
}

std::wstring CountLoss(unsigned long long original, unsigned long long readBack,
                       const wchar_t* what) {
    if (original == readBack) {
        return std::wstring();
    }
    if (readBack < original) {
        return std::to_wstring(readBack) + L" of the document's " + std::to_wstring(original) +
               L" " + what;
    }
    return std::to_wstring(readBack) + L" " + what + L" where the document holds " +
           std::to_wstring(original);
}

bool SameNonFinite(const AxisExtent& a, const AxisExtent& b) {
    return a.positiveInfinity == b.positiveInfinity && a.negativeInfinity == b.negativeInfinity &&
           a.notANumber == b.notANumber;
}

// Half the diagonal of the box of the finite coordinates.
double FiniteRadius(const GeometryTally& tally) {
    double square = 0;
    for (const AxisExtent& axis : tally.axes) {
        // An axis without finite values counts as a side of length 0.
        const double side = axis.finite ? axis.max - axis.min : 0;
        square += side * side;
    }
    return std::sqrt(square) / 2;
}

bool SameFiniteRange(const AxisExtent& a, const AxisExtent& b, double tolerance) {
    if (a.finite != b.finite) {
        return false;
    }
    return !a.finite ||
           (std::fabs(a.min - b.min) <= tolerance && std::fabs(a.max - b.max) <= tolerance);
}

std::wstring Coordinate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return std::wstring(text, text + std::strlen(text));
}

// "(-1, 0, 2.5) to (1, 3, 4)", an axis without finite values as "none".
std::wstring BoxText(const GeometryTally& tally) {
    // The first text takes the minimum of each axis, the second the maximum.
    std::wstring corners[2];
    for (int corner = 0; corner < 2; ++corner) {
        for (const AxisExtent& axis : tally.axes) {
            corners[corner] += (corners[corner].empty() ? L"(" : L", ") +
                               (axis.finite ? Coordinate(corner == 0 ? axis.min : axis.max)
                                            : std::wstring(L"none"));
        }
        corners[corner] += L")";
    }
    return corners[0] + L" to " + corners[1];
}

}  // namespace

void AxisExtent::Include(float value) {
    if (std::isnan(value)) {
        notANumber = true;
    } else if (std::isinf(value)) {
        (value > 0 ? positiveInfinity : negativeInfinity) = true;
    } else if (!finite) {
        // The first finite value sets both ends. Starting from the initial 0 would turn the values
        // 5 and 7 into the range 0 to 7 instead of 5 to 7.
        finite = true;
        min = max = value;
    } else {
        min = std::min<double>(min, value);
        max = std::max<double>(max, value);
    }
}

GeometryTally TallyGeometry(const aiScene& scene) {
    GeometryTally tally;
    if (scene.mRootNode != nullptr) {
        TallyNode(scene, *scene.mRootNode, aiMatrix4x4(), tally, 0);
    }
    return tally;
}

GeometryTally TallyGeometry(const CompactScene& scene) {
    GeometryTally tally;
    // Takes the same depth limit as the walk of the library's scene, so that both tallies cover
    // the same nodes.
    for (const CompactInstance& instance : CompactInstances(scene, kDeepestNode)) {
        TallyMesh(instance, tally);
    }
    return tally;
}

std::wstring DescribeLoss(const GeometryTally& original, const GeometryTally& readBack) {
    std::wstring loss;
    // Differing counts are joined into one text, so a loss of triangles does not hide a loss of
    // points.
    for (const std::wstring& part :
         {CountLoss(original.triangles, readBack.triangles, L"triangles"),
          CountLoss(original.points, readBack.points, L"points"),
          CountLoss(original.curveSegments, readBack.curveSegments, L"curve segments")}) {
        if (!part.empty()) {
            loss += (loss.empty() ? L"" : L", ") + part;
        }
    }
    if (!loss.empty()) {
        return loss;
    }
    if (original.hasVertices != readBack.hasVertices) {
        return L"the document's vertices";
    }
    // Formats store coordinates as single floats, some as decimal text;
    // the box may move by rounding, relative to its finite size.
    const double tolerance = 1e-4 * std::max(1.0, 2 * FiniteRadius(original));
    // Twice the radius is the box's whole diagonal: an original box of 3 by 4 by 0 has the
    // diagonal 5 and the tolerance 5e-4, while one smaller than 1 gets 1e-4. Infinities and NaN
    // are compared before the range, without tolerance.
    for (std::size_t a = 0; a < original.axes.size(); ++a) {
        if (!SameNonFinite(original.axes[a], readBack.axes[a])) {
            return L"the document's extent (its infinite or undefined coordinates differ)";
        }
        if (!SameFiniteRange(original.axes[a], readBack.axes[a], tolerance)) {
            return L"the bounding box " + BoxText(readBack) + L" where the document's is " +
                   BoxText(original);
        }
    }
    return std::wstring();
}

}  // namespace TavoHost
