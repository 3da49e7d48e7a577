/*
 * Checks how a rectangle's place follows from its anchors, pivot, position and size, and how
 * cached places keep up with changes to the tree. The size is the parent's size times the anchor
 * span plus the size delta; the pivot then lands on the anchor point plus the position. The
 * caching tests read a place first, change something above it and read it again, since an earlier
 * read is what could leave an outdated value behind. Numbers are chosen so that each level adds a
 * distinct amount: 100 + 10 + 1 = 111 shows which level is missing when a check fails.
 */
#include "UiFixture.h"

#include <functional>
#include <string>

namespace vr::ui::test {
namespace {

struct RectCase {
    const char* name;
    // The size is a size delta: the full size where the anchors meet in a point, and a difference
    // from the anchor span where they stretch. Under the 200 wide parent, -20 with full stretch
    // gives 180.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    RectF expectedWorld;  // y up, bottom-left corner
};

// For the top right case the anchor point is (20 + 200, 40 + 100) = (220, 140), the offset moves
// it to (210, 135), and taking off the full 50 × 20 for a pivot of (1, 1) gives the corner (160,
// 115). With pivot (0, 1) on the centre (120, 90), a 40 × 40 rectangle keeps x at 120 and its
// bottom drops to 50.
class RectLayout : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesRectangleAgainstParentByAnchorsAndPivot) {
    const RectCase& c = GetParam();
    // Placed away from the origin and not square, so that a forgotten parent offset or swapped
    // axes give wrong numbers.
    RectTransform& parent = AddRect(canvasNode, "Parent", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {200, 100});
    RectTransform& rt =
        AddRect(parent.GetNode(), "Child", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    const RectF r = rt.WorldRect();
    EXPECT_FLOAT_EQ(r.x, c.expectedWorld.x);
    EXPECT_FLOAT_EQ(r.y, c.expectedWorld.y);
    EXPECT_FLOAT_EQ(r.w, c.expectedWorld.w);
    EXPECT_FLOAT_EQ(r.h, c.expectedWorld.h);
}

// Parent: 200 × 100 with its bottom-left corner at (20, 40).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        RectCase{"CentreAnchorCentrePivot",
                 {.5f, .5f},
                 {.5f, .5f},
                 {.5f, .5f},
                 {0, 0},
                 {50, 20},
                 {95, 80, 50, 20}},
        RectCase{"BottomLeftAnchorAndPivot", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {30, 45, 50, 20}},
        RectCase{
            "TopRightAnchorTopRightPivot", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {50, 20}, {160, 115, 50, 20}},
        RectCase{"StretchWithNegativeSizeDelta",
                 {0, 0},
                 {1, 1},
                 {.5f, .5f},
                 {0, 0},
                 {-20, -10},
                 {30, 45, 180, 90}},
        RectCase{
            "HorizontalStretchTopPivot", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 30}, {20, 100, 200, 30}},
        RectCase{"PivotOffsetMovesRectNotAnchor",
                 {.5f, .5f},
                 {.5f, .5f},
                 {0, 1},
                 {0, 0},
                 {40, 40},
                 {120, 50, 40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// The canvas measures itself in its own units: a 540 × 960 screen at scale 2 is 270 × 480 units.
TEST_F(UiFixture, RootCanvasCoversScreenAtScaleFactor) {
    canvas->SetScaleFactor(2.0f);
    ui.UpdateLayout();
    auto& rt = *canvasNode.GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(rt.rect().w, 270.0f);
    EXPECT_FLOAT_EQ(rt.rect().h, 480.0f);
    RectTransform& child = AddRect(canvasNode, "C", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    const RectF r = child.WorldRect();
    // World rectangles are in screen pixels, so a position of 10 and a width of 50 units come out
    // doubled.
    EXPECT_FLOAT_EQ(r.x, 20.0f);
    EXPECT_FLOAT_EQ(r.w, 100.0f);
}

// Whether a canvas is a root is found when the tree changes, not each frame:
// one moved out from under another covers the screen at the next layout, and
// one moved under another keeps the size its parent gives it.
TEST_F(UiFixture, ACanvasMovedOutOfOrIntoAnotherIsLaidOutAsItIsNow) {
    RectTransform& inner = AddRect(canvasNode, "Inner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
    // A canvas with its own sorting is still nested here, so it keeps the 100 × 50 its rectangle
    // asks for.
    inner.GetNode().AddComponent<Canvas>().overrideSorting = true;
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(inner.rect().w, 100.0f);
    // Runs ordinary frames first, so that the canvas has been handled as a nested one before it
    // moves.
    Frames(2);
    inner.GetNode().SetParent(nullptr);
    ui.UpdateLayout();
    // Now a root, it takes the screen's 540 × 960 in place of its own 100 × 50.
    EXPECT_FLOAT_EQ(inner.rect().w, 540.0f);
    EXPECT_FLOAT_EQ(inner.rect().h, 960.0f);

    engine::Node& other = engine.GetScene().CreateRoot("Other");
    auto& otherRect = other.AddComponent<RectTransform>();
    other.AddComponent<Canvas>();
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(otherRect.rect().w, 540.0f);
    other.SetParent(&canvasNode);
    // Pulls both anchors to one point, so that the size delta alone decides the size from here on.
    otherRect.SetAnchors({0, 0}, {0, 0});
    otherRect.SetSizeDelta({80, 40});
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(otherRect.rect().w, 80.0f) << "no longer a root, so not the screen's size";
}

// The setters take a wanted size and work out the size delta from the anchor span. Half of the 300
// wide parent is 150, so a width of 200 needs a delta of 50; a height of 40 against a span of 100
// needs -60.
TEST_F(UiFixture, SetWidthKeepsHeightAndAnchors) {
    RectTransform& parent = AddRect(canvasNode, "P", {0, 0}, {0, 0}, {0, 0}, {}, {300, 100});
    RectTransform& rt = AddRect(parent.GetNode(), "C", {0, 0}, {0.5f, 1}, {0, 0}, {}, {0, 0});
    rt.SetWidth(200.0f);
    EXPECT_FLOAT_EQ(rt.rect().w, 200.0f);
    EXPECT_FLOAT_EQ(rt.rect().h, 100.0f);
    EXPECT_FLOAT_EQ(rt.sizeDelta().x, 50.0f);
    rt.SetHeight(40.0f);
    EXPECT_FLOAT_EQ(rt.rect().w, 200.0f);
    EXPECT_FLOAT_EQ(rt.rect().h, 40.0f);
}

// The child's pivot is at 100 + 2 × 50 = 200 on screen. A point at 210 is 10 px away, which is 5
// units once the parent's scale of 2 is divided out.
TEST_F(UiFixture, ScreenPointConvertsIntoScaledChildSpace) {
    RectTransform& parent = AddRect(canvasNode, "P", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    parent.SetLocalScale({2, 2});
    RectTransform& rt = AddRect(parent.GetNode(), "C", {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {20, 20});
    Vec2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(rt, {210, 210}, local));
    EXPECT_FLOAT_EQ(local.x, 5.0f);
    EXPECT_FLOAT_EQ(local.y, 5.0f);
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(rt, {210, 210}));
    // The child is 20 units wide around its pivot, so it covers 180 to 220 on screen and 250 lies
    // outside.
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(rt, {250, 210}));
}

// The setter has to undo the parent's scale: x = 300 is 200 px from the parent's origin, which is
// 400 units at scale 0.5. Setting without that division would not read back as 300.
TEST_F(UiFixture, WorldPositionSetterRoundTripsThroughParentScale) {
    RectTransform& parent = AddRect(canvasNode, "P", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    parent.SetLocalScale({0.5f, 0.5f});
    RectTransform& rt = AddRect(parent.GetNode(), "C");
    rt.SetPosition({300, 400});
    EXPECT_FLOAT_EQ(rt.position().x, 300.0f);
    EXPECT_FLOAT_EQ(rt.position().y, 400.0f);
}

// A change of parent keeps the position relative to the parent and not the place on screen, so the
// subtree jumps by the 300 between the two parents.
TEST_F(UiFixture, ReparentedSubtreeFollowsNewParent) {
    RectTransform& a = AddRect(canvasNode, "A", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    RectTransform& b = AddRect(canvasNode, "B", {0, 0}, {0, 0}, {0, 0}, {300, 300}, {100, 100});
    RectTransform& child = AddRect(a.GetNode(), "Child", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {10, 10});
    RectTransform& grandChild = AddRect(child.GetNode(), "G", {0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1});
    EXPECT_FLOAT_EQ(grandChild.position().x, 11.0f);
    child.GetNode().SetParent(&b.GetNode());
    // The grandchild has to notice the move although the child between them has not been read
    // since.
    EXPECT_FLOAT_EQ(grandChild.position().x, 311.0f);  // read before its parent
    EXPECT_FLOAT_EQ(child.position().x, 310.0f);
}

// Cached rectangles stay current through every kind of change to the tree.
TEST_F(UiFixture, CachedRectanglesFollowTreeChanges) {
    RectTransform& a = AddRect(canvasNode, "A", {0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 100});
    engine::Node& plain = a.GetNode().AddChild("Plain");  // no rectangle of its own yet
    RectTransform& child = AddRect(plain, "Child", {0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 10});
    EXPECT_FLOAT_EQ(child.position().x, 10.0f);  // placed in world space: no parent rectangle
    // A rectangle added to an existing node now stands between two others, so the child below must
    // switch from world space to the new parent: 100 + 5 + 10 = 115.
    auto& middle = plain.AddComponent<RectTransform>();
    // Anchors and pivot are set to zero so that the middle rectangle adds nothing but its 5. Its
    // size then has no influence on the child.
    middle.SetAnchors({0, 0}, {0, 0});
    middle.SetPivot({0, 0});
    middle.SetAnchoredPosition({5, 0});
    EXPECT_FLOAT_EQ(child.position().x, 115.0f);
    a.SetAnchoredPosition({200, 0});
    EXPECT_FLOAT_EQ(child.position().x, 215.0f);
    // Directly under the canvas, whose corner is the origin, the child's own 10 is all that
    // remains. Moving it back below must bring the 200 and the 5 in again.
    child.GetNode().SetParent(&canvasNode);
    EXPECT_FLOAT_EQ(child.position().x, 10.0f);
    child.GetNode().SetParent(&plain);
    EXPECT_FLOAT_EQ(child.position().x, 215.0f);
}

// A rectangle taken away from between two leaves the one below it placed in
// world space again, and one moved leaves its siblings' places as they were.
TEST_F(UiFixture, ARectangleTakenAwayOrMovedMovesOnlyWhatIsBelowIt) {
    RectTransform& a = AddRect(canvasNode, "A", {0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 100});
    RectTransform& sibling = AddRect(canvasNode, "S", {0, 0}, {0, 0}, {0, 0}, {400, 0}, {100, 100});
    RectTransform& middle = AddRect(a.GetNode(), "Middle", {0, 0}, {0, 0}, {0, 0}, {5, 0}, {50, 50});
    RectTransform& child = AddRect(middle.GetNode(), "Child", {0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 10});
    // Sits in a separate branch and is read after each change, to show that a change in one branch
    // leaves the other alone.
    RectTransform& cousin = AddRect(sibling.GetNode(), "Cousin", {0, 0}, {0, 0}, {0, 0}, {1, 0}, {10, 10});
    EXPECT_FLOAT_EQ(child.position().x, 115.0f);
    EXPECT_FLOAT_EQ(cousin.position().x, 401.0f);
    a.SetAnchoredPosition({200, 0});
    EXPECT_FLOAT_EQ(cousin.position().x, 401.0f);
    EXPECT_FLOAT_EQ(child.position().x, 215.0f);
    sibling.SetLocalScale({2, 2});
    // The sibling's corner stays at 400 because its pivot is there; the cousin's offset of 1 is
    // doubled by the scale.
    EXPECT_FLOAT_EQ(cousin.position().x, 402.0f);
    EXPECT_FLOAT_EQ(child.position().x, 215.0f);
    // Destroys the rectangle component and not its node, so the child stays in the tree. The
    // removal is complete after the next frame.
    middle.Destroy();
    Frames(1);
    EXPECT_FLOAT_EQ(child.position().x, 10.0f);  // no parent rectangle now
    // The node above still has its rectangle, but the chain is broken at the middle node, so this
    // move must not reach the child.
    a.SetAnchoredPosition({300, 0});
    EXPECT_FLOAT_EQ(child.position().x, 10.0f);
}

// A place read and cached below a rectangle follows every kind of change above
// it: each case reads the grandchild, makes the change, and reads it again.
TEST_F(UiFixture, ACachedPlaceFollowsEveryChangeAboveIt) {
    struct Change {
        const char* name;
        std::function<void(RectTransform& parent, RectTransform& child)> make;
        // Place of the grandchild after the change. Scaling the parent by 2 gives 100 + 2 × (10 +
        // 1) = 122, while anchoring the child at the right edge gives 100 + 100 + 10 + 1 = 211.
        float expectedX;
    };
    // Parent at 100, 100 wide; child 10 in from its left edge; grandchild 1 in from the child's.
    const Change changes[] = {
        {"ParentMoves", [](RectTransform& p, RectTransform&) { p.SetAnchoredPosition({200, 0}); }, 211.0f},
        {"ParentScaled", [](RectTransform& p, RectTransform&) { p.SetLocalScale({2, 2}); }, 122.0f},
        {"ChildAnchoredAtTheParentsRightEdge",
         [](RectTransform&, RectTransform& c) { c.SetAnchors({1, 0}, {1, 0}); }, 211.0f},
        {"ParentWidenedUnderAChildAnchoredRight",
         [](RectTransform& p, RectTransform& c) {
             c.SetAnchors({1, 0}, {1, 0});
             (void)c.position();
             // Widening moves the right edge from 200 to 400, and the grandchild with it to 400 +
             // 10 + 1 = 411, although the parent's position is unchanged.
             p.SetSizeDelta({300, 100});
         },
         411.0f},
        {"ParentMovesWhileTheChildIsSwitchedOff",
         [](RectTransform& p, RectTransform& c) {
             c.GetNode().SetActive(false);
             // The move happens while the child is inactive, so it must still be picked up once
             // the child is switched on again.
             p.SetAnchoredPosition({200, 0});
             c.GetNode().SetActive(true);
         },
         211.0f},
        {"ChildSwitchedOffAndOnAgain",
         [](RectTransform&, RectTransform& c) {
             c.GetNode().SetActive(false);
             c.GetNode().SetActive(true);
         },
         111.0f},
        {"ChildMovedUnderTheCanvas",
         [this](RectTransform&, RectTransform& c) { c.GetNode().SetParent(&canvasNode); },
         11.0f},
    };
    int made = 0;
    // Each change gets a fresh chain of three rectangles, so none depends on what an earlier one
    // did.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string suffix = std::to_string(made++);
        RectTransform& parent = AddRect(canvasNode, "P" + suffix, {0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 100});
        RectTransform& child = AddRect(parent.GetNode(), "C", {0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 10});
        RectTransform& grandChild = AddRect(child.GetNode(), "G", {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 1});
        // This read fills the cache as well as checking the start. Without it there would be no
        // old value for the change to make wrong.
        EXPECT_FLOAT_EQ(grandChild.position().x, 111.0f);
        change.make(parent, child);
        EXPECT_FLOAT_EQ(grandChild.position().x, change.expectedX);
        parent.GetNode().SetActive(false);  // out of the next case's way
    }
}

}  // namespace
}  // namespace vr::ui::test
