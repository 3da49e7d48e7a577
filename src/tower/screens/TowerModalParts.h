#pragma once

// What the Tower page's modal files share.

#include "app/ClearChildren.h"
#include "platform/engine/Node.h"

namespace vr::tower_modal_parts {

// Empties the views a modal drew under `parent` before it draws them again.
inline void DestroyChildren(engine::Node* parent) {
    if (parent) {
        vr::ClearChildren(*parent);
    }
}

}  // namespace vr::tower_modal_parts
