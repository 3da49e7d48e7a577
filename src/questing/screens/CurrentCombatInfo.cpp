/*
 * Decides which footer panels are visible and refreshes the tutorial or questing panel it shows.
 * The mode, tutorial and level events all lead to DelayUpdateCombatMode, which waits for the end
 * of the frame and then runs UpdateCombatMode. That method reads the shared variables at that
 * moment, not when the event came, lets Choose pick from them without side effects, and applies
 * the result. Awake registers the listeners, while OnEnable and OnDisable turn them on and off.
 */
#include "questing/screens/CurrentCombatInfo.h"

#include "app/PageParts.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/ui/RectTransform.h"
#include "questing/screens/CurrentQuestingInfo.h"
#include "questing/screens/GettingStartedInfo.h"

namespace vr {

using page_parts::Show;

void CurrentCombatInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SE_InitialTutorialComplete", SE_InitialTutorialComplete);
    b.Field("SE_TutorialUpdated", SE_TutorialUpdated);
    b.Field("SE_ActiveCharLevelUpdated", SE_ActiveCharLevelUpdated);
}

void CurrentCombatInfo::Awake() {
    listeners_.Add(&SE_CurrentCombatModeUpdated, [this] { OnCombatModeUpdated(); });
    listeners_.Add(&SE_InitialTutorialComplete, [this] { OnInitialTutorialComplete(); });
    listeners_.Add(&SE_TutorialUpdated, [this] { OnTutorialChanged(); });
    listeners_.Add(&SE_ActiveCharLevelUpdated, [this] { OnTutorialChanged(); });
}

void CurrentCombatInfo::OnEnable() {
    listeners_.Enable();
    // While hidden it heard nothing (the tutorial may have been completed or
    // reset meanwhile), so a showing decides from the state as it is now. The
    // first showing waits for the end of the frame: the load may still be
    // announcing the combat mode.
    if (decided_) {
        UpdateCombatMode();
    } else {
        DelayUpdateCombatMode();
    }
}

void CurrentCombatInfo::OnDisable() {
    listeners_.Disable();
}

CombatFooterPanels CurrentCombatInfo::Choose(CombatMode mode, const PlayerCharacter* character,
                                             const CharacterParty* party) {
    const bool questing = mode == CombatMode::Questing;
    const bool initialDone = character && character->tutorialStatus.InitialTutorialComplete();
    const bool anyStepDone = character && character->tutorialStatus.InitialTutorialPartiallyComplete();
    // A missing party counts as small, just like one of up to three characters.
    const bool smallParty = !party || party->AllCharacters().size() < kFullParty;
    const bool newPlayerMode = mode == CombatMode::NonCombat || !character;

    CombatFooterPanels shown;
    shown.questing = questing && initialDone;
    shown.dungeon = mode == CombatMode::Vaultreach;
    shown.tower = mode == CombatMode::Tower;
    shown.eventDungeon = mode == CombatMode::EventVaultreach;
    // Questing with no first step done and two characters gives the first-time panel and no bar.
    // The same with four characters, or with some but not all steps done, gives the
    // getting-started panel inside the bar.
    shown.firstTime = (newPlayerMode || (questing && !anyStepDone)) && smallParty;
    shown.gettingStarted = !shown.firstTime && (newPlayerMode || (questing && !initialDone));
    shown.footerBar = !shown.firstTime;
    return shown;
}

void CurrentCombatInfo::DelayUpdateCombatMode() {
    // Nothing is lost by returning here, since OnEnable decides afresh at the next showing.
    if (!isActiveAndEnabled()) {
        return;
    }
    // The lambda takes the component as a parameter instead of capturing it: parameters live in
    // the coroutine's frame, whereas captures belong to the lambda object, which is gone once this
    // statement ends and before the routine resumes.
    StartRoutine([](CurrentCombatInfo& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        self.UpdateCombatMode();
    }(*this));
}

void CurrentCombatInfo::UpdateCombatMode() {
    // From now on OnEnable decides at once instead of waiting for the end of the frame.
    decided_ = true;
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const PlayerCharacter* character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    const CharacterParty* party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    const CombatFooterPanels shown = Choose(mode, character, party);

    Show(CurrentQuestingInfoPrefab, shown.questing);
    Show(CurrentDungeonInfoPrefab, shown.dungeon);
    Show(CurrentTowerInfoPrefab, shown.tower);
    Show(CurrentEventDungeonInfoPrefab, shown.eventDungeon);
    Show(FirstTimeStartedPrefab, shown.firstTime);
    Show(GettingStartedPrefab, shown.gettingStarted);
    Show(FooterRect, shown.footerBar);

    // At most one branch applies: the questing panel needs the initial tutorial complete, and the
    // getting-started panel in questing mode needs it incomplete.
    if (shown.gettingStarted) {
        if (GettingStartedInfo* panel = GettingStartedPrefab.Get()) {
            panel->UpdateVisual();
        }
    } else if (shown.questing) {
        if (CurrentQuestingInfo* panel = CurrentQuestingInfoPrefab.Get()) {
            panel->OnQuestBranchProgressUpdated();
        }
    }
}

}  // namespace vr
