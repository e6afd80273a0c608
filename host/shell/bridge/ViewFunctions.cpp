#include "bridge/ViewFunctions.h"

#include <cmath>
#include <string>

#include "bridge/CoreFunctions.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptValues.h"

namespace TavoShell {
namespace {

using TavoHost::Color;
using TavoHost::ViewSettings;

std::wstring Widen(const char* ascii) {
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

// An integer from 0 to 255 at `index`, for the function `name`.
int ReadChannel(duk_context* context, duk_idx_t index, const char* name, const char* what) {
    if (!duk_is_number(context, index)) {
        throw ScriptTypeError(Widen(name) + L": " + Widen(what) + L" must be a number, got " +
                              DescribeScriptType(context, index));
    }
    const double value = duk_get_number(context, index);
    if (!(value >= 0 && value <= 255) || std::floor(value) != value) {
        throw ScriptRangeError(Widen(name) + L": " + Widen(what) +
                               L" must be an integer from 0 to 255");
    }
    return static_cast<int>(value);
}

Color ReadColor(duk_context* context, duk_idx_t index, const char* name) {
    if (!duk_is_object(context, index) || duk_is_array(context, index) ||
        duk_is_function(context, index)) {
        throw ScriptTypeError(Widen(name) + L": expects a colour from App.Color.RGB, got " +
                              DescribeScriptType(context, index));
    }
    Color color;
    int* channels[] = {&color.red, &color.green, &color.blue};
    const char* keys[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i) {
        duk_get_prop_string(context, index, keys[i]);
        *channels[i] = ReadChannel(context, -1, name, keys[i]);
        duk_pop(context);
    }
    return color;
}

void CheckArgumentCount(duk_context* context, const char* name, duk_idx_t expected) {
    if (duk_get_top(context) != expected) {
        throw ScriptTypeError(Widen(name) + L": expects " + std::to_wstring(expected) +
                              L" argument(s), got " + std::to_wstring(duk_get_top(context)));
    }
}

template <Color ViewSettings::*Member>
duk_ret_t SetColor(duk_context* context, const char* name) {
    CheckArgumentCount(context, name, 1);
    const Color color = ReadColor(context, 0, name);
    CurrentCore(context).GetViewSettings().*Member = color;
    return 0;
}

template <int ViewSettings::*Member>
duk_ret_t SetAlpha(duk_context* context, const char* name) {
    CheckArgumentCount(context, name, 1);
    const int alpha = ReadChannel(context, 0, name, "alpha");
    CurrentCore(context).GetViewSettings().*Member = alpha;
    return 0;
}

duk_ret_t Rgb(duk_context* context) {
    return GuardedNative(context, [&] {
        const char* name = "App.Color.RGB";
        CheckArgumentCount(context, name, 3);
        const Color color{ReadChannel(context, 0, name, "red"),
                          ReadChannel(context, 1, name, "green"),
                          ReadChannel(context, 2, name, "blue")};
        PushColor(context, color);
        return 1;
    });
}

duk_ret_t SetBackgroundColor(duk_context* context) {
    return GuardedNative(context, [&] {
        const char* name = "App.setBackgroundColor";
        CheckArgumentCount(context, name, 2);
        const double index = duk_is_number(context, 0) ? duk_get_number(context, 0) : 0;
        if (index != 1 && index != 2) {
            throw ScriptRangeError(L"App.setBackgroundColor: the background index must be 1 or 2");
        }
        const Color color = ReadColor(context, 1, name);
        CurrentCore(context).GetViewSettings().background[static_cast<int>(index) - 1] = color;
        return 0;
    });
}

duk_ret_t Rerender(duk_context* context) {
    return GuardedNative(context, [&] {
        CheckArgumentCount(context, "View.rerender", 0);
        ++CurrentCore(context).GetViewSettings().rerenderCount;
        return 0;
    });
}

duk_ret_t SetTessellationParameters(duk_context* context) {
    return GuardedNative(context, [&] {
        const char* name = "View.setTessellationParameters";
        const duk_idx_t given = duk_get_top(context);
        if (given > 3) {
            throw ScriptTypeError(
                L"View.setTessellationParameters: expects at most 3 arguments, got " +
                std::to_wstring(given));
        }
        double values[3] = {-1, -1, -1};  // absent: back to the default
        const char* what[] = {"sag", "step", "maxAngle"};
        for (duk_idx_t i = 0; i < given; ++i) {
            if (duk_is_undefined(context, i)) {
                continue;
            }
            if (!duk_is_number(context, i) || duk_get_number(context, i) < 0) {
                throw ScriptTypeError(Widen(name) + L": " + Widen(what[i]) +
                                      L" must be a number of at least 0, got " +
                                      DescribeScriptType(context, i));
            }
            values[i] = duk_get_number(context, i);
        }
        CurrentCore(context).SetTessellationParameters(values[0], values[1], values[2]);
        return 0;
    });
}

template <Color ViewSettings::*Member, const char* Name>
duk_ret_t ColorSetter(duk_context* context) {
    return GuardedNative(context, [&] { return SetColor<Member>(context, Name); });
}

template <int ViewSettings::*Member, const char* Name>
duk_ret_t AlphaSetter(duk_context* context) {
    return GuardedNative(context, [&] { return SetAlpha<Member>(context, Name); });
}

constexpr char kFaceColor[] = "App.setDefaultFaceColor";
constexpr char kEdgeColor[] = "App.setDefaultEdgeColor";
constexpr char kVertexColor[] = "App.setDefaultVertexColor";
constexpr char kFaceAlpha[] = "App.setDefaultFaceAlpha";
constexpr char kEdgeAlpha[] = "App.setDefaultEdgeAlpha";
constexpr char kVertexAlpha[] = "App.setDefaultVertexAlpha";

}  // namespace

void PushColor(duk_context* context, const Color& color) {
    duk_push_object(context);
    duk_push_int(context, color.red);
    duk_put_prop_string(context, -2, "red");
    duk_push_int(context, color.green);
    duk_put_prop_string(context, -2, "green");
    duk_push_int(context, color.blue);
    duk_put_prop_string(context, -2, "blue");
}

void DefineViewFunctions(duk_context* context, duk_idx_t app, duk_idx_t view, CoreAccess& core) {
    app = duk_normalize_index(context, app);
    view = duk_normalize_index(context, view);

    const duk_idx_t color = duk_push_object(context);
    PutCoreFunction(context, color, "RGB", &Rgb, core);
    duk_put_prop_string(context, app, "Color");

    PutCoreFunction(context, app, "setDefaultFaceColor",
                    &ColorSetter<&ViewSettings::faceColor, kFaceColor>, core);
    PutCoreFunction(context, app, "setDefaultEdgeColor",
                    &ColorSetter<&ViewSettings::edgeColor, kEdgeColor>, core);
    PutCoreFunction(context, app, "setDefaultVertexColor",
                    &ColorSetter<&ViewSettings::vertexColor, kVertexColor>, core);
    PutCoreFunction(context, app, "setDefaultFaceAlpha",
                    &AlphaSetter<&ViewSettings::faceAlpha, kFaceAlpha>, core);
    PutCoreFunction(context, app, "setDefaultEdgeAlpha",
                    &AlphaSetter<&ViewSettings::edgeAlpha, kEdgeAlpha>, core);
    PutCoreFunction(context, app, "setDefaultVertexAlpha",
                    &AlphaSetter<&ViewSettings::vertexAlpha, kVertexAlpha>, core);
    PutCoreFunction(context, app, "setBackgroundColor", &SetBackgroundColor, core);

    PutCoreFunction(context, view, "rerender", &Rerender, core);
    PutCoreFunction(context, view, "setTessellationParameters", &SetTessellationParameters, core);
}

}  // namespace TavoShell
