/*
 * Checks which node a pointer hits and which events the nodes then receive. The raycast tests
 * stack boxes on the same spot and ask for the topmost one; the event tests send presses, moves
 * and releases through the engine's frames and compare the log that recorder components write.
 * Raycast points have y growing upwards, while queued pointer events have it growing downwards
 * from the top of a 960 px window, so 150 in one is 810 in the other.
 */
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace vr::ui::test {
namespace {

class Raycasts : public UiFixture {
protected:
    // Boxes added straight to the canvas all cover 100 to 200 on both axes, so they overlap fully
    // and only sorting decides which is on top. A layer name gives the box a canvas of its own.
    engine::Node& Box(engine::Node& parent, const std::string& name, const std::string& layer = {}) {
        RectTransform& rt = AddRect(parent, name, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100});
        if (!layer.empty()) {
            auto& c = rt.GetNode().AddComponent<Canvas>();
            c.overrideSorting = true;
            c.sortingLayerName = layer;
        }
        rt.GetNode().AddComponent<Image>();
        return rt.GetNode();
    }
    // The default point is the middle of such a box; a raycast that hits nothing gives "none".
    std::string Top(Vec2 p = {150, 150}) {
        engine::Node* n = ui.Raycast(p);
        return n ? n->Name() : "none";
    }
};

TEST_F(Raycasts, HigherSortingLayerWinsOverLaterSibling) {
    Box(canvasNode, "Modal", "Modal");
    // This box comes later among the siblings, which would put it on top if both were on the same
    // canvas.
    Box(canvasNode, "Screen");
    EXPECT_EQ(Top(), "Modal");
    Box(canvasNode, "Over", "OverModal");
    EXPECT_EQ(Top(), "Over");
}

TEST_F(Raycasts, LaterSiblingIsOnTopWithinCanvas) {
    Box(canvasNode, "A");
    Box(canvasNode, "B");
    EXPECT_EQ(Top(), "B");
    // Child 1 is B. Moving it to the front of the sibling list leaves A last, and the last sibling
    // is on top.
    canvasNode.Child(1).SetAsFirstSibling();
    EXPECT_EQ(Top(), "A");
}

TEST_F(Raycasts, CanvasGroupThatDoesNotBlockLetsHitsThrough) {
    Box(canvasNode, "Under");
    engine::Node& over = Box(canvasNode, "Over", "Modal");
    // The box is on the higher layer and would win the raycast if its group did not let hits
    // through.
    over.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(Top(), "Under");
}

TEST_F(Raycasts, NonTargetsAndInactiveNodesAreSkipped) {
    Box(canvasNode, "Under");
    Box(canvasNode, "Decoration").GetComponent<Image>()->raycastTarget = false;
    Box(canvasNode, "Hidden").SetActive(false);
    EXPECT_EQ(Top(), "Under");
}

TEST_F(Raycasts, MaskHidesChildOutsideItsRectangle) {
    RectTransform& viewport = AddRect(canvasNode, "Viewport", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {120, 120});
    viewport.GetNode().AddComponent<RectMask>();
    engine::Node& row = Box(viewport.GetNode(), "Row");  // 100..200, partly outside
    (void)row;
    EXPECT_EQ(Top({110, 110}), "Row");
    // The point is inside the row, which spans 100 to 200, but outside the mask, which ends at
    // 120.
    EXPECT_EQ(Top({150, 150}), "none");
}

TEST_F(Raycasts, NonInteractableGroupStopsButtonButStillBlocks) {
    Box(canvasNode, "Under").AddComponent<Button>();
    engine::Node& panel = Box(canvasNode, "Panel");
    panel.AddComponent<CanvasGroup>().interactable = false;
    int clicks = 0;
    panel.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    // Press and release are both queued before the one frame that handles them, in order.
    ui.QueuePointer({PointerEvent::Type::Down, 0, 150, 810});
    ui.QueuePointer({PointerEvent::Type::Up, 0, 150, 810});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    // The panel refuses the click but still takes the hit, so the press does not fall through to
    // the button beneath it.
    EXPECT_EQ(Top(), "Panel");
    EXPECT_FALSE(ui.RaycastAll({150, 150}).front().interactable);
}

// Records the events a node receives.
class Recorder : public engine::Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // The handlers use this pointer without a check, so it must be set before the first event
    // arrives.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerData&) override { log->push_back(GetNode().Name() + ".down"); }
    void OnPointerUp(PointerData&) override { log->push_back(GetNode().Name() + ".up"); }
    void OnPointerClick(PointerData&) override { log->push_back(GetNode().Name() + ".click"); }
};

// Drag events have a recorder of their own so that a test can put press handling on one node and
// drag handling on another.
class DragRecorder : public engine::Component,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(PointerData&) override { log->push_back(GetNode().Name() + ".begin"); }
    void OnDrag(PointerData&) override { log->push_back(GetNode().Name() + ".drag"); }
    void OnEndDrag(PointerData&) override { log->push_back(GetNode().Name() + ".end"); }
};

class Bubbling : public Raycasts {
protected:
    // The child handles presses and clicks and the parent handles only drags, so the log shows
    // which events climb to an ancestor.
    Bubbling() {
        engine::Node& parent = Box(canvasNode, "Parent");
        parent.AddComponent<DragRecorder>().log = &log;
        engine::Node& child = Box(parent, "Child");
        // Box places a node at (100, 100) from its parent, which would put the child at 200 to
        // 300. Moving it to (0, 0) makes it cover the parent exactly, so the test points hit the
        // child first.
        child.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
        child.AddComponent<Recorder>().log = &log;
    }
    // A frame runs after each event, so every step is handled before the next is queued.
    void Pointer(PointerEvent::Type t, float x, float y, int id = 0) {
        ui.QueuePointer({t, id, x, y});
        Frames(1);
    }
    std::vector<std::string> log;
};

TEST_F(Bubbling, DragOnChildGoesToAncestorAndCancelsClick) {
    Pointer(PointerEvent::Type::Down, 150, 810);
    Pointer(PointerEvent::Type::Move, 155, 810);  // under the threshold
    Pointer(PointerEvent::Type::Move, 175, 810);
    Pointer(PointerEvent::Type::Up, 175, 810);
    // The move to 175 is 25 px from the press and begins the drag. The child gets its release at
    // that moment, before the parent's begin, so lifting the finger later only ends the drag and
    // no click follows.
    EXPECT_EQ(log, (std::vector<std::string>{"Child.down", "Child.up", "Parent.begin", "Parent.drag",
                                             "Parent.end"}));
}

TEST_F(Bubbling, ReleaseOffThePressedNodeDoesNotClick) {
    ui.GetEngine();
    // The pointer travels about 398 px, from (150, 810) to (400, 500). The high threshold keeps
    // that from becoming a drag, so only the release away from the pressed node can be what
    // prevents the click.
    ui.Events().dragThreshold = 1000.0f;
    Pointer(PointerEvent::Type::Down, 150, 810);
    Pointer(PointerEvent::Type::Move, 400, 500);
    Pointer(PointerEvent::Type::Up, 400, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"Child.down", "Child.up"}));
}

TEST_F(Bubbling, EachPointerIsTrackedAndCounted) {
    Pointer(PointerEvent::Type::Down, 150, 810, 0);
    // The second pointer lands on the same child under another id and gets its own press, release
    // and click while the first is still held down.
    Pointer(PointerEvent::Type::Down, 160, 820, 1);
    EXPECT_EQ(ui.Events().ActiveTouchCount(), 2);
    Pointer(PointerEvent::Type::Up, 160, 820, 1);
    EXPECT_EQ(ui.Events().ActiveTouchCount(), 1);
    Pointer(PointerEvent::Type::Up, 150, 810, 0);
    EXPECT_EQ(ui.Events().ActiveTouchCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Child.down", "Child.down", "Child.up", "Child.click",
                                             "Child.up", "Child.click"}));
}

TEST_F(Bubbling, NodeDestroyedDuringPressGetsNoRelease) {
    Pointer(PointerEvent::Type::Down, 150, 810);
    // This is the child holding the recorder. The frame that follows lets the removal take effect
    // before the release is sent.
    canvasNode.Child(0).Child(0).Destroy();
    Frames(1);
    Pointer(PointerEvent::Type::Up, 150, 810);
    EXPECT_EQ(log, (std::vector<std::string>{"Child.down"}));
}

}  // namespace
}  // namespace vr::ui::test
