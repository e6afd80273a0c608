/*
 * Passes a scene to the Assimp exporter named by formatId, with all file access going through the
 * caller's file system. Three of the four functions first have WriterScene derive a scene with
 * rearranged nodes or baked transforms, then join the common path in WriteWithLibrary. They hold
 * the derived scene in a local, so it lives until the export has returned.
 */
#include "LibraryWriters.h"

#include <assimp/scene.h>
#include <assimp/Exporter.hpp>

#include <memory>

#include "WriterScenes.h"

namespace TavoHost {

Expected<void> WriteWithLibrary(const aiScene& scene, const char* formatId, const std::string& path,
                                Assimp::IOSystem& io) {
    Assimp::Exporter exporter;
    // The exporter deletes the file system it is handed; this one stays the
    // caller's, so it gets a forwarding one of its own.
    class Borrowed : public Assimp::IOSystem {
      public:
        explicit Borrowed(Assimp::IOSystem& io) : io_(io) {}
        bool Exists(const char* file) const override { return io_.Exists(file); }
        char getOsSeparator() const override { return io_.getOsSeparator(); }
        // Streams come straight from the caller's file system, so Close must hand them back to
        // that same one.
        Assimp::IOStream* Open(const char* file, const char* mode) override {
            return io_.Open(file, mode);
        }
        void Close(Assimp::IOStream* stream) override { io_.Close(stream); }

      private:
        Assimp::IOSystem& io_;
    };
    exporter.SetIOHandler(new Borrowed(io));
    if (exporter.Export(&scene, formatId, path) != AI_SUCCESS) {
        // The text belongs to the exporter, so it is taken into the failure while the exporter
        // still exists.
        return Failure{exporter.GetErrorString()};
    }
    return {};
}

Expected<void> WriteWithLibraryNearIdentityApart(const aiScene& scene, const char* formatId,
                                                 const std::string& path, Assimp::IOSystem& io) {
    const std::unique_ptr<WriterScene> apart = WriterScene::NearIdentityNodesApart(scene);
    // A null result means that there is no separate scene to write, and the given one is used as
    // it is.
    return WriteWithLibrary(apart ? apart->Scene() : scene, formatId, path, io);
}

Expected<void> WriteWithLibraryPlacementsBaked(const aiScene& scene, const char* formatId,
                                               const std::string& path, Assimp::IOSystem& io) {
    const std::unique_ptr<WriterScene> baked = WriterScene::PlacementsBaked(scene);
    return WriteWithLibrary(baked->Scene(), formatId, path, io);
}

Expected<void> WriteWithLibraryPlacementsBakedZUp(const aiScene& scene, const char* formatId,
                                                  const std::string& path, Assimp::IOSystem& io) {
    const std::unique_ptr<WriterScene> turned = WriterScene::PlacementsBakedZUp(scene);
    return WriteWithLibrary(turned->Scene(), formatId, path, io);
}

}  // namespace TavoHost
