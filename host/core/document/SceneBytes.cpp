/*
 * Estimates the memory a scene takes by adding the sizes of its structures and of the arrays they
 * point to. SceneBytes sums one helper per kind of object, and NodeBytes follows the tree from the
 * root. Names held as aiString need no term of their own, as their characters lie inside the
 * structure.
 */
#include "SceneBytes.h"

#include <assimp/scene.h>

namespace TavoHost {
namespace {

std::size_t MeshBytes(const aiMesh& mesh) {
    // Widened once here, so the products below are computed in size_t.
    const std::size_t vertices = mesh.mNumVertices;
    std::size_t bytes = sizeof(aiMesh) + vertices * sizeof(aiVector3D);
    bytes += mesh.HasNormals() ? vertices * sizeof(aiVector3D) : 0;
    // One test covers two arrays of equal length, hence the factor 2.
    bytes += mesh.HasTangentsAndBitangents() ? 2 * vertices * sizeof(aiVector3D) : 0;
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set) {
        bytes += mesh.HasVertexColors(set) ? vertices * sizeof(aiColor4D) : 0;
    }
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        // Texture coordinates are stored as three components even when a set uses only two.
        bytes += mesh.HasTextureCoords(set) ? vertices * sizeof(aiVector3D) : 0;
    }
    bytes += std::size_t(mesh.mNumFaces) * sizeof(aiFace);
    // Faces may differ in corner count, so each is asked: a triangle and a quad add 3 + 4 = 7
    // indices.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        bytes += std::size_t(mesh.mFaces[f].mNumIndices) * sizeof(unsigned);
    }
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        bytes += sizeof(aiBone) + std::size_t(mesh.mBones[b]->mNumWeights) * sizeof(aiVertexWeight);
    }
    for (unsigned a = 0; a < mesh.mNumAnimMeshes; ++a) {
        bytes += sizeof(aiAnimMesh) + vertices * sizeof(aiVector3D);
    }
    return bytes;
}

std::size_t NodeBytes(const aiNode& node) {
    std::size_t bytes = sizeof(aiNode) + std::size_t(node.mNumMeshes) * sizeof(unsigned);
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        // The pointer in the parent's child array is counted here, the child's own structure in
        // the recursive call.
        bytes += sizeof(aiNode*) + NodeBytes(*node.mChildren[c]);
    }
    return bytes;
}

std::size_t MaterialBytes(const aiMaterial& material) {
    std::size_t bytes = sizeof(aiMaterial);
    for (unsigned p = 0; p < material.mNumProperties; ++p) {
        // A property's value lies in a separate buffer of mDataLength bytes, outside the
        // structure.
        bytes += sizeof(aiMaterialProperty) + material.mProperties[p]->mDataLength;
    }
    return bytes;
}

std::size_t TextureBytes(const aiTexture& texture) {
    // A compressed texture has no height; its width counts its bytes.
    const std::size_t texels =
        texture.mHeight == 0 ? texture.mWidth : std::size_t(texture.mWidth) * texture.mHeight;
    // A width of 500 with height 0 adds 500 bytes; 4 by 4 texels add 16 times the size of an
    // aiTexel. The width is widened before multiplying because 65536 by 65536 would wrap to 0 in
    // 32 bits.
    return sizeof(aiTexture) + (texture.mHeight == 0 ? texels : texels * sizeof(aiTexel));
}

std::size_t AnimationBytes(const aiAnimation& animation) {
    std::size_t bytes = sizeof(aiAnimation);
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *animation.mChannels[c];
        // Rotation keys hold quaternions and so have their own key size; position and scaling keys
        // share one.
        bytes += sizeof(aiNodeAnim) + std::size_t(channel.mNumPositionKeys) * sizeof(aiVectorKey) +
                 std::size_t(channel.mNumRotationKeys) * sizeof(aiQuatKey) +
                 std::size_t(channel.mNumScalingKeys) * sizeof(aiVectorKey);
    }
    return bytes;
}

}  // namespace

std::size_t SceneBytes(const aiScene& scene) {
    std::size_t bytes = sizeof(aiScene);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        bytes += MeshBytes(*scene.mMeshes[m]);
    }
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        bytes += MaterialBytes(*scene.mMaterials[m]);
    }
    for (unsigned t = 0; t < scene.mNumTextures; ++t) {
        bytes += TextureBytes(*scene.mTextures[t]);
    }
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        bytes += AnimationBytes(*scene.mAnimations[a]);
    }
    bytes += std::size_t(scene.mNumCameras) * sizeof(aiCamera) +
             std::size_t(scene.mNumLights) * sizeof(aiLight);
    // A scene without a root node adds nothing for nodes.
    return bytes + (scene.mRootNode != nullptr ? NodeBytes(*scene.mRootNode) : 0);
}

}  // namespace TavoHost
