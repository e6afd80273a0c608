#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CompactScene.h"

namespace TavoHost {

// The materials of an OBJ model as the file-format library numbers them:
// its default material first, then each name in the order a material
// library or a usemtl statement first gives it.
class ObjMaterials {
  public:
    ObjMaterials();

    std::optional<std::uint32_t> Find(const std::string& name) const;
    // A new material of that name, with the library's defaults.
    std::uint32_t Add(const std::string& name);
    CompactMaterial& operator[](std::uint32_t index) { return materials_[index]; }
    std::vector<CompactMaterial> Take() { return std::move(materials_); }

  private:
    std::vector<CompactMaterial> materials_;
    std::unordered_map<std::string, std::uint32_t> indices_;
};

// What reading a material library did to the model's state, as the library
// has it: the material its last newmtl statement named becomes the current
// one, and the last material it added becomes the current mesh's.
struct MtlOutcome {
    bool declined = false;
    std::optional<std::uint32_t> lastNamed;
    std::optional<std::uint32_t> lastAdded;
};

// Reads an MTL file's materials into `materials`: newmtl, Kd, d, Tr and
// map_Kd, comments and blank lines. Any other statement sets what a compact
// material cannot hold, or what we did not build: the outcome is declined,
// and the caller leaves the model to the library. A texture name that does
// not stay inside the model's folder is declined too.
// With `geometryOnly`, the values a compact material does not hold are
// passed over whatever they are (see ReadSource::geometryOnly).
MtlOutcome ReadMtl(std::string_view bytes, ObjMaterials& materials, bool geometryOnly = false);

}  // namespace TavoHost
