/*
 * Asks the active session for its pick ray and flattens it into a list of doubles. A script can
 * tell the values apart by position alone, so the order of origin, direction and parameter must
 * stay.
 */
#include "GetPickRayEvent.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "ZELVizCore/Ray.h"

namespace Tavo::AppScriptCommands {

GetPickRayEvent::GetPickRayEvent() {
    RegisterCommandInfo("GetPickRayEvent", L"Captures and returns a ray fire event's information.");
    DeclareReturnProperty<&GetPickRayEvent::returnValue_>(this, L"The returned ray.");
    DeclareArguments(this, {});
}

GetPickRayEvent::~GetPickRayEvent() = default;

void GetPickRayEvent::RunImpl() {
    // Cleared first so that a run without a ray never shows an earlier one.
    returnValue_.clear();
    TavoCore::ASession& session = ActiveSession("App.getPickRayEvent");
    ZELVizCore::Ray ray;
    // A missing ray is an ordinary outcome, not an error: the run ends with an empty list.
    if (!session.GetPickRay(ray, 0)) {
        return;
    }
    // Room for all seven numbers at once, so that the appends below do not reallocate.
    returnValue_.reserve(7);
    for (float component : ray.origin) {
        returnValue_.push_back(static_cast<double>(component));
    }
    for (float component : ray.direction) {
        returnValue_.push_back(static_cast<double>(component));
    }
    returnValue_.push_back(ray.parameter);
}

}  // namespace Tavo::AppScriptCommands
