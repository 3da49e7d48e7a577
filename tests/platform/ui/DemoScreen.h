#pragma once

#include "platform/engine/Node.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

#include <string>

namespace vr::ui::test {

// A rectangle placed by its top-left corner in window pixels on a 540 × 960 canvas.
RectTransform& Place(engine::Node& parent, const std::string& name, float x, float y, float w, float h);

// A dropdown whose open list sits above the modals.
class OverModalDropdown : public Dropdown {
protected:
    engine::Node& CreateDropdownList(engine::Node& parent) override;
};

// Follows the pointer while dragged; springs back unless a zone took it.
class DraggableItem : public engine::Component,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    bool dropped = false;
    void OnBeginDrag(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnEndDrag(PointerData& data) override;

private:
    Vec2 start_;
};

// Takes a dropped item and reports it on the status label.
class DropZone : public engine::Component, public IDropHandler {
public:
    int drops = 0;
    void OnDrop(PointerData& data) override;
};

// The demo screen under the canvas: a scroll list of 20 rows with buttons
// ("Scroll/Content/Row N/Button"), a modal panel on the "Modal" layer with
// a dropdown ("Modal/Panel/Choice"), a draggable "Item", a "Zone" and a
// "Status" label that every action writes to.
void BuildDemoScreen(engine::Node& canvas);

}  // namespace vr::ui::test
