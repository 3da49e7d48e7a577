#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

namespace vr::ui {

class RectTransform;

// Scrolls its content inside a viewport by dragging, kept within bounds
// (the content never leaves a gap at an edge it could fill), optionally
// coasting after release. Normalised positions run 0 to 1: vertical 1 is the
// top, horizontal 0 the left. Its row buttons still click on a tap: a drag
// that starts on them comes here and cancels their click.
class ScrollRect : public engine::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    engine::Handle<RectTransform> content;
    engine::Handle<RectTransform> viewport;  // the node's own rectangle when empty
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Vec2 velocity;
    ResponseList<Vec2> onValueChanged;

    float verticalNormalizedPosition() const { return NormalizedPosition(Axis::Vertical); }
    float horizontalNormalizedPosition() const { return NormalizedPosition(Axis::Horizontal); }
    void SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(Axis::Vertical, t); }
    void SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(Axis::Horizontal, t); }
    float NormalizedPosition(Axis axis) const;
    void SetNormalizedPosition(Axis axis, float t);
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerData&) override { StopMovement(); }
    void OnBeginDrag(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnEndDrag(PointerData& data) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Moves the content by a world-space offset on the enabled axes, kept in bounds.
    void MoveContent(Vec2 worldOffset);
    Vec2 ClampOffset(Vec2 worldOffset) const;

    bool dragging_ = false;
    Vec2 lastPointer_;
};

}  // namespace vr::ui
