/*
 * Gathers the current branch, the progress in it, the active character and the potions into one
 * panel, read afresh on each update. OnQuestBranchProgressUpdated is the full refresh: it runs on
 * enabling and on each progress event, and ends by updating the potion count and the row's layout.
 * Potion events take the shorter path and rewrite just the count. A screen change can record a
 * tutorial step in the character and hide the border. All of these go through the shared listener
 * table, which is live just between OnEnable and OnDisable.
 */
#include "questing/screens/CurrentQuestingInfo.h"

#include "app/navigation/SubMatrixScreen.h"
#include "buffs/records/InventoryPotion.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/Tileset.h"
#include "common/LocalizedStringExtensions.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/screens/FooterPanelParts.h"

#include <algorithm>
#include <limits>

namespace vr {

void CurrentQuestingInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentBranch", SO_CurrentBranch);
    b.Field("SO_CurrentBranchProgress", SO_CurrentBranchProgress);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_ActivePotions", SO_ActivePotions);
    b.Field("SE_CurrentQuestBranchProgressUpdated", SE_CurrentQuestBranchProgressUpdated);
    b.Field("SE_InstancedPotionListUpdated", SE_InstancedPotionListUpdated);
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void CurrentQuestingInfo::Awake() {
    listeners_.Add(&SE_CurrentQuestBranchProgressUpdated, [this] { OnQuestBranchProgressUpdated(); });
    listeners_.Add(&SE_InstancedPotionListUpdated, [this] { OnInstancedPotionsUpdated(); });
    listeners_.Add(&SE_InstancedPotionUpdated,
                   [this](const std::shared_ptr<InstancedPotion>&) { OnInstancedPotionUpdated(); });
    listeners_.Add(&SE_CurrentScreenUpdated, [this](SubMatrixScreen* screen) { OnCurrentScreenUpdated(screen); });
}

void CurrentQuestingInfo::OnEnable() {
    listeners_.Enable();
    // Shown again, it shows the quest as it is now.
    OnQuestBranchProgressUpdated();
}

void CurrentQuestingInfo::OnDisable() {
    listeners_.Disable();
}

const QuestLineData* CurrentQuestingInfo::CurrentQuestLine() const {
    const QuestBranch* branch = SO_CurrentBranch ? SO_CurrentBranch->Value.get() : nullptr;
    const QuestBranchProgress* progress = SO_CurrentBranchProgress ? SO_CurrentBranchProgress->Value.get() : nullptr;
    // Both records are needed: the progress holds just an index, and the branch turns it into a
    // line. The result points into data owned elsewhere, so it is used at once and not stored.
    return branch && progress ? branch->QuestLineByIndex(progress->CurrentQuestLineIndex) : nullptr;
}

std::int32_t CurrentQuestingInfo::Stacks() const {
    if (!SO_ActivePotions) {
        return 0;
    }
    // The sum is kept in 64 bits so that it can pass the 32-bit range before it is clamped. Two
    // potions of 2,000,000,000 stacks add up to 4,000,000,000, which is returned as 2,147,483,647.
    // A null entry or a potion without an activation adds 0, and a negative sum is returned as 0.
    std::int64_t stacks = 0;
    for (const auto& potion : *SO_ActivePotions->Values()) {
        stacks += potion && potion->Activated ? potion->Activated->Stacks : 0;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(stacks, 0, std::numeric_limits<std::int32_t>::max()));
}

void CurrentQuestingInfo::HideBorder() {
    // The routine is stopped as well as the node hidden, so no old pulse goes on writing the
    // border's alpha when the border is shown again.
    pulse_.Stop();
    if (ui::Image* border = BorderImage.Get()) {
        border->GetNode().SetActive(false);
    }
}

void CurrentQuestingInfo::FitNameBox(const std::string& term) {
    ui::Text* name = QuestLineNameText.Get();
    ui::UiSystem* ui = ui::UiSystem::Of(GetEngine());
    if (!name || !ui) {
        return;
    }
    // The rendered term is put into the text first, because the preferred width is measured from
    // the text the component holds. The caller sets the same term on the localized text only
    // afterwards.
    name->SetText(ui->Terms().Render(term, {}));
    float preferred = 0.0f;
    name->PreferredSize(ui::Axis::Horizontal, preferred);
    // A name that prefers 95 gets 120, one that prefers 140 keeps 140, and one that prefers 210
    // gets 160. The box and the text's own rect both take this width, so they stay in step.
    const float width = std::clamp(preferred, kMinNameWidth, kMaxNameWidth);
    if (ui::RectTransform* box = QuestDescriptionRect.Get()) {
        box->SetWidth(width);
    }
    if (auto* own = name->GetNode().GetComponent<ui::RectTransform>()) {
        own->SetWidth(width);
    }
}

void CurrentQuestingInfo::OnQuestBranchProgressUpdated() {
    // Hiding first also stops the pulse of an earlier update. Without it, each progress event
    // during the tutorial would start one more routine on the same border.
    HideBorder();
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (pc && !pc->tutorialStatus.FullTutorialComplete()) {
        if (ui::Image* border = BorderImage.Get()) {
            border->GetNode().SetActive(true);
            // A refresh can come while the panel is hidden. The border's node is then switched on
            // but the pulse is left out, and OnEnable starts it by running this method again.
            if (isActiveAndEnabled()) {
                pulse_ = StartRoutine(AnimateNotifier(BorderImage, GetTime()));
            }
        }
    }

    const QuestLineData* line = CurrentQuestLine();
    const QuestBranch* branch = SO_CurrentBranch ? SO_CurrentBranch->Value.get() : nullptr;
    const QuestBranchProgress* progress = SO_CurrentBranchProgress ? SO_CurrentBranchProgress->Value.get() : nullptr;
    if (line && line->Tileset && Icon) {
        Icon->LoadSprite(line->Tileset->IconName);
    }
    // Without a quest line the term is empty, which FitNameBox and the localized text both still
    // receive, so the last line's name does not stay on screen.
    const std::string term = line ? LocalizedStringExtensions::ToI2LocalizationTerm(line->DisplayNameKey) : "";
    FitNameBox(term);
    if (ui::LocalizedText* localize = QuestLineNameLocalize.Get()) {
        localize->SetTerm(term);
    }
    if (progress) {
        if (ui::LocalizedText* title = TitleParams.Get()) {
            title->SetParameter("TierNum", std::to_string(progress->CurrentQuestLineTier));
        }
        if (ui::LocalizedText* quest = QuestParams.Get()) {
            // The index counts from 0 and the display from 1: index 4 with 10 quests per line
            // gives Num 5 and Total 10. The tier above is shown as stored. Without a branch the
            // total is 0.
            quest->SetParameter("Num", std::to_string(progress->CurrentQuestIndex + 1));
            quest->SetParameter("Total", std::to_string(branch ? branch->QuestsPerQuestLine : 0));
        }
    }
    OnInstancedPotionsUpdated();
    // The row is placed at once, so what follows the name box is read at its
    // new place before the next frame (a progress update comes once an encounter).
    if (ui::HorizontalLayoutGroup* row = Horz.Get()) {
        if (auto* rect = row->GetNode().GetComponent<ui::RectTransform>()) {
            ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
    }
}

void CurrentQuestingInfo::OnInstancedPotionsUpdated() {
    if (ui::Text* text = ActivePotionsText.Get()) {
        text->SetText(std::to_string(Stacks()));
    }
}

void CurrentQuestingInfo::OnCurrentScreenUpdated(SubMatrixScreen* screen) {
    PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    // Other screens, a missing character and a finished tutorial leave both the record and the
    // border alone.
    if (!pc || pc->tutorialStatus.FullTutorialComplete() || !screen ||
        screen->SubscreenName != SubscreenName::QuestsScreen) {
        return;
    }
    NewCharacterTutorial& tutorial = pc->tutorialStatus;
    // The step is looked up before it is added, since the screen can be opened many times and the
    // list should hold the step once.
    if (!tutorial.Has(TutorialSteps::ViewQuesting)) {
        tutorial.CompletedSteps().push_back(TutorialSteps::ViewQuesting);
    }
    HideBorder();
}

// The tap and swipe requests go out before the screen request, so their listeners are called while
// the panel's screen has not yet been asked to change.
void CurrentQuestingInfo::OnDungeonButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    RaiseIf(SE_RequestPlayPageSwipe);
    RaiseIf(SE_RequestSetSubscreenByName, SubscreenName::QuestsScreen);
}

}  // namespace vr
