/*
 * Builds a document state from a list of shared parts and answers questions about the whole from
 * them. Every constructor ends in the one taking a vector, which gathers kinds and bounds once, so
 * later queries walk no vertices. Scene hands out a single library scene, either the sole part's
 * own or a merged copy cached in merged_. CombinedWith leaves the state as it is and makes another
 * that shares its parts.
 */
#include "SceneContent.h"

#include <assimp/SceneCombiner.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "PointFaces.h"
#include "ScenePart.h"

namespace TavoHost {
namespace {

// Each entry of `names` must stand at the same index as its kind in `order`. Kinds of 5 (1 + 4)
// with ", " give "Polygon Mesh, Curves"; 0 gives an empty string.
std::wstring JoinNames(unsigned kinds, const wchar_t* const names[3], const wchar_t* separator) {
    const unsigned order[3] = {PolygonMeshes, PointClouds, Curves};
    std::wstring joined;
    for (int i = 0; i < 3; ++i) {
        if (kinds & order[i]) {
            if (!joined.empty()) {
                joined += separator;
            }
            joined += names[i];
        }
    }
    return joined;
}

}  // namespace

Point3 Bounds::Centre() const {
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
}

// A box of 2 by 3 by 6 has a diagonal of sqrt(4 + 9 + 36) = 7, so the radius is 3.5.
double Bounds::Radius() const {
    const double dx = max.x - min.x;
    const double dy = max.y - min.y;
    const double dz = max.z - min.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
}

void Include(std::optional<Bounds>& bounds, const Bounds& added) {
    // The first box is taken whole: growing a default box at zero would pull the origin into the
    // bounds.
    if (!bounds) {
        bounds = added;
        return;
    }
    bounds->min = {std::min(bounds->min.x, added.min.x), std::min(bounds->min.y, added.min.y),
                   std::min(bounds->min.z, added.min.z)};
    bounds->max = {std::max(bounds->max.x, added.max.x), std::max(bounds->max.y, added.max.y),
                   std::max(bounds->max.z, added.max.z)};
}

SceneContent::SceneContent(std::unique_ptr<aiScene> scene)
    : SceneContent(std::vector<Part>{std::make_shared<const ScenePart>(std::move(scene))}) {}

SceneContent::SceneContent(Part part) : SceneContent(std::vector<Part>{std::move(part)}) {}

SceneContent::SceneContent(std::vector<Part> parts) : parts_(std::move(parts)) {
    for (const Part& part : parts_) {
        kinds_ |= part->Kinds();
        if (part->GetBounds()) {
            Include(bounds_, *part->GetBounds());
        }
    }
}

SceneContent::~SceneContent() = default;

const aiScene& SceneContent::Scene() const {
    const aiScene* only = OnlyPart();
    // A part is shared and const, so point faces cannot be added to it; one with a faceless mesh
    // goes through a copy.
    if (only != nullptr && !HasMeshWithoutFaces(*only)) {
        return *only;
    }
    if (!merged_) {
        std::vector<std::unique_ptr<aiScene>> copies;
        copies.reserve(parts_.size());  // so that adding a copy cannot throw and lose it
        for (const Part& part : parts_) {
            aiScene* copy = nullptr;
            Assimp::SceneCombiner::CopyScene(&copy, &part->Scene());
            copies.emplace_back(copy);
        }
        std::unique_ptr<aiScene> merged;
        if (copies.size() == 1) {
            merged = std::move(copies.front());
        } else {
            // MergeScenes takes its inputs over and frees them.
            std::vector<aiScene*> inputs;
            // Room is made while `copies` still owns the scenes, since a push_back that threw
            // after a release would leak one.
            inputs.reserve(copies.size());
            for (std::unique_ptr<aiScene>& copy : copies) {
                inputs.push_back(copy.release());
            }
            aiScene* result = nullptr;  // it would build the result inside a scene given here
            Assimp::SceneCombiner::MergeScenes(
                &result, inputs,
                AI_INT_MERGE_SCENE_GEN_UNIQUE_NAMES |
                    AI_INT_MERGE_SCENE_GEN_UNIQUE_NAMES_IF_NECESSARY);
            merged.reset(result);
        }
        // The faces are given before the result is stored, so an exception here leaves merged_
        // empty and the next call starts afresh.
        GivePointFaces(*merged);
        merged_ = std::move(merged);
    }
    return *merged_;
}

const aiScene* SceneContent::OnlyPart() const {
    return parts_.size() == 1 ? &parts_.front()->Scene() : nullptr;
}

const ScenePart* SceneContent::OnlyScenePart() const {
    return parts_.size() == 1 ? parts_.front().get() : nullptr;
}

// A reference that Scene returned to the merged copy dangles after this.
void SceneContent::DropMergedScene() const {
    merged_.reset();
}

std::size_t SceneContent::Bytes() const {
    std::size_t bytes = 0;
    for (const Part& part : parts_) {
        bytes += part->Bytes();
    }
    return bytes;
}

std::shared_ptr<const SceneContent> SceneContent::CombinedWith(
    std::unique_ptr<aiScene> added) const {
    return CombinedWith(std::make_shared<const ScenePart>(std::move(added)));
}

std::shared_ptr<const SceneContent> SceneContent::CombinedWith(Part added) const {
    std::vector<Part> parts = parts_;
    parts.push_back(std::move(added));
    // The vector constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<const SceneContent>(new SceneContent(std::move(parts)));
}

std::wstring LongContentIds(unsigned kinds) {
    static const wchar_t* const names[3] = {L"Polygon Mesh", L"Point Cloud", L"Curves"};
    return JoinNames(kinds, names, L", ");
}

std::wstring ShortContentIds(unsigned kinds) {
    static const wchar_t* const names[3] = {L"Mesh", L"Points", L"Curves"};
    return JoinNames(kinds, names, L",");
}

}  // namespace TavoHost
