#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/ui/Vec2.h"

namespace vr::ui {

// One pointer's state as the handlers see it. Positions are screen pixels,
// y up (the layout space of a root canvas).
struct PointerData {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    engine::Handle<engine::Node> pointerPress;           // receives up and click
    engine::Handle<engine::Node> pointerDrag;            // receives the drag events
    engine::Handle<engine::Node> pointerCurrentRaycast;  // top hit under the pointer
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    double pressTime = 0.0;
};

// Handler interfaces a component implements to receive pointer events. An
// event goes to the nearest node, from the hit upwards, with an enabled
// component implementing the interface.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerData& data) = 0;
};
// Told at press time that a drag may follow (a scroll view stops coasting).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerData& data) = 0;
};
// A drop zone: told when a drag ends over it.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerData& data) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
// Keyboard text for the selected control (a text field).
class ITextInputHandler {
public:
    enum class Key { Backspace, Enter, Escape };
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKey(Key key) = 0;
};

// The component implementing H on node itself, if enabled.
template <class H>
H* HandlerOn(const engine::Node& node) {
    for (const auto& c : node.Components()) {
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) {
            return h;
        }
    }
    return nullptr;
}

// The nearest node from node upwards with an enabled H.
template <class H>
engine::Node* HandlerNode(engine::Node* node) {
    for (engine::Node* n = node; n; n = n->Parent()) {
        if (HandlerOn<H>(*n)) {
            return n;
        }
    }
    return nullptr;
}

}  // namespace vr::ui
