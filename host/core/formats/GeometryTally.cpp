#include "GeometryTally.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>

namespace TavoHost {
namespace {

void TallyMesh(const aiMesh& mesh, const aiMatrix4x4& transform, GeometryTally& tally) {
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
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D p = transform * mesh.mVertices[v];
        if (!tally.bounds) {
            tally.bounds = Bounds{{p.x, p.y, p.z}, {p.x, p.y, p.z}};
            continue;
        }
        Bounds& b = *tally.bounds;
        b.min = {std::min<double>(b.min.x, p.x), std::min<double>(b.min.y, p.y),
                 std::min<double>(b.min.z, p.z)};
        b.max = {std::max<double>(b.max.x, p.x), std::max<double>(b.max.y, p.y),
                 std::max<double>(b.max.z, p.z)};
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
            TallyMesh(*scene.mMeshes[node.mMeshes[i]], transform, tally);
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

bool Near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

bool SameBounds(const Bounds& a, const Bounds& b) {
    // Formats store coordinates as single floats, some as decimal text;
    // the box may move by rounding, relative to its size.
    const double tolerance = 1e-4 * std::max(1.0, 2 * a.Radius());
    return Near(a.min.x, b.min.x, tolerance) && Near(a.min.y, b.min.y, tolerance) &&
           Near(a.min.z, b.min.z, tolerance) && Near(a.max.x, b.max.x, tolerance) &&
           Near(a.max.y, b.max.y, tolerance) && Near(a.max.z, b.max.z, tolerance);
}

}  // namespace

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
    if (loss.empty() && original.bounds.has_value() != readBack.bounds.has_value()) {
        loss = L"the document's vertices";
    }
    if (loss.empty() && original.bounds && !SameBounds(*original.bounds, *readBack.bounds)) {
        loss = L"the document's extent (its bounding box differs)";
    }
    return loss;
}

}  // namespace TavoHost
