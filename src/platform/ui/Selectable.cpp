/*
 * Decides whether a control accepts input, from its own switch and the canvas groups on its node
 * and above, and shows the answer through the target graphic's alpha.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace vr::ui {

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable_) {
        return false;
    }
    // The walk up the parents is repeated only under a new tree generation; a group's switches can
    // change without one, so the loop below reads them each time.
    if (groupsTreeGeneration_ != engine::Node::TreeGeneration()) {
        groupsAbove_.clear();
        for (const engine::Node* n = &GetNode(); n; n = n->Parent()) {
            if (const auto* group = n->GetComponent<CanvasGroup>()) {
                groupsAbove_.push_back(group);
            }
        }
        groupsTreeGeneration_ = engine::Node::TreeGeneration();
    }
    for (const CanvasGroup* group : groupsAbove_) {
        if (group->enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

void Selectable::ApplyTint() {
    if (Graphic* g = targetGraphic.Get(); g && colorTint) {
        g->color.a = IsInteractable() ? normalAlpha : disabledAlpha;
    }
}

}  // namespace vr::ui
