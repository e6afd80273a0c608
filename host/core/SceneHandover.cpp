#include "SceneHandover.h"

#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <cstdint>
#include <cstring>

#include "TextEncoding.h"

namespace TavoHost {
namespace {

// The bytes: the number of warnings, each warning, the error (each a length
// and UTF-8), then the scene in the binary scene format, or nothing.
void PutText(std::string& bytes, const std::wstring& text) {
    const std::string utf8 = TavoCore::Utf16ToUtf8(text);
    const std::uint64_t length = utf8.size();
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes += utf8;
}

bool TakeNumber(const std::string& bytes, std::size_t& at, std::uint64_t& number) {
    if (bytes.size() - at < sizeof number) {
        return false;
    }
    std::memcpy(&number, bytes.data() + at, sizeof number);
    at += sizeof number;
    return true;
}

bool TakeText(const std::string& bytes, std::size_t& at, std::wstring& text) {
    std::uint64_t length = 0;
    if (!TakeNumber(bytes, at, length) || bytes.size() - at < length) {
        return false;
    }
    text = TavoCore::Utf8ToUtf16(bytes.substr(at, static_cast<std::size_t>(length)));
    at += static_cast<std::size_t>(length);
    return true;
}

const char kFormat[] = "assbin";

}  // namespace

bool PackLoadedScene(const LoadedScene& loaded, std::string& bytes, std::string& failure) {
    const std::uint64_t count = loaded.warnings.size();
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const std::wstring& warning : loaded.warnings) {
        PutText(bytes, warning);
    }
    PutText(bytes, loaded.error);
    if (loaded.scene == nullptr) {
        return true;
    }
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(loaded.scene.get(), kFormat, 0);
    if (blob == nullptr) {
        failure = exporter.GetErrorString();
        return false;
    }
    // The format writes a single file.
    bytes.append(static_cast<const char*>(blob->data), blob->size);
    return true;
}

bool UnpackLoadedScene(const std::string& bytes, LoadedScene& loaded, std::string& failure) {
    std::size_t at = 0;
    std::uint64_t count = 0;
    if (!TakeNumber(bytes, at, count) || count > bytes.size()) {
        failure = "the reader's answer is cut short.";
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::wstring warning;
        if (!TakeText(bytes, at, warning)) {
            failure = "the reader's answer is cut short.";
            return false;
        }
        loaded.warnings.push_back(std::move(warning));
    }
    if (!TakeText(bytes, at, loaded.error)) {
        failure = "the reader's answer is cut short.";
        return false;
    }
    if (at == bytes.size()) {
        return true;
    }
    Assimp::Importer importer;
    // The scene was validated in the child: no post-processing step here.
    const aiScene* scene =
        importer.ReadFileFromMemory(bytes.data() + at, bytes.size() - at, 0, kFormat);
    if (scene == nullptr) {
        failure = importer.GetErrorString();
        return false;
    }
    loaded.scene.reset(importer.GetOrphanedScene());
    // The format's reader gives a mesh without faces an empty array; the
    // document holds such a mesh as the reader of the file gave it.
    for (unsigned m = 0; m < loaded.scene->mNumMeshes; ++m) {
        aiMesh& mesh = *loaded.scene->mMeshes[m];
        if (mesh.mNumFaces == 0) {
            delete[] mesh.mFaces;
            mesh.mFaces = nullptr;
        }
    }
    return true;
}

}  // namespace TavoHost
