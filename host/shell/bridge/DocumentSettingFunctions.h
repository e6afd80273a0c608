#pragma once

#include "bridge/ArgumentTypes.h"
#include "bridge/CallContext.h"

namespace TavoShell {

// How App.save writes: { text: true } writes .ply and .stl as text. Another
// key is the script's RangeError, a text that is no boolean its TypeError.
struct SaveOptions {
    bool text = false;
};

template <>
struct ScriptType<SaveOptions> {
    static constexpr const char* kTypeScript = "{ text?: boolean }";
    static constexpr const char* kPhrase = "an object of save options";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            SaveOptions& out);
};

// The bodies of the functions that set how the document is saved and how
// much its undo history may hold; their rows are in ShellFunctionTable.cpp.
void SetSaveOptions(const CallContext& call, SaveOptions options);
void SetHistoryBudget(const CallContext& call, double bytes);

}  // namespace TavoShell
