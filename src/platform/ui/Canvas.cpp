/*
 * Finds a canvas's place among nested canvases by walking up its parents.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Node.h"

namespace vr::ui {

bool Canvas::isRootCanvas() const {
    const engine::Node* parent = GetNode().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const engine::Node* n = GetNode().Parent(); n; n = n->Parent()) {
        // The walk goes on after a hit, because the last canvas found is the outermost.
        if (auto* c = n->GetComponent<Canvas>()) {
            root = c;
        }
    }
    return root;
}

}  // namespace vr::ui
