/*
 * Ties the document, controller, view and pick ray together: a script command changes the document
 * here, and the controller sends the matching event. An undoable edit runs PrepareContentChange,
 * then the change, then NotifyContentChanged, which is also what tells the view. Loading and
 * clearing send their own events but do not call the view's OnContentChanged; undo and redo steps
 * do so through the handler set in the constructor. File names and error texts are converted
 * between UTF-16 and UTF-8 at this level.
 */
#include "HeadlessSession.h"

#include <assimp/scene.h>

#include <memory>
#include <utility>

#include "ControllerEventKinds.h"
#include "FilePath.h"
#include "SceneLoader.h"
#include "ScenePart.h"
#include "SceneWriter.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

// Searches depth first and answers the first node of that name, or null. Assimp links a camera to
// its node by name alone.
const aiNode* FindNode(const aiNode& node, const aiString& name) {
    if (node.mName == name) {
        return &node;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (const aiNode* found = FindNode(*node.mChildren[i], name)) {
            return found;
        }
    }
    return nullptr;
}

// Walks from the node up to the root and multiplies each parent on the left: for a child C under a
// root R the result is R * C. A null node gives the identity, so a camera without a node keeps its
// own coordinates.
aiMatrix4x4 GlobalTransform(const aiNode* node) {
    aiMatrix4x4 transform;
    for (; node != nullptr; node = node->mParent) {
        transform = node->mTransformation * transform;
    }
    return transform;
}

Point3 ToPoint(const aiVector3D& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

HeadlessSession::HeadlessSession() : view_([this] { return document_.GetContent(); }) {
    // The handler captures this, which stays valid because the session cannot be copied and owns
    // the document that keeps the handler.
    document_.SetHistoryStepHandler([this] {
        view_.OnContentChanged();
        controller_.Send(EventKind::HistoryStep);
    });
}

bool HeadlessSession::LoadFile(const std::wstring& fileName, std::wstring& error, bool& open,
                               std::vector<std::wstring>& warnings) {
    std::filesystem::path path;
    if (!ToFileSystemPath(fileName, path, error)) {
        return false;
    }
    // Where the command meets the core: the name into UTF-8, the core's
    // texts back into UTF-16.
    LoadedPart loaded = LoadScenePart(path, TavoCore::Utf16ToUtf8(fileName));
    // Passed on before the result is checked, so a failed load still delivers its warnings.
    for (const std::string& warning : loaded.warnings) {
        warnings.push_back(TavoCore::Utf8ToUtf16(warning));
    }
    if (!loaded.part) {
        error = TavoCore::Utf8ToUtf16(loaded.part.failure().text);
        return false;
    }
    std::shared_ptr<const ScenePart> part = *std::move(loaded.part);
    const HeadlessDocument::Content& current = document_.GetContent();
    // An import into an empty document counts as an open: it can place the camera, and its file
    // name becomes the document's.
    const bool replaces = open || !current;
    // A file's own camera places the view only when the file becomes the
    // whole document; an import leaves the camera where the script put it.
    // Our readers read no cameras.
    const bool bringsCamera =
        replaces && part->Compact() == nullptr && part->Scene().mNumCameras > 0;
    // Has to come before the part is moved into the content below, which leaves the pointer empty.
    if (bringsCamera) {
        TakeCameraFrom(part->Scene());
    }
    if (replaces) {
        document_.SetContent(std::make_shared<const SceneContent>(std::move(part)));
        documentFileName_ = fileName;
    } else {
        // The current content is not null here, since a null one makes `replaces` true.
        document_.SetContent(current->CombinedWith(std::move(part)));
    }
    if (bringsCamera) {
        controller_.Send(EventKind::CameraFromFile);
    }
    controller_.Send(EventKind::ContentLoaded);
    return true;
}

// Uses the first camera of the scene; the caller has checked that there is one.
void HeadlessSession::TakeCameraFrom(const aiScene& scene) {
    const aiCamera& camera = *scene.mCameras[0];
    const aiNode* node =
        scene.mRootNode != nullptr ? FindNode(*scene.mRootNode, camera.mName) : nullptr;
    const aiMatrix4x4 transform = GlobalTransform(node);
    // Keeps only the upper 3x3 part, so that the directions below are turned but not shifted by
    // the node's position.
    aiMatrix3x3 rotation(transform);
    aiVector3D local = camera.mPosition;
    // The glTF reader also copies the node's translation into the camera's
    // own position, which is relative to the node; counted twice it would
    // put the eye twice as far out.
    if (node != nullptr && local == aiVector3D(node->mTransformation.a4, node->mTransformation.b4,
                                               node->mTransformation.c4)) {
        local = aiVector3D();
    }
    // With a node at (0, 0, 5) under an identity root and the same camera position, local is now
    // zero and the eye lands at (0, 0, 5), not at (0, 0, 10).
    const aiVector3D eye = transform * local;
    // Normalizing takes out any scale in the node transforms. The result is a direction, so the
    // point to look at lies one unit from the eye.
    const aiVector3D lookAt = (rotation * camera.mLookAt).Normalize();
    const aiVector3D up = (rotation * camera.mUp).Normalize();
    view_.Camera().LookFrom(ToPoint(eye), ToPoint(eye + lookAt), ToPoint(up));
}

bool HeadlessSession::SaveFile(const std::wstring& fileName, std::wstring& error) {
    const HeadlessDocument::Content& content = document_.GetContent();
    if (!content || !content->HasGeometry()) {
        error = L"The document is empty; there is nothing to save.";
        return false;
    }
    WriteOptions options;
    options.encoding = saveEncoding_;
    // Where the command meets the core: the name into UTF-8, the core's
    // text back into UTF-16.
    const Expected<void> written = WriteContent(*content, TavoCore::Utf16ToUtf8(fileName), options);
    if (!written) {
        error = TavoCore::Utf8ToUtf16(written.failure().text);
    }
    return static_cast<bool>(written);
}

void HeadlessSession::PrepareContentChange() {
    document_.MarkCheckpoint();
}

void HeadlessSession::NotifyContentChanged() {
    view_.OnContentChanged();
    controller_.Send(EventKind::ContentChanged);
}

void HeadlessSession::ClearContent() {
    // Goes through SetContent, so a clear after PrepareContentChange can be undone; NewDocument
    // drops the history instead.
    document_.SetContent(nullptr);
    documentFileName_.clear();
    controller_.Send(EventKind::ContentCleared);
}

void HeadlessSession::NewDocument() {
    document_.Reset();
    documentFileName_.clear();
    controller_.Send(EventKind::ContentCleared);
}

bool HeadlessSession::EnableUpdateOnContentModified(bool enable) {
    return view_.SetUpdateOnContentChange(enable);
}

void HeadlessSession::UpdateView(bool force) {
    view_.Update(force);
}

bool HeadlessSession::GetPickRay(ZELVizCore::Ray& ray, int /*flags*/) {
    // Without a waiting ray, the caller's `ray` stays untouched.
    if (!pickRay_) {
        return false;
    }
    ray = *pickRay_;
    pickRay_.reset();
    return true;
}

void HeadlessSession::FireRay(const ZELVizCore::Ray& ray) {
    // Stored before the event goes out, so that a listener can already fetch it. A ray not yet
    // read is replaced.
    pickRay_ = ray;
    controller_.Send(EventKind::RayFired);
}

}  // namespace TavoHost
