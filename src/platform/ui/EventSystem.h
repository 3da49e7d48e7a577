#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/PointerHandlers.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace vr::ui {

class UiSystem;

// Turns pointer events into handler calls. A press goes to the nearest
// pointer-down handler above the top-most hit (or, without one, the nearest
// click handler); a release over the same node clicks it. Moving further
// than dragThreshold pixels from the press starts a drag on the nearest drag
// handler above the hit; a drag cancels the press's click. A drag ends with
// a drop on the nearest drop handler under the pointer outside the dragged
// subtree, then the end-drag call. Each pointer id (the mouse is 0) is
// tracked on its own.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    float dragThreshold = 10.0f;
    // A handler that throws ends only its own event: the error goes here (the
    // game sends it to its crash reports, as an uncaught error). Unset, it
    // propagates to the caller.
    std::function<void(const std::exception&)> onHandlerError;

    void Process(const PointerEvent& event);
    int ActiveTouchCount() const;
    const PointerData* Pointer(int pointerId) const;
    bool IsDragging() const;
    // Whether a pointer is down on that node (it will receive the release).
    bool IsPressing(const engine::Node& node) const;

    engine::Node* Selected() const { return selected_.Get(); }
    void SetSelected(engine::Node* node);
    void SubmitText(const std::string& utf8);
    void SubmitKey(ITextInputHandler::Key key);

private:
    PointerData& PointerFor(int pointerId);
    void Down(PointerData& p);
    void Move(PointerData& p);
    void Up(PointerData& p);

    UiSystem& ui_;
    std::vector<PointerData> pointers_;
    engine::Handle<engine::Node> selected_;
};

}  // namespace vr::ui
