#include "GeometryTally.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MeshInstances.h"

namespace TavoHost {
namespace {

void TallyMesh(const MeshInstance& instance, GeometryTally& tally) {
    const aiMesh& mesh = *instance.mesh;
    // A mesh without faces is a point cloud as the core holds it, and as
    // some formats read back.
    if (mesh.mNumFaces == 0) {
        tally.points += mesh.mNumVertices;
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const unsigned corners = mesh.mFaces[f].mNumIndices;
        if (corners >= 3) {
            tally.triangles += corners - 2;
        } else if (corners == 2) {
            ++tally.curveSegments;
        } else if (corners == 1) {
            ++tally.points;
        }
    }
    tally.hasVertices = tally.hasVertices || mesh.mNumVertices != 0;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        // Placed as the writers of flat formats place it.
        const aiVector3D p = instance.Position(v);
        tally.axes[0].Include(p.x);
        tally.axes[1].Include(p.y);
        tally.axes[2].Include(p.z);
    }
}

void TallyNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
               GeometryTally& tally, unsigned depth) {
    // A node tree that refers back into itself would never end.
    if (depth > 10000) {
        return;
    }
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

std::wstring DescribeLoss(const GeometryTally& original, const GeometryTally& readBack) {
    std::wstring loss;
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
