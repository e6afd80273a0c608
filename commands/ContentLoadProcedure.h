#pragma once

#include <string>

#include "TavoCore/Controller.h"
#include "TavoCore/Session.h"
#include "ZELCommands/CommandBase.h"
#include "ZELVizCore/View3D.h"

namespace Tavo::AppScriptCommands {

// What tells an open from an import in the shared load procedure.
struct ContentLoadSettings {
    // Handed to LoadFile: true replaces the content, false adds to it.
    bool openFlag;
    // Logged before the load warnings.
    const wchar_t* warningHeader;
    // Runs on the view's camera after a successful load, unless the controller
    // reported one of the events after which the camera is left alone.
    void (*cameraStep)(ZELVizCore::Camera& camera);
    // The confirmation is these two around the document's long content ids.
    const wchar_t* confirmationBefore;
    const wchar_t* confirmationAfter;
    // Starts the text of the error raised for a failed load.
    const char* failurePrefix;
};

// Loads `fileName` into `session` while `listener` hears the session's
// controller, reports warnings, moves the camera and confirms through
// `command`. `controllerEventSeen` is the flag that `listener` sets; it is read
// once the load has returned. The listener is removed on every way out; core
// errors pass on unchanged, and a failed load raises std::runtime_error with
// the failure prefix and the core's error text.
void RunContentLoad(const ContentLoadSettings& settings, TavoCore::ASession& session,
                    const std::wstring& fileName, const ZELCommandsNamespace::CommandBase& command,
                    TavoCore::IControllerListener& listener, const bool& controllerEventSeen);

// The listener side of the load: sets `controllerEventSeen` for the event
// kinds after which the camera is left alone (2, 3, 4 and 6).
void NoteControllerEvent(const TavoCore::ControllerEvent* event, bool& controllerEventSeen);

}  // namespace Tavo::AppScriptCommands
