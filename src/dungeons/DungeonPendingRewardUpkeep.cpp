/*
 * Takes a pending dungeon reward off its record once it has been collected, or once the gear or
 * enchant behind it is removed. The three handlers only choose a matcher; RemovePendingMatching
 * does the search, the removal, the save and the event.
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
#include "dungeons/PendingRewardMatchers.h"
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

// Removes at most one reward per call, the first match, so further matches wait for calls of their
// own. Without a match nothing is saved or raised, which lets the handlers pass on rewards and
// items that have nothing to do with dungeons.
void DungeonManager::RemovePendingMatching(const std::function<bool(const RewardHistoryItem&)>& matches) {
    if (!SO_PartyDungeons) {
        return;
    }
    // A local copy, so the entry found in it stays valid while the record's own list is being
    // erased from.
    const auto all = SO_PartyDungeons->Value()->AllPendingDungeonRewards();
    const auto entry =
        std::find_if(all.begin(), all.end(), [&](const auto& pending) { return pending && matches(*pending); });
    if (entry == all.end()) {
        return;
    }
    // The combined list does not tell which record an entry belongs to, so the owner is looked up
    // in a second pass.
    for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
        if (!record) {
            continue;
        }
        auto& list = record->PendingRewards;
        // Compares pointers, not contents, so a reward that merely looks the same in another
        // record is left alone.
        if (std::find(list.begin(), list.end(), *entry) == list.end()) {
            continue;
        }
        list.erase(std::remove(list.begin(), list.end(), *entry), list.end());
        SaveDungeons();
        if (SE_PartyDungeonInfoUpdated) {
            SE_PartyDungeonInfoUpdated->Raise(record);
        }
        // Stops at the first owner, so one call leads to one save and one event.
        return;
    }
}

void DungeonManager::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    if (reward) {
        RemovePendingMatching(MatchesCollected(reward));
    }
}

// The matcher works on the item itself, so gear that leaves by some way other than collection also
// stops being pending.
void DungeonManager::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    if (item) {
        RemovePendingMatching(MatchesGear(item));
    }
}

void DungeonManager::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (enchant) {
        RemovePendingMatching(MatchesEnchant(enchant));
    }
}

}  // namespace vr
