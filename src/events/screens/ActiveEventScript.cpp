/*
 * Drives the panel of the running event, from drawing a tab to starting a run. Enabling it redraws
 * the open tab and the header; a chosen dungeon arrives through SE_SelectEventDungeon and is held
 * in selectedDungeon. The start button checks that choice, raises the start request and waits for
 * one answer in startReply_, which either begins combat or lets the player try again.
 */
#include "events/screens/ActiveEventScript.h"

#include "app/modals/AlertModalView.h"
#include "dungeons/DungeonManager.h"
#include "events/screens/EventScreenParts.h"
#include "events/screens/EventsHeaderScript.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

#include <algorithm>
#include <string>

namespace vr {

namespace es = event_screens;

ActiveEventScript::ActiveEventScript() {
    // The address of the field is registered, not its value, because the event is still null here
    // and is set only in Bind.
    listeners_.Add(&SE_SelectEventDungeon,
                   [this](const std::shared_ptr<EventDungeon>& dungeon) { OnDungeonSelected(dungeon); });
}

void ActiveEventScript::Bind(engine::AssetBinder& b) {
    EventTabsPanel::Bind(b);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_SelectEventDungeon", SE_SelectEventDungeon);
    b.Field("SE_RequestStartEventDungeon", SE_RequestStartEventDungeon);
    // This key differs from the member's name, so it must stay as it is when the member is
    // renamed.
    b.Field("SE_AddModalToStack", SE_AddModalView);
    b.Field("SE_DungeonStartResult", SE_DungeonStartResult);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
}

void ActiveEventScript::OnEnable() {
    EventTabsPanel::OnEnable();
    FilterByCurrentFilterType();
    // Raised last, once the open tab has been built.
    RaiseIf(SE_RequestActivityIndicatorAction, false);
}

void ActiveEventScript::OnDisable() {
    // Drops a pending start answer, so that a late one cannot begin combat from a closed panel.
    startReply_.Cancel();
    EventTabsPanel::OnDisable();
}

void ActiveEventScript::SetStartInteractable(bool on) {
    if (ui::Button* button = StartDungeonButton.Get()) {
        button->SetInteractable(on);
    }
}

void ActiveEventScript::FilterByCurrentFilterType() {
    ShowOpenTab();
    SetStartInteractable(false);
    // Loaded before the record is checked, so the tab is filled even when the player has no record
    // and the texts below are skipped.
    LoadOpenTab();
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    if (!record) {
        return;
    }
    if (ui::LocalizedText* runs = TotalRunsParams.Get()) {
        runs->SetParameter("x", std::to_string(record->TotalRuns()));
    }
    EventsHeaderScript* header = Header();
    if (header) {
        header->SetHeaderTerm("EVT/EVT_EventCurrent");
        header->SetSubHeaderTerm("EVT/EVT_ActiveEVentSubHdr");
        header->SetSubHeaderParameter("x", std::to_string(record->DungeonsRunCount()));
    }
    const auto shown = es::ShownEvent(SO_DungeonEvents);
    if (!shown) {
        return;
    }
    if (header) {
        header->SetHeaderName(shown->DisplayNameKey);
        // The name belongs to whichever event ShownEvent returns, but the dungeon total is set
        // only while an event is current.
        if (const auto current = SO_DungeonEvents->CurrentEvent()) {
            header->SetSubHeaderParameter("y", std::to_string(current->Dungeons().size()));
        }
    }
}

void ActiveEventScript::LoadDungeonList() {
    const auto current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
    // Without a current event the row builder gets null, as do the gear and collectible builders
    // below.
    BuildDungeonRows(current.get());
}

void ActiveEventScript::ClearSelection() {
    selectedDungeon.reset();
    SetStartInteractable(false);
    // A null dungeon on the same event that rows use tells its listeners that nothing is chosen
    // any more.
    RaiseIf(SE_SelectEventDungeon, std::shared_ptr<EventDungeon>());
}

void ActiveEventScript::LoadGearList() {
    ClearSelection();
    const auto current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
    BuildGearCells(current.get());
}

void ActiveEventScript::LoadCollectionList() {
    ClearSelection();
    const auto current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
    BuildCollectibleCells(current.get());
}

void ActiveEventScript::OnDungeonSelected(const std::shared_ptr<EventDungeon>& dungeon) {
    selectedDungeon = dungeon;
    SetStartInteractable(true);
}

void ActiveEventScript::ShowAlert(const std::string& bodyTerm) {
    // With no prefab set, or none made, the message is dropped silently.
    AlertModalView* alert = AlertModalViewPrefab ? AlertModalViewPrefab() : nullptr;
    if (!alert) {
        return;
    }
    alert->SetVariables("", bodyTerm, "Ok");
    RaiseIf(SE_AddModalView, static_cast<IModalView*>(alert), true);
}

void ActiveEventScript::StartDungeonButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // Checked before the selection, so a player who holds a run is told to quit it even when no
    // dungeon is chosen.
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->InDungeonTowerOrEventDungeon()) {
        ShowAlert(SO_CurrentCombatMode->Value() == CombatMode::Vaultreach ? "EVT/EVT_MustQuitDungeon"
                                                                          : "EVT/EVT_MustQuitTower");
        return;
    }
    if (!selectedDungeon) {
        return;
    }
    // Switched off before the request goes out, so a quick second tap cannot send it twice.
    // OnDungeonSelected or a failed start switches it on again.
    SetStartInteractable(false);
    const auto current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
    if (!current) {
        return;
    }
    // Missing player data counts as zero keys, so a run that costs anything is refused. With a
    // cost of 3, a balance of 2 brings the alert and a balance of 3 goes on.
    const std::int32_t balance =
        SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue() ? SO_FirebasePlayerData->Value()->EventKeyBalance : 0;
    if (balance < current->RunCost) {
        ShowAlert("EVT/EVT_InsufficientEventKeys");
        return;
    }
    if (SE_DungeonStartResult) {
        // Listening must begin before the request is raised, because the answer may come while the
        // raise is still running.
        startReply_.Listen(*SE_DungeonStartResult, DungeonStartResultEvent,
                           [this](DungeonStartResult result) { OnDungeonStartResultReceived(result); });
    }
    RaiseIf(SE_RequestStartEventDungeon, selectedDungeon);
}

// Success leaves the start button off and hands over to BeginCombat; any other result switches it
// on for another try.
void ActiveEventScript::OnDungeonStartResultReceived(DungeonStartResult result) {
    if (result == DungeonStartResult::Success) {
        if (BeginCombat) {
            BeginCombat();
        }
        return;
    }
    SetStartInteractable(true);
}

void ActiveEventScript::OnLeaderboardButtonSelected() {
    // Raised for the tap itself, even when no leaderboard modal can be made.
    RaiseIf(SE_RequestPlayButtonTap);
    IModalView* modal = EventLeaderboardPrefab ? EventLeaderboardPrefab() : nullptr;
    if (modal) {
        RaiseIf(SE_AddModalView, modal, true);
    }
}

}  // namespace vr
