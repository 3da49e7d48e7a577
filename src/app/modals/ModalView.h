#pragma once

// The component pattern every modal follows: a Container (or its own
// rectangle) as Transform, placement under a parent keeping its local layout,
// the removed notification that makes it close, and a closing routine that
// destroys the modal's object at the end of the frame. Concrete modals give
// their constants and their close variant.

#include "app/modals/IModalView.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"

#include <string>

namespace vr {

namespace engine {
class AssetBinder;
}

class ModalView : public IModalView {
public:
    enum class CloseVariant {
        ActiveOnly,       // an inactive modal ignores Close
        DestroyInactive,  // an inactive modal is destroyed at once
        Always,           // the closing routine starts unconditionally
    };

    struct Traits {
        bool useBrickBG = false;
        bool allowFullScreenDismiss = false;
        CloseVariant close = CloseVariant::ActiveOnly;
    };

    explicit ModalView(Traits traits) : traits_(traits) {}

    engine::Handle<ui::RectTransform> Container;
    GameEventIModalView* SE_IModalViewRemoved = nullptr;
    CueEventOfIModalView ModalViewRemovedEvent;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<IModalView> PreviousModal() const override { return previousModal_; }
    void SetPreviousModal(IModalView* modal) override { previousModal_ = modal; }
    ui::RectTransform* Transform() const override;
    int Priority() const override { return priority_; }
    void SetPriority(int priority) override { priority_ = priority; }
    std::string ModalId() const override { return {}; }
    bool AbortIfModalPresent() const override { return false; }
    bool UseFullScreenBG() const override { return true; }
    bool UseBrickBG() const override { return traits_.useBrickBG; }
    bool AllowFullScreenDismiss() const override { return traits_.allowFullScreenDismiss; }
    void RenderContents(engine::Node* parent) override;
    engine::Object* GetInstantiatableObject() override { return this; }

protected:
    // The close variant's routine; a modal that announces its removal or logs
    // its close does so here and then calls this.
    void CloseModal() override;
    void OnEnable() override;
    void OnDisable() override;

    // The response to the removed notification naming this modal.
    virtual void OnModalRemoved() { Close(); }
    // End of frame, then the modal's object is destroyed.
    void StartClosingRoutine();
    void PlayTap() const;
    // The analytics of a close button: "ModalView" naming the modal, with "Action" = "Closed".
    static void LogClosedByButton(const std::string& modalName);

private:
    void OnModalViewRemoved(IModalView* modal);

    Traits traits_;
    int priority_ = 0;
    engine::Handle<IModalView> previousModal_;
    LazyListener<GameEventIModalViewListener> removedListener_;
};

}  // namespace vr
