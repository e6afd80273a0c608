/*
 * Gives scripts the camera functions of View: reading the pose, changing parts of it, fitting the
 * content and looking from a side. A script's settings object becomes a CameraChange in
 * ScriptType<CameraChange>::Read, which checks keys and types; SetCamera then checks the numbers,
 * merges them into the current pose and hands the result to the core. A pose goes back to the
 * script through ScriptType<CameraPose>::Push. The converters are declared ahead of
 * CameraFunctions because a specialization must be known before Bind first uses it.
 */
#include "bridge/CameraFunctions.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "HeadlessCamera.h"
#include "ModuleText.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptArrays.h"
#include "bridge/ScriptValues.h"
#include "bridge/ShellBinding.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

// What View.setCamera changes: each part that is given. The parts' types are
// checked here (the script's TypeError), their values by the function.
struct CameraChange {
    // An empty part keeps the value that the current pose has.
    std::optional<TavoHost::Point3> eye;
    std::optional<TavoHost::Point3> target;
    std::optional<TavoHost::Point3> up;
    std::optional<double> fov;
};

template <>
struct ScriptType<CameraChange> {
    static constexpr const char* kTypeScript =
        "{ eye?: number[], target?: number[], up?: number[], fov?: number }";
    static constexpr const char* kPhrase = "an object of camera settings";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            CameraChange& out);
};

// Has neither Read nor phrase, since a whole pose is only given back; a script's settings arrive
// as a CameraChange.
template <>
struct ScriptType<TavoHost::CameraPose> {
    static constexpr const char* kTypeScript =
        "{ eye: number[], target: number[], up: number[], fov: number }";
    static void Push(duk_context* context, const TavoHost::CameraPose& pose);
};

// A side of View.setView by its name.
struct ViewSideName {
    TavoHost::ViewSide side = TavoHost::ViewSide::Front;
};

template <>
struct ScriptType<ViewSideName> {
    static constexpr const char* kTypeScript =
        "\"front\" | \"back\" | \"left\" | \"right\" | \"top\" | \"bottom\" | \"iso\"";
    // Only a value that is no string is reported with this phrase; a string that names no side
    // gets the RangeError that Read raises.
    static constexpr const char* kPhrase = "a string";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            ViewSideName& out);
};

namespace {

using TavoHost::CameraPose;
using TavoHost::Point3;
using TavoHost::ViewSide;
using TavoHost::WidenBytes;

constexpr ReadOutcome kOtherType{ReadOutcome::Status::OtherType};
// Must agree with the keys that ScriptType<CameraChange>::Read fetches and with the list in its
// error text: a key missing here is refused before it can be read.
constexpr const char* kCameraKeys[] = {"eye", "target", "up", "fov"};

// The same names stand in ScriptType<ViewSideName>::kTypeScript and in the error text of its Read,
// so a new side has to be added in all three places.
const std::pair<const char*, ViewSide> kSides[] = {
    {"front", ViewSide::Front}, {"back", ViewSide::Back}, {"left", ViewSide::Left},
    {"right", ViewSide::Right}, {"top", ViewSide::Top},   {"bottom", ViewSide::Bottom},
    {"iso", ViewSide::Iso},
};

// The first own key of the object at `index` that names no camera setting,
// or empty. A misspelt one would otherwise be ignored without a word.
std::wstring UnknownCameraKey(duk_context* context, duk_idx_t index) {
    std::wstring unknown;
    // Leaves an enumerator on the stack, on which duk_next puts one key per round. Inherited keys
    // are not looked at here, although reading a part later does find an inherited value.
    duk_enum(context, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (unknown.empty() && duk_next(context, -1, /*get_value=*/0)) {
        const std::string key = duk_safe_to_string(context, -1);
        bool known = false;
        for (const char* name : kCameraKeys) {
            known = known || key == name;
        }
        if (!known) {
            unknown = ToWide(context, -1);
        }
        // Takes the key off so that the enumerator is at -1 again for the next duk_next; the pop
        // after the loop removes the enumerator itself.
        duk_pop(context);
    }
    duk_pop(context);
    return unknown;
}

// Expects the refused value on top of the stack and removes it. The value is described before the
// pop, as it can no longer be reached afterwards. A wrong eye gives "View.setCamera: eye must be
// an array of 3 numbers, got ...".
[[noreturn]] void ThrowPartTypeError(duk_context* context, const std::wstring& call,
                                     const char* key, const char* phrase) {
    const std::wstring got = DescribeScriptType(context, -1);
    duk_pop(context);
    throw ScriptTypeError(call + L": " + WidenBytes(key) + L" must be " + WidenBytes(phrase) +
                          L", got " + got);
}

// Reads one point of the settings object and leaves the stack as it was. A part set to undefined
// counts as left out, just like a missing one.
std::optional<Point3> ReadPointPart(duk_context* context, duk_idx_t object,
                                    const std::wstring& call, const char* key) {
    duk_get_prop_string(context, object, key);
    if (duk_is_undefined(context, -1)) {
        duk_pop(context);
        return std::nullopt;
    }
    NumberTriple numbers{};
    // Passes the absolute index of the value instead of -1, which would mean another value as soon
    // as an array element is pushed above it.
    if (!ReadNumberTriple(context, duk_get_top_index(context), numbers)) {
        ThrowPartTypeError(context, call, key, ScriptType<NumberTriple>::kPhrase);
    }
    duk_pop(context);
    return Point3{numbers[0], numbers[1], numbers[2]};
}

Point3 Minus(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Length(const Point3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

bool IsFinite(const Point3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A part that is not given passes. NaN and infinity are numbers to the engine, so the type check
// alone lets them through to here.
void CheckFinite(const std::wstring& call, const char* key, const std::optional<Point3>& point) {
    if (point && !IsFinite(*point)) {
        throw ScriptRangeError(call + L": " + WidenBytes(key) + L" must hold finite numbers");
    }
}

// Expects the object that receives the triple on top of the stack. Each put takes its value off
// again, so the object is back on top at the end.
void PutTriple(duk_context* context, const char* key, const Point3& p) {
    duk_push_array(context);
    const double values[3] = {p.x, p.y, p.z};
    for (duk_uarridx_t i = 0; i < 3; ++i) {
        duk_push_number(context, values[i]);
        duk_put_prop_index(context, -2, i);
    }
    duk_put_prop_string(context, -2, key);
}

CameraPose GetCamera(const CallContext& call) {
    return call.Core().GetCamera();
}

// Checks the given numbers first, then the pose that results from merging them with the current
// one, since a new eye alone can land on the old target. The core gets the pose only after the
// last check, so a refused call leaves the camera unchanged.
void SetCamera(const CallContext& call, CameraChange change) {
    const std::wstring name = WidenBytes(call.CallName());
    CheckFinite(name, "eye", change.eye);
    CheckFinite(name, "target", change.target);
    CheckFinite(name, "up", change.up);
    // Written so that NaN fails it too.
    if (change.fov && !(*change.fov > 0 && *change.fov < 180)) {
        throw ScriptRangeError(name + L": fov must be a number of degrees above 0 and below 180");
    }
    CameraPose pose = call.Core().GetCamera();
    pose.eye = change.eye.value_or(pose.eye);
    pose.target = change.target.value_or(pose.target);
    pose.up = change.up.value_or(pose.up);
    pose.fieldOfViewDegrees = change.fov.value_or(pose.fieldOfViewDegrees);

    const Point3 view = Minus(pose.target, pose.eye);
    const double distance = Length(view);
    // Finite points can still fail: coordinates around 1e200 overflow to infinity when Length
    // squares them. The negated comparison also catches NaN.
    if (!(distance > 0) || !std::isfinite(distance)) {
        throw ScriptRangeError(name +
                               L": the eye and the target must be apart, at a finite distance");
    }
    // The share of up that stands across the view; too little of it leaves
    // the picture's up undecided.
    const Point3& up = pose.up;
    // The cross product of up and view; its length is |up| * |view| * the sine of the angle
    // between them. With the eye at (0, 0, 5), the target at the origin and up (0, 1, 0), view is
    // (0, 0, -5) and across is (-5, 0, 0), of length 5. With up (0, 0, 1) across is zero and the
    // pose is refused.
    const Point3 across{up.y * view.z - up.z * view.y, up.z * view.x - up.x * view.z,
                        up.x * view.y - up.y * view.x};
    const double upLength = Length(up);
    // Scaling the limit by both lengths makes it a limit on the sine alone, so neither a short up
    // nor a distant target changes the verdict. A zero up is refused by the first test.
    if (!(upLength > 0) || !std::isfinite(upLength) ||
        !(Length(across) > 1e-9 * upLength * distance)) {
        throw ScriptRangeError(name +
                               L": up must be a direction that does not lie along the view from "
                               L"the eye to the target");
    }
    call.Core().SetCamera(pose);
}

void Fit(const CallContext& call) {
    call.Core().FitCamera();
}

void SetView(const CallContext& call, ViewSideName side) {
    call.Core().LookFromSide(side.side);
}

}  // namespace

// Reads into a local change and copies it to `out` at the end, so that an error in a later part
// leaves `out` untouched. Fetching a part may run a getter of the script.
ReadOutcome ScriptType<CameraChange>::Read(duk_context* context, duk_idx_t index,
                                           const ArgumentSite& site, CameraChange& out) {
    // Arrays and functions are objects to the engine too, so they are excluded by name; the caller
    // then reports them as another type.
    if (!duk_is_object(context, index) || duk_is_array(context, index) ||
        duk_is_function(context, index)) {
        return kOtherType;
    }
    const std::wstring call = WidenBytes(site.callName);
    const std::wstring unknown = UnknownCameraKey(context, index);
    if (!unknown.empty()) {
        throw ScriptRangeError(call + L": unknown setting \"" + unknown +
                               L"\"; the settings are: eye, target, up, fov");
    }
    CameraChange change;
    change.eye = ReadPointPart(context, index, call, "eye");
    change.target = ReadPointPart(context, index, call, "target");
    change.up = ReadPointPart(context, index, call, "up");
    duk_get_prop_string(context, index, "fov");
    if (!duk_is_undefined(context, -1)) {
        // Refuses null and numeric strings such as "45". NaN passes as a number and is refused by
        // SetCamera's range check.
        if (!duk_is_number(context, -1)) {
            ThrowPartTypeError(context, call, "fov", ScriptType<double>::kPhrase);
        }
        change.fov = duk_get_number(context, -1);
    }
    duk_pop(context);
    out = change;
    return {};
}

// Leaves one new object on the stack. Its keys are those that View.setCamera accepts, so a script
// can change the result of View.camera and hand it back.
void ScriptType<CameraPose>::Push(duk_context* context, const CameraPose& pose) {
    duk_push_object(context);
    PutTriple(context, "eye", pose.eye);
    PutTriple(context, "target", pose.target);
    PutTriple(context, "up", pose.up);
    duk_push_number(context, pose.fieldOfViewDegrees);
    duk_put_prop_string(context, -2, "fov");
}

ReadOutcome ScriptType<ViewSideName>::Read(duk_context* context, duk_idx_t index,
                                           const ArgumentSite& site, ViewSideName& out) {
    std::wstring name;
    const ReadOutcome outcome = ScriptType<std::wstring>::Read(context, index, name);
    if (!outcome) {
        return outcome;
    }
    for (const auto& [text, side] : kSides) {
        // The match is exact, case included: "front" is found, "Front" ends in the RangeError
        // below.
        if (name == WidenBytes(text)) {
            out.side = side;
            return outcome;
        }
    }
    throw ScriptRangeError(WidenBytes(site.callName) +
                           L": the side must be one of front, back, left, right, top, bottom, "
                           L"iso");
}

// The names in braces are the script's parameters, one for each that the bound function takes
// after its CallContext; GetCamera and Fit take none and list none.
std::vector<ShellFunction> CameraFunctions() {
    return {
        Bind<&GetCamera>("View.camera",
                         "The camera: { eye, target, up, fov }, each point an array of three "
                         "numbers, fov the vertical opening angle in degrees."),
        Bind<&SetCamera>(
            "View.setCamera", {"camera"},
            "Sets the parts of the camera that are given: eye, target and up as arrays of three "
            "finite numbers (the eye apart from the target, up not along the view), fov in "
            "degrees above 0 and below 180."),
        Bind<&Fit>("View.fit",
                   "Aims the camera at the centre of the content from far enough away to see all "
                   "of it, keeping the direction of view; without content it changes nothing."),
        Bind<&SetView>("View.setView", {"side"},
                       "Looks at the content from a side (front, back, left, right, top, bottom "
                       "or iso) and fits it."),
    };
}

}  // namespace TavoShell
