/*
 * Restores the party's dungeon records and its saved run, and adds records for newly gained keys.
 * LoadDungeons brings owned keys and records into line and fills gaps through AddDungeonForKey,
 * which key rewards use too. LoadCurrentDungeon then consults those records to tell a finished run
 * from one to resume, so the records have to be loaded first. A run that fails one of its checks
 * is removed from memory and from storage, and one that passes gets its dungeon, characters, enemy
 * and record linked again.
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

// Starts by emptying the list of available dungeons and the current run. It therefore has to come
// before LoadCurrentDungeon, whose restored run it would otherwise drop. Without a party or
// SO_PartyDungeons the matching is skipped, but the events are still raised.
void DungeonManager::LoadDungeons() {
    if (SO_AvailableDungeons) {
        SO_AvailableDungeons->Values()->clear();
    }
    if (SO_CurrentDungeon) {
        SO_CurrentDungeon->Value = nullptr;
    }
    IDataSource* gateway = Gateway();
    if (gateway && SO_PartyDungeons) {
        // The return value is not used; the records are read through SO_PartyDungeons below.
        gateway->GetPartyDungeons(true);
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party && SO_PartyDungeons) {
        auto& owned = party->ownedKeys;
        // First records give keys, then keys give records. With keys A and C and records A and B,
        // this loop adds key B, and the next one creates a record for C if the dungeon has a
        // summary.
        for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
            if (record && std::find(owned.begin(), owned.end(), record->DungeonIdKey) == owned.end()) {
                owned.push_back(record->DungeonIdKey);
            }
        }
        // The loop walks a copy because AddDungeonForKey has a path that appends to ownedKeys, and
        // a reallocation would invalidate both the iteration and the key passed by reference.
        const std::vector<std::string> keys = owned;
        for (const std::string& key : keys) {
            const std::shared_ptr<PartyDungeonInfo> record = RecordOf(key, false);
            if (!record) {
                AddDungeonForKey(key);
                continue;
            }
            // Set again on each load, and left null when no summary is found, so code that reads
            // Info has to check it.
            record->Info = SummaryOf(key);
            for (const auto& pending : record->PendingRewards) {
                if (!pending) {
                    continue;
                }
                if (gateway) {
                    // Parsing comes before the gear check below, which reads the reward through
                    // RewardItem().
                    gateway->ParseRewardHistoryItem(pending);
                }
                if (pending->RewardType == RewardType::Gear) {
                    // Only a blank id is filled in. Gear that already has one keeps it, so its
                    // identity does not change from load to load.
                    if (auto gear = std::dynamic_pointer_cast<GearReward>(pending->RewardItem());
                        gear && gear->Item && IsBlankId(gear->Item->UniqueId)) {
                        gear->Item->UniqueId = NewRewardGuid();
                    }
                }
            }
        }
    }
    Debug::Log("DOne loading party dungeon info");
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    if (SE_InstancedDungeonsUpdated) {
        SE_InstancedDungeonsUpdated->Raise();
    }
}

// Returns true only when a new record was made. The key is given to the party even when the answer
// is false, for instance because the dungeon is already recorded. Nothing is saved here; that is
// left to the caller.
bool DungeonManager::AddDungeonForKey(const std::string& dungeonId) {
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party && std::find(party->ownedKeys.begin(), party->ownedKeys.end(), dungeonId) == party->ownedKeys.end()) {
        party->ownedKeys.push_back(dungeonId);
    }
    if (!SO_PartyDungeons || RecordOf(dungeonId, false)) {
        return false;
    }
    // An id without a summary gets no record, so each record created here starts out with its Info
    // set.
    const std::shared_ptr<const DungeonSimpleInfo> summary = SummaryOf(dungeonId);
    if (!summary) {
        return false;
    }
    auto record = std::make_shared<PartyDungeonInfo>();
    record->DungeonIdKey = dungeonId;
    record->Info = summary;
    SO_PartyDungeons->Value()->DungeonInfo().push_back(record);
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonsUnlocked, 0);
    }
    Debug::LogFormat("Adding DUngeon {0} to Party Dungeons", dungeonId);
    return true;
}

// A reward without an item, or with an empty dungeon id, is logged and then ignored.
void DungeonManager::ProcessDungeonKeyReward(const std::shared_ptr<KeyReward>& reward) {
    const std::string id = reward && reward->Item ? reward->Item->DungeonId : std::string();
    Debug::LogFormat("Processing DUngeon Key Reward: {0}", id);
    // Saving and announcing depend on a new record, so a second key to a recorded dungeon stops
    // here.
    if (id.empty() || !AddDungeonForKey(id)) {
        return;
    }
    SaveDungeons();
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    if (SE_InstancedDungeonsUpdated) {
        SE_InstancedDungeonsUpdated->Raise();
    }
}

// Changes the record in memory only, and does nothing if the dungeon has none. Defeat in play and
// a lost run found at loading both come through here, and both call SaveDungeons afterwards.
void DungeonManager::CountFailure(InstancedDungeon& run) {
    if (const std::shared_ptr<PartyDungeonInfo> record = RecordOf(run.DungeonIdKey, false)) {
        record->TimesFailed = CountUp(record->TimesFailed);
    }
}

// The checks run in order: rewards already waiting, no living member, dungeon missing from the
// data, no record. The first two need only the saved run and the records, so they come before
// anything is awaited.
engine::Task<void> DungeonManager::LoadCurrentDungeon() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_CurrentDungeon) {
        co_return;
    }
    const std::shared_ptr<InstancedDungeon> run = gateway->LoadCurrentDungeon(true);
    if (!run) {
        co_return;
    }
    // No run starts while its dungeon holds rewards, and a completion saves
    // its count with them before it removes the run: a run found beside them
    // was completed and counted already.
    if (const auto record = RecordOf(run->DungeonIdKey, false); record && record->HasPendingRewards()) {
        Debug::LogWarningFormat("The saved run of {0} was completed already; its rewards wait to be collected",
                                run->DungeonIdKey);
        SO_CurrentDungeon->Value = nullptr;
        gateway->RemoveCurrentDungeon();
        co_return;
    }
    if (!run->AnyMembersAlive()) {
        // Lost while the app was away: one failure, and no run left behind.
        // A run without a party is a finished one and counts nothing.
        if (!run->dungeonPartyMembers.empty()) {
            Debug::LogFormat("The saved run of {0} has no living member; it counts as failed", run->DungeonIdKey);
            CountFailure(*run);
        }
        SO_CurrentDungeon->Value = nullptr;
        gateway->RemoveCurrentDungeon();
        SaveDungeons();
        co_return;
    }
    std::shared_ptr<Dungeon> dungeon = co_await gateway->GetDungeonById(run->DungeonIdKey);
    // The run becomes current before its dungeon is known to exist, so the two failure branches
    // below must clear the value as well as the saved copy.
    SO_CurrentDungeon->Value = run;
    run->Item = dungeon;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    for (const auto& member : run->dungeonPartyMembers) {
        if (!member) {
            continue;
        }
        // Cleared first, so a member whose id matches no character is left with null rather than
        // an old pointer. The match compares the character's KeyId with the member's IdKey, and
        // the first hit wins.
        member->Character = nullptr;
        if (!party) {
            continue;
        }
        // A member who left the current party still has its character.
        for (const auto& pc : party->AllCharacters()) {
            if (pc && pc->KeyId == member->IdKey) {
                member->Character = pc;
                break;
            }
        }
    }
    if (!dungeon) {
        Debug::LogWarningFormat("The saved run's dungeon {0} is not in the game data; the run is dropped",
                                run->DungeonIdKey);
        gateway->RemoveCurrentDungeon();
        SO_CurrentDungeon->Value = nullptr;
        co_return;
    }
    co_await RestoreEncounterEnemy(run, dungeon, *gateway, SO_NpcCategories);
    // Ties the run to the party's own record object, so rewards and counts seen through the run
    // are those that SaveDungeons stores.
    run->PartyInfo = RecordOf(run->DungeonIdKey, true);
    if (!run->PartyInfo) {
        Debug::LogWarningFormat("The saved run's dungeon {0} has no record; the run is dropped", run->DungeonIdKey);
        gateway->RemoveCurrentDungeon();
        SO_CurrentDungeon->Value = nullptr;
        co_return;
    }
    for (const auto& pending : run->PartyInfo->PendingRewards) {
        if (pending) {
            gateway->ParseRewardHistoryItem(pending);
        }
    }
    if (SO_CurrentCombatMode) {
        // Reached only after the run has passed each check, so a dropped run leaves the combat
        // mode untouched.
        SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
    }
    // The party is refreshed before the leader is checked, so that the leader is settled on the
    // members as they stand after the refresh.
    UpdateDungeonParty();
    EnsureRunLeader(*run);
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
}

// Does nothing without a current run. A missing party is passed on as null, so RefreshRunParty has
// to cope with that.
void DungeonManager::UpdateDungeonParty() {
    if (const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr) {
        RefreshRunParty(*run, SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr);
    }
}

}  // namespace vr
