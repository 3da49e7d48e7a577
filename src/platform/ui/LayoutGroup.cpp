/*
 * Measures and places UI children in rows, columns and grids, one axis at a time. For each axis a
 * rebuild first walks the tree from the leaves up, so that each group stores totals its parent can
 * read through GetSizes, then from the root down, where fitters and groups set rectangles. A row
 * or column's SetLayout therefore needs CalculateLayout on the same axis before it. Width is
 * finished before height is measured, because a flexible grid derives its row count from its
 * actual width.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/Node.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

namespace {

int Index(Axis axis) {
    return static_cast<int>(axis);
}

float AxisSize(const RectTransform& rt, Axis axis) {
    const RectF r = rt.rect();
    return axis == Axis::Horizontal ? r.w : r.h;
}

// Measuring and placing both go through here, so they agree on which children count and in what
// order; a filter added to just one of them would put totals and positions out of step. A disabled
// LayoutElement does not take its node out.
template <class Fn>
void ForEachLayoutChild(const engine::Node& node, Fn&& fn) {
    for (const auto& child : node.Children()) {
        // A child being destroyed leaves at the end of the frame: the frame's
        // layout already places the rest as they will stand without it.
        if (!child->activeInHierarchy() || child->IsDestroyPending()) {
            continue;
        }
        auto* rt = FindComponent<RectTransform>(*child);
        if (!rt) {
            continue;
        }
        if (const auto* le = FindComponent<LayoutElement>(*child); le && le->ignoreLayout && le->enabled()) {
            continue;
        }
        fn(*rt);
    }
}

int CountLayoutChildren(const engine::Node& node) {
    int n = 0;
    ForEachLayoutChild(node, [&n](RectTransform&) { ++n; });
    return n;
}

// Anchors the child to the parent's top left on that axis and places it pos
// from that edge, optionally sizing it.
void SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size, bool setSize) {
    const int a = Index(axis);
    Vec2 min = child.anchorMin();
    Vec2 max = child.anchorMax();
    min[a] = max[a] = a == 0 ? 0.0f : 1.0f;
    if (min != child.anchorMin() || max != child.anchorMax()) {
        child.SetAnchors(min, max);
    }
    Vec2 delta = child.sizeDelta();
    if (setSize) {
        delta[a] = size;
        child.SetSizeDelta(delta);
    }
    const float s = delta[a];
    Vec2 p = child.anchoredPosition();
    // The position is that of the pivot, hence the pivot's share of the size: pos 10, size 40 and
    // a centred pivot give 30 on x and -30 on y, where down is negative.
    p[a] = a == 0 ? pos + s * child.pivot().x : -pos - s * (1.0f - child.pivot().y);
    child.SetAnchoredPosition(p);
}

// Children go first because a group's CalculateLayout reads the totals of nested groups. A child
// that ignores its parent's layout is visited too, since its own subtree still needs measuring.
void CalculateTree(engine::Node& node, Axis axis) {
    for (const auto& child : node.Children()) {
        if (child->activeInHierarchy()) {
            CalculateTree(*child, axis);
        }
    }
    if (auto* group = FindComponent<LayoutGroup>(node); group && group->isActiveAndEnabled()) {
        group->CalculateLayout(axis);
    }
}

// Parents go first: the fitter settles this node's size, the group divides that size among its
// children, and each child then divides what it was given. Another order would lay out content
// against a stale rectangle.
void SetTree(engine::Node& node, Axis axis) {
    if (auto* fitter = FindComponent<ContentSizeFitter>(node); fitter && fitter->isActiveAndEnabled()) {
        const auto mode = axis == Axis::Horizontal ? fitter->horizontalFit : fitter->verticalFit;
        if (auto* rt = FindComponent<RectTransform>(node);
            rt && mode != ContentSizeFitter::FitMode::Unconstrained) {
            const LayoutSizes s = LayoutRebuilder::GetSizes(*rt, axis);
            rt->SetSizeWithCurrentAnchors(axis,
                                          mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred);
        }
    }
    if (auto* group = FindComponent<LayoutGroup>(node); group && group->isActiveAndEnabled()) {
        group->SetLayout(axis);
    }
    for (const auto& child : node.Children()) {
        if (child->activeInHierarchy()) {
            SetTree(*child, axis);
        }
    }
}

}  // namespace

RectTransform& LayoutGroup::Rect() const {
    return *FindComponent<RectTransform>(GetNode());
}

float LayoutGroup::AlignmentOnAxis(Axis axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == Axis::Horizontal ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Size 300, padding 10 on both sides, a need of 100 and centre alignment give 10 + (280 - 100) *
// 0.5 = 100. When the need exceeds the room the difference is negative, so centred content spills
// over both edges.
float LayoutGroup::StartOffset(Axis axis, float requiredSpace) const {
    const bool h = axis == Axis::Horizontal;
    const float available =
        AxisSize(Rect(), axis) - (h ? padding.left + padding.right : padding.top + padding.bottom);
    return (h ? padding.left : padding.top) + (available - requiredSpace) * AlignmentOnAxis(axis);
}

// GetSizes and ForEachLayoutChild pass over a disabled element's settings, so switching it can
// change the parent's layout.
void LayoutElement::OnEnable() {
    RectTransform::InvalidateLayoutAt(*this);
}
void LayoutElement::OnDisable() {
    RectTransform::InvalidateLayoutAt(*this);
}
void LayoutGroup::OnEnable() {
    RectTransform::InvalidateLayoutAt(*this);
}
void LayoutGroup::OnDisable() {
    RectTransform::InvalidateLayoutAt(*this);
}
void ContentSizeFitter::OnEnable() {
    RectTransform::InvalidateLayoutAt(*this);
}
void ContentSizeFitter::OnDisable() {
    RectTransform::InvalidateLayoutAt(*this);
}

namespace LayoutRebuilder {

// Takes the largest size asked for by the node's enabled graphics and groups. Group totals are
// read as stored, so they must have been calculated for this axis first.
LayoutSizes GetSizes(const RectTransform& element, Axis axis) {
    LayoutSizes s;
    const engine::Node& node = element.GetNode();
    const LayoutElement* le = nullptr;
    for (const auto& c : node.Components()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (auto* g = ComponentCast<Graphic>(c.get())) {
            float v = 0.0f;
            if (g->PreferredSize(axis, v)) {
                s.preferred = std::max(s.preferred, v);
            }
        } else if (auto* group = ComponentCast<LayoutGroup>(c.get())) {
            const LayoutSizes& t = group->Totals(axis);
            s.min = std::max(s.min, t.min);
            s.preferred = std::max(s.preferred, t.preferred);
            s.flexible = std::max(s.flexible, t.flexible);
        } else if (auto* e = ComponentCast<LayoutElement>(c.get())) {
            le = e;
        }
    }
    // Applied after the loop so that the overrides win whatever the order of the components; they
    // may also lower a measured value.
    if (le) {
        const bool h = axis == Axis::Horizontal;
        const float mn = h ? le->minWidth : le->minHeight;
        const float pr = h ? le->preferredWidth : le->preferredHeight;
        const float fl = h ? le->flexibleWidth : le->flexibleHeight;
        if (mn >= 0.0f) {
            s.min = mn;
        }
        if (pr >= 0.0f) {
            s.preferred = pr;
        }
        if (fl >= 0.0f) {
            s.flexible = fl;
        }
    }
    // SetLayout's clamp and interpolation need preferred at or above min: a minWidth of 120 on a
    // label preferring 80 gives 120 for both.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

void ForceRebuildLayoutImmediate(RectTransform& root) {
    engine::Node& node = root.GetNode();
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CalculateTree(node, axis);
        SetTree(node, axis);
    }
}

}  // namespace LayoutRebuilder

namespace {

// A child's sizes as its group sees them: measured when the group controls
// that size, else its current size; forced expansion makes it flexible.
LayoutSizes ChildSizes(const RectTransform& child, Axis axis, bool controlSize, bool forceExpand) {
    LayoutSizes s;
    if (controlSize) {
        s = LayoutRebuilder::GetSizes(child, axis);
    } else {
        // Equal min and preferred leave nothing to interpolate, so the child counts at its present
        // size.
        s.min = s.preferred = child.sizeDelta()[Index(axis)];
    }
    if (forceExpand) {
        s.flexible = std::max(s.flexible, 1.0f);
    }
    return s;
}

}  // namespace

// Along the stacking axis sizes add up, with spacing before each child but the first; across it
// the largest child decides. Padding 20 in all, spacing 10 and preferred sizes 100 and 50 give 20
// + 100 + 10 + 50 = 180 along and 100 + 20 = 120 across.
void HorizontalOrVerticalLayoutGroup::CalculateLayout(Axis axis) {
    const bool h = axis == Axis::Horizontal;
    const bool mainAxis = vertical_ ? !h : h;
    const bool control = h ? childControlWidth : childControlHeight;
    const bool expand = h ? childForceExpandWidth : childForceExpandHeight;
    const float pad = h ? padding.left + padding.right : padding.top + padding.bottom;
    LayoutSizes total{pad, pad, 0.0f};
    int n = 0;
    ForEachLayoutChild(GetNode(), [&](RectTransform& child) {
        const LayoutSizes s = ChildSizes(child, axis, control, expand);
        if (mainAxis) {
            const float gap = n > 0 ? spacing : 0.0f;
            total.min += s.min + gap;
            total.preferred += s.preferred + gap;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
        ++n;
    });
    total.preferred = std::max(total.preferred, total.min);
    SetTotals(axis, total);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(Axis axis) {
    const bool h = axis == Axis::Horizontal;
    const bool mainAxis = vertical_ ? !h : h;
    const bool control = h ? childControlWidth : childControlHeight;
    const bool expand = h ? childForceExpandWidth : childForceExpandHeight;
    const float size = AxisSize(Rect(), axis);
    const float pad = h ? padding.left + padding.right : padding.top + padding.bottom;
    const float alignment = AlignmentOnAxis(axis);

    if (!mainAxis) {
        const float inner = size - pad;
        ForEachLayoutChild(GetNode(), [&](RectTransform& child) {
            const LayoutSizes s = ChildSizes(child, axis, control, expand);
            // In a group of size 200 with padding 20 in all, a child with min 50 and preferred 100
            // gets 100, or 180 if it is flexible. The upper bound is never below min, as
            // std::clamp requires.
            const float required =
                std::clamp(inner, s.min, s.flexible > 0.0f ? std::max(size, s.min) : s.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required, true);
            } else {
                // The child keeps its own size and is aligned inside its cell: 60 centred in 180
                // moves by 60.
                const float inCell = (required - child.sizeDelta()[Index(axis)]) * alignment;
                SetChildAlongAxis(child, axis, start + inCell, 0.0f, false);
            }
        });
        return;
    }

    const LayoutSizes& total = Totals(axis);
    float pos = h ? padding.left : padding.top;
    float flexMultiplier = 0.0f;
    const float surplus = size - total.preferred;
    // Room beyond the preferred total goes to flexible children by weight; without any, the whole
    // run is shifted by the alignment. Size 300, two children preferring 100, spacing 10 and
    // weights of 1 leave 90, so each gets 145.
    if (surplus > 0.0f) {
        if (total.flexible <= 0.0f) {
            pos = StartOffset(axis, total.preferred - pad);
        } else {
            flexMultiplier = surplus / total.flexible;
        }
    }
    float minPrefLerp = 0.0f;
    // Below the preferred total, children shrink by one common fraction: mins of 50, preferred
    // sizes of 100, spacing 10 and size 160 give (160 - 110) / 100 = 0.5, so 75 each. Under the
    // min total the fraction stays 0 and the children overflow. The test avoids a division by
    // zero.
    if (total.min != total.preferred) {
        minPrefLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    ForEachLayoutChild(GetNode(), [&](RectTransform& child) {
        const LayoutSizes s = ChildSizes(child, axis, control, expand);
        const float childSize = s.min + (s.preferred - s.min) * minPrefLerp + s.flexible * flexMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize, true);
        } else {
            const float inCell = (childSize - child.sizeDelta()[Index(axis)]) * alignment;
            SetChildAlongAxis(child, axis, pos + inCell, 0.0f, false);
        }
        pos += childSize + spacing;
    });
}

int GridLayoutGroup::Columns(int childCount) const {
    const int n = std::max(childCount, 1);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(constraintCount, 1);
        case Constraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows need (7 + 3 - 1) / 3 = 3 columns.
            return (n + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1);
        case Constraint::Flexible: {
            const float width = Rect().rect().w - padding.left - padding.right;
            // No gap follows the last column, so one is added to the width: 320 with cells of 100
            // and gaps of 10 gives 330 / 110 = 3. The small term keeps rounding from losing a
            // column that fits exactly.
            const int fit =
                static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
            return std::max(fit, 1);
        }
    }
    return 1;
}

void GridLayoutGroup::CalculateLayout(Axis axis) {
    const int n = CountLayoutChildren(GetNode());
    if (axis == Axis::Horizontal) {
        const float pad = padding.left + padding.right;
        int cols = 1;
        if (constraint == Constraint::Flexible) {
            // The width is not settled in this pass, so a flexible grid prefers a nearly square
            // shape, 3 columns for 7 children, and accepts one column as its minimum.
            cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(n, 1)))));
        } else {
            cols = Columns(n);
        }
        const float minCols = constraint == Constraint::Flexible ? 1.0f : static_cast<float>(cols);
        SetTotals(axis, {pad + minCols * (cellSize.x + spacing.x) - spacing.x,
                         pad + static_cast<float>(cols) * (cellSize.x + spacing.x) - spacing.x, 0.0f});
    } else {
        // In a rebuild the horizontal pass has set the width by now, so Columns gives the count
        // that SetLayout will use. An empty grid still counts one row.
        const int cols = Columns(n);
        const int rows = (std::max(n, 1) + cols - 1) / cols;
        const float v =
            padding.top + padding.bottom + static_cast<float>(rows) * (cellSize.y + spacing.y) - spacing.y;
        SetTotals(axis, {v, v, 0.0f});
    }
}

void GridLayoutGroup::SetLayout(Axis axis) {
    const int n = CountLayoutChildren(GetNode());
    if (n == 0) {
        return;
    }
    // Capping at the number of children lets alignment act on the used columns: 2 children in room
    // for 5 are centred as a pair. The return above keeps cols from being 0 in the division below.
    const int cols = std::min(Columns(n), n);
    const int rows = (n + cols - 1) / cols;
    const bool h = axis == Axis::Horizontal;
    const int count = h ? cols : rows;
    const float cell = h ? cellSize.x : cellSize.y;
    const float gap = h ? spacing.x : spacing.y;
    const float start = StartOffset(axis, static_cast<float>(count) * (cell + gap) - gap);
    int i = 0;
    ForEachLayoutChild(GetNode(), [&](RectTransform& child) {
        const int slot = h ? i % cols : i / cols;
        SetChildAlongAxis(child, axis, start + static_cast<float>(slot) * (cell + gap), cell, true);
        ++i;
    });
}

}  // namespace vr::ui
