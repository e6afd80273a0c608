#include "bridge/ViewFunctions.h"

#include <cmath>
#include <string>

#include "TextConversion.h"
#include "bridge/ScriptValues.h"

namespace TavoShell {
namespace {

using Tavo::AppScriptCommands::WidenBytes;
using TavoHost::Color;
using TavoHost::ViewSettings;

int CheckedChannel(const std::string& callName, const char* what, double value) {
    if (!(value >= 0 && value <= 255) || std::floor(value) != value) {
        throw ScriptRangeError(WidenBytes(callName) + L": " + WidenBytes(what) +
                               L" must be an integer from 0 to 255");
    }
    return static_cast<int>(value);
}

// A channel of a colour object, which the argument reader does not see into.
int ReadChannelOf(const Arguments& arguments, duk_idx_t colour, const char* key) {
    duk_context* context = arguments.Context();
    duk_get_prop_string(context, colour, key);
    if (!duk_is_number(context, -1)) {
        const std::wstring got = DescribeScriptType(context, -1);
        duk_pop(context);
        throw ScriptTypeError(WidenBytes(arguments.CallName()) + L": " + WidenBytes(key) +
                              L" must be a number, got " + got);
    }
    const double value = duk_get_number(context, -1);
    duk_pop(context);
    return CheckedChannel(arguments.CallName(), key, value);
}

Color ReadColor(const Arguments& arguments, duk_idx_t index) {
    duk_context* context = arguments.Context();
    const char* expected = "a colour from App.Color.RGB";
    if (!arguments.IsGiven(index)) {
        throw arguments.Missing(index, expected);
    }
    if (!duk_is_object(context, index) || duk_is_array(context, index) ||
        duk_is_function(context, index)) {
        throw arguments.TypeMismatch(index, expected);
    }
    return Color{ReadChannelOf(arguments, index, "red"), ReadChannelOf(arguments, index, "green"),
                 ReadChannelOf(arguments, index, "blue")};
}

int ReadAlpha(const Arguments& arguments) {
    return CheckedChannel(arguments.CallName(), "alpha", arguments.Required<double>(0));
}

template <Color ViewSettings::*Member>
duk_ret_t SetColor(const Arguments& arguments) {
    const Color color = ReadColor(arguments, 0);
    arguments.Core().GetViewSettings().*Member = color;
    return 0;
}

template <int ViewSettings::*Member>
duk_ret_t SetAlpha(const Arguments& arguments) {
    const int alpha = ReadAlpha(arguments);
    arguments.Core().GetViewSettings().*Member = alpha;
    return 0;
}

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

duk_ret_t Rgb(const Arguments& arguments) {
    const std::string& name = arguments.CallName();
    const Color color{CheckedChannel(name, "red", arguments.Required<double>(0)),
                      CheckedChannel(name, "green", arguments.Required<double>(1)),
                      CheckedChannel(name, "blue", arguments.Required<double>(2))};
    PushColor(arguments.Context(), color);
    return 1;
}

duk_ret_t SetDefaultFaceColor(const Arguments& arguments) {
    return SetColor<&ViewSettings::faceColor>(arguments);
}

duk_ret_t SetDefaultEdgeColor(const Arguments& arguments) {
    return SetColor<&ViewSettings::edgeColor>(arguments);
}

duk_ret_t SetDefaultVertexColor(const Arguments& arguments) {
    return SetColor<&ViewSettings::vertexColor>(arguments);
}

duk_ret_t SetDefaultFaceAlpha(const Arguments& arguments) {
    return SetAlpha<&ViewSettings::faceAlpha>(arguments);
}

duk_ret_t SetDefaultEdgeAlpha(const Arguments& arguments) {
    return SetAlpha<&ViewSettings::edgeAlpha>(arguments);
}

duk_ret_t SetDefaultVertexAlpha(const Arguments& arguments) {
    return SetAlpha<&ViewSettings::vertexAlpha>(arguments);
}

duk_ret_t SetBackgroundColor(const Arguments& arguments) {
    const double index = arguments.Required<double>(0);
    if (index != 1 && index != 2) {
        throw ScriptRangeError(L"App.setBackgroundColor: the background index must be 1 or 2");
    }
    const Color color = ReadColor(arguments, 1);
    arguments.Core().GetViewSettings().background[static_cast<int>(index) - 1] = color;
    return 0;
}

duk_ret_t Rerender(const Arguments& arguments) {
    ++arguments.Core().GetViewSettings().rerenderCount;
    arguments.Core().RenderView();
    return 0;
}

duk_ret_t SetTessellationParameters(const Arguments& arguments) {
    constexpr double kDefault = -1;  // the core's sign for "back to the default"
    double values[3] = {kDefault, kDefault, kDefault};
    const char* what[] = {"sag", "step", "maxAngle"};
    for (duk_idx_t i = 0; i < 3; ++i) {
        values[i] = arguments.Optional<double>(i, kDefault);
        if (arguments.IsGiven(i) && values[i] < 0) {
            throw ScriptTypeError(WidenBytes(arguments.CallName()) + L": " + WidenBytes(what[i]) +
                                  L" must be a number of at least 0, got number");
        }
    }
    arguments.Core().SetTessellationParameters(values[0], values[1], values[2]);
    return 0;
}

}  // namespace TavoShell
