/*
 * Walks a scene's node tree and writes its faces into flat float arrays in world coordinates.
 * FlattenScene starts at the root with an identity matrix, AppendNode multiplies the transforms on
 * the way down, and AppendFace sorts faces into points, lines and triangles by their number of
 * corners. A mesh that several nodes refer to is written once per reference, each time with that
 * node's placement.
 */
#include "FrameGeometry.h"

#include <assimp/scene.h>

#include "SceneContent.h"

namespace TavoHost {
namespace {

void Append(std::vector<float>& to, const aiVector3D& v) {
    to.push_back(v.x);
    to.push_back(v.y);
    to.push_back(v.z);
}

// Normals turn with the inverse transpose, so that scaled nodes keep them
// perpendicular to their faces.
struct Placement {
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;
};

// The direction follows the winding: (0,0,0), (1,0,0), (0,1,0) gives +Z. Corners that coincide or
// lie on one line have no normal, so +Z stands in and the division by a zero length is avoided.
aiVector3D FaceNormal(const aiVector3D& a, const aiVector3D& b, const aiVector3D& c) {
    aiVector3D normal = (b - a) ^ (c - a);
    return normal.SquareLength() > 0.0f ? normal.Normalize() : aiVector3D(0.0f, 0.0f, 1.0f);
}

void AppendTriangle(FrameGeometry& geometry, const aiMesh& mesh, const Placement& placement,
                    const unsigned (&corners)[3]) {
    aiVector3D world[3];
    for (int i = 0; i < 3; ++i) {
        world[i] = placement.transform * mesh.mVertices[corners[i]];
        Append(geometry.trianglePositions, world[i]);
    }
    // Taken from the world positions, so it needs no normal transform. It serves meshes without
    // normals and corners whose own normal turns out unusable.
    const aiVector3D flat = FaceNormal(world[0], world[1], world[2]);
    for (unsigned corner : corners) {
        aiVector3D normal = flat;
        if (mesh.HasNormals()) {
            normal = placement.normalTransform * mesh.mNormals[corner];
            // Written as a negated comparison so that NaN is caught along with zero; a node scaled
            // to zero along an axis has no inverse and can yield such values. Normals are stored
            // at whatever length the transform leaves them.
            if (!(normal.SquareLength() > 0.0f)) {
                normal = flat;
            }
        }
        Append(geometry.triangleNormals, normal);
    }
}

void AppendFace(FrameGeometry& geometry, const aiMesh& mesh, const aiFace& face,
                const Placement& placement) {
    const unsigned* index = face.mIndices;
    switch (face.mNumIndices) {
        case 0:
            return;
        case 1:
            Append(geometry.pointPositions, placement.transform * mesh.mVertices[index[0]]);
            return;
        case 2:
            Append(geometry.linePositions, placement.transform * mesh.mVertices[index[0]]);
            Append(geometry.linePositions, placement.transform * mesh.mVertices[index[1]]);
            return;
        default:
            // A fan around the first corner: a quad gives (0, 1, 2) and (0, 2, 3), and n corners
            // give n - 2 triangles.
            for (unsigned i = 2; i < face.mNumIndices; ++i) {
                AppendTriangle(geometry, mesh, placement, {index[0], index[i - 1], index[i]});
            }
    }
}

// Meshes are placed by the nodes that refer to them.
void AppendNode(FrameGeometry& geometry, const aiScene& scene, const aiNode& node,
                const aiMatrix4x4& parent) {
    Placement placement;
    placement.transform = parent * node.mTransformation;
    placement.normalTransform = aiMatrix3x3(placement.transform).Inverse().Transpose();
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            AppendFace(geometry, mesh, mesh.mFaces[f], placement);
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        AppendNode(geometry, scene, *node.mChildren[i], placement.transform);
    }
}

}  // namespace

FrameGeometry FlattenScene(const SceneContent& content) {
    FrameGeometry geometry;
    const aiScene& scene = content.Scene();
    if (scene.mRootNode != nullptr) {
        AppendNode(geometry, scene, *scene.mRootNode, aiMatrix4x4());
    }
    return geometry;
}

}  // namespace TavoHost
