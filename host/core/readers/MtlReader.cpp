#include "MtlReader.h"

#include <cmath>

#include "ObjLines.h"

namespace TavoHost {
namespace {

// The library's material that no statement has changed.
CompactMaterial DefaultObjMaterial(const std::string& name) {
    CompactMaterial material;
    material.name = name;
    material.baseColour = {0.6f, 0.6f, 0.6f, 1.0f};
    material.hasBaseColour = true;
    return material;
}

// Exactly `count` numbers in `rest`, or false.
bool ReadNumbers(std::string_view rest, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        const std::optional<float> value = ObjNumber(NextObjWord(rest));
        if (!value)
            return false;
        values[i] = *value;
    }
    return NextObjWord(rest).empty();
}

// Zero with no sign: the value the library's material holds unset.
bool IsPlainZero(float value) {
    return value == 0 && !std::signbit(value);
}

bool StartsWithByteOrderMark(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFE\xFF" ||
           bytes.substr(0, 2) == "\xFF\xFE";
}

// One line of the library; false for one we leave to the library.
bool ReadStatement(std::string_view rest, ObjMaterials& materials,
                   std::optional<std::uint32_t>& current, MtlOutcome& outcome, bool geometryOnly) {
    if (rest.empty() || rest.front() == '#')
        return true;
    // The library skips a line that starts with a blank; we take it only
    // when it is blank.
    if (IsObjBlank(rest.front()))
        return TrimObjBlanks(rest).empty();
    const std::string_view keyword = NextObjWord(rest);
    if (keyword == "newmtl") {
        const std::string name(TrimObjBlanks(rest));
        if (name.empty())
            return false;
        current = materials.Find(name);
        if (!current) {
            current = materials.Add(name);
            outcome.lastAdded = current;
        }
        outcome.lastNamed = current;
        return true;
    }
    if (!current)
        return false;  // a statement before any material
    CompactMaterial& material = materials[*current];
    if (keyword == "Kd") {
        float colour[3];
        if (!ReadNumbers(rest, colour, 3))
            return false;
        material.baseColour = {colour[0], colour[1], colour[2], material.baseColour[3]};
        return true;
    }
    if (keyword == "d" || keyword == "Tr") {
        float value = 0;
        if (!ReadNumbers(rest, &value, 1))
            return false;
        material.baseColour[3] = keyword == "d" ? value : 1.0f - value;
        return true;
    }
    // The ambient, specular and emissive colours and the shininess, which
    // a compact material does not hold, set to what the library's material
    // holds when they are not set (as our writer writes them): nothing is
    // lost. Other values are the library's to read, unless only the
    // geometry is wanted.
    if (keyword == "Ka" || keyword == "Ks" || keyword == "Ke") {
        float colour[3];
        return ReadNumbers(rest, colour, 3) &&
               (geometryOnly ||
                (IsPlainZero(colour[0]) && IsPlainZero(colour[1]) && IsPlainZero(colour[2])));
    }
    if (keyword == "Ns") {
        float shininess = 0;
        return ReadNumbers(rest, &shininess, 1) && (geometryOnly || IsPlainZero(shininess));
    }
    if (keyword == "map_Kd") {
        const std::string_view name = NextObjWord(rest);
        if (name.empty() || name.front() == '-' || !NextObjWord(rest).empty() ||
            !StaysInFolder(name)) {
            return false;
        }
        material.baseColourTexture = std::string(name);
        return true;
    }
    return false;
}

}  // namespace

ObjMaterials::ObjMaterials() {
    Add("DefaultMaterial");
}

std::optional<std::uint32_t> ObjMaterials::Find(const std::string& name) const {
    const auto found = indices_.find(name);
    if (found == indices_.end())
        return std::nullopt;
    return found->second;
}

std::uint32_t ObjMaterials::Add(const std::string& name) {
    const auto index = static_cast<std::uint32_t>(materials_.size());
    materials_.push_back(DefaultObjMaterial(name));
    indices_.emplace(name, index);
    return index;
}

MtlOutcome ReadMtl(std::string_view bytes, ObjMaterials& materials, bool geometryOnly) {
    MtlOutcome outcome;
    // The library reads material libraries without joining lines.
    if (StartsWithByteOrderMark(bytes) || bytes.find("\\\n") != std::string_view::npos ||
        bytes.find("\\\r") != std::string_view::npos) {
        outcome.declined = true;
        return outcome;
    }
    ObjLines lines(bytes);
    std::optional<std::uint32_t> current;
    while (const std::optional<std::string_view> line = lines.Next()) {
        if (lines.Declined() || !ReadStatement(*line, materials, current, outcome, geometryOnly)) {
            outcome.declined = true;
            break;
        }
    }
    return outcome;
}

}  // namespace TavoHost
