#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Vec2.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vr::ui {

// The layout rectangle of a UI node, positioned against its parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of its
// own rectangle), an anchored position and a size delta. World space is the
// screen in pixels, y up, origin bottom left; a root rectangle (no parent
// rectangle) is placed in world space directly.
// Computed values are cached per rectangle: a change to one drops the cached
// places of its own subtree only (a rectangle's place depends on nothing but
// its parent chain), so reads are always current and a change elsewhere, a
// node switched on or off or one added, keeps them.
class RectTransform : public engine::Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 localScale() const { return localScale_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetLocalScale(Vec2 v);
    // Stretches over the parent with the given insets (left/bottom, right/top).
    void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

    // Edges relative to the anchors (the lower-left and upper-right insets).
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle in local space, relative to the pivot.
    RectF rect() const;
    float width() const { return rect().w; }
    float height() const { return rect().h; }
    // Sets the size on one axis keeping the other and the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetWidth(float w) { SetSizeWithCurrentAnchors(Axis::Horizontal, w); }
    void SetHeight(float h) { SetSizeWithCurrentAnchors(Axis::Vertical, h); }

    // Position of the pivot in the parent's local space, and its setter
    // (which moves the anchored position).
    Vec2 localPosition() const;
    void SetLocalPosition(Vec2 p);
    // Position of the pivot in world space (screen pixels, y up).
    Vec2 position() const;
    void SetPosition(Vec2 world);
    Vec2 lossyScale() const;

    // Bottom left, top left, top right, bottom right, in world space.
    std::array<Vec2, 4> GetWorldCorners() const;
    // The world rectangle; x, y is the bottom-left corner.
    RectF WorldRect() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    RectTransform* ParentRect() const;

    // A screen point (pixels, y up) in the rectangle's local space; false
    // when the rectangle is degenerate (zero scale).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint);

    // Bumped by every change to any rectangle; caches compare against it.
    static std::uint64_t Generation() { return generation_; }
    // Bumped by every change that can alter a layout's outcome: any change to
    // a rectangle but a move or a scale of one whose parent lays out no
    // children (layout reads sizes, not places), and a changed text or
    // picture size.
    static std::uint64_t LayoutGeneration() { return layoutGeneration_; }
    // Bumped by the changes that only a layout of every canvas answers (a
    // new text measurer, a change shown by a component without a rectangle).
    static std::uint64_t FullLayoutGeneration() { return fullLayoutGeneration_; }
    static void Invalidate() {
        ++generation_;
        ++placesEpoch_;
        ++layoutGeneration_;
        ++fullLayoutGeneration_;
    }
    static void InvalidateLayout() {
        ++layoutGeneration_;
        ++fullLayoutGeneration_;
    }
    // What a component shows or measures changed: the layout that reads its
    // node's rectangle runs again (every layout when it has none yet).
    static void InvalidateLayoutOf(const engine::Component& shown);
    // A component that sizes or places its node was switched on or off: the
    // layout that reads its node's rectangle runs again (nothing when the
    // node has none, since no layout reads it until one is added).
    static void InvalidateLayoutAt(const engine::Component& sizer);
    // The rectangles marked since the last call, each once; a layout phase
    // lays out from each of them what depends on it.
    static std::vector<engine::Handle<RectTransform>> TakeLayoutDirty();

protected:
    // A rectangle turned on or off, or moved elsewhere, changes its own
    // layout and the group it stands in.
    // A rectangle added above rectangles that were roots, or taken away from
    // above them, moves them.
    void Awake() override { DropChildPlaces(); }
    void OnDestroy() override { DropChildPlaces(); }
    void OnEnable() override { Switched(); }
    void OnDisable() override { Switched(); }
    void OnTransformParentChanged() override { Switched(); }
    void OnTransformChildrenChanged() override;

private:
    struct Cache {
        std::uint64_t epoch = 0;  // placesEpoch_ it was made in
        RectF rect;
        Vec2 localPosition;
        Vec2 worldPosition;
        Vec2 worldScale{1.0f, 1.0f};
    };
    const Cache& Computed() const;
    bool CacheValid() const;
    // Drops the cached places of this rectangle and every rectangle below it.
    void DropPlaces() const;
    void DropChildPlaces() const;
    // A move or scale: a layout cares only when the parent places its children.
    void Moved();
    // A change of size, anchors or pivot: layouts from here down run again.
    void Resized();
    void MarkLayoutDirty();
    void Switched();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 localScale_{1.0f, 1.0f};

    // Whether cache_ holds the current place. A rectangle whose place is not
    // held has no rectangle below it whose place is, which lets a drop stop
    // at the first one dropped already.
    mutable bool placed_ = false;
    mutable Cache cache_;
    mutable const engine::Node* cachedParentNode_ = nullptr;
    mutable engine::Handle<RectTransform> cachedParent_;

    static inline std::uint64_t generation_ = 1;
    static inline std::uint64_t placesEpoch_ = 1;  // bumped to drop every cached place
    static inline std::uint64_t layoutGeneration_ = 1;
    static inline std::uint64_t fullLayoutGeneration_ = 1;
    static inline std::uint64_t dirtyEpoch_ = 1;
    static inline std::vector<engine::Handle<RectTransform>> dirty_;
    std::uint64_t dirtyAt_ = 0;  // the epoch in which it joined the dirty list
};

}  // namespace vr::ui
