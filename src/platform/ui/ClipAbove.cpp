#include "platform/ui/ClipAbove.h"

#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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
    bool acrossOnly = SortsOnItsOwn(node);
    for (const engine::Node* up = node.Parent(); up; up = up->Parent()) {
        const auto* rectMask = up->GetComponent<RectMask>();
        const auto* rect = up->GetComponent<RectTransform>();
        if (rectMask && rectMask->enabled() && rect) {
            RectF r = rect->WorldRect();
            if (acrossOnly) {
                r.y = -kUnbounded;
                r.h = 2.0f * kUnbounded;
            }
            if (!mask(*up, r)) {
                return;
            }
        }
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

}  // namespace vr::ui
