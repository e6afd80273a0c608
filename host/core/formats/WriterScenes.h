#pragma once

#include <assimp/scene.h>

#include <memory>

namespace TavoHost {

// A scene made for one of the library's writers from a scene it would
// misplace: it shares with the original what it keeps as it is and owns
// what it changed, so that making it costs little beside what changed.
class WriterScene {
  public:
    WriterScene(const WriterScene&) = delete;
    WriterScene& operator=(const WriterScene&) = delete;
    ~WriterScene();

    const aiScene& Scene() const { return scene_; }

    // The library's glTF writers write a node's transform only when it is
    // not within 0.01 of the identity (aiMatrix4x4::IsIdentity), so they
    // drop a small turn or move. Every node N with such a transform M, other
    // than the identity itself, gets a parent that scales by 2, and itself
    // scales by 1/2 on top of M, with the position and scale keys of its
    // animation channels halved. Neither transform is near the identity, and
    // as both factors are powers of two, a reader's product of the two is M
    // to the bit. Meshes, bones and names stay as they are. Null when no node
    // needs it: the original is good as it is.
    static std::unique_ptr<WriterScene> NearIdentityNodesApart(const aiScene& original);

    // Every placement of a mesh becomes a mesh of its own in world
    // coordinates (MeshInstance); each node that placed meshes becomes a
    // node of its name that places their copies, a child of the root, and
    // every transform is the identity. For writers that keep no transform
    // exactly (the 3MF writer also writes only the root's children). Bones, morph targets and
    // animations, which would move the placed vertices again, and lights and cameras, which nodes
    // place too, are left out: the writers given such a scene hold none of them.
    static std::unique_ptr<WriterScene> PlacementsBaked(const aiScene& original);

    // PlacementsBaked, and then every vertex turned from the scene's Y-up to
    // the Z-up of a format whose reader turns it back: (x, y, z) becomes
    // (x, -z, y), and so do normals, tangents and bitangents. The turn only
    // moves and negates coordinates, so a reader's turn back gives every
    // value to the bit.
    static std::unique_ptr<WriterScene> PlacementsBakedZUp(const aiScene& original);

  private:
    explicit WriterScene(const aiScene& original);

    aiScene scene_;
    // Which of the scene's parts are the original's, to be let go of rather
    // than deleted.
    bool sharedRoot_ = true;
    bool sharedMeshes_ = true;
    bool sharedAnimations_ = true;
    bool sharedLightsAndCameras_ = true;
};

}  // namespace TavoHost
