#include "OwnFormatWriters.h"

#include <assimp/texture.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

#include "GltfWriter.h"
#include "LibraryWriters.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "StlWriter.h"
#include "StreamByteSink.h"

namespace TavoHost {
namespace {

// Runs `write`; a writer or sink that gives up, by throwing, becomes
// `error`.
template <class Write>
bool Guarded(std::string& error, Write write) {
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

using OneFileWriter = void (*)(const aiScene&, FileEncoding, ByteSink&);

bool WriteOneFile(OneFileWriter write, FileEncoding encoding, const aiScene& scene,
                  const std::string& path, Assimp::IOSystem& io, std::string& error) {
    return Guarded(error, [&] {
        StreamByteSink sink(io, path);
        write(scene, encoding, sink);
        sink.Close();
    });
}

}  // namespace

bool WriteBinaryPlyFile(const aiScene& scene, const char*, const std::string& path,
                        Assimp::IOSystem& io, std::string& error) {
    return WriteOneFile(WritePly, FileEncoding::Binary, scene, path, io, error);
}

bool WriteTextPlyFile(const aiScene& scene, const char*, const std::string& path,
                      Assimp::IOSystem& io, std::string& error) {
    return WriteOneFile(WritePly, FileEncoding::Text, scene, path, io, error);
}

bool WriteBinaryStlFile(const aiScene& scene, const char*, const std::string& path,
                        Assimp::IOSystem& io, std::string& error) {
    return WriteOneFile(WriteStl, FileEncoding::Binary, scene, path, io, error);
}

bool WriteTextStlFile(const aiScene& scene, const char*, const std::string& path,
                      Assimp::IOSystem& io, std::string& error) {
    return WriteOneFile(WriteStl, FileEncoding::Text, scene, path, io, error);
}

bool WriteObjFile(const aiScene& scene, const char*, const std::string& path, Assimp::IOSystem& io,
                  std::string& error) {
    return Guarded(error, [&] {
        const std::filesystem::path materials =
            std::filesystem::path(path).replace_extension(".mtl");
        const auto writeTexture = [&](const std::string& fileName, const aiTexture& texture) {
            StreamByteSink file(io, (materials.parent_path() / fileName).string());
            // A texture of no height holds mWidth bytes of an image file.
            file.Write(texture.pcData, texture.mWidth);
            file.Close();
        };
        StreamByteSink obj(io, path);
        StreamByteSink mtl(io, materials.string());
        WriteObj(scene, materials.filename().string(), obj, mtl, writeTexture);
        obj.Close();
        mtl.Close();
    });
}

bool WriteGltfFile(const aiScene& scene, const char* formatId, const std::string& path,
                   Assimp::IOSystem& io, std::string& error) {
    if (NeedsLibraryGltfWriter(scene)) {
        return WriteWithLibraryNearIdentityApart(scene, formatId, path, io, error);
    }
    return Guarded(error, [&] {
        const std::filesystem::path bin = std::filesystem::path(path).replace_extension(".bin");
        StreamByteSink json(io, path);
        // The buffer's file only when there is a buffer.
        class OnFirstWrite : public ByteSink {
          public:
            OnFirstWrite(Assimp::IOSystem& io, std::string path)
                : io_(io), path_(std::move(path)) {}
            void Write(const void* data, std::size_t size) override {
                if (!sink_) {
                    sink_ = std::make_unique<StreamByteSink>(io_, path_);
                }
                sink_->Write(data, size);
            }
            void Close() {
                if (sink_) {
                    sink_->Close();
                }
            }

          private:
            Assimp::IOSystem& io_;
            std::string path_;
            std::unique_ptr<StreamByteSink> sink_;
        } buffer(io, bin.string());
        WriteGltf(scene, bin.filename().string(), json, buffer);
        json.Close();
        buffer.Close();
    });
}

bool WriteGlbFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error) {
    if (NeedsLibraryGltfWriter(scene)) {
        return WriteWithLibraryNearIdentityApart(scene, formatId, path, io, error);
    }
    return Guarded(error, [&] {
        StreamByteSink sink(io, path);
        WriteGlb(scene, sink);
        sink.Close();
    });
}

}  // namespace TavoHost
