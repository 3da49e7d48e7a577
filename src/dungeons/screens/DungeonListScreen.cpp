/*
 * Runs the dungeon page, which shows one of three things: the fight of a running dungeon, the list
 * of unlocked dungeons, or a lock note. Game events lead to Refresh, which picks the view through
 * ActiveScreen, rebuilds the rows for the current filter and updates the fight if a run is on.
 * Choosing a row stores it in SelectedDungeon, and the start button raises a request with that
 * record. Two listener tables are kept apart: one works while the page is enabled, the other only
 * while the list is showing.
 */
#include "dungeons/screens/DungeonListScreen.h"

#include "app/PageParts.h"
#include "app/modals/CountdownTimer.h"
#include "app/modals/IModalView.h"
#include "app/navigation/ScriptedScroller.h"
#include "buffs/records/InstancedPotion.h"
#include "combat/screens/FightPotionButtons.h"
#include "app/modals/FirstTimeModals.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/ScreenLockScript.h"
#include "app/navigation/SubMatrixScreen.h"
#include "characters/records/CharacterParty.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/AnalyticsManager.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/DungeonRunDriver.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/CurrentDungeonRewards.h"
#include "dungeons/screens/DungeonFailedModal.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "dungeons/screens/DungeonSettingsModal.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "framework/CombatModeVariable.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;


void DungeonListScreen::Bind(engine::AssetBinder& b) {
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SE_AvailableDungeonsUpdated", SE_AvailableDungeonsUpdated);
    b.Field("SE_InstancedDungeonsUpdated", SE_InstancedDungeonsUpdated);
    b.Field("SE_CurrentDungeonUpdated", SE_CurrentDungeonUpdated);
    b.Field("SE_DungeonFailed", SE_DungeonFailed);
    b.Field("SE_DungeonListUpdated", SE_DungeonListUpdated);
    b.Field("SE_PartyDungeonInfoUpdated", SE_PartyDungeonInfoUpdated);
    b.Field("SE_RequestStartDungeon", SE_RequestStartDungeon);
    b.Field("SE_SelectDungeon", SE_SelectDungeon);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SO_DungeonSimpleInfo", SO_DungeonSimpleInfo);
    b.Field("SO_DungeonChains", SO_DungeonChains);
    b.Field("SO_DungeonSets", SO_DungeonSets);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    b.Field("SE_RequestNavToItemInList", SE_RequestNavToItemInList);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    // These two events concern the list, so they have a table of their own that ApplyOverlays
    // switches with the list's visibility. The Empty checks keep a second Bind from registering
    // the handlers twice.
    if (listListeners_.Empty()) {
        const engine::Handle<DungeonListScreen> self(*this);
        listListeners_.Add(&SE_SelectDungeon, [self](const std::shared_ptr<PartyDungeonInfo>& dungeon) {
            if (self) {
                self->OnDungeonSelected(dungeon);
            }
        });
        listListeners_.Add(&SE_RequestNavToItemInList, [self](const std::string& id) {
            if (self) {
                self->OnRequestNavToItemInList(id);
            }
        });
    }
    if (listeners_.Empty()) {
        listeners_.Add(&SE_CurrentScreenUpdated, [this](SubMatrixScreen* screen) { OnCurrentScreenUpdated(screen); });
        listeners_.Add(&SE_AvailableDungeonsUpdated, [this] { Refresh(); });
        listeners_.Add(&SE_InstancedDungeonsUpdated, [this] { Refresh(); });
        listeners_.Add(&SE_CurrentDungeonUpdated, [this] { OnCurrentDungeonUpdated(); });
        listeners_.Add(&SE_DungeonListUpdated, [this] { Refresh(); });
        listeners_.Add(&SE_PartyDungeonInfoUpdated, [this](const std::shared_ptr<PartyDungeonInfo>&) { Refresh(); });
        listeners_.Add(&SE_CurrentCombatModeUpdated, [this] { Refresh(); });
        listeners_.Add(&SE_DungeonFailed, [this] { ShowFailed(); });
    }
}

// The page opens on the General filter, whatever was chosen before. The overlays are applied
// first, so the list's listeners and nodes are in the right state when the rows are built.
void DungeonListScreen::OnEnable() {
    listeners_.Enable();
    WireDriver();
    ApplyOverlays();
    OnFilterButtonSelected(DungeonListFilter::General);
    if (RunOn()) {
        UpdateFightStatus();
    }
}

void DungeonListScreen::Start() {
    WireDriver();
}

void DungeonListScreen::OnDisable() {
    listeners_.Disable();
    listListeners_.Disable();
    // Cleared together with the table. Were it left true, ApplyOverlays would see no change on the
    // next enable and the list's events would stay unheard.
    listListening_ = false;
}

// Empty entries do not count. A true result also proves that SO_PartyDungeons is set, which
// FilterDungeons and OnCurrentScreenUpdated rely on when they use it unchecked.
bool DungeonListScreen::AnyDungeon() const {
    const auto* records = SO_PartyDungeons ? &SO_PartyDungeons->Value()->DungeonInfo() : nullptr;
    return records && std::any_of(records->begin(), records->end(), [](const auto& r) { return r; });
}

// A held run without party members does not count as running; InstancedDungeon::Reset leaves such
// a run behind, with its id and dungeon still in place.
bool DungeonListScreen::RunOn() const {
    return SO_CurrentDungeon && SO_CurrentDungeon->Value && !SO_CurrentDungeon->Value->dungeonPartyMembers.empty();
}

// A running dungeon wins over the mode. Otherwise the list needs both a fitting mode and at least
// one record: Tower mode with three dungeons gives the lock, and so does Questing with none. A
// missing mode variable counts as Questing.
DungeonListScreen::OverlayScreens DungeonListScreen::ActiveScreen() const {
    if (RunOn()) {
        return OverlayScreens::CurrentDungeon;
    }
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::Questing;
    // A run just won keeps its mode while its rewards are shown over the list.
    if ((mode == CombatMode::Questing || mode == CombatMode::Vaultreach) && AnyDungeon()) {
        return OverlayScreens::DungeonList;
    }
    return OverlayScreens::LockScreen;
}

void DungeonListScreen::SetupLockOverlay() {
    ScreenLockScript* lock = ScreenLockedOverlay.Get();
    if (!lock) {
        return;
    }
    // A missing mode variable counts as NonCombat here, which leads to the default text and the
    // character page.
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const char* desc = "CharacterSetupInProgressDesc";
    SubscreenName target = SubscreenName::CharacterScreen;
    switch (mode) {
        // Questing reaches the lock only when the party has no dungeon yet, hence the locked text
        // and the way to the quests.
        case CombatMode::Questing:
            desc = "DungeonsLockedDesc";
            target = SubscreenName::QuestsScreen;
            break;
        case CombatMode::Tower:
            desc = "TWR/TWR_TowerInProgressDesc";
            target = SubscreenName::TowerScreen;
            break;
        case CombatMode::EventVaultreach:
            desc = "EVT/EVT_EventDungeonInProgress";
            target = SubscreenName::EventsScreen;
            break;
        default:
            break;
    }
    // The term is set only when it differs, since this runs on each refresh that shows the lock.
    if (ui::LocalizedText* text = lock->LockedDescLocalize.Get(); text && text->Term() != desc) {
        text->SetTerm(desc);
    }
    if (ui::LocalizedText* go = lock->LockedButtonLocalize.Get(); go && go->Term() != "GO") {
        go->SetTerm("GO");
    }
    lock->NavToScreenName = target;
}

// Brings the nodes and the list's listeners in line with ActiveScreen. It can be called
// repeatedly: with nothing changed it sets the same states again.
void DungeonListScreen::ApplyOverlays() {
    const OverlayScreens shown = ActiveScreen();
    if (engine::Node* area = FightArea.Get()) {
        area->SetActive(shown == OverlayScreens::CurrentDungeon);
    }
    if (engine::Node* note = LockedNote.Get()) {
        note->SetActive(shown == OverlayScreens::LockScreen);
    }
    if (shown == OverlayScreens::LockScreen) {
        SetupLockOverlay();
    }
    const bool listShown = shown == OverlayScreens::DungeonList;
    if (engine::Node* list = List.Get()) {
        list->SetActive(listShown);
    }
    // The page must be enabled too; a list that is merely marked as shown on a disabled page
    // should not react to events.
    const bool hear = listShown && isActiveAndEnabled();
    // Only a change switches the table, so repeated refreshes do not enable it twice.
    if (hear != listListening_) {
        listListening_ = hear;
        if (hear) {
            listListeners_.Enable();
        } else {
            listListeners_.Disable();
        }
    }
}

// Keeps the current filter and passes false, because a rebuild caused by a game event is not a
// choice of filter to be logged.
void DungeonListScreen::Refresh() {
    ApplyOverlays();
    FilterDungeons(false);
    if (RunOn()) {
        UpdateFightStatus();
    }
}

void DungeonListScreen::OnGeneralButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    OnFilterButtonSelected(DungeonListFilter::General);
}

void DungeonListScreen::OnChainsButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    OnFilterButtonSelected(DungeonListFilter::Chain);
}

void DungeonListScreen::OnSpecialButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    OnFilterButtonSelected(DungeonListFilter::Special);
}

// The filter is stored before the rows are built, since FilterDungeons reads it, and it is kept
// even if there is no dungeon to list. Buttons that are gone are skipped.
void DungeonListScreen::OnFilterButtonSelected(DungeonListFilter filter) {
    currentFilter_ = filter;
    FilterDungeons(true);
    for (const auto& button : FilterDungeonListButtons) {
        if (FilterDungeonListButton* live = button.Get()) {
            live->UpdateVisual(live->FilterType == currentFilter_);
        }
    }
}

// Rows and filtered lists are emptied together, so results of the previous filter do not mix with
// the new ones.
void DungeonListScreen::ClearRows() {
    if (engine::Node* rows = FilteredDungeonVert.Get()) {
        for (const auto& child : rows->Children()) {
            // Out of this frame's layout, so the scroll to the end measures only the new rows.
            child->SetActive(false);
            child->Destroy();
        }
    }
    filteredDungeons_.clear();
    filteredChains_.clear();
    filteredSets_.clear();
}

namespace {

// The party's records of a grouping's dungeons, in the party's order.
template <class G>
std::vector<std::shared_ptr<G>> Listed(const std::vector<std::shared_ptr<G>>* groupings,
                                       const std::vector<std::shared_ptr<PartyDungeonInfo>>& records) {
    std::vector<std::shared_ptr<G>> listed;
    if (!groupings) {
        return listed;
    }
    for (const auto& grouping : *groupings) {
        if (!grouping) {
            continue;
        }
        // The groupings are shared objects and are changed in place, so the matches of the last
        // refresh must go first or they would pile up. With ids a, b, c and party records c, a the
        // result is c, a; a grouping without a match is not listed.
        grouping->dungeonInfos.clear();
        for (const auto& record : records) {
            if (record && std::find(grouping->dungeonIds.begin(), grouping->dungeonIds.end(), record->DungeonIdKey) !=
                              grouping->dungeonIds.end()) {
                grouping->dungeonInfos.push_back(record);
            }
        }
        if (!grouping->dungeonInfos.empty()) {
            listed.push_back(grouping);
        }
    }
    return listed;
}

// Returns a plain pointer that owns nothing and is meant for immediate use. A missing variable or
// list gives null, which Listed turns into an empty result.
template <class G>
const std::vector<std::shared_ptr<G>>* ValuesOf(ListTVariable<std::shared_ptr<G>>* variable) {
    return variable && variable->Values() ? variable->Values().get() : nullptr;
}

}  // namespace

void DungeonListScreen::FilterDungeons(bool log) {
    // Leaves the old rows in place when there is no record; the list is hidden then, because
    // ActiveScreen asks for AnyDungeon as well.
    if (!AnyDungeon()) {
        return;
    }
    ClearRows();
    const auto& records = SO_PartyDungeons->Value()->DungeonInfo();
    switch (currentFilter_) {
        case DungeonListFilter::General:
            for (const auto& record : records) {
                // The category is known only from the catalogue summary, so a record without one
                // is left out.
                if (record && record->Info && record->Info->cat == DungeonCategory::Normal) {
                    filteredDungeons_.push_back(record);
                }
            }
            DisplayGeneral();
            break;
        case DungeonListFilter::Chain:
            filteredChains_ = Listed(ValuesOf(SO_DungeonChains), records);
            DisplayChains();
            break;
        case DungeonListFilter::Special:
            filteredSets_ = Listed(ValuesOf(SO_DungeonSets), records);
            DisplaySets();
            break;
    }
    // Comes after the rows are made, because the scroll and the arrows work on the new rows.
    ForceScrollDown();
    if (log) {
        AnalyticsManager::LogEvent("DungeonFilter", cloud::ParameterNames::ItemName,
                                   DungeonListFilterName(currentFilter_));
    }
}

void DungeonListScreen::DisplayGeneral() {
    page_parts::Show(EmptyListOverlay, filteredDungeons_.empty());
    engine::Node* rows = FilteredDungeonVert.Get();
    if (!rows) {
        return;
    }
    // MakeSection may be unset or return nothing; the rows are then listed without a header.
    if (DungeonSectionWidget* header = MakeSection ? MakeSection(*rows) : nullptr) {
        std::int32_t total = 0;
        if (const auto* summaries = SO_DungeonSimpleInfo ? SO_DungeonSimpleInfo->Values().get() : nullptr) {
            total = static_cast<std::int32_t>(std::count_if(summaries->begin(), summaries->end(), [](const auto& row) {
                return row && row->cat == DungeonCategory::Normal;
            }));
        }
        header->SetName("Questing Dungeons");
        // The completed figure is the number of normal dungeons the party has a record of, and the
        // total is their number in the catalogue. With 4 records and 12 catalogue rows the header
        // gets 4 and 12; without a catalogue the total is 0.
        header->SetCompleted(static_cast<std::int32_t>(filteredDungeons_.size()));
        header->SetTotal(total);
    }
    if (!MakeRow) {
        return;
    }
    for (const auto& record : filteredDungeons_) {
        MakeRow(*rows, record);
    }
}

// Expects groupings that came through Listed, which lets neither an empty grouping pointer nor an
// empty record through; both are used here without a check.
template <class G>
void DungeonListScreen::DisplayGroupings(const std::vector<std::shared_ptr<G>>& groupings) {
    page_parts::Show(EmptyListOverlay, groupings.empty());
    engine::Node* rows = FilteredDungeonVert.Get();
    if (!rows) {
        return;
    }
    for (const auto& grouping : groupings) {
        if (DungeonSectionWidget* header = MakeSection ? MakeSection(*rows) : nullptr) {
            header->SetItem(grouping);
            header->UpdateVisual();
        }
        if (!MakeRow) {
            continue;
        }
        // Goes by the grouping's own ids, so the rows follow its order and not the party's: ids a,
        // b, c with records c, a give the rows a, c. The id b has no record and gets no row.
        for (const std::string& id : grouping->dungeonIds) {
            const auto found = std::find_if(grouping->dungeonInfos.begin(), grouping->dungeonInfos.end(),
                                            [&id](const auto& record) { return record->DungeonIdKey == id; });
            // A row needs the catalogue's summary to show the dungeon.
            if (found != grouping->dungeonInfos.end() && (*found)->Info) {
                MakeRow(*rows, *found);
            }
        }
    }
}

void DungeonListScreen::DisplayChains() {
    DisplayGroupings(filteredChains_);
}

void DungeonListScreen::DisplaySets() {
    DisplayGroupings(filteredSets_);
}

void DungeonListScreen::ShowListInArrows(bool atEnd) {
    ScriptedScroller* arrows = Arrows.Get();
    engine::Node* rows = FilteredDungeonVert.Get();
    if (!arrows || !rows) {
        return;
    }
    std::vector<engine::Handle<ui::RectTransform>> entries;
    for (const auto& child : rows->Children()) {
        // Takes the dungeon rows only: section headers have no DungeonInfoWidget, and rows that
        // ClearRows has just switched off are no longer active.
        if (child->activeSelf() && child->GetComponent<DungeonInfoWidget>()) {
            entries.emplace_back(child->GetComponent<ui::RectTransform>());
        }
    }
    // Counted before the vector is moved away, as its size cannot be relied on afterwards.
    const int n = static_cast<int>(entries.size());
    arrows->SetFilteredWidgets(std::move(entries));
    // At the end, the first entry shown is the count less one scroll's worth, but not below 0. If
    // a scroll held 3 items, 10 entries would start at index 7 and 2 entries at index 0.
    arrows->ShowFrom(atEnd ? std::max(0, n - ScriptedScroller::itemsPerScroll) : 0);
}

void DungeonListScreen::ForceScrollDown() {
    // Stops a scroll that is still waiting, so several refreshes in one frame end in a single
    // scroll.
    scrollRoutine_.Stop();
    // The screen is passed as a parameter and not captured. The lambda is a temporary that is gone
    // when the routine resumes, while parameters are kept in the routine's own frame.
    scrollRoutine_ = StartRoutine([](DungeonListScreen& self) -> engine::Routine {
        // Waits for the frame's layout to place the new rows; an earlier scroll would use the old
        // content height.
        co_await engine::EndOfFrame{};
        if (ui::ScrollRect* scroller = self.DungeonListScroller.Get()) {
            scroller->SetVerticalNormalizedPosition(0.0f);
        }
        self.ShowListInArrows(true);
    }(*this));
}

// Switches to the filter that holds the dungeon. An unknown id or a record without a summary
// changes nothing, and a category other than Normal or Special keeps the current filter. The list
// then scrolls to its end as after a change of filter.
void DungeonListScreen::OnRequestNavToItemInList(const std::string& itemId) {
    const auto record = SO_PartyDungeons ? SO_PartyDungeons->Value()->Find(itemId) : nullptr;
    if (!record || !record->Info) {
        return;
    }
    DungeonListFilter filter = currentFilter_;
    if (record->Info->cat == DungeonCategory::Normal) {
        filter = DungeonListFilter::General;
    } else if (record->Info->cat == DungeonCategory::Special) {
        filter = DungeonListFilter::Special;
    }
    OnFilterButtonSelected(filter);
}

void DungeonListScreen::OnCurrentScreenUpdated(SubMatrixScreen* screen) {
    // Without a dungeon the method stops here, so a visit to the locked page does not use up the
    // first-visit notice.
    if (!screen || screen->SubscreenName != SubscreenName::DungeonsScreen || !AnyDungeon()) {
        return;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party || party->tutorialStatus.VisitedDungeonScreen()) {
        return;
    }
    if (!SO_PartyDungeons->Value()->AnyDungeonsAttempted() && DungeonTutorialModal) {
        if (FirstVisitModal* modal = DungeonTutorialModal()) {
            modal->UpdateVisual("TUT/TUT_HdrDungeonScreen", "TUT/TUT_DungeonScreenDesc");
            if (SE_AddModalViewStack) {
                SE_AddModalViewStack->Raise(modal, true);
            }
        }
    }
    // The step is recorded even when no notice was shown, for instance because a dungeon had been
    // attempted before. The check above then ends later visits early, so the step is not added
    // twice.
    party->tutorialStatus.CompletedSteps().push_back(PartyTutorialSteps::VisitedDungeonScreen);
}

// An empty record clears the choice and disables the start button. The page shares ownership of
// the chosen record, so the choice outlasts a rebuild of the rows.
void DungeonListScreen::OnDungeonSelected(const std::shared_ptr<PartyDungeonInfo>& dungeon) {
    SelectedDungeon = dungeon;
    if (ui::Button* start = StartDungeonButton.Get()) {
        start->SetInteractable(SelectedDungeon != nullptr);
    }
}

// Only asks for the start; the run itself begins with whoever hears the request. The tap is raised
// even if nothing is chosen, and the choice is kept afterwards.
void DungeonListScreen::OnStartDungeonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // Nothing to start before a row was chosen.
    if (SE_RequestStartDungeon && SelectedDungeon) {
        SE_RequestStartDungeon->Raise(SelectedDungeon);
    }
}

}  // namespace vr
