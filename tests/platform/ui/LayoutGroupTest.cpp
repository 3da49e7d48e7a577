/*
 * Lays out rows, columns and grids of rectangles and compares where the children end up with
 * worked-out places, then checks how much layout work a change causes. The first tests force a
 * rebuild of one group or run frames, then turn the y-up world rectangles into distances from the
 * group's top left. The later ones let the canvas settle for two frames, read a counter, make one
 * change, run a frame and read the counter again. That settling matters, because the first layouts
 * would otherwise be counted as the work of the change. The last test also compares a partial
 * layout with a layout of the whole screen, so a skipped rectangle shows up as a difference.
 */
#include "UiFixture.h"

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace vr::ui::test {
namespace {

// A 300 × 200 group with three children of given preferred sizes.
struct GroupCase {
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold nothing
    // but letters, digits and underscores.
    const char* name;
    bool vertical;
    // Sets control of both width and height. When false, the children keep the 40 × 30 they were
    // created with, and their preferred sizes have no effect on their rectangles.
    bool controlSize;
    // Sets expansion on both axes, so a row that shares out spare width also stretches its
    // children to the group's full height.
    bool forceExpand;
    TextAlign alignment;
    // The order is left, right, top, bottom. In the padded case {10, 10, 20, 0} leaves 300 - 10 -
    // 10 = 280 across and 200 - 20 - 0 = 180 down.
    Padding padding;
    float spacing;
    std::vector<RectF> expected;  // children, relative to the group's top left, y down
};

class GroupLayout : public UiFixture, public ::testing::WithParamInterface<GroupCase> {};

// Builds the group from the case, gives it three children that differ in preferred width, rebuilds
// it at once without running a frame, and compares each child's rectangle with the expected one.
TEST_P(GroupLayout, ArrangesChildren) {
    const GroupCase& c = GetParam();
    // Anchors and pivot all sit at the top left, so the 300 × 200 size is the size delta itself
    // and does not depend on the canvas.
    RectTransform& group = AddRect(canvasNode, "Group", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 200});
    // The settings below belong to the shared base type, so one pointer to it serves both
    // directions.
    HorizontalOrVerticalLayoutGroup* g = nullptr;
    if (c.vertical) {
        g = &group.GetNode().AddComponent<VerticalLayoutGroup>();
    } else {
        g = &group.GetNode().AddComponent<HorizontalLayoutGroup>();
    }
    g->childControlWidth = g->childControlHeight = c.controlSize;
    g->childForceExpandWidth = g->childForceExpandHeight = c.forceExpand;
    g->childAlignment = c.alignment;
    g->padding = c.padding;
    g->spacing = c.spacing;
    std::vector<RectTransform*> children;
    for (int i = 0; i < 3; ++i) {
        // The 40 × 30 given here differs from the preferred size of the second and third child,
        // which lets the uncontrolled case tell kept sizes from preferred ones.
        RectTransform& child =
            AddRect(group.GetNode(), "C" + std::to_string(i), {}, {}, {0.5f, 0.5f}, {}, {40, 30});
        auto& le = child.GetNode().AddComponent<LayoutElement>();
        // Preferred widths are 40, 50 and 60, which add up to 150. Unequal widths reveal a group
        // that shares out space evenly instead of adding the same surplus to each child.
        le.preferredWidth = 40.0f + 10.0f * static_cast<float>(i);
        le.preferredHeight = 30.0f;
        children.push_back(&child);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    const RectF top = group.WorldRect();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const RectF w = children[i]->WorldRect();
        // World y grows upwards and marks the bottom edge, while the expected y is measured down
        // from the group's top. Subtracting the child's top edge from the group's top edge makes
        // that turn; a child whose top touches the group's top gets 0.
        const RectF rel{w.x - top.x, (top.y + top.h) - (w.y + w.h), w.w, w.h};
        EXPECT_NEAR(rel.x, c.expected[i].x, 1e-3) << "child " << i;
        EXPECT_NEAR(rel.y, c.expected[i].y, 1e-3) << "child " << i;
        EXPECT_NEAR(rel.w, c.expected[i].w, 1e-3) << "child " << i;
        EXPECT_NEAR(rel.h, c.expected[i].h, 1e-3) << "child " << i;
    }
}

// In the first row each x is the previous x plus width plus spacing: 0, 0 + 40 + 5 = 45, 45 + 50 +
// 5 = 100. The uncontrolled column is right aligned, so x is 300 - 40 = 260, and its rows are 30 +
// 10 = 40 apart. The lower aligned column holds 3 × 30 = 90 of content and therefore starts at 200
// - 90 = 110; its widths are the preferred 40, 50 and 60, since nothing expands them.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupLayout,
    ::testing::Values(GroupCase{"RowControlledNoExpand",
                                false,
                                true,
                                false,
                                TextAlign::UpperLeft,
                                {},
                                5,
                                {{0, 0, 40, 30}, {45, 0, 50, 30}, {100, 0, 60, 30}}},
                      GroupCase{"RowExpandSharesSurplus",
                                false,
                                true,
                                true,
                                TextAlign::UpperLeft,
                                {},
                                0,
                                // surplus 150 over three flexible children; height expands to 200
                                {{0, 0, 90, 200}, {90, 0, 100, 200}, {190, 0, 110, 200}}},
                      GroupCase{"RowCentredWithPadding",
                                false,
                                true,
                                false,
                                TextAlign::MiddleCenter,
                                {10, 10, 20, 0},
                                0,
                                // content 150 in 280: starts at 10 + 65; height 30 centred in 180 below 20
                                {{75, 95, 40, 30}, {115, 95, 50, 30}, {165, 95, 60, 30}}},
                      GroupCase{"ColumnUncontrolledKeepsSizes",
                                true,
                                false,
                                false,
                                TextAlign::UpperRight,
                                {0, 0, 0, 0},
                                10,
                                {{260, 0, 40, 30}, {260, 40, 40, 30}, {260, 80, 40, 30}}},
                      GroupCase{"ColumnLowerAlignment",
                                true,
                                true,
                                false,
                                TextAlign::LowerLeft,
                                {},
                                0,
                                {{0, 110, 40, 30}, {0, 140, 50, 30}, {0, 170, 60, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the 230 width, 10 is left padding and 220 remains. Two cells need 100 + 10 + 100 = 210 and
// fit; a third would need 320, so each row holds two.
TEST_F(UiFixture, GridFillsRowsThenWrapsByWidth) {
    RectTransform& group = AddRect(canvasNode, "Grid", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {230, 300});
    auto& grid = group.GetNode().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.padding = {10, 0, 0, 0};
    std::vector<RectTransform*> cells;
    // Five cells make two full rows and a third with a single cell, which shows that a partly
    // filled row still counts towards the height.
    for (int i = 0; i < 5; ++i) {
        cells.push_back(&AddRect(group.GetNode(), "Cell" + std::to_string(i)));
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    const RectF top = group.WorldRect();
    auto rel = [&](int i) {
        const RectF w = cells[static_cast<std::size_t>(i)]->WorldRect();
        return Vec2{w.x - top.x, (top.y + top.h) - (w.y + w.h)};
    };
    EXPECT_EQ(rel(0), (Vec2{10, 0}));
    EXPECT_EQ(rel(1), (Vec2{120, 0}));
    // The third cell wraps back to the left padding, one cell height and one vertical gap down: 50
    // + 5 = 55.
    EXPECT_EQ(rel(2), (Vec2{10, 55}));
    EXPECT_EQ(rel(4), (Vec2{10, 110}));
    // Three rows and the two gaps between them: 3 × 50 + 2 × 5 = 160. No gap is counted after the
    // last row.
    EXPECT_FLOAT_EQ(grid.Totals(Axis::Vertical).preferred, 160.0f);
}

// A grid refilled in one frame (its cells destroyed, new ones added, as an
// inventory redraws) stands after that frame where a full layout puts it:
// the cells on their way out take no place.
TEST_F(UiFixture, AGridRefilledInOneFrameStandsAsAFullLayoutPutsIt) {
    RectTransform& group = AddRect(canvasNode, "Grid", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {230, 300});
    auto& grid = group.GetNode().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    for (int i = 0; i < 3; ++i) {
        AddRect(group.GetNode(), "Old" + std::to_string(i));
    }
    // The old cells must have been laid out before they are destroyed, otherwise the test would
    // cover a first layout and not a refill.
    Frames(2);
    // The loop walks the live child list while destroying its members, so it relies on Destroy
    // leaving that list unchanged until later in the frame.
    for (const auto& cell : group.GetNode().Children()) {
        cell->Destroy();
    }
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(&AddRect(group.GetNode(), "New" + std::to_string(i)));
    }
    Frames(1);
    // Three and not six: the old cells have left the tree by the end of the frame in which they
    // were destroyed.
    ASSERT_EQ(group.GetNode().Children().size(), 3u);
    // The places must be copied before the full layout below, which may overwrite them.
    std::vector<RectF> framed;
    for (const RectTransform* cell : cells) {
        framed.push_back(cell->WorldRect());
    }
    // Passing true asks for a layout of the whole screen, whatever is marked as changed, which
    // gives the reference places.
    ui.UpdateLayout(true);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const RectF full = cells[i]->WorldRect();
        EXPECT_EQ(framed[i].x, full.x) << i;
        EXPECT_EQ(framed[i].y, full.y) << i;
    }
    const RectF top = group.WorldRect();
    // Agreement with the full layout is not enough, as both could be wrong alike. If the three old
    // cells still took places, the first new cell would be fourth and stand in the second column,
    // 100 + 10 = 110 further right.
    EXPECT_EQ(cells[0]->WorldRect().x, top.x) << "the first new cell takes the first place";
}

// The list starts 10 high and must end as high as its content. The label's height depends on its
// width, so the width has to be settled before the heights are added up.
TEST_F(UiFixture, ContentSizeFitterGrowsListToItsRowsAndWrappedText) {
    RectTransform& list = AddRect(canvasNode, "List", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 10});
    auto& column = list.GetNode().AddComponent<VerticalLayoutGroup>();
    // Without this, spare height could be shared among the rows, and they would no longer show
    // their preferred heights.
    column.childForceExpandHeight = false;
    column.spacing = 4.0f;
    auto& fitter = list.GetNode().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& row = AddRect(list.GetNode(), "Row");
    row.GetNode().AddComponent<LayoutElement>().preferredHeight = 50.0f;
    RectTransform& label = AddRect(list.GetNode(), "Label");
    auto& text = label.GetNode().AddComponent<Text>();
    text.SetFontSize(20.0f);                             // 10 px a character, 24 px a line
    // All 34 characters would take 340 px on one line. The first two words take 19 characters and
    // the next word would pass 20, so the text breaks into two lines of 24 px, 48 in all.
    text.SetText("twenty characters!! and more words");  // wraps at 200 px = 20 characters
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(label.rect().w, 200.0f);
    EXPECT_FLOAT_EQ(label.rect().h, 48.0f);
    // The spacing counts once, between the two rows: 50 + 4 + 48 = 102.
    EXPECT_FLOAT_EQ(list.rect().h, 50.0f + 4.0f + 48.0f);
}

// Compares the layout counter across idle frames, a row switched off and a row added.
TEST_F(UiFixture, LayoutPhaseRunsOnlyWhenSomethingChanged) {
    RectTransform& list = AddRect(canvasNode, "List", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100});
    list.GetNode().AddComponent<VerticalLayoutGroup>();
    RectTransform& row = AddRect(list.GetNode(), "Row");
    // Lets the first layouts finish, so that the count read next stays still unless something
    // changes.
    Frames(2);
    const int runs = ui.LayoutRuns();
    Frames(3);
    EXPECT_EQ(ui.LayoutRuns(), runs);
    row.GetNode().SetActive(false);
    Frames(1);
    // Exactly one run for one change: a layout that marked its own results as changes would run
    // again.
    EXPECT_EQ(ui.LayoutRuns(), runs + 1);
    AddRect(list.GetNode(), "Row2");
    Frames(1);
    // Asks for at least one more run and leaves the exact number open, unlike the check above.
    EXPECT_GT(ui.LayoutRuns(), runs + 1);
}

// A move of a free rectangle cannot change a layout, so it lays nothing out; a
// move of a group's child is undone by the group; a longer text regrows its list.
TEST_F(UiFixture, MovesLayOutOnlyWhereAGroupPlacesTheMovedRectangle) {
    RectTransform& list = AddRect(canvasNode, "List", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100});
    list.GetNode().AddComponent<VerticalLayoutGroup>();
    auto& fitter = list.GetNode().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& row = AddRect(list.GetNode(), "Row");
    auto& text = row.GetNode().AddComponent<Text>();
    text.SetFontSize(20.0f);
    text.SetText("short");
    // Hangs directly under the canvas, where no layout group places it.
    RectTransform& free = AddRect(canvasNode, "Free");
    Frames(2);
    const int runs = ui.LayoutRuns();
    const Vec2 rowPlace = row.anchoredPosition();
    const float listHeight = list.rect().h;
    // Moves and scales in three separate frames, since several changes within one frame might
    // share a single layout run and hide a fault in the count.
    for (int i = 1; i <= 3; ++i) {
        free.SetAnchoredPosition({10.0f * static_cast<float>(i), 0.0f});
        free.SetLocalScale({1.0f + static_cast<float>(i), 1.0f});
        Frames(1);
    }
    EXPECT_EQ(ui.LayoutRuns(), runs);
    // The rectangle is anchored at the canvas centre, x = 540 / 2 = 270, and was last moved to 30.
    // This proves that the moves took effect even though no layout ran.
    EXPECT_FLOAT_EQ(free.position().x - 270.0f, 30.0f);
    row.SetAnchoredPosition(rowPlace + Vec2{50.0f, 50.0f});
    Frames(1);
    EXPECT_EQ(ui.LayoutRuns(), runs + 1);
    // The group owns its child's position, so the offset of 50 in both directions is gone after
    // one frame.
    EXPECT_EQ(row.anchoredPosition(), rowPlace);
    // At 10 px a character the 34 characters do not fit the 200 px width, so the row becomes
    // taller and the fitter has to grow the list.
    text.SetText("twenty characters!! and more words");
    Frames(1);
    EXPECT_EQ(ui.LayoutRuns(), runs + 2);
    EXPECT_GT(list.rect().h, listHeight);
}

}  // namespace
}  // namespace vr::ui::test

namespace vr::ui::test {
namespace {

// A column that counts its layout passes.
class CountingColumn : public VerticalLayoutGroup {
public:
    void CalculateLayout(Axis axis) override {
        ++passes;
        VerticalLayoutGroup::CalculateLayout(axis);
    }
    int passes = 0;
};

// Two panels of fixed size, each with a column sized to its rows of a label
// and a fixed icon; and what every rectangle ends at.
class DirtyLayout : public UiFixture {
protected:
    DirtyLayout() {
        for (int p = 0; p < 2; ++p) {
            RectTransform& panel =
                AddRect(canvasNode, "Panel" + std::to_string(p), {0.5f * p, 0}, {0.5f * p + 0.5f, 1});
            // With a size delta of zero the panel is exactly as large as its anchors span, 540 / 2
            // = 270 wide.
            panel.SetSizeDelta({0, 0});
            panels.push_back(&panel);
            // Stretches with the panel's width and hangs from its top edge, so resizing a panel
            // has to reach the list. The height of 10 is just a start value that the fitter
            // replaces.
            RectTransform& list = AddRect(panel.GetNode(), "List", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 10});
            auto& column = list.GetNode().AddComponent<CountingColumn>();
            column.childForceExpandHeight = false;
            column.spacing = 6.0f;
            list.GetNode().AddComponent<ContentSizeFitter>().verticalFit =
                ContentSizeFitter::FitMode::PreferredSize;
            columns.push_back(&column);
            for (int r = 0; r < 3; ++r) {
                RectTransform& row = AddRect(list.GetNode(), "Row" + std::to_string(r));
                auto& line = row.GetNode().AddComponent<HorizontalLayoutGroup>();
                // Keeps the icon at its preferred 40 and the label at its text's width, so a
                // longer text shows in the label's rectangle.
                line.childForceExpandWidth = false;
                RectTransform& icon = AddRect(row.GetNode(), "Icon");
                icon.GetNode().AddComponent<LayoutElement>().preferredWidth = 40.0f;
                RectTransform& label = AddRect(row.GetNode(), "Label");
                auto& text = label.GetNode().AddComponent<Text>();
                text.SetFontSize(20.0f);
                text.SetText("row");
                texts.push_back(&text);
                rows.push_back(&row);
            }
        }
        // Finishes the first layouts here, so that the pass counts and places read by a test
        // belong to a settled screen.
        Frames(2);
    }

    // Walks the tree with a stack and writes six numbers for each rectangle. The order depends on
    // nothing but the tree's shape, so two results can be compared number by number as long as no
    // node is added, removed or reordered between them. A node without a rectangle is skipped, but
    // its children are still visited.
    std::vector<float> Places() const {
        std::vector<float> out;
        std::vector<const engine::Node*> open{&canvasNode};
        while (!open.empty()) {
            const engine::Node* n = open.back();
            open.pop_back();
            if (const auto* rt = n->GetComponent<RectTransform>()) {
                const RectF r = rt->WorldRect();
                // The size delta is recorded next to the world rectangle, so a difference in the
                // stored size is noticed as well.
                out.insert(out.end(), {r.x, r.y, r.w, r.h, rt->sizeDelta().x, rt->sizeDelta().y});
            }
            for (const auto& c : n->Children()) {
                open.push_back(c.get());
            }
        }
        return out;
    }

    std::vector<RectTransform*> panels;
    std::vector<CountingColumn*> columns;
    std::vector<RectTransform*> rows;
    std::vector<Text*> texts;
};

// After each change the frame's layout leaves every rectangle where a layout
// of the whole screen puts it, and lays out only the panel that changed.
TEST_F(DirtyLayout, ChangeLaysOutOnlyItsPanelAndEndsAsAFullLayout) {
    struct Change {
        const char* name;
        std::function<void()> apply;
        int panel;  // the one whose column must run again
        // False where the frame must end with the same places as before, because the group undoes
        // the change.
        bool moves = true;
    };
    // The changes build on one another and are not undone. The first text has 41 characters, 410
    // px at this font size, while a 270 px panel with a 40 px icon leaves at most 230, so it must
    // wrap; the last change shortens that same label again.
    const std::vector<Change> changes{
        {"a longer label wraps and grows its list",
         [&] { texts[1]->SetText("a label that needs two or more lines here"); }, 0},
        {"a label in the other panel", [&] { texts[4]->SetText("wider"); }, 1},
        {"a group's child moved, which the group puts back",
         [&] {
             // Third row of the second panel. Its column has to run to put the row back, although
             // nothing looks different afterwards.
             rows[5]->SetAnchoredPosition({30.0f, -400.0f});
         },
         1, false},
        {"a bigger font", [&] { texts[2]->SetFontSize(40.0f); }, 0},
        {"a panel resized",
         [&] {
             // Takes 100 off the 270 width, which narrows the stretched list as well.
             panels[1]->SetSizeDelta({-100, -50});
         },
         1},
        {"a shorter label", [&] { texts[1]->SetText("x"); }, 0},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::vector<float> before = Places();
        // Read afresh for each change, because the full layout at the end of the previous round
        // may have raised both counts.
        const int passes[2] = {columns[0]->passes, columns[1]->passes};
        change.apply();
        Frames(1);
        const std::vector<float> after = Places();
        EXPECT_EQ(after != before, change.moves);
        EXPECT_GT(columns[change.panel]->passes, passes[change.panel]);
        // With two panels, 1 - panel is the index of the other one, whose column must not have
        // run.
        EXPECT_EQ(columns[1 - change.panel]->passes, passes[1 - change.panel]);
        // Must come after the pass counts are compared, since it lays out the unchanged panel too.
        ui.UpdateLayout(true);
        EXPECT_EQ(Places(), after);
    }
}

}  // namespace
}  // namespace vr::ui::test
