#pragma once

// The active components of one type under a node, as GetComponentsInChildren
// finds them, gathered again only when the tree has changed since the last
// read (Node::TreeGeneration): for a list read many times between two changes
// of a large subtree.

#include "platform/engine/Node.h"

#include <cstdint>
#include <vector>

namespace vr::engine {

template <class T>
class ComponentsUnder {
public:
    const std::vector<T*>& Of(const Node& node) const {
        if (generation_ != Node::TreeGeneration() || of_ != &node) {
            found_ = node.GetComponentsInChildren<T>();
            generation_ = Node::TreeGeneration();
            of_ = &node;
        }
        return found_;
    }

private:
    mutable std::vector<T*> found_;
    mutable std::uint64_t generation_ = 0;
    mutable const Node* of_ = nullptr;
};

}  // namespace vr::engine
