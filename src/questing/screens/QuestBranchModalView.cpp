/*
 * Lets the player pick a quest branch or jump to the first or furthest position in the current
 * one. RenderContents links each button's script to its branch record and fills in the progress
 * text. A tap on a branch raises an event with that record, and the scripts set their highlights
 * from it. The view only remembers the branch it is told of and announces it in CloseModal. The
 * jump buttons write the progress directly, then raise the update events and close.
 */
#include "questing/screens/QuestBranchModalView.h"

#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"

#include <algorithm>

namespace vr {

namespace {

const std::string kModalName = "MODAL_QuestBranch";

}  // namespace

void QuestBranchScript::Bind(engine::AssetBinder& b) {
    b.Field("CurrentQuestBranch", CurrentQuestBranch);
    b.Field("SE_QuestBranchButtonSelected", SE_QuestBranchButtonSelected);
}

void QuestBranchScript::Awake() {
    listeners_.Add(&SE_QuestBranchButtonSelected,
                   [this](const std::shared_ptr<QuestBranch>& branch) { OnQuestBranchUpdated(branch); });
}

void QuestBranchScript::OnEnable() {
    listeners_.Enable();
    // The comparison goes by id, so it does not need Branch, which RenderContents assigns. Without
    // a current branch the highlight stays as it was.
    if (CurrentQuestBranch && CurrentQuestBranch->Value && SelectedBG) {
        SelectedBG->GetNode().SetActive(CurrentQuestBranch->Value->BranchId == BranchIdKey);
    }
}

bool QuestBranchScript::Highlighted() const {
    return SelectedBG && SelectedBG->GetNode().activeSelf();
}

// The tap does not touch the highlight itself. The script also listens to this event, so the
// change comes back through OnQuestBranchUpdated.
void QuestBranchScript::OnBranchSelected() {
    RaiseIf(SE_QuestBranchButtonSelected, Branch);
}

void QuestBranchScript::OnQuestBranchUpdated(const std::shared_ptr<QuestBranch>& branch) {
    if (SelectedBG) {
        // Each script compares the selected branch with its own and sets its highlight on or off,
        // so the old mark goes out without the buttons knowing each other.
        SelectedBG->GetNode().SetActive(QuestBranch::Same(branch.get(), Branch.get()));
    }
}

void QuestBranchModalView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    b.Field("CurrentQuestBranchProgress", CurrentQuestBranchProgress);
    b.Field("SE_QuestBranchUpdated", SE_QuestBranchUpdated);
    b.Field("SE_CurrentQuestBranchProgressUpdated", SE_CurrentQuestBranchProgressUpdated);
    b.Field("SO_QuestBranches", SO_QuestBranches);
    b.Field("SE_QuestBranchSelectedGameEvent", SE_QuestBranchSelectedGameEvent);
    b.Field("SE_ChooseQuestBranchGameEvent", SE_ChooseQuestBranchGameEvent);
}

void QuestBranchModalView::Awake() {
    listeners_.Add(&SE_QuestBranchSelectedGameEvent,
                   [this](const std::shared_ptr<QuestBranch>& branch) { OnQuestBranchSelected(branch); });
}

void QuestBranchModalView::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void QuestBranchModalView::OnDisable() {
    // The reverse of OnEnable: the listeners stop before the base class is disabled, as they start
    // after it is enabled.
    listeners_.Disable();
    ModalView::OnDisable();
}

void QuestBranchModalView::RenderContents(engine::Node* parent) {
    for (const auto& handle : BranchButtons) {
        QuestBranchScript* button = handle.Get();
        if (!button) {
            continue;
        }
        // Cleared before the search, so a button whose id is not in the list does not keep the
        // branch of an earlier rendering. The first match wins, and null entries are skipped.
        button->Branch = nullptr;
        if (SO_QuestBranches) {
            for (const auto& branch : *SO_QuestBranches->Values()) {
                if (branch && branch->IdKey == button->BranchIdKey) {
                    button->Branch = branch;
                    break;
                }
            }
        }
    }
    const QuestBranchProgress* p = CurrentQuestBranchProgress ? CurrentQuestBranchProgress->Value.get() : nullptr;
    if (LatestQuestParams && p) {
        // The tier is shown as stored, while the two indexes count from 0 and are shown from 1.
        // Tier 2, line index 0 and quest index 3 appear as 2, 1 and 4.
        LatestQuestParams->SetParameter("tier-number", std::to_string(p->HighestCompletedQuestLineTier));
        LatestQuestParams->SetParameter("questline-number", std::to_string(p->HighestCompletedQuestLineIndex + 1));
        LatestQuestParams->SetParameter("quest-number", std::to_string(p->HighestCompletedQuestIndex + 1));
        LatestQuestParams->Refresh();
    }
    // The base class renders after the branches and the text parameters are set, so it works with
    // the current values.
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, kModalName);
}

void QuestBranchModalView::OnQuestBranchSelected(const std::shared_ptr<QuestBranch>& branch) {
    // Tapping several branches just replaces this value; the last one is announced when the modal
    // closes.
    CurrentSelectedQuestBranch = branch;
    AnalyticsManager::LogEvent("QuestSelectBranch", cloud::ParameterNames::ItemName,
                               branch ? branch->IdKey : std::string());
}

// Both jump buttons end here, after the progress has been written, because listeners of the two
// events read the new position. Without a progress record the events, the log entry and the
// closing still follow.
void QuestBranchModalView::AfterJump(const char* item) {
    RaiseIf(SE_QuestBranchUpdated);
    RaiseIf(SE_CurrentQuestBranchProgressUpdated);
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, item);
    Close();
}

void QuestBranchModalView::OnFirstQuestButtonSelected() {
    PlayTap();
    if (QuestBranchProgress* p = CurrentQuestBranchProgress ? CurrentQuestBranchProgress->Value.get() : nullptr) {
        // The tier starts at 1 and the three indexes at 0. The highest completed position is not
        // touched, so the player can still jump back to it.
        p->CurrentQuestLineIndex = 0;
        p->CurrentQuestLineTier = 1;
        p->CurrentEncounterIndex = 0;
        p->CurrentQuestIndex = 0;
    }
    AfterJump("GoToFirstQuest");
}

void QuestBranchModalView::OnLatestQuestButtonSelected() {
    PlayTap();
    if (QuestBranchProgress* p = CurrentQuestBranchProgress ? CurrentQuestBranchProgress->Value.get() : nullptr) {
        // A highest tier of 0 becomes 1, the tier the first-quest jump uses too; a highest tier of
        // 3 stays 3. The indexes are taken over unchanged.
        p->CurrentQuestLineTier = std::max(p->HighestCompletedQuestLineTier, 1);
        p->CurrentQuestLineIndex = p->HighestCompletedQuestLineIndex;
        p->CurrentQuestIndex = p->HighestCompletedQuestIndex;
        p->CurrentEncounterIndex = p->HighestCompletedEncounterIndex;
    }
    AfterJump("GoToLastCompletedQuest");
}

void QuestBranchModalView::CloseModal() {
    // The flag is set before any event is raised, so a listener that closes the modal again
    // returns here. The choice, the log entry and the removal thus go out once.
    if (closed_) {
        return;
    }
    closed_ = true;
    std::vector<AnalyticsParameter> parameters{{std::string(cloud::ParameterNames::ItemName), kModalName},
                                               {"Action", "Closed"}};
    // Closing without a selection raises no choice and logs no branch id.
    if (CurrentSelectedQuestBranch) {
        RaiseIf(SE_ChooseQuestBranchGameEvent, CurrentSelectedQuestBranch);
        parameters.emplace_back(std::string(cloud::ParameterNames::Value), CurrentSelectedQuestBranch->IdKey);
    }
    AnalyticsManager::LogEvent("ModalView", parameters);
    // The removal is requested after the choice has been announced, and the base class closes
    // last.
    RaiseIf(RemoveCurrentModalGameEvent);
    ModalView::CloseModal();
}

}  // namespace vr
