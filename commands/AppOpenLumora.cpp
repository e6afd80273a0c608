#include "AppOpenLumora.h"

#include "CommandDeclaration.h"
#include "ContentLoadProcedure.h"
#include "CoreParts.h"
#include "ScopeGuard.h"

namespace Tavo::AppScriptCommands {
namespace {

// The camera flag is held off for the first pair of operations and is back at
// the value it had before the second pair runs.
void RunOpenCameraSequence(ZELVizCore::Camera& camera) {
    const bool flag = camera.GetCameraFlag();
    camera.SetCameraFlag(false);
    // An error while the flag is off must not leave it off.
    ScopeGuard restoreFlag([&camera, flag] { camera.SetCameraFlag(flag); });
    camera.CameraOperationA();
    camera.CameraOperationC();
    restoreFlag.Run();
    camera.CameraOperationB();
    camera.CameraOperationC();
}

constexpr ContentLoadSettings kOpenSettings{
    true,
    L"\nApp.open completed with the following warnings:",
    &RunOpenCameraSequence,
    L"open! (as ",
    L" Document)",
    "\"App.open\" has failed :\n",
};

}  // namespace

AppOpenLumora::AppOpenLumora() {
    RegisterCommandInfo("Open", L"Opens the specified file in Lumora.");
    DeclareInputProperty<&AppOpenLumora::fileName_>(this, "filename",
                                                    L"The name of the file to open.");
    DeclareArguments(this, {"filename"});
}

AppOpenLumora::~AppOpenLumora() = default;

void AppOpenLumora::OnControllerEvent(TavoCore::ControllerEvent* event) {
    NoteControllerEvent(event, controllerEventSeen_);
}

void AppOpenLumora::RunImpl() {
    TavoCore::ASession& session = ActiveSession("App.open");
    RunContentLoad(kOpenSettings, session, fileName_, *this, *this, controllerEventSeen_);
}

}  // namespace Tavo::AppScriptCommands
