/*
 * Starts dungeon runs, answers requests for a dungeon's name and brings the game back to questing.
 * StartDungeon checks the request, waits for the dungeon's data, then builds the run with its
 * party, publishes it and saves it, reporting the outcome through RaiseResult. startInProgress_
 * covers the wait, when no run is current yet. The return to questing is a single delayed routine
 * held in backToQuesting_, which the code that ends runs starts as well.
 */
#include "dungeons/DungeonManager.h"

#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/DungeonManagerParts.h"
#include "dungeons/RunParty.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectible.h"
#include "events/records/EventCollectibleReward.h"
#include "framework/CombatModeVariable.h"
#include "gear/records/InstancedEnchantItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vr {

using namespace dungeon_manager_parts;

void DungeonManager::RaiseResult(DungeonStartResult result) {
    if (SE_DungeonStartResult) {
        SE_DungeonStartResult->Raise(result);
    }
}

// The record is taken by value so that the coroutine owns a reference to it across the wait. A
// null record is dropped without a result; the other refusals raise one.
engine::FireAndForget DungeonManager::StartDungeon(std::shared_ptr<PartyDungeonInfo> dungeon) {
    if (!dungeon) {
        co_return;
    }
    // Checked before the current run, because a completed run stays current while its rewards
    // wait. Trying that dungeon again thus answers PendingReward and not MustFleeCurrent.
    if (dungeon->HasPendingRewards()) {
        RaiseResult(DungeonStartResult::PendingReward);
        co_return;
    }
    // A start still waiting for its dungeon counts as a run already on.
    if ((SO_CurrentDungeon && SO_CurrentDungeon->Value) || startInProgress_) {
        RaiseResult(DungeonStartResult::MustFleeCurrent);
        co_return;
    }
    if (SE_RequestRemoveMusicOverride) {
        SE_RequestRemoveMusicOverride->Raise();
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // Owning the key is what counts here: a record alone does not let the party in.
    if (!party || !active ||
        std::find(party->ownedKeys.begin(), party->ownedKeys.end(), dungeon->DungeonIdKey) == party->ownedKeys.end()) {
        RaiseResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    IDataSource* gateway = Gateway();
    startInProgress_ = true;
    std::shared_ptr<Dungeon> item;
    if (gateway) {
        item = co_await gateway->GetDungeonById(dungeon->DungeonIdKey);
    }
    // Cleared straight after the wait and before any return, since a flag left set would refuse
    // each later start.
    startInProgress_ = false;
    if (!item) {
        Debug::LogWarningFormat("Dungeon {0} is not in the game data; it cannot be started", dungeon->DungeonIdKey);
        RaiseResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    // Checked again because a run can become current during the wait, for example one restored by
    // LoadCurrentDungeon. startInProgress_ only holds back other starts.
    if (SO_CurrentDungeon->Value) {
        RaiseResult(DungeonStartResult::MustFleeCurrent);
        co_return;
    }
    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = dungeon->DungeonIdKey;
    run->Item = item;
    run->PartyInfo = dungeon;
    // The elite timing of a new run comes from its dungeon.
    run->Reset(Draws());
    SO_CurrentDungeon->Value = run;

    // The members are in place before Success is raised and the run is saved. LoadCurrentDungeon
    // takes a saved run without members for a finished one and would remove it.
    run->dungeonPartyMembers = BuildRunParty(active, *party, CollectibleBonus(*item, *party));
    RaiseResult(DungeonStartResult::Success);
    SaveCurrentDungeon();
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
    }
    if (SE_CurrentCombatModeUpdated) {
        SE_CurrentCombatModeUpdated->Raise();
    }
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    LogRunEvent("DungeonStart", run->DungeonIdKey, EnglishName(item->DisplayNameKey), nullptr);
}

// The id is taken by value so that it outlives the wait. An answer is raised even when the dungeon
// is not found, with an empty name, so the asker is not left without a reply.
engine::FireAndForget DungeonManager::OnDungeonDisplayNameRequested(std::string dungeonId) {
    IDataSource* gateway = Gateway();
    std::shared_ptr<Dungeon> dungeon;
    if (gateway) {
        dungeon = co_await gateway->GetDungeonById(dungeonId);
    }
    if (SE_RequestDungeonDisplayNameResponse) {
        SE_RequestDungeonDisplayNameResponse->Raise(dungeon ? dungeon->DisplayNameKey : std::string());
    }
}

// Stops the earlier routine first, so at most one switch is pending and a new call restarts the
// delay. Called at 0 s and again at 0.4 s, each with a delay of 1 s, the switch comes at 1.4 s.
void DungeonManager::TransitionBackToQuesting(float delay) {
    StopRoutine(backToQuesting_);
    backToQuesting_ = StartRoutine(BackToQuesting(delay));
}

engine::Routine DungeonManager::BackToQuesting(float delay) {
    co_await engine::WaitForSeconds{delay};
    // The mode is read after the delay, not before it. If it is Questing already, nothing is set
    // and no event is raised.
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::Questing) {
        SO_CurrentCombatMode->SetValue(CombatMode::Questing);
        if (SE_CurrentCombatModeUpdated) {
            SE_CurrentCombatModeUpdated->Raise();
        }
    }
}

}  // namespace vr
