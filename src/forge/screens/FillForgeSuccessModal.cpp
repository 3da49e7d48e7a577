/*
 * Shows a modal that fades in, stays up for a set time and then closes by itself. RenderContents
 * starts the fade in, which runs on through the wait to Close. CloseModal announces the removal,
 * stops the running routines and starts the fade out, whose last step destroys the node. Both
 * fades work through the alpha of ModalContainer, and closingStarted_ keeps the closing from
 * starting twice.
 */
#include "forge/screens/ForgeScreenScript.h"

#include "app/PageParts.h"
#include "app/modals/FirstTimeModals.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "forge/screens/EverleriumDetailsModal.h"
#include "forge/screens/ForgeItemsManagement.h"
#include "forge/screens/SparkDraggableWidget.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/LoadoutScreen.h"
#include "loot/records/DropConfig.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;

void FillForgeSuccessModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

void FillForgeSuccessModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    StartRoutine(FadeIn());
}

engine::Routine FillForgeSuccessModal::FadeIn() {
    float t = 0.0f;
    while (true) {
        const float alpha = ui::Evaluate(ui::Ease::EaseInOut, std::min(1.0f, t / kFadeIn));
        if (ModalContainer) {
            ModalContainer->color = {1.0f, 1.0f, 1.0f, alpha};
        }
        if (alpha >= 1.0f && t >= kFadeIn) {
            break;
        }
        co_await engine::NextFrame{};
        // Unscaled time keeps the fade at its normal speed when the game's time scale is slowed or
        // stopped.
        t += GetTime().unscaledDeltaTime();
    }
    co_await engine::WaitForSeconds{kShown};
    Close();
}

engine::Routine FillForgeSuccessModal::FadeOut() {
    float t = 0.0f;
    while (true) {
        const float alpha = 1.0f - ui::Evaluate(ui::Ease::EaseInOut, std::min(1.0f, t / kFadeOut));
        if (ModalContainer) {
            ModalContainer->color = {1.0f, 1.0f, 1.0f, alpha};
        }
        if (alpha <= 0.0f && t >= kFadeOut) {
            break;
        }
        co_await engine::NextFrame{};
        t += GetTime().unscaledDeltaTime();
    }
    GetNode().Destroy();
}

void FillForgeSuccessModal::CloseModal() {
    if (closingStarted_ || IsClosing()) {
        return;
    }
    closingStarted_ = true;
    // Raised ahead of the fade, so listeners hear of the removal while the node still exists; the
    // guard above limits it to once per modal.
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
    // An inactive modal has no fade to show, so its node is destroyed at once.
    if (!isActiveAndEnabled()) {
        GetNode().Destroy();
        return;
    }
    // Ends a fade in or delayed removal still under way; a running FadeIn would write the same
    // alpha as FadeOut.
    StopAllRoutines();
    StartRoutine(FadeOut());
}

void FillForgeSuccessModal::DelayRemoval(float seconds) {
    // The lambda captures nothing because the closure is gone after this statement; its parameters
    // live on in the coroutine frame across the wait.
    StartRoutine([](FillForgeSuccessModal& self, float wait) -> engine::Routine {
        co_await engine::WaitForSeconds{wait};
        self.Close();
    }(*this, seconds));
}

}  // namespace vr
