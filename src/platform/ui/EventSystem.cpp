/*
 * Keeps one record per pointer id and runs it through press, optional drag and release, calling
 * handlers on the nodes found by raycast. Process updates the position first and then hands over
 * to Down, Move or Up, which share the record's flags and node handles. Down picks the press and
 * drag targets, Move may turn the press into a drag, and Up delivers click or drop and clears the
 * record. Selection is separate state that is changed by each press and receives typed text and
 * keys.
 */
#include "platform/ui/EventSystem.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <exception>

namespace vr::ui {

namespace {

template <class H, class Fn>
void Send(const engine::Handle<engine::Node>& target, Fn&& fn) {
    // The handle is resolved at the moment of the call, so a target destroyed by an earlier
    // handler is skipped.
    if (engine::Node* node = target.Get()) {
        if (H* h = HandlerOn<H>(*node)) {
            fn(*h);
        }
    }
}

// A null ancestor matches nothing, so when the dragged node is gone no drop zone is ruled out.
bool IsWithin(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->Parent()) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

PointerData& EventSystem::PointerFor(int pointerId) {
    for (PointerData& p : pointers_) {
        if (p.pointerId == pointerId) {
            return p;
        }
    }
    // Adding a record can move the vector, so references and pointers to other records do not
    // outlive the first event of a new pointer id.
    PointerData& p = pointers_.emplace_back();
    p.pointerId = pointerId;
    return p;
}

const PointerData* EventSystem::Pointer(int pointerId) const {
    for (const PointerData& p : pointers_) {
        if (p.pointerId == pointerId) {
            return &p;
        }
    }
    return nullptr;
}

bool EventSystem::IsPressing(const engine::Node& node) const {
    for (const PointerData& p : pointers_) {
        // Both tests count: a drag clears pointerPress while the pointer stays down, and a handler
        // error clears pressed but leaves pointerPress set.
        if (p.pressed && p.pointerPress.Get() == &node) {
            return true;
        }
    }
    return false;
}

int EventSystem::ActiveTouchCount() const {
    int n = 0;
    for (const PointerData& p : pointers_) {
        n += p.pressed ? 1 : 0;
    }
    return n;
}

bool EventSystem::IsDragging() const {
    for (const PointerData& p : pointers_) {
        if (p.dragging) {
            return true;
        }
    }
    return false;
}

void EventSystem::Process(const PointerEvent& event) {
    PointerData& p = PointerFor(event.pointerId);
    const Vec2 position = ui_.FromWindow(event.x, event.y);
    p.delta = position - p.position;
    p.position = position;
    try {
        switch (event.type) {
            case PointerEvent::Type::Down:
                if (p.pressed) {
                    Up(p);  // a lost release; finish the old press first
                }
                Down(p);
                break;
            case PointerEvent::Type::Move:
                Move(p);
                break;
            case PointerEvent::Type::Up:
                Up(p);
                break;
        }
    } catch (const std::exception& error) {
        if (!onHandlerError) {
            throw;
        }
        // The press that failed is over: a later press must not click it again.
        p.pressed = false;
        p.dragging = false;
        p.eligibleForClick = false;
        onHandlerError(error);
    }
}

void EventSystem::Down(PointerData& p) {
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = p.position;
    // The jump from the pointer's last known place to this press is not a movement.
    p.delta = {};
    p.pressTime = ui_.GetEngine().GetTime().unscaledTime();
    engine::Node* hit = ui_.Raycast(p.position);
    p.pointerCurrentRaycast = hit;

    // Selection changes before the press is delivered, so a text field being left ends its edit
    // first. A hit with no select handler above it clears the selection.
    SetSelected(HandlerNode<ISelectHandler>(hit));

    engine::Node* press = HandlerNode<IPointerDownHandler>(hit);
    p.pointerPress = press ? press : HandlerNode<IPointerClickHandler>(hit);
    // Looked up apart from the press target, so a press can belong to an item and the drag to a
    // container around it.
    p.pointerDrag = HandlerNode<IDragHandler>(hit);
    if (press) {
        Send<IPointerDownHandler>(engine::Handle<engine::Node>(press), [&p](auto& h) { h.OnPointerDown(p); });
    }
    Send<IInitializePotentialDragHandler>(p.pointerDrag, [&p](auto& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Move(PointerData& p) {
    if (!p.pressed) {
        return;
    }
    if (!p.dragging && p.pointerDrag) {
        const Vec2 d = p.position - p.pressPosition;
        // With the default threshold of 10, a press at (100, 100) becomes a drag at (106, 108),
        // which is exactly 10 away.
        if (std::hypot(d.x, d.y) >= dragThreshold) {
            p.dragging = true;
            // The pressed node gets its pointer-up now; clearing eligibleForClick keeps Up from
            // sending a second one.
            if (p.eligibleForClick) {
                Send<IPointerUpHandler>(p.pointerPress, [&p](auto& h) { h.OnPointerUp(p); });
            }
            p.eligibleForClick = false;
            p.pointerPress = nullptr;
            Send<IBeginDragHandler>(p.pointerDrag, [&p](auto& h) { h.OnBeginDrag(p); });
        }
    }
    if (p.dragging) {
        Send<IDragHandler>(p.pointerDrag, [&p](auto& h) { h.OnDrag(p); });
    }
}

void EventSystem::Up(PointerData& p) {
    if (!p.pressed) {
        return;
    }
    p.pressed = false;
    engine::Node* hit = ui_.Raycast(p.position);
    p.pointerCurrentRaycast = hit;
    if (p.eligibleForClick) {
        const engine::Handle<engine::Node> press = p.pointerPress;
        Send<IPointerUpHandler>(press, [&p](auto& h) { h.OnPointerUp(p); });
        // The click handler found at the release must be the pressed node itself, so a press taken
        // by a node that handles only pointer-down clicks nothing, not even a click handler above
        // it. The test of press keeps two nulls from counting as a match.
        if (press && HandlerNode<IPointerClickHandler>(hit) == press.Get()) {
            Send<IPointerClickHandler>(press, [&p](auto& h) { h.OnPointerClick(p); });
        }
    }
    if (p.dragging) {
        engine::Node* dragged = p.pointerDrag.Get();
        engine::Handle<engine::Node> zone;
        for (const RaycastHit& h : ui_.RaycastAll(p.position)) {
            if (!IsWithin(h.node, dragged)) {
                zone = HandlerNode<IDropHandler>(h.node);
                if (zone) {
                    break;
                }
            }
        }
        // The drop comes before the end of the drag, so OnEndDrag runs when the zone has already
        // acted.
        Send<IDropHandler>(zone, [&p](auto& h) { h.OnDrop(p); });
        Send<IEndDragHandler>(p.pointerDrag, [&p](auto& h) { h.OnEndDrag(p); });
    }
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.pointerDrag = nullptr;
}

void EventSystem::SetSelected(engine::Node* node) {
    if (selected_.Get() == node) {
        return;
    }
    const engine::Handle<engine::Node> previous = selected_;
    // Stored before the calls, so Selected() already gives the new node inside OnDeselect.
    selected_ = node;
    Send<ISelectHandler>(previous, [](auto& h) { h.OnDeselect(); });
    Send<ISelectHandler>(selected_, [](auto& h) { h.OnSelect(); });
}

void EventSystem::SubmitText(const std::string& utf8) {
    Send<ITextInputHandler>(selected_, [&utf8](auto& h) { h.OnTextInput(utf8); });
}

void EventSystem::SubmitKey(ITextInputHandler::Key key) {
    Send<ITextInputHandler>(selected_, [key](auto& h) { h.OnKey(key); });
}

}  // namespace vr::ui
