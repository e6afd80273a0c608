#pragma once

#include <string>

struct aiScene;

namespace TavoHost {

// The document walks a scene's nodes as a tree and frees each node once. A
// reader can hand back a graph in which a node is a child twice, or its own
// ancestor: freeing it would free a node twice, walking it would not end.
// True, with the node's name, when a node is reached a second time from the
// root; false when every node is reached once.
bool FindRepeatedNode(const aiScene& scene, std::string& name);

}  // namespace TavoHost
