/*
 * Checks the list of draw commands that the UI system makes from the node tree, and in a few tests
 * how raycasts agree with it. The tests build small trees of images, canvases, masks and groups,
 * ask for the list, and compare the order, rectangles, colours and clip pairs. Nodes are placed
 * with y growing upwards from the bottom of the canvas, while command rectangles have y growing
 * downwards from the top of the screen. The last tests read the list that the engine's frames
 * produce, with and without a presenter.
 */
#include "UiFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace vr::ui::test {
namespace {

class DrawOrder : public UiFixture {
protected:
    // Both anchors and the pivot are at (0, 0), so pos is the image's bottom-left corner measured
    // from the bottom-left corner of its parent.
    Image& AddImage(engine::Node& parent, const std::string& name, Vec2 pos, Vec2 size,
                    const std::string& sprite = {}) {
        RectTransform& rt = AddRect(parent, name, {0, 0}, {0, 0}, {0, 0}, pos, size);
        auto& img = rt.GetNode().AddComponent<Image>();
        img.SetSprite(sprite.empty() ? std::string() : sprite);
        return img;
    }
    // Builds a new list on each call and keeps the sprite names in drawing order, leaving out clip
    // and text commands.
    std::vector<std::string> Sprites() {
        DrawList list;
        ui.BuildDrawList(list);
        std::vector<std::string> out;
        for (const auto& c : list) {
            if (c.kind == DrawKind::Image) {
                out.push_back(c.sprite);
            }
        }
        return out;
    }
    // The rectangle stretches over its parent. With overrideSorting set, the canvas is sorted by
    // its own layer and order instead of by its place in the hierarchy.
    engine::Node& AddCanvas(engine::Node& parent, const std::string& name, const std::string& layer,
                            int order) {
        RectTransform& rt = AddRect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        auto& c = rt.GetNode().AddComponent<Canvas>();
        c.overrideSorting = true;
        c.sortingLayerName = layer;
        c.sortingOrder = order;
        return rt.GetNode();
    }
};

TEST_F(DrawOrder, ImageRectIsInScreenPixelsWithYDown) {
    Image& img = AddImage(canvasNode, "I", {10, 20}, {100, 50}, "icons/a");
    img.color = {1, 0, 0, 0.5f};
    DrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, DrawKind::Image);
    EXPECT_EQ(list[0].sprite, "icons/a");
    // The image spans 20 to 70 above the bottom of a 960 px screen, so its top edge is at 960 - 70
    // = 890 counted from the top.
    EXPECT_EQ(list[0].rect, (RectF{10, 960 - 70, 100, 50}));
    EXPECT_FLOAT_EQ(list[0].color.a, 0.5f);
}

TEST_F(DrawOrder, HierarchyOrderWithinCanvasAndLayersAcrossCanvases) {
    engine::Node& overModal = AddCanvas(canvasNode, "List", "OverModal", 0);
    AddImage(overModal, "DropList", {0, 0}, {10, 10}, "droplist");
    engine::Node& modal = AddCanvas(canvasNode, "Modal", "Modal", 5);
    AddImage(modal, "ModalBg", {0, 0}, {10, 10}, "modal");
    AddImage(canvasNode, "Screen1", {0, 0}, {10, 10}, "screen1");
    engine::Node& high = AddCanvas(canvasNode, "HighDefault", "Default", 10);
    AddImage(high, "High", {0, 0}, {10, 10}, "high");
    AddImage(canvasNode, "Screen2", {0, 0}, {10, 10}, "screen2");
    // The layer decides first, so "modal" with order 5 still follows "high" with order 10 on the
    // Default layer. Within Default, both screen images belong to the root canvas and come before
    // "high", even though "screen2" was added to the tree after it.
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"screen1", "screen2", "high", "modal", "droplist"}));
}

TEST_F(DrawOrder, CanvasGroupAlphaMultipliesAndMaskClipsChildren) {
    RectTransform& panel = AddRect(canvasNode, "Panel", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    panel.GetNode().AddComponent<CanvasGroup>().alpha = 0.5f;
    panel.GetNode().AddComponent<RectMask>();
    Image& img = AddImage(panel.GetNode(), "I", {50, 50}, {100, 100}, "x");
    img.GetNode().AddComponent<CanvasGroup>().alpha = 0.5f;
    DrawList list;
    ui.BuildDrawList(list);
    // The image reaches past the panel, but its own command is not cut; the clip pair around it
    // does the cutting.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].kind, DrawKind::PushClip);
    EXPECT_EQ(list[0].rect, (RectF{0, 860, 100, 100}));
    // Group alphas multiply down the tree: 0.5 from the panel times 0.5 from the image's own group
    // gives 0.25.
    EXPECT_FLOAT_EQ(list[1].color.a, 0.25f);
    EXPECT_EQ(list[2].kind, DrawKind::PopClip);
}

TEST_F(DrawOrder, InactiveNodesAndInvisibleGroupsDrawNothing) {
    AddImage(canvasNode, "Hidden", {0, 0}, {10, 10}, "hidden").GetNode().SetActive(false);
    RectTransform& faded = AddRect(canvasNode, "Faded");
    faded.GetNode().AddComponent<CanvasGroup>().alpha = 0.0f;
    AddImage(faded.GetNode(), "Child", {0, 0}, {10, 10}, "faded");
    AddImage(canvasNode, "Shown", {0, 0}, {10, 10}, "shown");
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawOrder, APageOutsideItsMaskedViewportAddsNoCommandsAndOneInsideIsClipped) {
    // A pager: a masked viewport over a strip of two masked pages side by side.
    RectTransform& viewport = AddRect(canvasNode, "Viewport", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    viewport.GetNode().AddComponent<RectMask>();
    // The second page starts at x = 100, exactly where the viewport ends. Its icon starts 20 px
    // further left, at 80, so without the page's own mask a strip of it would show in the
    // viewport.
    for (const auto& [name, x] : {std::pair<std::string, float>{"Shown", 0}, {"Beside", 100}}) {
        RectTransform& page = AddRect(viewport.GetNode(), name, {0, 0}, {0, 0}, {0, 0}, {x, 0}, {100, 100});
        page.GetNode().AddComponent<RectMask>();
        // A child may reach past its page; under the page's mask it still shows nothing outside it.
        AddImage(page.GetNode(), name + "Icon", {-20, 0}, {150, 10}, "page/" + name);
    }
    DrawList list;
    ui.BuildDrawList(list);
    std::vector<DrawKind> kinds;
    for (const auto& c : list) {
        kinds.push_back(c.kind);
    }
    // The two nested pairs belong to the viewport and the page that shows. The other page adds
    // neither an image nor an empty clip pair.
    EXPECT_EQ(kinds, (std::vector<DrawKind>{DrawKind::PushClip, DrawKind::PushClip, DrawKind::Image,
                                            DrawKind::PopClip, DrawKind::PopClip}));
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"page/Shown"}));
}

TEST_F(DrawOrder, AFadedGroupDrawsNothingYetStillTakesItsTaps) {
    RectTransform& faded = AddRect(canvasNode, "Faded", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
    faded.GetNode().AddComponent<CanvasGroup>().alpha = 0.0f;
    Image& cover = AddImage(faded.GetNode(), "Cover", {0, 0}, {50, 50}, "cover");
    EXPECT_TRUE(Sprites().empty());
    // Alpha governs drawing only; whether a group stops raycasts is a separate setting, left at
    // its default here. The point is in canvas coordinates, 25 up from the bottom.
    EXPECT_EQ(ui.Raycast({25, 25}), &cover.GetNode());
}

// A page scrolled wholly out of its masked viewport takes no tap, even at the
// edge where its own clip, cut by the viewport's, shrinks to a line.
TEST_F(DrawOrder, AButtonOnAPageOutsideItsViewportTakesNoTapAtTheEdgeOfItsClip) {
    RectTransform& viewport = AddRect(canvasNode, "Viewport", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 960});
    viewport.GetNode().AddComponent<RectMask>();
    Image& shown = AddImage(viewport.GetNode(), "Shown", {0, 0}, {100, 960}, "shown");
    RectTransform& beside = AddRect(viewport.GetNode(), "Beside", {0, 0}, {0, 0}, {0, 0}, {200, 0}, {100, 960});
    beside.GetNode().AddComponent<RectMask>();
    AddImage(beside.GetNode(), "Button", {0, 0}, {100, 960}, "button");
    ui.UpdateLayout();
    EXPECT_EQ(ui.Raycast({50, 480}), &shown.GetNode());
    // The viewport covers x from 0 to 100 and the page 200 to 300, so their clips have no area in
    // common. The point at 200 lies on the left edge of both page and button, and 250 is the
    // middle of the button.
    EXPECT_EQ(ui.Raycast({200, 480}), nullptr);
    EXPECT_EQ(ui.Raycast({250, 480}), nullptr);
}

TEST_F(DrawOrder, RebuildingReusesStorageOfUnchangedList) {
    for (int i = 0; i < 20; ++i) {
        // The sprite names have about 30 characters, more than common string implementations keep
        // inside the object, so data() points to a separate allocation.
        AddImage(canvasNode, "I" + std::to_string(i), {0, 0}, {10, 10},
                 "a/long/sprite/address/number/" + std::to_string(i));
    }
    DrawList list;
    ui.BuildDrawList(list);
    const char* first = list[5].sprite.data();
    ui.BuildDrawList(list);
    // An equal pointer means the second build wrote into the string already held by the command
    // instead of allocating a new one. This matters because the list is built again and again from
    // a mostly unchanged tree.
    EXPECT_EQ(list[5].sprite.data(), first);
    EXPECT_EQ(list.size(), 20u);
}

TEST_F(DrawOrder, TextCarriesScaledFontSize) {
    canvas->SetScaleFactor(2.0f);
    ui.UpdateLayout();
    RectTransform& rt = AddRect(canvasNode, "T");
    auto& t = rt.GetNode().AddComponent<Text>();
    t.SetText("<b>Hi</b>");
    t.SetFontSize(20.0f);
    DrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, DrawKind::Text);
    // A font size of 20 at a canvas scale of 2 is 40 screen pixels.
    EXPECT_FLOAT_EQ(list[0].fontSize, 40.0f);
    EXPECT_TRUE(list[0].richText);
}

TEST_F(DrawOrder, RenderPhasePresentsTheFramesList) {
    AddImage(canvasNode, "I", {0, 0}, {10, 10}, "a");
    int presented = 0;
    // The counter adds up commands and not calls: one image over two frames gives 2.
    ui.SetPresenter([&](const DrawList& l) { presented += static_cast<int>(l.size()); });
    Frames(2);
    EXPECT_EQ(presented, 2);
    EXPECT_EQ(ui.LastDrawList().size(), 1u);
}

TEST_F(DrawOrder, HeadlessListReadAfterFramesShowsTheLatestTree) {
    Image& img = AddImage(canvasNode, "I", {0, 0}, {10, 10}, "first");
    Frames(1);
    ASSERT_EQ(ui.LastDrawList().size(), 1u);
    EXPECT_EQ(ui.LastDrawList()[0].sprite, "first");
    // The tree changes in three ways between the frames: a new sprite, a new position and a new
    // node. A list left over from the first read would still hold one command with "first" at x =
    // 0.
    img.SetSprite("second");
    img.GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({30, 0});
    AddImage(canvasNode, "J", {0, 0}, {10, 10}, "added");
    Frames(1);
    const DrawList& list = ui.LastDrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].sprite, "second");
    EXPECT_FLOAT_EQ(list[0].rect.x, 30.0f);
    EXPECT_EQ(list[1].sprite, "added");
}

}  // namespace
}  // namespace vr::ui::test
