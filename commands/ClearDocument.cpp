#include "ClearDocument.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "ScopeGuard.h"

namespace Tavo::AppScriptCommands {
namespace {

// A getter answers whether its parameter is at the default; the remaining
// getters are asked only while every answer so far was yes.
bool TessellationIsDefault(const ZELVizCore::IContentRenderer& renderer) {
    bool isDefault = false;
    renderer.GetTesselationSag(isDefault);
    if (isDefault) {
        renderer.GetTesselationStep(isDefault);
    }
    if (isDefault) {
        renderer.GetTesselationMaxAngle(isDefault);
    }
    return isDefault;
}

}  // namespace

ClearDocument::ClearDocument() {
    RegisterCommandInfo("clearDocument",
                        L"Clears the contents of the current document and creates a new document.");
    DeclareArguments(this, {});
}

ClearDocument::~ClearDocument() = default;

void ClearDocument::RunImpl() {
    TavoCore::ASession& session = ActiveSession("App.clearDocument");
    auto* provider = dynamic_cast<ZELVizCore::ICameraProvider*>(session.GetView3D());

    // The camera is not kept across the clearing; the provider is asked for it
    // anew at every use.
    bool savedFlag = false;
    bool flagSwitchedOff = false;
    if (provider != nullptr) {
        if (ZELVizCore::Camera* camera = provider->GetCamera()) {
            savedFlag = camera->GetCameraFlag();
            camera->SetCameraFlag(false);
            flagSwitchedOff = true;
        }
    }
    // An error on the way must not leave the flag off, a state nobody asked for.
    ScopeGuard restoreFlag([provider, savedFlag, flagSwitchedOff] {
        if (!flagSwitchedOff) {
            return;
        }
        if (ZELVizCore::Camera* camera = provider->GetCamera()) {
            camera->SetCameraFlag(savedFlag);
        }
    });

    if (const ZELVizCore::IContentRenderer* renderer = session.GetContentRenderer()) {
        if (!TessellationIsDefault(*renderer)) {
            LogWarningMessage(
                L"Non-default tessellation parameters are being used.   To reset, please run the "
                L"command View.setTessellationParameters().",
                0);
        }
    }

    session.ClearContent();
    session.NewDocument();
    session.NotifyContentChanged();

    ZELVizCore::Camera* camera = provider != nullptr ? provider->GetCamera() : nullptr;
    if (camera != nullptr) {
        camera->CameraOperationB();
    }
    // From here on the flag is put back below, or there is no camera to put it
    // back on; a failing restore is not tried twice.
    restoreFlag.Dismiss();
    if (camera != nullptr) {
        camera->SetCameraFlag(savedFlag);
    }
}

}  // namespace Tavo::AppScriptCommands
