/*
 * Joins the call name and its parameters into one line of wide text, in declaration order.
 */
#include "CallForm.h"

#include "ModuleText.h"

namespace TavoHost {

std::wstring CallForm(const CallableDescription& callable) {
    std::wstring form = WidenBytes(callable.callName) + L"(";
    for (std::size_t i = 0; i < callable.parameters.size(); ++i) {
        const ParameterDescription& parameter = callable.parameters[i];
        form += (i > 0 ? L", " : L"") + WidenBytes(parameter.name);
        // The "?" comes with the type, so an optional parameter of unknown type shows only its
        // name.
        if (!parameter.type.empty()) {
            form += (parameter.optional ? L"?: " : L": ") + WidenBytes(parameter.type);
        }
    }
    return form + L")";
}

}  // namespace TavoHost
