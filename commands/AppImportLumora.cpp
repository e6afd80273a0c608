/*
 * Imports a file into a document that already has content. RunImpl checks that precondition and
 * leaves the rest to the shared load procedure, which the settings below adapt to an import. While
 * it runs, this object serves both as the command that prints messages and as the controller's
 * listener.
 */
#include "AppImportLumora.h"

#include <stdexcept>

#include "CommandDeclaration.h"
#include "ContentLoadProcedure.h"
#include "CoreParts.h"

namespace Tavo::AppScriptCommands {
namespace {

void RunImportCameraStep(ZELVizCore::Camera& camera) {
    camera.CameraOperationC();
}

// The false is the open flag handed to LoadFile. The two confirmation pieces enclose the
// document's content ids: ids "X" print "Imported into the existing X Document."
constexpr ContentLoadSettings kImportSettings{
    false,
    L"\nApp.import completed with the following warnings:",
    &RunImportCameraStep,
    L"Imported into the existing ",
    L" Document.",
    "\"App.import\" has failed :\n",
};

}  // namespace

AppImportLumora::AppImportLumora() {
    RegisterCommandInfo("Import", L"Imports the specified file into the existing document.");
    DeclareInputProperty<&AppImportLumora::fileName_>(this, "filename",
                                                      L"The name of the file to import.");
    DeclareArguments(this, {"filename"});
}

AppImportLumora::~AppImportLumora() = default;

void AppImportLumora::OnControllerEvent(TavoCore::ControllerEvent* event) {
    NoteControllerEvent(event, controllerEventSeen_);
}

void AppImportLumora::RunImpl() {
    TavoCore::ASession& session = ActiveSession("App.import");
    // Checked before anything is announced or listened to, so that a refused
    // import leaves no trace in the session.
    if (!session.Document().HasContent()) {
        throw std::runtime_error(
            "There is no existing content/document to import this file into. Use 'App.open' or "
            "'File > Open' to load your file.");
    }
    // The flag is passed by reference, so a change made by OnControllerEvent during the load is
    // visible to the procedure.
    RunContentLoad(kImportSettings, session, fileName_, *this, *this, controllerEventSeen_);
}

}  // namespace Tavo::AppScriptCommands
