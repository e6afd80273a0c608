#include "OwnFormatWriters.h"

#include <cstring>
#include <exception>
#include <filesystem>

#include "ObjWriter.h"
#include "PlyWriter.h"
#include "StlWriter.h"
#include "StreamByteSink.h"

namespace TavoHost {
namespace {

FileEncoding EncodingOf(const char* formatId) {
    const std::size_t length = std::strlen(formatId);
    return length != 0 && formatId[length - 1] == 'b' ? FileEncoding::Binary : FileEncoding::Text;
}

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

bool WriteOneFile(OneFileWriter write, const aiScene& scene, const char* formatId,
                  const std::string& path, Assimp::IOSystem& io, std::string& error) {
    return Guarded(error, [&] {
        StreamByteSink sink(io, path);
        write(scene, EncodingOf(formatId), sink);
        sink.Close();
    });
}

}  // namespace

bool WritePlyFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error) {
    return WriteOneFile(WritePly, scene, formatId, path, io, error);
}

bool WriteStlFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error) {
    return WriteOneFile(WriteStl, scene, formatId, path, io, error);
}

bool WriteObjFile(const aiScene& scene, const char* /*formatId*/, const std::string& path,
                  Assimp::IOSystem& io, std::string& error) {
    return Guarded(error, [&] {
        const std::filesystem::path materials =
            std::filesystem::path(path).replace_extension(".mtl");
        StreamByteSink obj(io, path);
        StreamByteSink mtl(io, materials.string());
        WriteObj(scene, materials.filename().string(), obj, mtl);
        obj.Close();
        mtl.Close();
    });
}

}  // namespace TavoHost
