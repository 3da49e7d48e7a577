/*
 * Moves a content rectangle with the pointer and lets it coast afterwards. OnBeginDrag records the
 * pointer, OnDrag turns each step into a move and a smoothed velocity, and LateUpdate spends that
 * velocity once the drag is over. Both ways of moving go through MoveContent, which clamps the
 * step and tells the listeners only when something is left of it. Sizes and offsets are all in
 * world space, so scaled content still follows the pointer.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) {
        return v;
    }
    return GetNode().GetComponent<RectTransform>();
}

float ScrollRect::NormalizedPosition(Axis axis) const {
    const RectTransform* c = content.Get();
    const RectTransform* v = View();
    if (!c || !v) {
        return 0.0f;
    }
    const RectF cr = c->WorldRect();
    const RectF vr = v->WorldRect();
    const int a = static_cast<int>(axis);
    const float hidden = a == 0 ? cr.w - vr.w : cr.h - vr.h;
    // Nothing to scroll: content that fits reads as left and top, matching where the clamping pins
    // it.
    if (hidden <= 0.0f) {
        return a == 0 ? 0.0f : 1.0f;
    }
    // Content 300 tall in a view 100 tall at y 0 hides 200: with its bottom at -200 it reads 1,
    // with its bottom at 0 it reads 0.
    return a == 0 ? (vr.x - cr.x) / hidden : (vr.y - cr.y) / hidden;
}

void ScrollRect::SetNormalizedPosition(Axis axis, float t) {
    RectTransform* c = content.Get();
    const RectTransform* v = View();
    if (!c || !v) {
        return;
    }
    const RectF cr = c->WorldRect();
    const RectF vr = v->WorldRect();
    const int a = static_cast<int>(axis);
    const float hidden = std::max(0.0f, a == 0 ? cr.w - vr.w : cr.h - vr.h);
    t = std::clamp(t, 0.0f, 1.0f);
    Vec2 offset;
    if (a == 1 && cr.h <= vr.h) {
        // Content shorter than the view sits at its top, where it reads 1.
        offset[a] = (vr.y + vr.h - cr.h) - cr.y;
    } else {
        offset[a] = a == 0 ? (vr.x - t * hidden) - cr.x : (vr.y - t * hidden) - cr.y;
    }
    c->SetPosition(c->position() + offset);
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// Content and view must both exist; MoveContent checks them before calling. For content 300 wide
// in a view 100 wide at x 0, the left edge may run from -200 to 0, so at -190 a step of -30 is cut
// to -10.
Vec2 ScrollRect::ClampOffset(Vec2 offset) const {
    const RectTransform* c = content.Get();
    const RectTransform* v = View();
    const RectF cr = c->WorldRect();
    const RectF vr = v->WorldRect();
    if (!horizontal) {
        offset.x = 0.0f;
    }
    if (!vertical) {
        offset.y = 0.0f;
    }
    // Allowed range of the content's lower-left corner on each axis.
    if (horizontal) {
        const float maxX = vr.x;
        const float minX = std::min(vr.x, vr.x + vr.w - cr.w);
        offset.x = std::clamp(cr.x + offset.x, minX, maxX) - cr.x;
    }
    if (vertical) {
        const float top = vr.y + vr.h - cr.h;  // content top at the viewport top
        const float minY = std::min(top, vr.y);
        const float maxY = std::max(top, vr.y);
        offset.y = std::clamp(cr.y + offset.y, cr.h <= vr.h ? top : minY, cr.h <= vr.h ? top : maxY) - cr.y;
    }
    return offset;
}

void ScrollRect::MoveContent(Vec2 worldOffset) {
    RectTransform* c = content.Get();
    if (!c || !View()) {
        return;
    }
    const Vec2 offset = ClampOffset(worldOffset);
    if (offset.x == 0.0f && offset.y == 0.0f) {
        return;
    }
    c->SetPosition(c->position() + offset);
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::OnBeginDrag(PointerData& data) {
    dragging_ = true;
    velocity = {};
    lastPointer_ = data.position;
}

void ScrollRect::OnDrag(PointerData& data) {
    if (!dragging_) {
        return;
    }
    const Vec2 delta = data.position - lastPointer_;
    lastPointer_ = data.position;
    MoveContent(delta);
    const float dt = GetTime().unscaledDeltaTime();
    if (dt > 0.0f) {
        // Averages the old velocity with this step's, so one jerky frame does not decide the
        // coasting: from rest, 10 pixels in 0.02 seconds is 500 a second, and 250 is kept.
        velocity = Vec2::Lerp(velocity, delta * (1.0f / dt), 0.5f);
    }
}

void ScrollRect::OnEndDrag(PointerData&) {
    dragging_ = false;
    if (!inertia) {
        velocity = {};
    }
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia) {
        return;
    }
    const float dt = GetTime().unscaledDeltaTime();
    if (dt <= 0.0f || (std::abs(velocity.x) < 1.0f && std::abs(velocity.y) < 1.0f)) {
        velocity = {};
        return;
    }
    // Raising the rate to the frame time makes the slowdown independent of frame rate: two half
    // seconds at 0.135 keep about 0.367 each, 0.135 together.
    velocity = velocity * std::pow(decelerationRate, dt);
    const Vec2 before = content ? content->position() : Vec2{};
    MoveContent(velocity * dt);
    if (content && content->position() == before) {
        velocity = {};  // hit an edge
    }
}

}  // namespace vr::ui
