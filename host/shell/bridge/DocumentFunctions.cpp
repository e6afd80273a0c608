/*
 * Offers the document's statistics to scripts. Stats fetches them from the core of the call, and
 * Push turns the returned value into a script object by way of the JSON text that StatsJson
 * writes. The specialization has to stand before Bind uses Stats, since it says how that return
 * type is handed over.
 */
#include "bridge/DocumentFunctions.h"

#include "bridge/DocumentStatsText.h"
#include "bridge/ShellBinding.h"

namespace TavoShell {

#define TAVO_FACE_COUNTS \
    "{ total: number; triangles: number; points: number; lines: number; polygons: number }"
#define TAVO_BOX "{ min: number[]; max: number[] } | null"

// The stats as the script gets them: the object of StatsJson, so that
// Host.documentStats() and `tavo-shell info --json` give one shape.
template <>
struct ScriptType<TavoHost::DocumentStats> {
    // Written by hand to match StatsJson: a key added, renamed or dropped there has to change here
    // too.
    static constexpr const char* kTypeScript =
        "{ meshes: number; vertices: number; faces: " TAVO_FACE_COUNTS
        "; materials: number; nodes: number; bounds: " TAVO_BOX
        "; perMesh: { name: string; material: string; vertices: number; faces: " TAVO_FACE_COUNTS
        "; bounds: " TAVO_BOX " }[] }";
    static void Push(duk_context* context, const TavoHost::DocumentStats& stats) {
        // The decode replaces the string in place, so exactly one value is left on the stack.
        duk_push_string(context, StatsJson(stats).c_str());
        duk_json_decode(context, -1);
    }
};

#undef TAVO_FACE_COUNTS
#undef TAVO_BOX

namespace {

TavoHost::DocumentStats Stats(const CallContext& call) {
    return call.Core().GetDocumentStats();
}

}  // namespace

std::vector<ShellFunction> DocumentFunctions() {
    return {
        Bind<&Stats>(
            "Host.documentStats",
            "What the document holds as its files were read: meshes, vertices, faces by kind, "
            "materials, nodes and the bounding box, and per mesh its name, material, vertices, "
            "faces and box (in its own coordinates). Zero counts and a null box when it is "
            "empty."),
    };
}

}  // namespace TavoShell
