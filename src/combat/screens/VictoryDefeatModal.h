#pragma once

#include "app/modals/IModalView.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <string>

namespace vr::ui {
class Image;
class RectTransform;
struct Sprite;
}  // namespace vr::ui

namespace vr {

// A short banner showing the victory or the defeat picture: it fades in,
// holds, hands itself off the modal system and fades out, then is gone.
// The opener sets DidWin, subscribes the banner to the sprite answers and
// starts AnimateIn or DelayRemoval. Every wait follows the game's time
// scale, so a frozen game holds the banner.
class VictoryDefeatModal : public IModalView {
public:
    engine::Handle<ui::Image> ModalImage;
    bool DidWin = false;
    engine::Handle<ui::RectTransform> Container;
    GameEventRequestLoadSprite* SE_RequestLoadSprite = nullptr;
    GameEventRequestLoadSprite* SE_RequestLoadSpriteResponse = nullptr;
    GameEventIModalView* SE_RemoveCurrentModal = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "VictoryDefeatModal"; }

    engine::Handle<IModalView> PreviousModal() const override { return previousModal_; }
    void SetPreviousModal(IModalView* modal) override { previousModal_ = modal; }
    ui::RectTransform* Transform() const override;
    int Priority() const override { return priority_; }
    void SetPriority(int priority) override { priority_ = priority; }
    std::string ModalId() const override { return {}; }
    bool AbortIfModalPresent() const override { return true; }
    bool UseFullScreenBG() const override { return false; }
    bool UseBrickBG() const override { return false; }
    bool AllowFullScreenDismiss() const override { return true; }
    void RenderContents(engine::Node*) override {}
    void CloseModal() override;
    engine::Object* GetInstantiatableObject() override { return this; }

    // Subscribes the banner to the sprite answers (the opener's step).
    void ListenForSprite();
    void OnSpriteLoaded(const std::string& bundleName, const std::string& assetName,
                        const std::shared_ptr<ui::Sprite>& sprite);
    void AnimateIn(float seconds);
    void DelayRemoval(float seconds);
    bool ListeningForSprite() const { return spriteListening_; }

protected:
    void OnDisable() override;

private:
    engine::Routine FadeIn(float seconds);
    engine::Routine FadeOut(float seconds);
    engine::Routine CloseAfter(float seconds);
    engine::Routine UnregisterSpriteListener();
    void StopSpriteListener();
    float Alpha() const;
    void SetAlpha(float alpha);

    engine::Handle<IModalView> previousModal_;
    int priority_ = 0;
    bool spriteListening_ = false;
    bool closed_ = false;
    CueEventOfRequestLoadSprite LoadSpriteEvent;
    LazyListener<GameEventRequestLoadSpriteListener> loadSpriteListener_;
};

}  // namespace vr

namespace vr {

namespace engine {
class AssetBinder;
}

// The banner's code template: a 440 × 180 picture centred on the parent,
// transparent until it fades in.
VictoryDefeatModal& BuildVictoryDefeatModal(engine::Node& parent, engine::AssetBinder& binder, bool didWin);

}  // namespace vr
