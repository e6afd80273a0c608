/*
 * Gives scripts their colour, alpha, background, redraw and tessellation functions. The ScriptType
 * specialisations turn script values into checked native ones, so the functions they feed hold no
 * range checks of their own. The setters store into the core's view settings without rendering; a
 * script asks for a new picture through Rerender. ViewFunctions lists the functions with their
 * dotted names, parameter names and help texts. A wrong type is either returned as an outcome or
 * thrown as a script error, depending on how much the reader knows about the fault.
 */
#include "bridge/ViewFunctions.h"

#include <optional>
#include <string>

#include "ModuleText.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptValues.h"
#include "bridge/ShellBinding.h"

namespace TavoShell {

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
    // Keeps the script's counting from 1; SetBackgroundColor subtracts 1 for the array slot.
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

namespace {

using TavoHost::Color;
using TavoHost::ViewSettings;
using TavoHost::WidenBytes;

// Returned rather than thrown, so that the caller of Read decides what follows when the value is
// no colour object at all.
constexpr ReadOutcome kOtherType{ReadOutcome::Status::OtherType};

// A channel of a colour object, which the argument converter does not see
// into.
int ReadChannelOf(duk_context* context, duk_idx_t colour, const std::string& callName,
                  const char* key) {
    // A missing key pushes undefined, which fails the number test, so {red: 1} is refused at
    // green. Both paths pop the value again, which keeps a relative `colour` index valid for the
    // next channel.
    duk_get_prop_string(context, colour, key);
    if (!duk_is_number(context, -1)) {
        // The type has to be described before the pop takes the value off the stack.
        const std::wstring got = DescribeScriptType(context, -1);
        duk_pop(context);
        throw ScriptTypeError(WidenBytes(callName) + L": " + WidenBytes(key) +
                              L" must be a number, got " + got);
    }
    const double value = duk_get_number(context, -1);
    duk_pop(context);
    // The negated range also refuses NaN, for which both comparisons are false, and it keeps the
    // cast away from numbers that an int cannot hold. A fraction fails the second test: 12.5 casts
    // to 12, which differs from 12.5.
    if (!(value >= 0 && value <= 255) || static_cast<int>(value) != value) {
        const std::string name = key;
        ThrowIntegerOutOfRange({callName, 0, name}, 0, 255);
    }
    return static_cast<int>(value);
}

// The member pointer is a template argument, so each setter below names its field at compile time
// and shares this one assignment.
template <Color ViewSettings::*Member>
void SetColor(const CallContext& call, const Color& color) {
    call.Core().GetViewSettings().*Member = color;
}

template <int ViewSettings::*Member>
void SetAlpha(const CallContext& call, Channel alpha) {
    call.Core().GetViewSettings().*Member = alpha.value;
}

// Relies on the Channel type for the range from 0 to 255.
Color Rgb(const CallContext&, Channel red, Channel green, Channel blue) {
    return Color{red.value, green.value, blue.value};
}

void SetDefaultFaceColor(const CallContext& call, Color colour) {
    SetColor<&ViewSettings::faceColor>(call, colour);
}

void SetDefaultEdgeColor(const CallContext& call, Color colour) {
    SetColor<&ViewSettings::edgeColor>(call, colour);
}

void SetDefaultVertexColor(const CallContext& call, Color colour) {
    SetColor<&ViewSettings::vertexColor>(call, colour);
}

void SetDefaultFaceAlpha(const CallContext& call, Channel alpha) {
    SetAlpha<&ViewSettings::faceAlpha>(call, alpha);
}

void SetDefaultEdgeAlpha(const CallContext& call, Channel alpha) {
    SetAlpha<&ViewSettings::edgeAlpha>(call, alpha);
}

void SetDefaultVertexAlpha(const CallContext& call, Channel alpha) {
    SetAlpha<&ViewSettings::vertexAlpha>(call, alpha);
}

void SetBackgroundColor(const CallContext& call, BackgroundIndex index, Color colour) {
    // Script index 1 goes to background[0] and 2 to background[1]; BackgroundIndex's reader lets
    // no other number through.
    call.Core().GetViewSettings().background[index.value - 1] = colour;
}

void Rerender(const CallContext& call) {
    // Raised before rendering, so that anything reading the count during RenderView sees the new
    // number.
    ++call.Core().GetViewSettings().rerenderCount;
    call.Core().RenderView();
}

// Each call passes all three parameters on, so an omitted one is reset and does not keep what an
// earlier call gave it.
void SetTessellationParameters(const CallContext& call, std::optional<NonNegativeNumber> sag,
                               std::optional<NonNegativeNumber> step,
                               std::optional<NonNegativeNumber> maxAngle) {
    constexpr double kDefault = -1;  // the core's sign for "back to the default"
    // The sign cannot collide with a given number, as NonNegativeNumber refuses those below 0.
    // With only a sag of 0.5 the core gets 0.5, -1, -1; a given 0 stays 0.
    const auto valueOf = [](const std::optional<NonNegativeNumber>& given) {
        return given ? given->value : kDefault;
    };
    call.Core().SetTessellationParameters(valueOf(sag), valueOf(step), valueOf(maxAngle));
}

}  // namespace

// Leaves exactly one new value, the object, on the stack. Each push moves the object to -2, and
// storing the property takes the number off again, so the same index serves all three. The keys
// must match those that ScriptType<Color>::Read asks for.
void PushColor(duk_context* context, const Color& color) {
    duk_push_object(context);
    duk_push_int(context, color.red);
    duk_put_prop_string(context, -2, "red");
    duk_push_int(context, color.green);
    duk_put_prop_string(context, -2, "green");
    duk_push_int(context, color.blue);
    duk_put_prop_string(context, -2, "blue");
}

ReadOutcome ScriptType<Color>::Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                                    Color& out) {
    // Arrays and functions count as objects for the engine, so they are ruled out by name. Any
    // other object passes on to the channel checks, so a script's own {red: 1, green: 2, blue: 3}
    // works as well as one from App.Color.RGB.
    if (!duk_is_object(context, index) || duk_is_array(context, index) ||
        duk_is_function(context, index)) {
        return kOtherType;
    }
    // Read one after the other, so the error names the first bad channel; `out` is assigned only
    // once all three have passed.
    const int red = ReadChannelOf(context, index, site.callName, "red");
    const int green = ReadChannelOf(context, index, site.callName, "green");
    const int blue = ReadChannelOf(context, index, site.callName, "blue");
    out = Color{red, green, blue};
    return {};
}

ReadOutcome ScriptType<BackgroundIndex>::Read(duk_context* context, duk_idx_t index,
                                              const ArgumentSite& site, BackgroundIndex& out) {
    double number = 0;
    // The plain number reader settles the type; its outcome goes back unchanged when the value is
    // not accepted.
    const ReadOutcome outcome = ScriptType<double>::Read(context, index, number);
    if (!outcome) {
        return outcome;
    }
    // Comparing the double itself refuses 1.5 and NaN too, so the cast below loses nothing.
    if (number != 1 && number != 2) {
        throw ScriptRangeError(WidenBytes(site.callName) +
                               L": the background index must be 1 or 2");
    }
    out.value = static_cast<int>(number);
    return outcome;
}

ReadOutcome ScriptType<NonNegativeNumber>::Read(duk_context* context, duk_idx_t index,
                                                const ArgumentSite& site, NonNegativeNumber& out) {
    const ReadOutcome outcome = ScriptType<double>::Read(context, index, out.value);
    // The outcome is tested first, so the number counts only when the conversion worked. Zero
    // passes; -0.5 throws, with site.name telling which parameter was meant.
    if (outcome && out.value < 0) {
        throw ScriptTypeError(WidenBytes(site.callName) + L": " + WidenBytes(site.name) +
                              L" must be a number of at least 0, got number");
    }
    return outcome;
}

// The names in braces follow the native parameters after the call context: "index", "colour" for
// SetBackgroundColor. Keep both in step when a signature changes. The performance.now row carries
// a description without a native function, so DefineShellFunctions leaves the engine's own in
// place.
std::vector<ShellFunction> ViewFunctions() {
    return {
        Bind<&Rgb>("App.Color.RGB", {"red", "green", "blue"},
                   "A colour from its red, green and blue parts, each an integer from 0 to 255."),
        Bind<&SetDefaultFaceColor>("App.setDefaultFaceColor", {"colour"},
                                   "Sets the default face colour."),
        Bind<&SetDefaultEdgeColor>("App.setDefaultEdgeColor", {"colour"},
                                   "Sets the default edge colour."),
        Bind<&SetDefaultVertexColor>("App.setDefaultVertexColor", {"colour"},
                                     "Sets the default vertex colour."),
        Bind<&SetDefaultFaceAlpha>("App.setDefaultFaceAlpha", {"alpha"},
                                   "Sets the default face alpha, 0 to 255."),
        Bind<&SetDefaultEdgeAlpha>("App.setDefaultEdgeAlpha", {"alpha"},
                                   "Sets the default edge alpha, 0 to 255."),
        Bind<&SetDefaultVertexAlpha>("App.setDefaultVertexAlpha", {"alpha"},
                                     "Sets the default vertex alpha, 0 to 255."),
        Bind<&SetBackgroundColor>("App.setBackgroundColor", {"index", "colour"},
                                  "Sets background colour 1 or 2."),
        Bind<&Rerender>("View.rerender", "Renders the 3D view once."),
        // The engine's own; described here so that scripts may rely on it.
        DescribeEngineFunction<double()>("performance.now",
                                         "Milliseconds from an arbitrary start, for timing."),
        Bind<&SetTessellationParameters>(
            "View.setTessellationParameters", {"sag", "step", "maxAngle"},
            "Sets the renderer's tessellation parameters; an omitted one returns to its default."),
    };
}

}  // namespace TavoShell
