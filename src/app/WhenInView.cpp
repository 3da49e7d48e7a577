/*
 * Keeps one flag for a part's pending rebuild: Now sets or clears it, Due settles it, and both go
 * by whether the part can be seen.
 */
#include "app/WhenInView.h"

#include "platform/engine/Node.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/RectTransform.h"

namespace vr {

namespace {

// A part without a rectangle has no place that could hide it.
bool Seen(const engine::Node& part) {
    return !part.GetComponent<ui::RectTransform>() || ui::InView(part);
}

}  // namespace

bool WhenInView::Now(const engine::Node& part) {
    // A new request forgets the remembered place, so the next Due looks again even if the part has
    // not moved.
    outOfViewAt_.reset();
    owed_ = !Seen(part);
    return !owed_;
}

bool WhenInView::Due(const engine::Node& part) {
    if (!owed_) {
        return false;
    }
    const ui::RectTransform* rect = rect_.Get();
    if (!rect || &rect->GetNode() != &part) {
        rect_ = engine::Handle<ui::RectTransform>(part.GetComponent<ui::RectTransform>());
        rect = rect_.Get();
    }
    const std::optional<ui::RectF> at = rect ? std::optional<ui::RectF>(rect->WorldRect()) : std::nullopt;
    // Without a rectangle there is no place to compare; Seen then answers yes and the rebuild
    // falls due.
    if (at && outOfViewAt_ == at) {
        return false;
    }
    if (!Seen(part)) {
        outOfViewAt_ = at;
        return false;
    }
    outOfViewAt_.reset();
    owed_ = false;
    return true;
}

}  // namespace vr
