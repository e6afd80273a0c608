/*
 * Turns document statistics into text in two forms, JSON for programs and one line for people.
 * Both are put together from small helpers and share Number and Count, so a change to number
 * formatting shows in both. The JSON is built by hand, and JsonString is the one place where text
 * is escaped; mesh and material names have to go through it.
 */
#include "bridge/DocumentStatsText.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include "TextEncoding.h"

namespace TavoShell {
namespace {

using TavoHost::Bounds;
using TavoHost::DocumentStats;
using TavoHost::FaceCounts;
using TavoHost::MeshStats;
using TavoHost::Point3;

// Enough digits that a single float, which files hold, reads back the same.
std::string Number(double value) {
    // JSON has no notation for NaN or infinity, so such a coordinate becomes null.
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[32];
    // The float 0.1 comes out as 0.100000001 and 2.0 as 2. A long result such as -1.23456789e-308
    // has 16 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string Count(unsigned long long value) {
    return std::to_string(value);
}

std::string PointJson(const Point3& p) {
    return "[" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + "]";
}

std::string BoundsJson(const std::optional<Bounds>& bounds) {
    if (!bounds) {
        return "null";
    }
    return "{\"min\": " + PointJson(bounds->min) + ", \"max\": " + PointJson(bounds->max) + "}";
}

std::string FacesJson(const FaceCounts& faces) {
    return "{\"total\": " + Count(faces.Total()) + ", \"triangles\": " + Count(faces.triangles) +
           ", \"points\": " + Count(faces.points) + ", \"lines\": " + Count(faces.lines) +
           ", \"polygons\": " + Count(faces.polygons) + "}";
}

std::string MeshJson(const MeshStats& mesh) {
    return "{\"name\": " + JsonString(mesh.name) + ", \"material\": " + JsonString(mesh.material) +
           ", \"vertices\": " + Count(mesh.vertices) + ", \"faces\": " + FacesJson(mesh.faces) +
           ", \"bounds\": " + BoundsJson(mesh.bounds) + "}";
}

std::string Counted(unsigned long long count, const char* singular, const char* plural) {
    return Count(count) + " " + (count == 1 ? singular : plural);
}

std::string PointText(const Point3& p) {
    return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
}

}  // namespace

std::string JsonString(const std::wstring& text) {
    std::string json = "\"";
    for (const char c : TavoCore::Utf16ToUtf8(text)) {
        // char may be signed; a byte of a multi-byte UTF-8 character, 0xC3 for instance, would
        // then be negative and pass for a control character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string StatsJson(const DocumentStats& stats) {
    std::string meshes;
    for (const MeshStats& mesh : stats.perMesh) {
        // The separator goes before every mesh but the first, so no meshes give [].
        meshes += (meshes.empty() ? "" : ", ") + MeshJson(mesh);
    }
    return "{\"meshes\": " + Count(stats.meshes) + ", \"vertices\": " + Count(stats.vertices) +
           ", \"faces\": " + FacesJson(stats.faces) + ", \"materials\": " + Count(stats.materials) +
           ", \"nodes\": " + Count(stats.nodes) + ", \"bounds\": " + BoundsJson(stats.bounds) +
           ", \"perMesh\": [" + meshes + "]}";
}

std::string StatsLine(const DocumentStats& stats) {
    const FaceCounts& faces = stats.faces;
    std::string kinds;
    // The braced list deduces one tuple type, so the four counts must have the same type. 2
    // triangles and 1 line, with the other kinds zero, give "2 triangles, 1 line".
    for (const auto& [count, singular, plural] :
         {std::make_tuple(faces.triangles, "triangle", "triangles"),
          std::make_tuple(faces.polygons, "polygon", "polygons"),
          std::make_tuple(faces.lines, "line", "lines"),
          std::make_tuple(faces.points, "point", "points")}) {
        if (count != 0) {
            kinds += (kinds.empty() ? "" : ", ") + Counted(count, singular, plural);
        }
    }
    std::string line = Counted(stats.meshes, "mesh", "meshes") + ", " +
                       Counted(stats.vertices, "vertex", "vertices") + ", " +
                       Counted(faces.Total(), "face", "faces");
    // When every kind is zero the brackets are left out instead of standing empty.
    if (!kinds.empty()) {
        line += " (" + kinds + ")";
    }
    line += ", " + Counted(stats.materials, "material", "materials") + ", " +
            Counted(stats.nodes, "node", "nodes");
    if (stats.bounds) {
        line += ", box " + PointText(stats.bounds->min) + " to " + PointText(stats.bounds->max);
    }
    return line;
}

}  // namespace TavoShell
