#pragma once

// What the Tower page's modal files share.

#include "platform/engine/Node.h"

namespace vr::tower_modal_parts {

// Destroys the views a modal drew under `parent` before it draws them again.
inline void DestroyChildren(engine::Node* parent) {
    if (!parent) {
        return;
    }
    for (const auto& child : parent->Children()) {
        child->Destroy();
    }
}

}  // namespace vr::tower_modal_parts
