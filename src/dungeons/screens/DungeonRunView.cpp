// The dungeon screen's run half: the fight area over the list while a run is
// held, its status line, potions and settings, and the rewards or failure
// shown when the run ends.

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

// Reads combatValue or current from the first HP entry. A missing entry counts as 0 and a negative
// value is raised to 0, so members at 120 and -15 add up to 120 and not 105.
std::int64_t HpOf(const std::vector<BaseStat>& stats, bool combat) {
    const auto hp = std::find_if(stats.begin(), stats.end(), [](const BaseStat& s) { return s.Stat == Stat::HP; });
    if (hp == stats.end()) {
        return 0;
    }
    return std::max<std::int64_t>(0, combat ? hp->combatValue : hp->current);
}

// UpdateFightStatus calls this on each Update while the fight area is active, so an equal value is
// dropped before it reaches the text. A parameter not held yet is set even if its value is empty.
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

void DungeonListScreen::ShowRewards(const std::shared_ptr<PartyDungeonInfo>& record, bool completed) {
    // While an earlier rewards modal is still held, a further request is ignored, so repeated
    // updates for the same completed run do not stack several modals. AfterRewards empties shown_
    // again.
    if (shown_ || !record) {
        return;
    }
    DungeonRewardsModal* modal = RewardsModal.Instantiate();
    if (!modal) {
        return;
    }
    // Set before UpdateVisual, because the modal takes its reward list from this record.
    modal->Dungeon = record;
    modal->UpdateVisual();
    modal->SetHeaderText("DGN/DGN_Complete");
    modal->Closed = [self = engine::Handle<DungeonListScreen>(this)] {
        if (self) {
            self->AfterRewards();
        }
    };
    // Recorded before the modal is raised, so a call that comes back into ShowRewards during the
    // raise stops at the first test.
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

// Relies on runRecord_, which UpdateFightStatus copies from the run while it is held, so the
// defeat can be shown after the run itself has gone.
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
    // Used up once shown, so a second call for the same run does nothing. If Instantiate gave no
    // modal, the record is still there for another attempt.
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
    // The tap event is raised even when there is no driver to take the potion.
    RaiseIf(SE_RequestPlayButtonTap);
    if (DungeonRunDriver* driver = Fight ? Fight() : nullptr) {
        driver->OnPotionButtonSelected(kind);
    }
}

// A potion the driver does not have, or one without an inventory entry, is shown as a stock of 0.
void DungeonListScreen::UpdatePotionStocks(DungeonRunDriver& driver) {
    FightPotionButtons{HealQuantityText, RageQuantityText}.ShowStocks(
        [&driver](PotionTypes kind) -> std::int64_t {
            const std::shared_ptr<InstancedPotion> potion = driver.CombatPotion(kind);
            return potion && potion->Inventory ? potion->Inventory->Stacks : 0;
        },
        DecimalStock);
}

void DungeonListScreen::AfterRewards() {
    // Emptied first, otherwise ShowRewards would go on refusing new rewards.
    shown_ = {};
    // A completed run stays held while its rewards are shown; it ends here.
    if (SO_CurrentDungeon && SO_CurrentDungeon->Value && SO_CurrentDungeon->Value->dungeonPartyMembers.empty()) {
        // Reached only when the held run has no party members. Rewards opened from a list row
        // while a party is still fighting leave that run and the combat mode alone.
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
    // With no run held, everything stays as it was, runRecord_ included, since ShowFailed may
    // still need it.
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
    // The index counts from 0 and the text from 1: index 0 shows room 1 and index 4 shows room 5.
    // An index of -1 would give 0, which is raised to 1.
    SetIfChanged(FightRoom.Get(), "room", std::to_string(std::max(1, run->CurrentRoomIndex + 1)));
    SetIfChanged(FightRoom.Get(), "rooms", std::to_string(run->CalculatedRoomCount()));
    // Stays 0 when there is no encounter or no chosen enemy. The enemy's HP is read from current,
    // while the party's below is read from combatValue.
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

// Called on every Update because the driver may appear late or be replaced. The pointer comparison
// makes the wiring happen once for each new driver.
void DungeonListScreen::WireDriver() {
    DungeonRunDriver* driver = Fight ? Fight() : nullptr;
    if (!driver || wiredDriver_ == driver) {
        return;
    }
    wiredDriver_ = driver;
    driver->CombatCountdownTimer = CombatCountdownTimer;
    // The driver keeps this function, so it holds a handle and checks it in case the screen is
    // gone by the time a potion is to be bought.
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
        // The view is built once, when a policy first exists; from then on ShowInView is set and
        // this block is skipped.
        if (policy && !ShowInView) {
            if (engine::Node* area = FightArea.Get()) {
                ShowInView = BuildView(*area);
                // The run's loot and settings stay over the view built after them.
                for (const char* over : {"RunLoot", "SettingsButton", "HealButton", "RageButton",
                                         "CombatCountdownTimer", "AutoChestPlace"}) {
                    // Each name found is moved to the end in turn, so the list's order becomes the
                    // stacking order, with AutoChestPlace last. Names with no matching child are
                    // passed over.
                    for (const auto& child : area->Children()) {
                        if (child->Name() == over) {
                            child->SetAsLastSibling();
                            // Needed for more than speed: moving the child reorders the list being
                            // walked, so the loop must not continue over it.
                            break;
                        }
                    }
                }
            }
        }
        // The view is told only when the policy changes, including a change to null when the
        // driver goes away. Engine() is asked for only with a policy, which implies a driver.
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
        // Called only when the area's visibility and RunOn() disagree, not on every Update.
        Refresh();
    }
}

}  // namespace vr
