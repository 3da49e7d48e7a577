/*
 * Works out local and world rectangles from the anchors, pivot, anchored position and size delta,
 * on demand, and holds them until a change drops them. A setter stores its value, then goes
 * through Moved or Resized, which drop the held places from here down and mark what layout must
 * run again. The next read goes through Computed, which brings the parent up to date first. Marked
 * rectangles gather in one static list, shared by all of them, until TakeLayoutDirty hands it
 * over.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Node.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <utility>

namespace vr::ui {

namespace {

// The node's rectangle by a plain cast: switches also come while a scene is
// torn down at exit, after the per-thread caches of the type look-ups are gone.
RectTransform* RectOf(const engine::Node& node) {
    for (const auto& c : node.Components()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c.get())) {
            return rt;
        }
    }
    return nullptr;
}

}  // namespace

void RectTransform::SetAnchorMin(Vec2 v) {
    if (anchorMin_ != v) {
        anchorMin_ = v;
        Resized();
    }
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (anchorMax_ != v) {
        anchorMax_ = v;
        Resized();
    }
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}
void RectTransform::SetPivot(Vec2 v) {
    if (pivot_ != v) {
        pivot_ = v;
        Resized();
    }
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (anchoredPosition_ != v) {
        anchoredPosition_ = v;
        Moved();
    }
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (sizeDelta_ != v) {
        sizeDelta_ = v;
        Resized();
    }
}
void RectTransform::SetLocalScale(Vec2 v) {
    if (localScale_ != v) {
        localScale_ = v;
        Moved();
    }
}

// Stopping at a rectangle that holds no place is right only because Computed fills the parent's
// place before its own, so nothing below an empty one is filled. Several setters in a row thus
// walk the subtree once, until the next read.
void RectTransform::DropPlaces() const {
    if (!placed_) {
        return;
    }
    placed_ = false;
    DropChildPlaces();
}

// Goes to the children without looking at this rectangle's own flag. Awake needs that: a rectangle
// just added holds no place yet, while those below may hold places made as roots. A child without
// a rectangle ends the walk, since ParentRect looks no further than the direct parent.
void RectTransform::DropChildPlaces() const {
    if (!HasNode()) {
        return;
    }
    for (const auto& child : GetNode().Children()) {
        if (const RectTransform* rt = RectOf(*child)) {
            rt->DropPlaces();
        }
    }
}

void RectTransform::Moved() {
    ++generation_;
    DropPlaces();
    const engine::Node* parent = GetNode().Parent();
    if (parent && FindComponent<LayoutGroup>(*parent)) {
        MarkLayoutDirty();  // the group puts it back in its place
    }
}

void RectTransform::Resized() {
    ++generation_;
    DropPlaces();
    MarkLayoutDirty();
}

void RectTransform::MarkLayoutDirty() {
    ++layoutGeneration_;
    // The epoch stamp keeps a rectangle from joining the list twice between two takes. Stamps
    // start at 0 and the epoch at 1, so a first mark joins.
    if (dirtyAt_ != dirtyEpoch_) {
        dirtyAt_ = dirtyEpoch_;
        dirty_.emplace_back(this);
    }
}

void RectTransform::InvalidateLayoutOf(const engine::Component& shown) {
    if (auto* rt = shown.HasNode() ? FindComponent<RectTransform>(shown.GetNode()) : nullptr) {
        rt->MarkLayoutDirty();
    } else {
        InvalidateLayout();
    }
}

void RectTransform::InvalidateLayoutAt(const engine::Component& sizer) {
    if (RectTransform* rt = sizer.HasNode() ? RectOf(sizer.GetNode()) : nullptr) {
        rt->MarkLayoutDirty();
    }
}

void RectTransform::Switched() {
    ++generation_;
    DropPlaces();
    MarkLayoutDirty();
    if (const engine::Node* parent = GetNode().Parent()) {
        if (RectTransform* rt = RectOf(*parent)) {
            rt->MarkLayoutDirty();
        }
    }
}

void RectTransform::OnTransformChildrenChanged() {
    ++generation_;
    MarkLayoutDirty();
}

std::vector<engine::Handle<RectTransform>> RectTransform::TakeLayoutDirty() {
    // Moving the epoch on makes the old stamps stale, so a rectangle marked again while the caller
    // works through this list joins the next one.
    ++dirtyEpoch_;
    return std::exchange(dirty_, {});
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    Resized();
    SetOffsetMin(offsetMin);
    SetOffsetMax(offsetMax);
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vec2::Scale(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vec2::Scale(sizeDelta_, Vec2{1.0f - pivot_.x, 1.0f - pivot_.y});
}

// Moves the lower-left edge and keeps the upper-right one. On one axis with pivot 0.5, size delta
// 100 and position 0, the edges are -50 and 50. Setting -30 gives an offset of 20, size delta 80
// and position 10, so the edges become 10 - 40 = -30 and 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vec2::Scale(offset, Vec2{1.0f - pivot_.x, 1.0f - pivot_.y});
    Resized();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vec2::Scale(offset, pivot_);
    Resized();
}

RectTransform* RectTransform::ParentRect() const {
    const engine::Node* parent = GetNode().Parent();
    // A parent that had no rectangle is asked again on each call, so one added to it later is
    // found without any notice.
    if (parent != cachedParentNode_ || (parent && !cachedParent_)) {
        cachedParentNode_ = parent;
        cachedParent_ = parent ? parent->GetComponent<RectTransform>() : nullptr;
    }
    return cachedParent_.Get();
}

bool RectTransform::CacheValid() const {
    // A change to a rectangle, a move of its node and a rectangle added or
    // taken away above it drop the places below it: one still held is current,
    // its parents' included.
    return placed_ && cache_.epoch == placesEpoch_;
}

const RectTransform::Cache& RectTransform::Computed() const {
    if (CacheValid()) {
        return cache_;
    }
    const RectTransform* parent = ParentRect();
    RectF parentRect;
    Vec2 parentWorld;
    Vec2 parentScale{1.0f, 1.0f};
    if (parent) {
        const Cache& p = parent->Computed();
        parentRect = p.rect;
        parentWorld = p.worldPosition;
        parentScale = p.worldScale;
    }
    const Vec2 parentSize{parentRect.w, parentRect.h};
    // The anchors take a share of the parent and the size delta adds to it: in a parent 200 wide,
    // anchors 0.25 and 0.75 with a delta of 20 give 100 + 20 = 120.
    const Vec2 size = Vec2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    Cache c;
    c.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // The anchored position counts from the point that lies at the pivot's fraction between the
    // anchors: 0.25 and 0.75 with pivot 0.5 give 0.5, the middle of the parent.
    const Vec2 anchorRef = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
    c.localPosition =
        Vec2{parentRect.x, parentRect.y} + Vec2::Scale(parentSize, anchorRef) + anchoredPosition_;
    c.worldPosition = parentWorld + Vec2::Scale(parentScale, c.localPosition);
    c.worldScale = Vec2::Scale(parentScale, localScale_);
    c.epoch = placesEpoch_;
    cache_ = c;
    placed_ = true;
    return cache_;
}

RectF RectTransform::rect() const {
    return Computed().rect;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? (a == 0 ? parent->rect().w : parent->rect().h) : 0.0f;
    Vec2 delta = sizeDelta_;
    // Takes off what the anchors already give: for size 150 in a parent 200 wide with anchors 0.25
    // and 0.75, the delta is 150 - 100 = 50.
    delta[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
    SetSizeDelta(delta);
}

Vec2 RectTransform::localPosition() const {
    return Computed().localPosition;
}

void RectTransform::SetLocalPosition(Vec2 p) {
    SetAnchoredPosition(anchoredPosition_ + (p - localPosition()));
}

Vec2 RectTransform::position() const {
    return Computed().worldPosition;
}

void RectTransform::SetPosition(Vec2 world) {
    const RectTransform* parent = ParentRect();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Vec2 RectTransform::lossyScale() const {
    return Computed().worldScale;
}

Vec2 RectTransform::TransformPoint(Vec2 local) const {
    const Cache& c = Computed();
    return c.worldPosition + Vec2::Scale(c.worldScale, local);
}

Vec2 RectTransform::InverseTransformPoint(Vec2 world) const {
    const Cache& c = Computed();
    const Vec2 d = world - c.worldPosition;
    return {c.worldScale.x != 0.0f ? d.x / c.worldScale.x : 0.0f,
            c.worldScale.y != 0.0f ? d.y / c.worldScale.y : 0.0f};
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    // One cache check for all four corners: each check walks the parents.
    const Cache& c = Computed();
    const RectF& r = c.rect;
    const auto world = [&c](Vec2 local) { return c.worldPosition + Vec2::Scale(c.worldScale, local); };
    return {world({r.x, r.y}), world({r.x, r.y + r.h}), world({r.x + r.w, r.y + r.h}),
            world({r.x + r.w, r.y})};
}

RectF RectTransform::WorldRect() const {
    const auto corners = GetWorldCorners();
    // A negative scale swaps opposite corners, so each pair is sorted here; otherwise the width or
    // height would come out negative.
    const float x0 = std::min(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y);
    const float x1 = std::max(corners[0].x, corners[2].x);
    const float y1 = std::max(corners[0].y, corners[2].y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint,
                                                       Vec2& local) {
    const Vec2 scale = rt.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return false;
    }
    local = rt.InverseTransformPoint(screenPoint);
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rt, screenPoint, local)) {
        return false;
    }
    const RectF r = rt.rect();
    // Points on any of the four edges count as inside, so two touching rectangles both contain
    // their shared border.
    return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.w && local.y <= r.y + r.h;
}

}  // namespace vr::ui
