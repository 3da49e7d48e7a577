#include "UiFixture.h"

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

#include <vector>

namespace vr::ui::test {
namespace {

// A 300 × 200 group with three children of given preferred sizes.
struct GroupCase {
    const char* name;
    bool vertical;
    bool controlSize;
    bool forceExpand;
    TextAlign alignment;
    Padding padding;
    float spacing;
    std::vector<RectF> expected;  // children, relative to the group's top left, y down
};

class GroupLayout : public UiFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupLayout, ArrangesChildren) {
    const GroupCase& c = GetParam();
    RectTransform& group = AddRect(canvasNode, "Group", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 200});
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
        RectTransform& child =
            AddRect(group.GetNode(), "C" + std::to_string(i), {}, {}, {0.5f, 0.5f}, {}, {40, 30});
        auto& le = child.GetNode().AddComponent<LayoutElement>();
        le.preferredWidth = 40.0f + 10.0f * static_cast<float>(i);
        le.preferredHeight = 30.0f;
        children.push_back(&child);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    const RectF top = group.WorldRect();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const RectF w = children[i]->WorldRect();
        const RectF rel{w.x - top.x, (top.y + top.h) - (w.y + w.h), w.w, w.h};
        EXPECT_NEAR(rel.x, c.expected[i].x, 1e-3) << "child " << i;
        EXPECT_NEAR(rel.y, c.expected[i].y, 1e-3) << "child " << i;
        EXPECT_NEAR(rel.w, c.expected[i].w, 1e-3) << "child " << i;
        EXPECT_NEAR(rel.h, c.expected[i].h, 1e-3) << "child " << i;
    }
}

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

TEST_F(UiFixture, GridFillsRowsThenWrapsByWidth) {
    RectTransform& group = AddRect(canvasNode, "Grid", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {230, 300});
    auto& grid = group.GetNode().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.padding = {10, 0, 0, 0};
    std::vector<RectTransform*> cells;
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
    EXPECT_EQ(rel(2), (Vec2{10, 55}));
    EXPECT_EQ(rel(4), (Vec2{10, 110}));
    EXPECT_FLOAT_EQ(grid.Totals(Axis::Vertical).preferred, 160.0f);
}

TEST_F(UiFixture, ContentSizeFitterGrowsListToItsRowsAndWrappedText) {
    RectTransform& list = AddRect(canvasNode, "List", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 10});
    auto& column = list.GetNode().AddComponent<VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    column.spacing = 4.0f;
    auto& fitter = list.GetNode().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& row = AddRect(list.GetNode(), "Row");
    row.GetNode().AddComponent<LayoutElement>().preferredHeight = 50.0f;
    RectTransform& label = AddRect(list.GetNode(), "Label");
    auto& text = label.GetNode().AddComponent<Text>();
    text.SetFontSize(20.0f);                             // 10 px a character, 24 px a line
    text.SetText("twenty characters!! and more words");  // wraps at 200 px = 20 characters
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(label.rect().w, 200.0f);
    EXPECT_FLOAT_EQ(label.rect().h, 48.0f);
    EXPECT_FLOAT_EQ(list.rect().h, 50.0f + 4.0f + 48.0f);
}

TEST_F(UiFixture, LayoutPhaseRunsOnlyWhenSomethingChanged) {
    RectTransform& list = AddRect(canvasNode, "List", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100});
    list.GetNode().AddComponent<VerticalLayoutGroup>();
    RectTransform& row = AddRect(list.GetNode(), "Row");
    Frames(2);
    const int runs = ui.LayoutRuns();
    Frames(3);
    EXPECT_EQ(ui.LayoutRuns(), runs);
    row.GetNode().SetActive(false);
    Frames(1);
    EXPECT_EQ(ui.LayoutRuns(), runs + 1);
    AddRect(list.GetNode(), "Row2");
    Frames(1);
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
    RectTransform& free = AddRect(canvasNode, "Free");
    Frames(2);
    const int runs = ui.LayoutRuns();
    const Vec2 rowPlace = row.anchoredPosition();
    const float listHeight = list.rect().h;
    for (int i = 1; i <= 3; ++i) {
        free.SetAnchoredPosition({10.0f * static_cast<float>(i), 0.0f});
        free.SetLocalScale({1.0f + static_cast<float>(i), 1.0f});
        Frames(1);
    }
    EXPECT_EQ(ui.LayoutRuns(), runs);
    EXPECT_FLOAT_EQ(free.position().x - 270.0f, 30.0f);
    row.SetAnchoredPosition(rowPlace + Vec2{50.0f, 50.0f});
    Frames(1);
    EXPECT_EQ(ui.LayoutRuns(), runs + 1);
    EXPECT_EQ(row.anchoredPosition(), rowPlace);
    text.SetText("twenty characters!! and more words");
    Frames(1);
    EXPECT_EQ(ui.LayoutRuns(), runs + 2);
    EXPECT_GT(list.rect().h, listHeight);
}

}  // namespace
}  // namespace vr::ui::test
