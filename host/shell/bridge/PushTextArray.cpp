/*
 * Builds a script array from wide strings, putting each text at its own index and leaving the
 * array on the stack.
 */
#include "bridge/PushTextArray.h"

#include "engine/EngineStrings.h"

namespace TavoShell {

void PushTextArray(duk_context* context, const std::vector<std::wstring>& texts) {
    const duk_idx_t array = duk_push_array(context);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        PushWide(context, texts[i]);
        duk_put_prop_index(context, array, static_cast<duk_uarridx_t>(i));
    }
}

}  // namespace TavoShell
