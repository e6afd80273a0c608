#include "NodeGraphCheck.h"

#include <assimp/scene.h>

#include <unordered_set>
#include <vector>

namespace TavoHost {

bool FindRepeatedNode(const aiScene& scene, std::string& name) {
    if (scene.mRootNode == nullptr) {
        return false;
    }
    // A stack of its own, not recursion: a reader may nest nodes deeper than
    // the thread's stack would take.
    std::unordered_set<const aiNode*> seen;
    std::vector<const aiNode*> pending{scene.mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second) {
            name = node->mName.C_Str();
            return true;
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i) {
            if (node->mChildren[i] != nullptr) {
                pending.push_back(node->mChildren[i]);
            }
        }
    }
    return false;
}

}  // namespace TavoHost
