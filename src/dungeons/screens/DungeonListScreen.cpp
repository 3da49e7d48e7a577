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

namespace {

const char* const kPendingRewardsSprite = "Purple Chest 40x40";

std::int64_t HpOf(const std::vector<BaseStat>& stats, bool combat) {
    const auto hp = std::find_if(stats.begin(), stats.end(), [](const BaseStat& s) { return s.Stat == Stat::HP; });
    if (hp == stats.end()) {
        return 0;
    }
    return std::max<std::int64_t>(0, combat ? hp->combatValue : hp->current);
}

void SetIfChanged(ui::LocalizedText* text, const std::string& name, const std::string& value) {
    if (!text) {
        return;
    }
    const auto& held = text->Parameters();
    const auto at = std::find_if(held.begin(), held.end(), [&name](const auto& p) { return p.first == name; });
    if (at == held.end() || at->second != value) {
        text->SetParameter(name, value);
    }
}

}  // namespace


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
    listListening_ = false;
}

bool DungeonListScreen::AnyDungeon() const {
    const auto* records = SO_PartyDungeons ? &SO_PartyDungeons->Value()->DungeonInfo() : nullptr;
    return records && std::any_of(records->begin(), records->end(), [](const auto& r) { return r; });
}

bool DungeonListScreen::RunOn() const {
    return SO_CurrentDungeon && SO_CurrentDungeon->Value && !SO_CurrentDungeon->Value->dungeonPartyMembers.empty();
}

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
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const char* desc = "CharacterSetupInProgressDesc";
    SubscreenName target = SubscreenName::CharacterScreen;
    switch (mode) {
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
    if (ui::LocalizedText* text = lock->LockedDescLocalize.Get(); text && text->Term() != desc) {
        text->SetTerm(desc);
    }
    if (ui::LocalizedText* go = lock->LockedButtonLocalize.Get(); go && go->Term() != "GO") {
        go->SetTerm("GO");
    }
    lock->NavToScreenName = target;
}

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
    const bool hear = listShown && isActiveAndEnabled();
    if (hear != listListening_) {
        listListening_ = hear;
        if (hear) {
            listListeners_.Enable();
        } else {
            listListeners_.Disable();
        }
    }
}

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

void DungeonListScreen::OnFilterButtonSelected(DungeonListFilter filter) {
    currentFilter_ = filter;
    FilterDungeons(true);
    for (const auto& button : FilterDungeonListButtons) {
        if (FilterDungeonListButton* live = button.Get()) {
            live->UpdateVisual(live->FilterType == currentFilter_);
        }
    }
}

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

template <class G>
const std::vector<std::shared_ptr<G>>* ValuesOf(ListTVariable<std::shared_ptr<G>>* variable) {
    return variable && variable->Values() ? variable->Values().get() : nullptr;
}

}  // namespace

void DungeonListScreen::FilterDungeons(bool log) {
    if (!AnyDungeon()) {
        return;
    }
    ClearRows();
    const auto& records = SO_PartyDungeons->Value()->DungeonInfo();
    switch (currentFilter_) {
        case DungeonListFilter::General:
            for (const auto& record : records) {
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
    if (DungeonSectionWidget* header = MakeSection ? MakeSection(*rows) : nullptr) {
        std::int32_t total = 0;
        if (const auto* summaries = SO_DungeonSimpleInfo ? SO_DungeonSimpleInfo->Values().get() : nullptr) {
            total = static_cast<std::int32_t>(std::count_if(summaries->begin(), summaries->end(), [](const auto& row) {
                return row && row->cat == DungeonCategory::Normal;
            }));
        }
        header->SetName("Questing Dungeons");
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
        if (child->activeSelf() && child->GetComponent<DungeonInfoWidget>()) {
            entries.emplace_back(child->GetComponent<ui::RectTransform>());
        }
    }
    const int n = static_cast<int>(entries.size());
    arrows->SetFilteredWidgets(std::move(entries));
    arrows->ShowFrom(atEnd ? std::max(0, n - ScriptedScroller::itemsPerScroll) : 0);
}

void DungeonListScreen::ForceScrollDown() {
    scrollRoutine_.Stop();
    scrollRoutine_ = StartRoutine([](DungeonListScreen& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (ui::ScrollRect* scroller = self.DungeonListScroller.Get()) {
            scroller->SetVerticalNormalizedPosition(0.0f);
        }
        self.ShowListInArrows(true);
    }(*this));
}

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
    party->tutorialStatus.CompletedSteps().push_back(PartyTutorialSteps::VisitedDungeonScreen);
}

void DungeonListScreen::OnDungeonSelected(const std::shared_ptr<PartyDungeonInfo>& dungeon) {
    SelectedDungeon = dungeon;
    if (ui::Button* start = StartDungeonButton.Get()) {
        start->SetInteractable(SelectedDungeon != nullptr);
    }
}

void DungeonListScreen::OnStartDungeonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // Nothing to start before a row was chosen.
    if (SE_RequestStartDungeon && SelectedDungeon) {
        SE_RequestStartDungeon->Raise(SelectedDungeon);
    }
}


void DungeonListScreen::ShowRewards(const std::shared_ptr<PartyDungeonInfo>& record, bool completed) {
    if (shown_ || !record) {
        return;
    }
    DungeonRewardsModal* modal = RewardsModal.Instantiate();
    if (!modal) {
        return;
    }
    modal->Dungeon = record;
    modal->UpdateVisual();
    modal->SetHeaderText("DGN/DGN_Complete");
    modal->Closed = [self = engine::Handle<DungeonListScreen>(this)] {
        if (self) {
            self->AfterRewards();
        }
    };
    shown_ = engine::Handle<DungeonRewardsModal>(modal);
    if (SE_AddModalViewScreenToStack) {
        // A row's rewards go over whatever the page shows; a completion's replace it.
        SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::DungeonsScreen, !completed);
    }
}

void DungeonListScreen::OnCurrentDungeonUpdated() {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    if (run && run->PartyInfo && run->PartyInfo->HasPendingRewards()) {
        ShowRewards(run->PartyInfo, true);
    }
    Refresh();
}

void DungeonListScreen::ShowFailed() {
    if (failed_ || !runRecord_) {
        return;
    }
    DungeonFailedModal* modal = FailedModal.Instantiate();
    if (!modal) {
        return;
    }
    modal->DungeonInfo = runRecord_;
    modal->UpdateVisual();
    failed_ = engine::Handle<DungeonFailedModal>(modal);
    runRecord_ = nullptr;
    if (SE_AddModalViewScreenToStack) {
        SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::DungeonsScreen, false);
    }
}

void DungeonListScreen::OnSettingsButtonSelected() {
    if (!RunOn()) {
        return;
    }
    DungeonSettingsModal* modal = SettingsModal.Instantiate();
    if (modal && SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(modal, true);
    }
}

void DungeonListScreen::OnHealButtonSelected() {
    OnPotionButtonSelected(PotionTypes::CombatHeal);
}

void DungeonListScreen::OnRageButtonSelected() {
    OnPotionButtonSelected(PotionTypes::CombatDAM);
}

void DungeonListScreen::OnPotionButtonSelected(PotionTypes kind) {
    RaiseIf(SE_RequestPlayButtonTap);
    if (DungeonRunDriver* driver = Fight ? Fight() : nullptr) {
        driver->OnPotionButtonSelected(kind);
    }
}

void DungeonListScreen::UpdatePotionStocks(DungeonRunDriver& driver) {
    FightPotionButtons{HealQuantityText, RageQuantityText}.ShowStocks(
        [&driver](PotionTypes kind) -> std::int64_t {
            const std::shared_ptr<InstancedPotion> potion = driver.CombatPotion(kind);
            return potion && potion->Inventory ? potion->Inventory->Stacks : 0;
        },
        DecimalStock);
}

void DungeonListScreen::AfterRewards() {
    shown_ = {};
    // A completed run stays held while its rewards are shown; it ends here.
    if (SO_CurrentDungeon && SO_CurrentDungeon->Value && SO_CurrentDungeon->Value->dungeonPartyMembers.empty()) {
        SO_CurrentDungeon->Value = nullptr;
        if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::Questing) {
            SO_CurrentCombatMode->SetValue(CombatMode::Questing);
            if (SE_CurrentCombatModeUpdated) {
                SE_CurrentCombatModeUpdated->Raise();
            }
        }
    }
    Refresh();
}

void DungeonListScreen::UpdateFightStatus() {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    if (!run) {
        return;
    }
    runRecord_ = run->PartyInfo;
    if (DungeonFailedModal* failed = failed_.Get()) {
        // A new run is on: the last one's defeat is old news.
        failed->Close();
        failed_ = {};
    }
    if (ui::LocalizedText* name = FightName.Get(); name && run->Item && name->Term() != run->Item->DisplayNameKey) {
        name->SetTerm(run->Item->DisplayNameKey);
    }
    SetIfChanged(FightRoom.Get(), "room", std::to_string(std::max(1, run->CurrentRoomIndex + 1)));
    SetIfChanged(FightRoom.Get(), "rooms", std::to_string(run->CalculatedRoomCount()));
    std::int64_t enemyHp = 0;
    if (run->currentEncounter && run->currentEncounter->ChosenEnemy) {
        enemyHp = HpOf(run->currentEncounter->ChosenEnemy->baseStats, false);
    }
    SetIfChanged(FightEnemy.Get(), "hp", std::to_string(enemyHp));
    std::int64_t partyHp = 0;
    for (const auto& member : run->dungeonPartyMembers) {
        if (member) {
            partyHp += HpOf(member->stats, true);
        }
    }
    SetIfChanged(FightParty.Get(), "hp", std::to_string(partyHp));
}

void DungeonListScreen::WireDriver() {
    DungeonRunDriver* driver = Fight ? Fight() : nullptr;
    if (!driver || wiredDriver_ == driver) {
        return;
    }
    wiredDriver_ = driver;
    driver->CombatCountdownTimer = CombatCountdownTimer;
    driver->BuyPotion = [self = engine::Handle<DungeonListScreen>(this)](
                            const std::shared_ptr<InstancedPotion>& potion) {
        if (!self || !self->BuyPotionModal) {
            return;
        }
        if (IModalView* modal = self->BuyPotionModal(potion); modal && self->SE_AddModalViewStack) {
            self->SE_AddModalViewStack->Raise(modal, true);
        }
    };
}

void DungeonListScreen::Update() {
    WireDriver();
    if (DungeonRunDriver* driver = Fight ? Fight() : nullptr) {
        if (engine::Node* area = FightArea.Get(); area && area->activeSelf()) {
            UpdatePotionStocks(*driver);
        }
    }
    if (BuildView) {
        DungeonRunDriver* driver = Fight ? Fight() : nullptr;
        DungeonCombatPolicy* policy = driver ? driver->Policy() : nullptr;
        if (policy && !ShowInView) {
            if (engine::Node* area = FightArea.Get()) {
                ShowInView = BuildView(*area);
                // The run's loot and settings stay over the view built after them.
                for (const char* over : {"RunLoot", "SettingsButton", "HealButton", "RageButton",
                                         "CombatCountdownTimer", "AutoChestPlace"}) {
                    for (const auto& child : area->Children()) {
                        if (child->Name() == over) {
                            child->SetAsLastSibling();
                            break;
                        }
                    }
                }
            }
        }
        if (ShowInView && policy != shownPolicy_) {
            shownPolicy_ = policy;
            ShowInView(policy, policy ? driver->Engine() : nullptr);
        }
    }
    if (engine::Node* area = FightArea.Get(); area && area->activeSelf()) {
        UpdateFightStatus();
    }
    // The run may start or end between the events the list follows.
    if (engine::Node* area = FightArea.Get(); area && area->activeSelf() != RunOn()) {
        Refresh();
    }
}


namespace {

// Right of the list: the up and down arrows, with the scroll bar's track and
// thumb between them, moving the list four dungeons a press.
ScriptedScroller& BuildListArrows(engine::Node& list, engine::Node& viewport, engine::Node& content,
                                  const engine::AssetBinder& binder) {
    engine::Node& column = list.AddChild("ScriptedScroller");
    column.AddComponent<ui::RectTransform>();
    Place(column, {1.0f, 0.0f}, {1.0f, 1.0f}, {-36.0f, 76.0f}, {0.0f, -66.0f});
    auto& scroller = column.AddComponent<ScriptedScroller>();
    scroller.Viewport = viewport.GetComponent<ui::RectTransform>();
    scroller.Content = content.GetComponent<ui::RectTransform>();
    const auto arrow = [&](const char* name, const char* glyph, bool top, void (ScriptedScroller::*press)())
        -> std::pair<ui::Button*, ui::Image*> {
        engine::Node& node = column.AddChild(name);
        node.AddComponent<ui::RectTransform>();
        Place(node, {0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f}, {0.0f, top ? -36.0f : 0.0f},
              {0.0f, top ? 0.0f : 36.0f});
        auto& image = node.AddComponent<ui::Image>();
        image.color = ScriptedScroller::OnColor;
        auto& button = node.AddComponent<ui::Button>();
        button.onClick.AddListener([self = engine::Handle<ScriptedScroller>(&scroller), press] {
            if (self) {
                (self.Get()->*press)();
            }
        });
        engine::Node& label = node.AddChild("Glyph");
        label.AddComponent<ui::RectTransform>().Stretch();
        auto& text = label.AddComponent<ui::Text>();
        text.SetText(glyph);
        text.SetFontSize(20);
        text.alignment = ui::TextAlign::MiddleCenter;
        text.raycastTarget = false;
        return {&button, &image};
    };
    const auto [up, upImage] = arrow("ScrollUpButton", "\u25B2", true, &ScriptedScroller::OnScrollUpSelected);
    const auto [down, downImage] =
        arrow("ScrollDownButton", "\u25BC", false, &ScriptedScroller::OnScrollDownSelected);
    scroller.ScrollUpButton = up;
    scroller.ScrollDownButton = down;
    scroller.UpArrow = upImage;
    scroller.DownArrow = downImage;
    engine::Node& track = column.AddChild("ScrollBarBG");
    track.AddComponent<ui::RectTransform>();
    Place(track, {0.5f, 0.0f}, {0.5f, 1.0f}, {-3.0f, 42.0f}, {3.0f, -42.0f});
    track.GetComponent<ui::RectTransform>()->SetPivot({0.5f, 1.0f});
    auto& trackImage = track.AddComponent<ui::Image>();
    trackImage.color = ScriptedScroller::OffColor;
    trackImage.raycastTarget = false;
    engine::Node& thumb = track.AddChild("ScrollBar");
    thumb.AddComponent<ui::RectTransform>();
    Place(thumb, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -40.0f}, {0.0f, 0.0f});
    thumb.GetComponent<ui::RectTransform>()->SetPivot({0.5f, 1.0f});
    auto& thumbImage = thumb.AddComponent<ui::Image>();
    thumbImage.color = ScriptedScroller::OnColor;
    thumbImage.raycastTarget = false;
    scroller.ScrollBarBG = track.GetComponent<ui::RectTransform>();
    scroller.ScrollBar = thumb.GetComponent<ui::RectTransform>();
    engine::AssetBinder forScroller = binder.ForComponent(scroller.TypeName());
    scroller.Bind(forScroller);
    return scroller;
}

DungeonListScreen& BuildDungeonListScreen(engine::Node& page, const engine::AssetBinder& binder,
                                          const DungeonScreenOptions& options) {
    engine::Node& holder = page.AddChild("Dungeons");
    holder.AddComponent<ui::RectTransform>();
    Place(holder, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 16.0f}, {-16.0f, -16.0f});
    auto& screen = holder.AddComponent<DungeonListScreen>();

    // Over the whole page while the list cannot be used.
    engine::Node& lockNode = holder.AddChild("LockedNote");
    lockNode.AddComponent<ui::RectTransform>().Stretch();
    auto& lock = lockNode.AddComponent<ScreenLockScript>();
    ui::LocalizedText& lockText = Label(lockNode, "LockDescription", 22.0f, ui::TextAlign::MiddleCenter);
    lockText.GetNode().GetComponent<ui::Text>()->wrap = true;
    lockText.SetTerm("DungeonsLockedDesc");
    Place(lockText.GetNode(), {0.0f, 0.6f}, {1.0f, 0.8f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    lock.LockDescriptionText = lockText.GetNode().GetComponent<ui::Text>();
    lock.LockedDescLocalize = &lockText;
    ui::Button& go = AddButton(lockNode, "GoButton", "GO", {0.5f, 0.6f}, {0.5f, 0.6f}, {-100.0f, -72.0f},
                               {100.0f, -16.0f});
    go.onClick.AddListener([target = engine::Handle<ScreenLockScript>(&lock)] {
        if (ScreenLockScript* live = target.Get()) {
            live->OnGoButtonSelected();
        }
    });
    lock.GoButton = &go;
    lock.LockedButtonLocalize = go.GetNode().GetComponentInChildren<ui::LocalizedText>(true);
    lock.NavToScreenName = SubscreenName::QuestsScreen;
    engine::AssetBinder forLock = binder.ForComponent(lock.TypeName());
    lock.Bind(forLock);
    screen.LockedNote = &lockNode;
    screen.ScreenLockedOverlay = &lock;

    engine::Node& list = holder.AddChild("List");
    list.AddComponent<ui::RectTransform>();
    Place(list, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen.List = &list;

    engine::Node& filters = list.AddChild("Filters");
    filters.AddComponent<ui::RectTransform>();
    Place(filters, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -56.0f}, {0.0f, 0.0f});
    struct FilterChoice {
        const char* name;
        const char* term;
        DungeonListFilter filter;
        void (DungeonListScreen::*select)();
    };
    const FilterChoice choices[] = {
        {"GeneralFilter", "DGN/DGN_FilterGeneral", DungeonListFilter::General,
         &DungeonListScreen::OnGeneralButtonSelected},
        {"ChainFilter", "DGN/DGN_FilterChain", DungeonListFilter::Chain, &DungeonListScreen::OnChainsButtonSelected},
        {"SpecialFilter", "DGN/DGN_FilterSpecial", DungeonListFilter::Special,
         &DungeonListScreen::OnSpecialButtonSelected},
    };
    const float third = 1.0f / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const FilterChoice& choice = choices[i];
        ui::Button& button = AddButton(filters, choice.name, choice.term, {third * i, 0.0f}, {third * (i + 1), 1.0f},
                                       {i == 0 ? 0.0f : 4.0f, 0.0f}, {i == 2 ? 0.0f : -4.0f, 0.0f});
        button.onClick.AddListener([handle = engine::Handle<DungeonListScreen>(screen), select = choice.select] {
            if (handle) {
                (handle.Get()->*select)();
            }
        });
        engine::Node& highlight = button.GetNode().AddChild("Highlight");
        highlight.AddComponent<ui::RectTransform>();
        Place(highlight, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 5.0f});
        auto& bar = highlight.AddComponent<ui::Image>();
        bar.color = {0.98f, 0.82f, 0.35f, 1.0f};
        bar.raycastTarget = false;
        highlight.SetActive(false);
        auto& filter = button.GetNode().AddComponent<FilterDungeonListButton>();
        filter.FilterType = choice.filter;
        filter.HighlightImage = &highlight;
        screen.FilterDungeonListButtons.emplace_back(filter);
    }

    engine::Node& scroller = list.AddChild("Scroller");
    scroller.AddComponent<ui::RectTransform>();
    Place(scroller, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 76.0f}, {-40.0f, -66.0f});
    // The list's own top is where its content stands at 0, as the arrows count it.
    scroller.GetComponent<ui::RectTransform>()->SetPivot({0.5f, 1.0f});
    engine::Node& rowsNode = page_parts::AddScrollColumn(scroller, 10.0f);
    screen.FilteredDungeonVert = &rowsNode;
    screen.DungeonListScroller = scroller.GetComponent<ui::ScrollRect>();
    screen.Arrows = &BuildListArrows(list, scroller, rowsNode, binder);

    ui::Button& start = AddButton(list, "StartDungeonButton", "DGN/DGN_Start", {0.25f, 0.0f}, {0.75f, 0.0f},
                                  {0.0f, 4.0f}, {0.0f, 64.0f});
    // Pressable once a row is chosen.
    start.SetInteractable(screen.SelectedDungeon != nullptr);
    start.onClick.AddListener([handle = engine::Handle<DungeonListScreen>(screen)] {
        if (handle) {
            handle->OnStartDungeonSelected();
        }
    });
    screen.StartDungeonButton = &start;

    ui::LocalizedText& empty = Label(list, "EmptyListOverlay", 20.0f, ui::TextAlign::MiddleCenter, kDimColour);
    empty.SetTerm("DGN/DGN_EmptyList");
    empty.GetNode().GetComponent<ui::Text>()->wrap = true;
    Place(empty.GetNode(), {0.0f, 0.45f}, {1.0f, 0.65f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    empty.GetNode().SetActive(false);
    screen.EmptyListOverlay = &empty.GetNode();

    screen.MakeSection = [](engine::Node& rows) -> DungeonSectionWidget* {
        engine::Node& section = page_parts::AddColumnRow(rows, "Section", 44.0f);
        auto& header = section.AddComponent<DungeonSectionWidget>();
        ui::LocalizedText& info = Label(section, "Info", 22.0f, ui::TextAlign::MiddleLeft);
        info.SetTerm("DGN/DGN_SectionHeader");
        info.SetParameter("name", "");
        info.SetParameter("x", "0");
        info.SetParameter("y", "0");
        Place(info.GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f}, {8.0f, 0.0f}, {-8.0f, 0.0f});
        header.InfoTextParams = &info;
        return &header;
    };
    screen.MakeRow = [handle = engine::Handle<DungeonListScreen>(screen)](
                         engine::Node& rows, const std::shared_ptr<PartyDungeonInfo>& record) {
        engine::Node& row = rows.AddChild("Row " + record->DungeonIdKey);
        // The row starts listening when shown, once its events are set.
        row.SetActive(false);
        auto& rect = row.AddComponent<ui::RectTransform>();
        // Its position names its top, where the arrows bring it.
        rect.SetPivot({0.5f, 1.0f});
        rect.SetSizeDelta({0.0f, 110.0f});
        row.AddComponent<ui::LayoutElement>().preferredHeight = 110.0f;
        auto& panel = row.AddComponent<ui::Image>();
        panel.color = kPanelColour;
        panel.skin = ui::ImageSkin::Panel;
        auto& tap = row.AddComponent<ui::Button>();

        engine::Node& highlight = row.AddChild("ActiveHighlightImage");
        highlight.AddComponent<ui::RectTransform>();
        Place(highlight, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 8.0f}, {8.0f, -8.0f});
        auto& bar = highlight.AddComponent<ui::Image>();
        bar.color = {0.98f, 0.82f, 0.35f, 1.0f};
        bar.raycastTarget = false;
        // A new row waits for the next selection before it shows.
        highlight.SetActive(false);

        // The dungeon's picture, or the waiting rewards' while some wait.
        engine::Node& iconNode = row.AddChild("DungeonIcon");
        iconNode.AddComponent<ui::RectTransform>();
        Place(iconNode, {0.0f, 0.5f}, {0.0f, 0.5f}, {16.0f, -36.0f}, {88.0f, 36.0f});
        auto& icon = iconNode.AddComponent<ui::Image>();
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        // Hidden until a picture arrives.
        iconNode.SetActive(false);

        ui::LocalizedText& name = Label(row, "Name", 24.0f, ui::TextAlign::MiddleLeft);
        name.SetTerm(record->Info->nKey);
        Place(name.GetNode(), {0.0f, 0.62f}, {0.64f, 1.0f}, {100.0f, 0.0f}, {0.0f, -6.0f});
        ui::LocalizedText& detail = Label(row, "Detail", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
        detail.SetTerm("DGN/DGN_RowDetail");
        detail.SetParameter("tier", std::to_string(record->Info->tn));
        detail.SetParameter("rooms", std::to_string(record->Info->rm));
        Place(detail.GetNode(), {0.0f, 0.33f}, {0.64f, 0.62f}, {100.0f, 0.0f}, {0.0f, 0.0f});
        ui::LocalizedText& state = Label(row, "State", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
        if (record->HasPendingRewards()) {
            state.SetTerm("DGN/DGN_RowRewardsWaiting");
        } else if (record->TimesCompleted == 1) {
            state.SetTerm("DGN/DGN_RowCompletedOnce");
        } else {
            state.SetTerm("DGN/DGN_RowCompleted");
            state.SetParameter("count", std::to_string(record->TimesCompleted));
        }
        Place(state.GetNode(), {0.0f, 0.0f}, {0.64f, 0.33f}, {100.0f, 6.0f}, {0.0f, 0.0f});
        // The dungeon's traits, one a line, in the right-hand column.
        ui::LocalizedText& trait1 = Label(row, "Dungeonality1", 17.0f, ui::TextAlign::MiddleRight, kDimColour);
        Place(trait1.GetNode(), {0.64f, 0.5f}, {1.0f, 0.8f}, {4.0f, 0.0f}, {-14.0f, 0.0f});
        ui::LocalizedText& trait2 = Label(row, "Dungeonality2", 17.0f, ui::TextAlign::MiddleRight, kDimColour);
        Place(trait2.GetNode(), {0.64f, 0.2f}, {1.0f, 0.5f}, {4.0f, 0.0f}, {-14.0f, 0.0f});

        auto& widget = row.AddComponent<DungeonInfoWidget>();
        widget.SetItem(record);
        widget.ActiveHighlightImage = &highlight;
        widget.DungeonIcon = &icon;
        widget.PendingRewardsSprite = kPendingRewardsSprite;
        widget.Dungeonality1Text = &trait1;
        widget.Dungeonality2Text = &trait2;
        widget.UpdateVisual();
        if (handle) {
            widget.SE_SelectDungeon = handle->SE_SelectDungeon;
            widget.SE_RequestPlayButtonTap = handle->SE_RequestPlayButtonTap;
        }
        widget.OpenRewards = [handle](const std::shared_ptr<PartyDungeonInfo>& dungeon) {
            if (handle) {
                handle->ShowRewards(dungeon, false);
            }
        };
        tap.onClick.AddListener([self = engine::Handle<DungeonInfoWidget>(widget)] {
            if (self) {
                self->OnButtonSelected();
            }
        });
        row.SetActive(true);
    };

    // The fight takes the whole page, as wide as the screen.
    engine::Node& fight = holder.AddChild("FightArea");
    fight.AddComponent<ui::RectTransform>();
    Place(fight, {0.0f, 0.0f}, {1.0f, 1.0f}, {-16.0f, -16.0f}, {16.0f, 16.0f});
    screen.FightArea = &fight;
    if (options.BuildFightView) {
        screen.BuildView = [build = options.BuildFightView, binder](engine::Node& area) { return build(area, binder); };
    } else {
        engine::Node& status = fight.AddChild("Status");
        status.AddComponent<ui::RectTransform>();
        Place(status, {0.0f, 0.55f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, -10.0f});
        auto& panel = status.AddComponent<ui::Image>();
        panel.color = kPanelColour;
        panel.skin = ui::ImageSkin::Panel;
        ui::LocalizedText& name = Label(status, "Name", 28.0f, ui::TextAlign::MiddleCenter);
        Place(name.GetNode(), {0.0f, 0.75f}, {1.0f, 1.0f}, {10.0f, 0.0f}, {-10.0f, -8.0f});
        screen.FightName = &name;
        ui::LocalizedText& room = Label(status, "Room", 22.0f, ui::TextAlign::MiddleCenter, kDimColour);
        room.SetTerm("DGN/DGN_FightRoom");
        room.SetParameter("room", "1");
        room.SetParameter("rooms", "1");
        Place(room.GetNode(), {0.0f, 0.5f}, {1.0f, 0.75f}, {10.0f, 0.0f}, {-10.0f, 0.0f});
        screen.FightRoom = &room;
        ui::LocalizedText& enemy = Label(status, "Enemy", 22.0f, ui::TextAlign::MiddleCenter);
        enemy.SetTerm("DGN/DGN_FightEnemy");
        enemy.SetParameter("hp", "0");
        Place(enemy.GetNode(), {0.0f, 0.25f}, {1.0f, 0.5f}, {10.0f, 0.0f}, {-10.0f, 0.0f});
        screen.FightEnemy = &enemy;
        ui::LocalizedText& party = Label(status, "Party", 22.0f, ui::TextAlign::MiddleCenter);
        party.SetTerm("DGN/DGN_FightParty");
        party.SetParameter("hp", "0");
        Place(party.GetNode(), {0.0f, 0.0f}, {1.0f, 0.25f}, {10.0f, 8.0f}, {-10.0f, 0.0f});
        screen.FightParty = &party;
    }
    // Over the board's top right corner, clear of the room line and the cards.
    AddButton(fight, "SettingsButton", "DGN/DGN_RunSettings", {1.0f, 1.0f}, {1.0f, 1.0f}, {-140.0f, -176.0f},
              {-12.0f, -128.0f})
        .onClick.AddListener([handle = engine::Handle<DungeonListScreen>(screen)] {
            if (handle) {
                handle->OnSettingsButtonSelected();
            }
        });
    // Left of the party's formation, facing the loot: the heal and rage potions with their stocks.
    const FightPotionButtons potions = BuildFightPotionButtons(
        fight, [](engine::Node& button, PotionTypes kind) {
            page_parts::PlaceTopLeft(button, 4.0f, kind == PotionTypes::CombatHeal ? 482.0f : 530.0f, 120.0f, 44.0f);
        },
        [handle = engine::Handle<DungeonListScreen>(screen)](PotionTypes kind) {
            if (handle) {
                kind == PotionTypes::CombatHeal ? handle->OnHealButtonSelected() : handle->OnRageButtonSelected();
            }
        });
    screen.HealQuantityText = potions.HealQuantity;
    screen.RageQuantityText = potions.RageQuantity;
    // Over the board's middle: the seconds before the fight starts.
    engine::Node& countdownNode = fight.AddChild("CombatCountdownTimer");
    countdownNode.AddComponent<ui::RectTransform>();
    Place(countdownNode, {0.5f, 1.0f}, {0.5f, 1.0f}, {-100.0f, -330.0f}, {100.0f, -230.0f});
    auto& countText = countdownNode.AddComponent<ui::Text>();
    countText.SetFontSize(64);
    countText.SetBold(true);
    countText.alignment = ui::TextAlign::MiddleCenter;
    auto& countdown = countdownNode.AddComponent<CountdownTimer>();
    countdown.CountText = &countText;
    engine::AssetBinder forCountdown = binder.ForComponent(countdown.TypeName());
    countdown.Bind(forCountdown);
    screen.CombatCountdownTimer = &countdown;
    countdownNode.SetActive(false);
    BuildCurrentDungeonRewards(AddRunLootPanel(fight), binder, options.DetailModals, 54.0f);
    if (options.AddToFight) {
        options.AddToFight(fight);
    }
    fight.SetActive(false);
    screen.Fight = options.Fight;
    screen.BuyPotionModal = options.BuyPotionModal;
    screen.SettingsModal = MakeDungeonSettingsModalTemplate(page.GetScene(), binder);
    screen.RewardsModal = MakeDungeonRewardsModalTemplate(page.GetScene(), binder, options.DetailModals);
    screen.FailedModal = MakeDungeonFailedModalTemplate(page.GetScene(), binder);
    screen.DungeonTutorialModal = [tutorial = MakeFirstVisitModalTemplate(page.GetScene(), binder,
                                                                          "DungeonFirstVisitModal")] {
        return tutorial.Instantiate();
    };
    engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
    screen.Bind(forScreen);
    return screen;
}

}  // namespace

void AddDungeonScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           DungeonScreenOptions options) {
    navigation.Makers[SubscreenName::DungeonsScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        const bool wasActive = page.activeSelf();
        page.SetActive(false);
        auto& screen = page.AddComponent<SubMatrixScreen>();
        BuildDungeonListScreen(page, binder, options);
        page.SetActive(wasActive);
        return screen;
    };
}

}  // namespace vr
