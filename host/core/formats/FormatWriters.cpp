#include "FormatWriters.h"

#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>

#include "OwnFormatWriters.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool WriteWithLibrary(const aiScene& scene, const char* formatId, const std::string& path,
                      Assimp::IOSystem& io, std::string& error) {
    Assimp::Exporter exporter;
    // The exporter deletes the file system it is handed; this one stays the
    // caller's, so it gets a forwarding one of its own.
    class Borrowed : public Assimp::IOSystem {
      public:
        explicit Borrowed(Assimp::IOSystem& io) : io_(io) {}
        bool Exists(const char* file) const override { return io_.Exists(file); }
        char getOsSeparator() const override { return io_.getOsSeparator(); }
        Assimp::IOStream* Open(const char* file, const char* mode) override {
            return io_.Open(file, mode);
        }
        void Close(Assimp::IOStream* stream) override { io_.Close(stream); }

      private:
        Assimp::IOSystem& io_;
    };
    exporter.SetIOHandler(new Borrowed(io));
    if (exporter.Export(&scene, formatId, path) != AI_SUCCESS) {
        error = exporter.GetErrorString();
        return false;
    }
    return true;
}

bool NamesNode(const aiNode& node, const aiString& name) {
    if (node.mName == name) {
        return true;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (NamesNode(*node.mChildren[i], name)) {
            return true;
        }
    }
    return false;
}

bool IsGltf(const std::string& formatId) {
    return formatId.rfind("gltf", 0) == 0 || formatId.rfind("glb", 0) == 0;
}

// The library writers that write a mesh of vertices without faces as its
// points, so that every point reads back. (Its .x and .x3d writers lose
// such a mesh, the others cannot write points at all.)
bool TakesMeshesWithoutFaces(const std::string& formatId) {
    return IsGltf(formatId) || formatId == "assbin";
}

}  // namespace

std::wstring BoneWithoutNode(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiString& name = mesh.mBones[b]->mName;
            if (scene.mRootNode == nullptr || !NamesNode(*scene.mRootNode, name)) {
                return L"the bone \"" + TavoCore::Utf8ToUtf16(name.C_Str()) +
                       L"\" names no node of the scene";
            }
        }
    }
    return std::wstring();
}

std::optional<FormatWriter> FindFormatWriter(const std::string& anyCaseExtension,
                                             FileEncoding encoding) {
    const std::string extension = LowerAscii(anyCaseExtension);
    FormatWriter writer;
    writer.readable = Assimp::Importer().IsExtensionSupported("." + extension);
    // Our own writers, where the library's are slow, text only or grow
    // faster than linearly. They write a point cloud as it is held.
    const bool binary = encoding == FileEncoding::Binary;
    writer.takesMeshesWithoutFaces = true;
    if (extension == "ply") {
        writer.formatId = binary ? "plyb" : "ply";
        writer.write = WritePlyFile;
        return writer;
    }
    if (extension == "stl") {
        writer.formatId = binary ? "stlb" : "stl";
        // STL holds facets only, so a line or a point would be lost.
        writer.holdsOnlyTriangles = true;
        writer.write = WriteStlFile;
        return writer;
    }
    if (extension == "obj") {
        writer.formatId = "obj";
        writer.write = WriteObjFile;
        return writer;
    }
    // Several library writers can share an extension; the first one it
    // lists is the one a plain extension asks for.
    Assimp::Exporter exporter;
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        const aiExportFormatDesc* format = exporter.GetExportFormatDescription(i);
        if (LowerAscii(format->fileExtension) != extension) {
            continue;
        }
        writer.formatId = format->id;
        writer.write = WriteWithLibrary;
        writer.takesMeshesWithoutFaces = TakesMeshesWithoutFaces(writer.formatId);
        writer.hazard = IsGltf(writer.formatId) ? BoneWithoutNode : nullptr;
        return writer;
    }
    return std::nullopt;
}

std::vector<std::string> WritableExtensions() {
    Assimp::Exporter exporter;
    std::vector<std::string> extensions;
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        extensions.push_back(LowerAscii(exporter.GetExportFormatDescription(i)->fileExtension));
    }
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

}  // namespace TavoHost
