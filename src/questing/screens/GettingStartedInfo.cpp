/*
 * Turns the character's list of completed tutorial steps into button colors, arrows and one
 * pulsing border. UpdateVisual does all of it from scratch, so enabling, the tutorial event and
 * OnMoveLearned simply call it. It can also write to the character, by adding steps that a higher
 * level makes needless. The three button handlers share OnStepButton, which raises the requests
 * and logs the choice.
 */
#include "questing/screens/GettingStartedInfo.h"

#include "app/PageParts.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "questing/screens/FooterPanelParts.h"

#include <array>

namespace vr {

namespace {

ui::RectTransform* RectOf(const engine::Handle<ui::Image>& image) {
    ui::Image* live = image.Get();
    return live ? live->GetNode().GetComponent<ui::RectTransform>() : nullptr;
}

// UpdateVisual runs on each refresh, so the lookup keeps the list from growing by a duplicate
// every time.
void AddStepOnce(NewCharacterTutorial& tutorial, TutorialSteps step) {
    if (!tutorial.Has(step)) {
        tutorial.CompletedSteps().push_back(step);
    }
}

}  // namespace

void GettingStartedInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_TutorialUpdated", SE_TutorialUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void GettingStartedInfo::Awake() {
    listeners_.Add(&SE_TutorialUpdated, [this] { OnTutorialUpdated(); });
}

void GettingStartedInfo::OnEnable() {
    // The state is drawn before listening starts, which covers tutorial changes that were
    // announced while the panel was disabled.
    UpdateVisual();
    listeners_.Enable();
}

void GettingStartedInfo::OnDisable() {
    StopAllRoutines();
    // The handle is cleared along with the routine, so PulsingBorder reports none while the panel
    // is disabled.
    pulsing_ = nullptr;
    listeners_.Disable();
}

void GettingStartedInfo::UpdateVisual() {
    PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return;
    }
    NewCharacterTutorial& tutorial = pc->tutorialStatus;
    const bool pastFirstLevel = pc->CurrentLevel > 1;
    // This changes the character's own record and not just the display. It comes before the steps
    // are read below, so the sprites and the choice of border already count both steps as done.
    if (pastFirstLevel) {
        AddStepOnce(tutorial, TutorialSteps::EquipGear);
        AddStepOnce(tutorial, TutorialSteps::EnchantGear);
    }
    if (ui::RectTransform* learn = RectOf(LearnMoveButtonImage)) {
        if (const ui::RectTransform* equip = RectOf(EquipGearButtonImage)) {
            // The width is derived from the equip button and not from the learn button itself, so
            // repeated refreshes do not multiply it. With an equip button 100 wide, the learn
            // button is 100 at level 1 and 300 from level 2 on.
            learn->SetWidth(equip->width() * (pastFirstLevel ? 3.0f : 1.0f));
        }
    }

    struct StepView {
        TutorialSteps step;
        const engine::Handle<ui::Image>& button;
        const engine::Handle<ui::Image>& border;
    };
    // The order of the entries is the order of the steps, and the search for the first open step
    // below depends on it. The entries refer to this object's handles and live only for this call.
    const std::array<StepView, 3> steps{{{TutorialSteps::LearnMove, LearnMoveButtonImage, LearnMoveBorder},
                                         {TutorialSteps::EquipGear, EquipGearButtonImage, EquipGearBorder},
                                         {TutorialSteps::EnchantGear, EnchantGearButtonImage, EnchantGearBorder}}};
    for (const StepView& view : steps) {
        if (ui::Image* button = view.button.Get()) {
            button->SetSprite(tutorial.Has(view.step) ? CompletedButtonSprite : ActiveButtonSprite);
        }
    }

    const bool firstLevel = pc->CurrentLevel < 2;
    page_parts::Show(Step1ToStep2Arrow, firstLevel);
    page_parts::Show(Step2ToStep3Arrow, firstLevel);
    page_parts::Show(EquipGearButtonImage, firstLevel);
    page_parts::Show(EnchantGearButtonImage, firstLevel);

    // The old pulse has to end before another may start, or two routines would write one border's
    // alpha. A stopped pulse can leave its border half visible, so all three are set back to alpha
    // 0.
    StopAllRoutines();
    pulsing_ = nullptr;
    for (const StepView& view : steps) {
        if (ui::Image* border = view.border.Get()) {
            border->color = {1.0f, 1.0f, 1.0f, 0.0f};
        }
    }
    // Only the first open step pulses: with the move learned and the gear not equipped, it is the
    // equip border. With every step done the loop picks none and pulsing_ stays empty.
    for (const StepView& view : steps) {
        if (!tutorial.Has(view.step)) {
            pulsing_ = view.border;
            // Refreshed while hidden (by the switcher), it shows the state
            // and leaves the pulse to its next enabling.
            if (pulsing_ && isActiveAndEnabled()) {
                StartRoutine(AnimateNotifier(pulsing_, GetTime()));
            }
            break;
        }
    }
}

void GettingStartedInfo::OnMoveLearned() {
    Debug::Log("MOVE LEARNED UPDATING TUTORIAL");
    UpdateVisual();
}

// The screen request is raised last, after the tap, the swipe and the log entry, so whatever its
// listeners do to this panel, the rest has already been sent.
void GettingStartedInfo::OnStepButton(const char* itemId, SubscreenName screen) {
    RaiseIf(SE_RequestPlayButtonTap);
    RaiseIf(SE_RequestPlayPageSwipe);
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemId, itemId);
    RaiseIf(SE_RequestSetSubscreenByName, screen);
}

void GettingStartedInfo::OnMovesButtonSelected() {
    OnStepButton("TUT_LearnMoves", SubscreenName::MovesScreen);
}

void GettingStartedInfo::OnGearButtonSelected() {
    OnStepButton("TUT_EquipGear", SubscreenName::LoadoutScreen);
}

void GettingStartedInfo::OnEnchantButtonSelected() {
    OnStepButton("TUT_EnchantGear", SubscreenName::EnchantsScreen);
}

}  // namespace vr
