/*
 * Walks up from a node through the enabled masks above it. ForEachMaskAbove holds the clipping
 * rule, ClipAbove intersects what it reports, and InView adds the node's own rectangle and the
 * screen.
 */
#include "platform/ui/ClipAbove.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vr::ui {
namespace {

constexpr float kUnbounded = 1.0e6f;

bool SortsOnItsOwn(const engine::Node& node) {
    const auto* canvas = node.GetComponent<Canvas>();
    return canvas && canvas->enabled() && canvas->overrideSorting;
}

}  // namespace

void ForEachMaskAbove(const engine::Node& node,
                      const std::function<bool(const engine::Node& mask, const RectF& leaves)>& mask) {
    // The node's own canvas counts too, so its masks may clip only across from the start.
    bool acrossOnly = SortsOnItsOwn(node);
    for (const engine::Node* up = node.Parent(); up; up = up->Parent()) {
        const auto* rectMask = up->GetComponent<RectMask>();
        const auto* rect = up->GetComponent<RectTransform>();
        if (rectMask && rectMask->enabled() && rect) {
            RectF r = rect->WorldRect();
            if (acrossOnly) {
                // Spans -1e6 to 1e6 in height, so an intersection with it narrows only the width.
                r.y = -kUnbounded;
                r.h = 2.0f * kUnbounded;
            }
            if (!mask(*up, r)) {
                return;
            }
        }
        // Updated after the mask check, so a canvas on the mask's own node affects only the masks
        // further up.
        acrossOnly = acrossOnly || SortsOnItsOwn(*up);
    }
}

std::optional<RectF> ClipAbove(const engine::Node& node) {
    std::optional<RectF> clip;
    ForEachMaskAbove(node, [&clip](const engine::Node&, const RectF& r) {
        clip = clip ? Intersect(*clip, r) : r;
        return true;
    });
    return clip;
}

bool InView(const engine::Node& node) {
    const auto* rect = node.activeInHierarchy() ? node.GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        return false;
    }
    RectF seen = rect->WorldRect();
    if (const UiSystem* ui = UiSystem::Of(node.GetScene().GetEngine())) {
        seen = Intersect(seen, {0.0f, 0.0f, ui->ScreenSize().x, ui->ScreenSize().y});
    }
    if (const std::optional<RectF> clip = ClipAbove(node)) {
        seen = Intersect(seen, *clip);
    }
    // Rectangles that merely touch share no area and do not count as seen.
    return seen.w > 0.0f && seen.h > 0.0f;
}

}  // namespace vr::ui
