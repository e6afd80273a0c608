/*
 * Carries out the load shared by commands that bring a file into a session, with settings
 * supplying the texts, the open flag and the camera step. It listens to the controller during the
 * load, and a noted event suppresses the camera step. Warnings and the confirmation go through the
 * command; failure ends in an exception.
 */
#include "ContentLoadProcedure.h"

#include <stdexcept>
#include <vector>

#include "ScopeGuard.h"
#include "TextConversion.h"

namespace Tavo::AppScriptCommands {
namespace {

void LogWarnings(const ContentLoadSettings& settings, const std::vector<std::wstring>& warnings,
                 const ZELCommandsNamespace::CommandBase& command) {
    if (warnings.empty()) {
        return;
    }
    // The header is logged only when at least one warning follows it.
    command.LogWarningMessage(settings.warningHeader, 0);
    for (const std::wstring& warning : warnings) {
        command.LogWarningMessage(warning, 0);
    }
}

// Each missing link (no view, a view without camera, no camera) skips the step.
void RunCameraStep(const ContentLoadSettings& settings, TavoCore::ASession& session) {
    // A dynamic_cast of a null pointer gives null, so a missing view and a view that provides no
    // camera share one check.
    auto* provider = dynamic_cast<ZELVizCore::ICameraProvider*>(session.GetView3D());
    if (provider == nullptr) {
        return;
    }
    ZELVizCore::Camera* camera = provider->GetCamera();
    if (camera == nullptr) {
        return;
    }
    settings.cameraStep(*camera);
}

}  // namespace

void RunContentLoad(const ContentLoadSettings& settings, TavoCore::ASession& session,
                    const std::wstring& fileName, const ZELCommandsNamespace::CommandBase& command,
                    TavoCore::IControllerListener& listener, const bool& controllerEventSeen) {
    session.PrepareContentChange();
    std::wstring error;
    TavoCore::Controller* controller = session.GetController();
    if (controller != nullptr) {
        controller->AddListener(&listener);
    }
    // Armed only once the listener is in: an AddListener that throws leaves
    // nothing to remove.
    ScopeGuard removeListener([controller, &listener] {
        if (controller != nullptr) {
            controller->RemoveListener(&listener);
        }
    });

    std::vector<std::wstring> warnings;
    bool open = settings.openFlag;
    bool loaded = session.LoadFile(fileName, error, open, warnings);
    // Logged before the result is looked at, so a failed load still reports its warnings.
    LogWarnings(settings, warnings, command);
    if (loaded) {
        // A load that reports success but leaves the document empty counts as failed.
        loaded = session.Document().HasContent();
    }
    if (loaded) {
        session.NotifyContentChanged();
        // Read only now, through the reference, so that events noted during the load or the
        // notification above count.
        if (!controllerEventSeen) {
            RunCameraStep(settings, session);
        }
        const std::wstring confirmation = settings.confirmationBefore +
                                          session.Document().GetContentIdsLong() +
                                          settings.confirmationAfter;
        command.PrintMessage(confirmation);
    }
    // The listener is removed before a failed load is reported; the guard covers exceptions thrown
    // by the steps above.
    removeListener.Run();

    if (!loaded) {
        throw std::runtime_error(settings.failurePrefix + NarrowToLatin1(error));
    }
}

// Once set, the flag stays set: kind 4 followed by kind 5 leaves it true, while kind 5 alone does
// not set it. A null event is ignored.
void NoteControllerEvent(const TavoCore::ControllerEvent* event, bool& controllerEventSeen) {
    if (controllerEventSeen || event == nullptr) {
        return;
    }
    switch (event->GetKind()) {
        case 2:
        case 3:
        case 4:
        case 6:
            controllerEventSeen = true;
            break;
        default:
            break;
    }
}

}  // namespace Tavo::AppScriptCommands
