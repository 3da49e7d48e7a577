#include "hunts/screens/HuntButtonController.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "hunts/records/InstancedHunt.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

constexpr const char* kGreen = "Green Button 9 Patch 17x17";
constexpr const char* kGreyPurple = "GreyPurple Button 9 Patch 17x17";

}  // namespace

void HuntButtonController::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_HuntChoiceOptions", SO_HuntChoiceOptions);
    b.Field("SE_HuntOptionsUpdated", SE_HuntOptionsUpdated);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    b.Field("SE_HuntCoreDataLoaded", SE_HuntCoreDataLoaded);
}

void HuntButtonController::OnEnable() {
    UpdateVisual();
    if (listeners_.Empty()) {
        listeners_.Add(&SE_HuntOptionsUpdated, [this] { UpdateVisual(); });
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { UpdateVisualAfterFrame(); });
        listeners_.Add(&SE_HuntCoreDataLoaded, [this] { UpdateVisual(); });
    }
    listeners_.Enable();
    languageListener_ = localisation::Localization::Global().AddLocalizeListener([this] { UpdateVisual(); });
}

void HuntButtonController::OnDisable() {
    listeners_.Disable();
    localisation::Localization::Global().RemoveLocalizeListener(languageListener_);
    languageListener_ = 0;
}

HuntButtonController::Look HuntButtonController::CurrentLook() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto hunt = party ? party->GetCurrentHunt() : nullptr;
    if (hunt && hunt->completed && !hunt->Redeemed) {
        return {"HuntButtonComplete", kGreen};
    }
    if (hunt) {
        return {"", kGreen};
    }
    if (SO_HuntChoiceOptions && !SO_HuntChoiceOptions->Values()->empty()) {
        return {"HuntButtonAvailable", kGreen};
    }
    return {"HuntButtonIsComing", kGreyPurple};
}

void HuntButtonController::UpdateVisual() {
    const Look look = CurrentLook();
    if (ui::LocalizedText* params = ButtonParams.Get()) {
        params->SetParameter("sub", look.subTerm.empty()
                                        ? std::string()
                                        : localisation::Localization::Global().GetTranslation(look.subTerm));
    }
    if (ui::Image* image = ButtonImage.Get()) {
        image->SetSprite(look.sprite);
    }
}

void HuntButtonController::UpdateVisualAfterFrame() {
    StartRoutine([](HuntButtonController* self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        self->UpdateVisual();
    }(this));
}

void AddHuntButtonStatus(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.AfterBuild.emplace_back([binder](MainNavigation& built) {
        engine::Node* footer = built.Root ? built.Root->FindDeep("CharacterFooter") : nullptr;
        engine::Node* button = footer ? footer->Find("HuntButton") : nullptr;
        if (!button) {
            return;
        }
        const bool wasActive = button->activeSelf();
        button->SetActive(false);
        // The name in the upper part, the status line below it.
        if (engine::Node* label = button->Find("Label")) {
            label->GetComponent<ui::RectTransform>()->Stretch({6.0f, 18.0f}, {-6.0f, -2.0f});
        }
        engine::Node& sub = button->AddChild("StatusRect");
        sub.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -30.0f});
        auto& status = page_parts::AddTermText(sub, "Status", "HNT/HNT_HuntButtonSub", 13.0f);
        auto& controller = button->AddComponent<HuntButtonController>();
        page_parts::BindAs(controller, binder);
        controller.ButtonParams = &status;
        controller.ButtonImage = engine::Handle<ui::Image>(button->GetComponent<ui::Image>());
        if (ui::Image* image = controller.ButtonImage.Get()) {
            image->color = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        button->SetActive(wasActive);
    });
}

}  // namespace vr
