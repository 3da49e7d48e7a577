#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Vec2.h"

namespace vr::ui {

class RectTransform;

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Min, preferred and flexible sizes of a layout element on one axis.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

// Overrides the sizes a layout group sees for this node; a negative value
// leaves that size to the node's graphics and groups. ignoreLayout takes the
// node out of its parent's layout.
class LayoutElement : public engine::Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Arranges the active children of its node (those with a rectangle and not
// ignoring layout) inside its rectangle less padding. Computed in the
// frame's layout phase and on demand (LayoutRebuilder); children are
// anchored to the top left of the group.
class LayoutGroup : public engine::Component {
public:
    Padding padding;
    TextAlign childAlignment = TextAlign::UpperLeft;

    // Totals from the last calculation pass.
    const LayoutSizes& Totals(Axis axis) const { return totals_[static_cast<int>(axis)]; }

    virtual void CalculateLayout(Axis axis) = 0;
    virtual void SetLayout(Axis axis) = 0;

protected:
    // Fraction of the free space before the children on that axis
    // (0 left/top, 0.5 centre, 1 right/bottom).
    float AlignmentOnAxis(Axis axis) const;
    // Where the children start when they need requiredSpace (padding excluded).
    float StartOffset(Axis axis, float requiredSpace) const;
    void SetTotals(Axis axis, LayoutSizes sizes) { totals_[static_cast<int>(axis)] = sizes; }
    RectTransform& Rect() const;
    void OnEnable() override;
    void OnDisable() override;

private:
    LayoutSizes totals_[2];
};

// A row (horizontal) or column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void CalculateLayout(Axis axis) override;
    void SetLayout(Axis axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in cells of one size, filled row by row from the top left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayout(Axis axis) override;
    void SetLayout(Axis axis) override;

private:
    int Columns(int childCount) const;
};

// Sizes its own rectangle to its content on the chosen axes.
class ContentSizeFitter : public engine::Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Runs the layout of a subtree: per axis (width first, since wrapped text
// heights depend on widths), sizes are gathered bottom up, then groups and
// fitters place and size top down.
namespace LayoutRebuilder {

void ForceRebuildLayoutImmediate(RectTransform& root);
// What the layout sees of one element on one axis.
LayoutSizes GetSizes(const RectTransform& element, Axis axis);

}  // namespace LayoutRebuilder

}  // namespace vr::ui
