#pragma once

#include <optional>

#include "ViewSettings.h"
#include "bridge/ArgumentTypes.h"
#include "bridge/CallContext.h"

namespace TavoShell {

// Pushes the script form of a colour: an object {red, green, blue} of
// integers from 0 to 255.
void PushColor(duk_context* context, const TavoHost::Color& color);

// A colour as App.Color.RGB makes it. Each channel must be a number (the
// script's TypeError "App.setDefaultFaceColor: red must be a number, got
// string") and an integer from 0 to 255 (its RangeError).
template <>
struct ScriptType<TavoHost::Color> {
    static constexpr const char* kTypeScript = "any";
    static constexpr const char* kPhrase = "a colour from App.Color.RGB";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            TavoHost::Color& out);
    static void Push(duk_context* context, const TavoHost::Color& color) {
        PushColor(context, color);
    }
};

// Background 1 or 2; another number is the script's RangeError.
struct BackgroundIndex {
    int value = 1;
};

template <>
struct ScriptType<BackgroundIndex> {
    static constexpr const char* kTypeScript = "number";
    static constexpr const char* kPhrase = "a number";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            BackgroundIndex& out);
};

// A number of at least 0; a negative one is the script's TypeError.
struct NonNegativeNumber {
    double value = 0;
};

template <>
struct ScriptType<NonNegativeNumber> {
    static constexpr const char* kTypeScript = "number";
    static constexpr const char* kPhrase = "a number";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            NonNegativeNumber& out);
};

using Channel = IntegerFrom<0, 255>;

// The bodies of the colour and view functions, backed by the core's view
// settings; their rows are in ShellFunctionTable.cpp.
TavoHost::Color Rgb(const CallContext& call, Channel red, Channel green, Channel blue);
void SetDefaultFaceColor(const CallContext& call, TavoHost::Color colour);
void SetDefaultEdgeColor(const CallContext& call, TavoHost::Color colour);
void SetDefaultVertexColor(const CallContext& call, TavoHost::Color colour);
void SetDefaultFaceAlpha(const CallContext& call, Channel alpha);
void SetDefaultEdgeAlpha(const CallContext& call, Channel alpha);
void SetDefaultVertexAlpha(const CallContext& call, Channel alpha);
void SetBackgroundColor(const CallContext& call, BackgroundIndex index, TavoHost::Color colour);
void Rerender(const CallContext& call);
void SetTessellationParameters(const CallContext& call, std::optional<NonNegativeNumber> sag,
                               std::optional<NonNegativeNumber> step,
                               std::optional<NonNegativeNumber> maxAngle);

}  // namespace TavoShell
