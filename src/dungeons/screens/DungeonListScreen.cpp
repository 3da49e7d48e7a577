#include "dungeons/screens/DungeonListScreen.h"

#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "combat/records/InstancedNpcCharacter.h"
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
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

namespace {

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
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    if (listeners_.Empty()) {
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
    Refresh();
}

void DungeonListScreen::OnDisable() {
    listeners_.Disable();
}

bool DungeonListScreen::RunOn() const {
    return SO_CurrentDungeon && SO_CurrentDungeon->Value && !SO_CurrentDungeon->Value->dungeonPartyMembers.empty();
}

void DungeonListScreen::Refresh() {
    const bool running = RunOn();
    const auto* records = SO_PartyDungeons ? &SO_PartyDungeons->Value()->DungeonInfo() : nullptr;
    const bool any = records && std::any_of(records->begin(), records->end(), [](const auto& r) { return r; });
    if (engine::Node* area = FightArea.Get()) {
        area->SetActive(running);
    }
    if (engine::Node* note = LockedNote.Get()) {
        note->SetActive(!running && !any);
    }
    engine::Node* list = List.Get();
    if (!list) {
        return;
    }
    list->SetActive(!running && any);
    for (const auto& child : list->Children()) {
        child->Destroy();
    }
    if (!records || !MakeRow) {
        return;
    }
    for (const auto& record : *records) {
        // The list offers only dungeons of the catalogue.
        if (record && record->Info) {
            MakeRow(*list, record, !running);
        }
    }
    if (running) {
        UpdateFightStatus();
    }
}

void DungeonListScreen::OnStartSelected(const std::shared_ptr<PartyDungeonInfo>& record) {
    if (!record) {
        return;
    }
    if (record->HasPendingRewards()) {
        ShowRewards(record, false);
        return;
    }
    if (SE_RequestStartDungeon && !RunOn()) {
        SE_RequestStartDungeon->Raise(record);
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
    modal->SetHeaderText(completed ? "DGN/DGN_Complete" : "DGN/DGN_Rewards");
    modal->Closed = [self = engine::Handle<DungeonListScreen>(this)] {
        if (self) {
            self->AfterRewards();
        }
    };
    shown_ = engine::Handle<DungeonRewardsModal>(modal);
    if (SE_AddModalViewScreenToStack) {
        SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::DungeonsScreen, false);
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

void DungeonListScreen::Update() {
    if (BuildView) {
        DungeonRunDriver* driver = Fight ? Fight() : nullptr;
        DungeonCombatPolicy* policy = driver ? driver->Policy() : nullptr;
        if (policy && !ShowInView) {
            if (engine::Node* area = FightArea.Get()) {
                ShowInView = BuildView(*area);
                // The run's loot and settings stay over the view built after them.
                for (const char* over : {"RunLoot", "SettingsButton"}) {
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

DungeonListScreen& BuildDungeonListScreen(engine::Node& page, const engine::AssetBinder& binder,
                                          const DungeonScreenOptions& options) {
    engine::Node& holder = page.AddChild("Dungeons");
    holder.AddComponent<ui::RectTransform>();
    Place(holder, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 16.0f}, {-16.0f, -16.0f});
    auto& screen = holder.AddComponent<DungeonListScreen>();

    ui::LocalizedText& locked = Label(holder, "LockedNote", 22.0f, ui::TextAlign::MiddleCenter);
    locked.SetTerm("DGN/DGN_ListLocked");
    Place(locked.GetNode(), {0.0f, 0.6f}, {1.0f, 0.8f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    screen.LockedNote = &locked.GetNode();

    engine::Node& list = holder.AddChild("List");
    list.AddComponent<ui::RectTransform>();
    Place(list, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, -10.0f});
    auto& layout = list.AddComponent<ui::VerticalLayoutGroup>();
    layout.spacing = 10.0f;
    layout.childControlHeight = false;
    layout.childForceExpandHeight = false;
    screen.List = &list;
    screen.MakeRow = [handle = engine::Handle<DungeonListScreen>(screen)](
                         engine::Node& rows, const std::shared_ptr<PartyDungeonInfo>& record, bool canStart) {
        engine::Node& row = rows.AddChild("Row " + record->DungeonIdKey);
        auto& rect = row.AddComponent<ui::RectTransform>();
        rect.SetSizeDelta({0.0f, 110.0f});
        auto& panel = row.AddComponent<ui::Image>();
        panel.color = kPanelColour;
        panel.skin = ui::ImageSkin::Panel;
        panel.raycastTarget = false;
        ui::LocalizedText& name = Label(row, "Name", 24.0f, ui::TextAlign::MiddleLeft);
        name.SetTerm(record->Info->nKey);
        Place(name.GetNode(), {0.0f, 0.62f}, {0.62f, 1.0f}, {14.0f, 0.0f}, {0.0f, -6.0f});
        ui::LocalizedText& detail = Label(row, "Detail", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
        detail.SetTerm("DGN/DGN_RowDetail");
        detail.SetParameter("tier", std::to_string(record->Info->tn));
        detail.SetParameter("rooms", std::to_string(record->Info->rm));
        Place(detail.GetNode(), {0.0f, 0.33f}, {0.62f, 0.62f}, {14.0f, 0.0f}, {0.0f, 0.0f});
        ui::LocalizedText& state = Label(row, "State", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
        if (record->HasPendingRewards()) {
            state.SetTerm("DGN/DGN_RowRewardsWaiting");
        } else {
            state.SetTerm("DGN/DGN_RowCompleted");
            state.SetParameter("count", std::to_string(record->TimesCompleted));
        }
        Place(state.GetNode(), {0.0f, 0.0f}, {0.62f, 0.33f}, {14.0f, 6.0f}, {0.0f, 0.0f});

        ui::Button& button =
            AddButton(row, "StartButton", record->HasPendingRewards() ? "DGN/DGN_Rewards" : "DGN/DGN_Start",
                      {0.64f, 0.0f}, {1.0f, 1.0f}, {0.0f, 22.0f}, {-12.0f, -22.0f});
        button.SetInteractable(canStart || record->HasPendingRewards());
        button.onClick.AddListener([handle, weak = std::weak_ptr<PartyDungeonInfo>(record)] {
            if (handle) {
                handle->OnStartSelected(weak.lock());
            }
        });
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
    // Right of the party's formation, between the board and the cards: the loot of the run's dungeon.
    engine::Node& loot = fight.AddChild("RunLoot");
    loot.AddComponent<ui::RectTransform>();
    Place(loot, {1.0f, 1.0f}, {1.0f, 1.0f}, {-124.0f, -572.0f}, {-4.0f, -482.0f});
    ui::LocalizedText& lootTitle = Label(loot, "Title", 16.0f, ui::TextAlign::MiddleCenter, kDimColour);
    lootTitle.SetTerm("DGN/DGN_RunLoot");
    Place(lootTitle.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -22.0f}, {0.0f, 0.0f});
    engine::Node& strip = loot.AddChild("Strip");
    strip.AddComponent<ui::RectTransform>();
    Place(strip, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, -24.0f});
    BuildCurrentDungeonRewards(strip, binder, options.DetailModals, 54.0f);
    fight.SetActive(false);
    screen.Fight = options.Fight;
    screen.SettingsModal = MakeDungeonSettingsModalTemplate(page.GetScene(), binder);
    screen.RewardsModal = MakeDungeonRewardsModalTemplate(page.GetScene(), binder, options.DetailModals);
    screen.FailedModal = MakeDungeonFailedModalTemplate(page.GetScene(), binder);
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
