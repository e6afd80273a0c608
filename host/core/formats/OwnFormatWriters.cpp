/*
 * Puts the format writers, which fill byte sinks and throw on failure, behind functions that take
 * a path and an IOSystem and answer with an Expected. An exported function picks the writer and
 * encoding, and a helper derives the names of companion files, opens the sinks, runs the writer
 * and closes the sinks. That whole sequence runs inside Guarded, so a std::exception from opening,
 * writing or closing comes back as a Failure. The glTF functions first decide whether the scene
 * can go to the core's writer at all. No state outlives a call.
 */
#include "OwnFormatWriters.h"

#include <assimp/texture.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

#include "GltfWriter.h"
#include "LibrarySceneFromCompact.h"
#include "LibraryWriters.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "StlWriter.h"
#include "StreamByteSink.h"

namespace TavoHost {
namespace {

// Runs `write`; a writer or sink that gives up, by throwing, becomes the
// failure.
template <class Write>
Expected<void> Guarded(Write write) {
    // Success is the value returned after `write` comes back normally. What is thrown must derive
    // from std::exception to become a Failure; other types pass through to the caller.
    try {
        write();
        return {};
    } catch (const std::exception& e) {
        return Failure{e.what()};
    }
}

// WritePly and WriteStl are overloaded for both kinds of scene. A plain function pointer type with
// Scene fixed lets the compiler choose the overload, which is why the callers below spell out the
// template argument.
template <class Scene>
using OneFileWriter = void (*)(const Scene&, FileEncoding, ByteSink&);

template <class Scene>
Expected<void> WriteOneFile(OneFileWriter<Scene> write, FileEncoding encoding, const Scene& scene,
                            const std::string& path, Assimp::IOSystem& io) {
    return Guarded([&] {
        StreamByteSink sink(io, path);
        write(scene, encoding, sink);
        // Closing is a step of its own inside the guard, so that an exception from it is reported
        // as well. A throw from `write` skips it, and the sink is then just destroyed.
        sink.Close();
    });
}

// The .gltf at `path` and its buffer beside it, named as the model with
// the extension ".bin": `write(binFileName, json, bin)` fills them.
template <class Write>
Expected<void> WriteGltfPair(const std::string& path, Assimp::IOSystem& io, Write write) {
    return Guarded([&] {
        // For "out/car.gltf" this is "out/car.bin". The file is opened by that full path, but the
        // writer gets "car.bin" alone, so the model refers to its buffer relative to its own
        // folder.
        const std::filesystem::path bin = std::filesystem::path(path).replace_extension(".bin");
        StreamByteSink json(io, path);
        // The buffer's file only when there is a buffer.
        class OnFirstWrite : public ByteSink {
          public:
            OnFirstWrite(Assimp::IOSystem& io, std::string path)
                : io_(io), path_(std::move(path)) {}
            void Write(const void* data, std::size_t size) override {
                // The first call opens the file, whatever its size, and later calls append to the
                // same sink. A model that never writes to its buffer therefore leaves no .bin file
                // behind.
                if (!sink_) {
                    sink_ = std::make_unique<StreamByteSink>(io_, path_);
                }
                sink_->Write(data, size);
            }
            void Close() {
                // Without a write there is no sink to close, so the caller may call Close in both
                // cases.
                if (sink_) {
                    sink_->Close();
                }
            }

          private:
            Assimp::IOSystem& io_;
            std::string path_;
            std::unique_ptr<StreamByteSink> sink_;
        } buffer(io, bin.string());
        // The writer must be done with both sinks when it returns, because they are closed right
        // after it, the JSON first.
        write(bin.filename().string(), json, buffer);
        json.Close();
        buffer.Close();
    });
}

// The one .glb file at `path`, which `write(sink)` fills.
template <class Write>
Expected<void> WriteGlbTo(const std::string& path, Assimp::IOSystem& io, Write write) {
    return Guarded([&] {
        StreamByteSink sink(io, path);
        write(sink);
        sink.Close();
    });
}

}  // namespace

// The format id stays unnamed because the function itself already settles format and encoding; the
// parameter is there to fit the shared signature.
Expected<void> WriteBinaryPlyFile(const aiScene& scene, const char*, const std::string& path,
                                  Assimp::IOSystem& io) {
    return WriteOneFile<aiScene>(WritePly, FileEncoding::Binary, scene, path, io);
}

Expected<void> WriteTextPlyFile(const aiScene& scene, const char*, const std::string& path,
                                Assimp::IOSystem& io) {
    return WriteOneFile<aiScene>(WritePly, FileEncoding::Text, scene, path, io);
}

Expected<void> WriteBinaryStlFile(const aiScene& scene, const char*, const std::string& path,
                                  Assimp::IOSystem& io) {
    return WriteOneFile<aiScene>(WriteStl, FileEncoding::Binary, scene, path, io);
}

Expected<void> WriteTextStlFile(const aiScene& scene, const char*, const std::string& path,
                                Assimp::IOSystem& io) {
    return WriteOneFile<aiScene>(WriteStl, FileEncoding::Text, scene, path, io);
}

// The layout extension is ignored here and in the three compact writers that follow, as WritePly
// and WriteStl have no parameter for it.
Expected<void> WriteBinaryPlyCompact(const CompactScene& scene, const std::string&,
                                     const std::string& path, Assimp::IOSystem& io) {
    return WriteOneFile<CompactScene>(WritePly, FileEncoding::Binary, scene, path, io);
}

Expected<void> WriteTextPlyCompact(const CompactScene& scene, const std::string&,
                                   const std::string& path, Assimp::IOSystem& io) {
    return WriteOneFile<CompactScene>(WritePly, FileEncoding::Text, scene, path, io);
}

Expected<void> WriteBinaryStlCompact(const CompactScene& scene, const std::string&,
                                     const std::string& path, Assimp::IOSystem& io) {
    return WriteOneFile<CompactScene>(WriteStl, FileEncoding::Binary, scene, path, io);
}

Expected<void> WriteTextStlCompact(const CompactScene& scene, const std::string&,
                                   const std::string& path, Assimp::IOSystem& io) {
    return WriteOneFile<CompactScene>(WriteStl, FileEncoding::Text, scene, path, io);
}

namespace {

// The model at `path` and its material library beside it, named as the
// model with the extension ".mtl", with the embedded textures it names:
// `write(materialLibraryName, obj, mtl, textures)` writes them.
template <class Write>
Expected<void> WriteObjFiles(const std::string& path, Assimp::IOSystem& io, Write write) {
    return Guarded([&] {
        // For "out/car.obj" this is "out/car.mtl", and the model names it as "car.mtl".
        const std::filesystem::path materials =
            std::filesystem::path(path).replace_extension(".mtl");
        // Called from inside `write`, while the model and its material library are still open. The
        // texture goes into the library's folder, for instance "out/car_texture0.png", and is
        // closed before the writer goes on. The captures are references, so the function must not
        // be kept beyond this call. An exception here travels through the writer to Guarded and
        // ends the export.
        const EmbeddedTextureWriter writeTexture = [&](const std::string& fileName,
                                                       const aiTexture& texture) {
            StreamByteSink file(io, (materials.parent_path() / fileName).string());
            // A texture of no height holds mWidth bytes of an image file.
            file.Write(texture.pcData, texture.mWidth);
            file.Close();
        };
        // Both sinks exist before WriteObj checks the library's name. A path such as "my car.obj"
        // thus fails with the reason about blanks after the sinks are made.
        StreamByteSink obj(io, path);
        StreamByteSink mtl(io, materials.string());
        write(materials.filename().string(), obj, mtl, writeTexture);
        obj.Close();
        mtl.Close();
    });
}

}  // namespace

Expected<void> WriteObjFile(const aiScene& scene, const char*, const std::string& path,
                            Assimp::IOSystem& io) {
    return WriteObjFiles(path, io,
                         [&](const std::string& materialLibraryName, ByteSink& obj, ByteSink& mtl,
                             const EmbeddedTextureWriter& textures) {
                             WriteObj(scene, materialLibraryName, obj, mtl, textures);
                         });
}

Expected<void> WriteObjCompact(const CompactScene& scene, const std::string& layoutExtension,
                               const std::string& path, Assimp::IOSystem& io) {
    // The scene must already be sound, as WriteObj requires of a compact scene; the glTF functions
    // below check this themselves.
    return WriteObjFiles(path, io,
                         [&](const std::string& materialLibraryName, ByteSink& obj, ByteSink& mtl,
                             const EmbeddedTextureWriter& textures) {
                             WriteObj(scene, layoutExtension, materialLibraryName, obj, mtl,
                                      textures);
                         });
}

Expected<void> WriteGltfFile(const aiScene& scene, const char* formatId, const std::string& path,
                             Assimp::IOSystem& io) {
    // Decided before a sink is made for `path`, since the library's writer is given the path and
    // `io` to do its own output. This branch is where the format id is used.
    if (NeedsLibraryGltfWriter(scene)) {
        return WriteWithLibraryNearIdentityApart(scene, formatId, path, io);
    }
    return WriteGltfPair(path, io,
                         [&](const std::string& binFileName, ByteSink& json, ByteSink& bin) {
                             WriteGltf(scene, binFileName, json, bin);
                         });
}

Expected<void> WriteGlbFile(const aiScene& scene, const char* formatId, const std::string& path,
                            Assimp::IOSystem& io) {
    if (NeedsLibraryGltfWriter(scene)) {
        return WriteWithLibraryNearIdentityApart(scene, formatId, path, io);
    }
    return WriteGlbTo(path, io, [&](ByteSink& sink) { WriteGlb(scene, sink); });
}

Expected<void> WriteGltfCompact(const CompactScene& scene, const std::string& layoutExtension,
                                const std::string& path, Assimp::IOSystem& io) {
    // A refused scene returns the check's own failure unchanged. The check has to come first,
    // since the writer relies on a sound scene and the sinks would otherwise already be made.
    if (Expected<void> sound = CheckCompactScene(scene); !sound) {
        return sound;
    }
    return WriteGltfPair(path, io,
                         [&](const std::string& binFileName, ByteSink& json, ByteSink& bin) {
                             WriteGltf(scene, layoutExtension, binFileName, json, bin);
                         });
}

Expected<void> WriteGlbCompact(const CompactScene& scene, const std::string& layoutExtension,
                               const std::string& path, Assimp::IOSystem& io) {
    if (Expected<void> sound = CheckCompactScene(scene); !sound) {
        return sound;
    }
    // The extra layout extension selects the WriteGlb overload for compact scenes. Capturing by
    // reference is fine because WriteGlbTo runs the lambda before it returns.
    return WriteGlbTo(path, io, [&](ByteSink& sink) { WriteGlb(scene, layoutExtension, sink); });
}

}  // namespace TavoHost
