/*
 * Hides and destroys a node's direct children, leaving the node itself in place.
 */
#include "app/ClearChildren.h"

#include "platform/engine/Node.h"

namespace vr {

void ClearChildren(engine::Node& node) {
    for (const auto& child : node.Children()) {
        child->SetActive(false);
        child->Destroy();
    }
}

}  // namespace vr
