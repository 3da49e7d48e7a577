/*
 * Builds a screen by code for the UI tests: a scrolling list of buttons, a modal with a dropdown
 * and a button, a status line, and an item to drag onto a zone. Every action reports by writing to
 * the status line, so a test can read there what happened. The drag handlers work together through
 * the item's dropped flag, which the zone sets and the item reads when the drag ends.
 */
#include "DemoScreen.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace vr::ui::test {

// Places a node by its upper left corner, with y counted downwards from the parent's top. Anchors
// and pivot all sit at the upper left, so the size delta is the size itself. The sign of y is
// turned because the transform's own axis points up: y = 620 becomes an anchored position of -620.
RectTransform& Place(engine::Node& parent, const std::string& name, float x, float y, float w, float h) {
    engine::Node& n = parent.AddChild(name);
    auto& rt = n.AddComponent<RectTransform>();
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({x, -y});
    rt.SetSizeDelta({w, h});
    return rt;
}

namespace {

Text& Label(engine::Node& parent, const std::string& text) {
    engine::Node& n = parent.AddChild("Label");
    n.AddComponent<RectTransform>().Stretch();
    auto& t = n.AddComponent<Text>();
    t.SetText(text);
    return t;
}

void SetStatus(engine::Node& from, const std::string& text) {
    // Looked up by path at the time of the call, so the status line may be built after the
    // handlers that use it. The canvas node has to be named "Canvas"; if the path finds nothing,
    // the text is dropped.
    if (engine::Node* status = from.GetScene().Find("Canvas/Status")) {
        status->GetComponentInChildren<Text>()->SetText(text);
    }
}

}  // namespace

engine::Node& OverModalDropdown::CreateDropdownList(engine::Node& parent) {
    engine::Node& list = Dropdown::CreateDropdownList(parent);
    // The list has a canvas of its own. Left on its usual layer it would not be sure to lie over
    // the modal, which sorts on the "Modal" layer.
    list.GetComponent<Canvas>()->sortingLayerName = "OverModal";
    return list;
}

void DraggableItem::OnBeginDrag(PointerData&) {
    start_ = GetNode().GetComponent<RectTransform>()->position();
    // An earlier drag may have left the flag set, which would keep the item from going back this
    // time.
    dropped = false;
}

void DraggableItem::OnDrag(PointerData& data) {
    auto* rt = GetNode().GetComponent<RectTransform>();
    rt->SetPosition(rt->position() + data.delta);
}

void DraggableItem::OnEndDrag(PointerData&) {
    // Relies on the zone's OnDrop running before this. Without a drop the item returns to where
    // the drag began.
    if (!dropped) {
        GetNode().GetComponent<RectTransform>()->SetPosition(start_);
    }
}

void DropZone::OnDrop(PointerData& data) {
    // Counts every drop, also one whose dragged node is gone or is no DraggableItem.
    ++drops;
    if (engine::Node* dragged = data.pointerDrag.Get()) {
        if (auto* item = dragged->GetComponent<DraggableItem>()) {
            item->dropped = true;
        }
        SetStatus(GetNode(), "Dropped " + dragged->Name());
    }
}

void BuildDemoScreen(engine::Node& canvas) {
    RectTransform& scroll = Place(canvas, "Scroll", 0, 0, 540, 400);
    scroll.GetNode().AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 1};
    scroll.GetNode().AddComponent<RectMask>();
    auto& scrollRect = scroll.GetNode().AddComponent<ScrollRect>();
    scrollRect.inertia = false;
    // The height of 0 is only a start: the fitter sets it from the rows. Twenty rows of 60 with 19
    // gaps of 10 make 1390, far more than the 400 visible.
    RectTransform& content = Place(scroll.GetNode(), "Content", 0, 0, 540, 0);
    auto& column = content.GetNode().AddComponent<VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    column.spacing = 10;
    content.GetNode().AddComponent<ContentSizeFitter>().verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    scrollRect.content = content;
    for (int i = 0; i < 20; ++i) {
        engine::Node& row = content.GetNode().AddChild("Row " + std::to_string(i));
        row.AddComponent<RectTransform>();
        row.AddComponent<LayoutElement>().preferredHeight = 60;
        RectTransform& button = Place(row, "Button", 20, 5, 200, 50);
        button.GetNode().AddComponent<Image>().SetSprite("ui/button");
        Label(button.GetNode(), "Row " + std::to_string(i));
        // The handler outlives this round of the loop, so it takes the node pointer and the row
        // number by value.
        engine::Node* buttonNode = &button.GetNode();
        button.GetNode().AddComponent<Button>().onClick.AddListener(
            [buttonNode, i] { SetStatus(*buttonNode, "Tapped row " + std::to_string(i)); });
    }

    RectTransform& modal = Place(canvas, "Modal", 0, 0, 540, 960);
    auto& modalCanvas = modal.GetNode().AddComponent<Canvas>();
    // Its own sorting lifts the modal out of the canvas order and onto a named layer.
    modalCanvas.overrideSorting = true;
    modalCanvas.sortingLayerName = "Modal";
    RectTransform& panel = Place(modal.GetNode(), "Panel", 100, 450, 340, 150);
    panel.GetNode().AddComponent<Image>().color = {0.3f, 0.3f, 0.4f, 1};
    RectTransform& choice = Place(panel.GetNode(), "Choice", 20, 10, 300, 40);
    choice.GetNode().AddComponent<Image>();
    auto& dropdown = choice.GetNode().AddComponent<OverModalDropdown>();
    dropdown.options = {{"Easy", ""}, {"Normal", "icons/normal"}, {"Hard", ""}};
    dropdown.captionText = Label(choice.GetNode(), "");
    // Called once both the options and the caption are set, since it writes the current option
    // into the caption.
    dropdown.RefreshShownValue();
    engine::Node* choiceNode = &choice.GetNode();
    // The value is the option's index, so picking "Normal" writes "Chose 1".
    dropdown.onValueChanged.AddListener(
        [choiceNode](int v) { SetStatus(*choiceNode, "Chose " + std::to_string(v)); });
    // Something on the modal right below the dropdown, which an open list covers.
    RectTransform& modalButton = Place(panel.GetNode(), "Close", 20, 60, 300, 40);
    modalButton.GetNode().AddComponent<Image>();
    engine::Node* closeNode = &modalButton.GetNode();
    modalButton.GetNode().AddComponent<Button>().onClick.AddListener(
        [closeNode] { SetStatus(*closeNode, "Closed modal"); });

    // A direct child of the canvas, because SetStatus looks for it at "Canvas/Status".
    RectTransform& status = Place(canvas, "Status", 20, 620, 500, 40);
    Label(status.GetNode(), "Ready");

    // Zone and item start at the same height with a gap between them, x 140 to 380, so the item is
    // not over the zone until it is dragged right.
    RectTransform& zone = Place(canvas, "Zone", 380, 800, 120, 100);
    zone.GetNode().AddComponent<Image>().color = {0, 0.5f, 0, 1};
    zone.GetNode().AddComponent<DropZone>();
    RectTransform& item = Place(canvas, "Item", 40, 800, 100, 100);
    item.GetNode().AddComponent<Image>().SetSprite("items/sword");
    item.GetNode().AddComponent<DraggableItem>();
}

}  // namespace vr::ui::test
