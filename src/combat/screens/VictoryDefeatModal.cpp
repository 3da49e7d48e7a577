/*
 * Shows a result picture and takes it away again through routines that each hand over to the next.
 * FadeIn or CloseAfter waits and then calls the inherited Close; CloseModal announces the removal
 * and starts FadeOut, which destroys the node at its end. The sprite arrives separately:
 * ListenForSprite subscribes, OnSpriteLoaded takes the matching answer, and the subscription ends
 * at the end of that frame or when the banner is disabled.
 */
#include "combat/screens/VictoryDefeatModal.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

namespace vr {
namespace {

constexpr float kHoldSeconds = 0.25f;
constexpr float kFadeOutSeconds = 0.25f;

}  // namespace

void VictoryDefeatModal::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_RequestLoadSprite", SE_RequestLoadSprite);
    binder.Field("SE_RequestLoadSpriteResponse", SE_RequestLoadSpriteResponse);
    binder.Field("SE_RemoveCurrentModal", SE_RemoveCurrentModal);
}

// Neither Bind nor the builder below sets Container, so a banner built here answers with its own
// node's transform.
ui::RectTransform* VictoryDefeatModal::Transform() const {
    if (Container) {
        return Container.Get();
    }
    return GetNode().GetComponent<ui::RectTransform>();
}

void VictoryDefeatModal::ListenForSprite() {
    if (spriteListening_ || !SE_RequestLoadSpriteResponse) {
        return;
    }
    LoadSpriteEvent.AddListener<&VictoryDefeatModal::OnSpriteLoaded>(this);
    SE_RequestLoadSpriteResponse->RegisterListener(
        loadSpriteListener_.Get(SE_RequestLoadSpriteResponse, LoadSpriteEvent));
    spriteListening_ = true;
}

// Reached from both OnDisable and the end-of-frame routine; the flag turns the second call into a
// no-op. It is set only after the event was found non-null, so the pointer is not checked again.
void VictoryDefeatModal::StopSpriteListener() {
    if (!spriteListening_) {
        return;
    }
    SE_RequestLoadSpriteResponse->UnregisterListener(
        loadSpriteListener_.Get(SE_RequestLoadSpriteResponse, LoadSpriteEvent));
    LoadSpriteEvent.RemoveListener<&VictoryDefeatModal::OnSpriteLoaded>(this);
    spriteListening_ = false;
}

void VictoryDefeatModal::OnDisable() {
    StopSpriteListener();
}

void VictoryDefeatModal::OnSpriteLoaded(const std::string&, const std::string& assetName,
                                        const std::shared_ptr<ui::Sprite>& sprite) {
    // Answers for other assets also pass through here. With DidWin true, "txt_defeat" is ignored
    // and the banner keeps listening for "txt_victory".
    const bool wanted = DidWin ? assetName == "txt_victory" : assetName == "txt_defeat";
    if (!wanted) {
        return;
    }
    if (ModalImage && sprite) {
        ModalImage->SetSprite(*sprite);
    }
    // Leaving from inside the raise would change the list being walked.
    StartRoutine(UnregisterSpriteListener());
}

engine::Routine VictoryDefeatModal::UnregisterSpriteListener() {
    co_await engine::EndOfFrame{};
    StopSpriteListener();
}

float VictoryDefeatModal::Alpha() const {
    // Without an image this reports 0, yet the fades still finish, because their loops follow a
    // local alpha.
    return ModalImage ? ModalImage->color.a : 0.0f;
}

void VictoryDefeatModal::SetAlpha(float alpha) {
    if (ModalImage) {
        ModalImage->color = ui::Color{1, 1, 1, alpha};
    }
}

void VictoryDefeatModal::AnimateIn(float seconds) {
    StartRoutine(FadeIn(seconds));
}

void VictoryDefeatModal::DelayRemoval(float seconds) {
    StartRoutine(CloseAfter(seconds));
}

engine::Routine VictoryDefeatModal::FadeIn(float seconds) {
    float alpha = Alpha();
    float t = 0.0f;
    // Alpha is worked out before the frame's time is added, so one more pass is needed once t has
    // passed the end. With seconds 0.5 and frames of 0.2, the passes evaluate t at 0, 0.2, 0.4 and
    // 0.6, and the last one writes the final value. A duration of zero evaluates the curve at 1
    // straight away, avoiding a division by zero.
    while (!(alpha == 1.0f && (seconds <= 0.0f || t / seconds >= 1.0f))) {
        alpha = ui::Lerp(0.0f, 1.0f, ui::Evaluate(ui::Ease::EaseInOut, seconds > 0.0f ? t / seconds : 1.0f));
        t += GetTime().deltaTime();
        SetAlpha(alpha);
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{kHoldSeconds};
    Close();
}

engine::Routine VictoryDefeatModal::CloseAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    Close();
}

void VictoryDefeatModal::CloseModal() {
    if (closed_) {
        return;
    }
    // Set before the raise, so a listener that calls CloseModal again returns at once and the
    // removal is announced a single time.
    closed_ = true;
    MarkClosing();
    if (SE_RemoveCurrentModal) {
        SE_RemoveCurrentModal->Raise(this);
    }
    StartRoutine(FadeOut(kFadeOutSeconds));
}

engine::Routine VictoryDefeatModal::FadeOut(float seconds) {
    float alpha = Alpha();
    float t = 0.0f;
    while (!(alpha == 0.0f && (seconds <= 0.0f || t / seconds >= 1.0f))) {
        alpha = ui::Lerp(1.0f, 0.0f, ui::Evaluate(ui::Ease::EaseInOut, seconds > 0.0f ? t / seconds : 1.0f));
        t += GetTime().deltaTime();
        SetAlpha(alpha);
        co_await engine::NextFrame{};
    }
    // Comes last because this routine belongs to a component on the node being destroyed.
    GetNode().Destroy();
}

}  // namespace vr

namespace vr {

VictoryDefeatModal& BuildVictoryDefeatModal(engine::Node& parent, engine::AssetBinder& binder, bool didWin) {
    engine::Node& root = parent.AddChild("VictoryDefeatModal");
    auto& rt = root.AddComponent<ui::RectTransform>();
    rt.SetSizeDelta({440, 180});
    engine::Node& picture = root.AddChild("ModalImage");
    picture.AddComponent<ui::RectTransform>().Stretch();
    auto& image = picture.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.preserveAspect = true;
    image.color = ui::Color{1, 1, 1, 0};
    auto& banner = root.AddComponent<VictoryDefeatModal>();
    banner.ModalImage = &image;
    banner.DidWin = didWin;
    banner.Bind(binder);
    return banner;
}

}  // namespace vr
