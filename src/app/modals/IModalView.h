#pragma once

// The protocol every modal speaks with the app-wide ModalManager and the
// per-screen ScreenModalController. Modals are components made from a
// template and destroyed when they close; managers hold them through weak
// handles and never touch a modal that is gone or closing.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class RectTransform;
}

class IModalView : public engine::Component {
public:
    virtual engine::Handle<IModalView> PreviousModal() const = 0;
    virtual void SetPreviousModal(IModalView* modal) = 0;
    // The part hidden and shown again while a stacked modal covers this one.
    virtual ui::RectTransform* Transform() const = 0;
    virtual int Priority() const = 0;
    virtual void SetPriority(int priority) = 0;
    virtual std::string ModalId() const = 0;
    virtual bool AbortIfModalPresent() const = 0;
    virtual bool UseFullScreenBG() const = 0;
    virtual bool UseBrickBG() const = 0;
    virtual bool AllowFullScreenDismiss() const = 0;
    virtual void RenderContents(engine::Node* parent) = 0;
    // Closes the modal once. Whatever its close announces (the removal the
    // managers answer by closing the modal they name, a callback that closes
    // the stack) finds the close already entered, so no modal re-enters it.
    void Close() {
        if (IsClosing() || closeEntered_) {
            return;
        }
        closeEntered_ = true;
        CloseModal();
        closeEntered_ = false;
    }
    virtual engine::Object* GetInstantiatableObject() = 0;

    // True from the moment the modal starts closing: a manager never shows,
    // activates or makes current such a modal again.
    bool IsClosing() const { return closing_ || IsDestroyPending() || GetNode().IsDestroyPending(); }

protected:
    void MarkClosing() { closing_ = true; }
    // The modal's own close: what it announces and how it leaves the screen.
    virtual void CloseModal() = 0;

private:
    bool closing_ = false;
    bool closeEntered_ = false;
};

// A weak entry of a pending list: none once the modal is destroyed.
using ModalHandle = engine::Handle<IModalView>;

// Whether the handle still names a modal that may be shown.
inline bool IsLiveModal(const ModalHandle& modal) {
    return modal && !modal->IsClosing();
}

}  // namespace vr
