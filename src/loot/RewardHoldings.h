#pragma once

// The holdings a reward grows, shared by both roads of collecting (the
// tracker's redemption and the rewards manager's single collect), so a kind
// of reward changes the same balance the same way whichever road takes it.
//
// Guarantees: amounts are added in 64 bits and saturate, never wrap; a
// balance held in 32 bits stops at its largest value; a record whose typed
// reward is missing or of another class than its type names is never applied.

#include "loot/records/IReward.h"
#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct CharacterParty;
struct CollectibleReward;
struct EventCollectibleReward;
struct GachaChests;
struct InstancedEnchantItem;
struct KeyReward;
struct PartyChests;
struct PlayerCharacter;
struct PurchasedChest;
struct TreasureChestReward;
struct TowerTreasureReward;
class IDataSource;
struct VersionConfig;

namespace engine {
template <class T>
class Task;
}

// What the loot part needs of neighbours that may be missing from a build.
// An unset neighbour leaves the reward it serves unapplied, so it stays
// pending instead of being lost.
struct LootNeighbours {
    std::function<engine::Task<void>(std::shared_ptr<CollectibleReward>, std::int32_t)>
        ProcessCollectibleReward;
    std::function<engine::Task<void>(std::shared_ptr<EventCollectibleReward>, std::int32_t)>
        ProcessEventCollectibleReward;
    std::function<void(const std::shared_ptr<KeyReward>&)> ProcessDungeonKeyReward;
    // Adds finds of a tower treasure to the party.
    std::function<void(const std::shared_ptr<TowerTreasureReward>&, std::int32_t)> ProcessTowerTreasureReward;
    // True when the enchant went onto worn gear.
    std::function<bool(const std::shared_ptr<InstancedEnchantItem>&)> AutoEnchantIfPossible;
    std::function<void()> UpdateEnchantsAndFactor;
    // Records a reward in the active character's reward history.
    std::function<void(const std::shared_ptr<RewardHistoryItem>&)> AddReward;
};

namespace RewardHoldings {

// The typed reward of a record, typed from its JSON through the gateway when
// it has not been read yet; none for a record without one.
std::shared_ptr<IReward> TypedOf(const std::shared_ptr<RewardHistoryItem>& record, IDataSource* gateway);

void LogWrongClass(const char* kind);

// The typed reward as its class, or none (with a log line) for damaged data.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<IReward>& reward, const char* kind) {
    auto typed = std::dynamic_pointer_cast<T>(reward);
    if (reward && !typed) {
        LogWrongClass(kind);
    }
    return typed;
}

// The reward's amount, for the kinds that carry one; 0 for the others.
std::int64_t AmountOf(const IReward& reward);

void AddGold(PlayerCharacter& pc, std::int64_t amount);
void AddXp(PlayerCharacter& pc, std::int64_t amount);
void AddElement(CharacterParty& party, std::int64_t amount);
void AddEverlerium(CharacterParty& party, std::int64_t amount);
void AddEveBolts(CharacterParty& party, std::int64_t amount);
void AddRenown(CharacterParty& party, std::int64_t amount);
// Adds the dungeon's id to the owned keys unless it is there.
void AddOwnedKey(CharacterParty& party, const KeyReward& key);

// Room for one more of `count` held items under `max`.
bool HasRoom(std::size_t count, std::int32_t max);
std::int32_t InventoryMax(const VersionConfig* config);
std::int32_t EnchantsMax(const VersionConfig* config);

// Quantity new chests of the reward's category and table; none below 1.
std::vector<std::shared_ptr<PurchasedChest>> MakeChests(const TreasureChestReward& reward);
// Appends to the gacha pool and counts them for the event of that id.
void AddGachaChests(GachaChests& pool, const std::string& eventId,
                    const std::vector<std::shared_ptr<PurchasedChest>>& chests);

// An amount as the metric events carry it: 0 to the largest 32-bit value.
int MetricAmount(std::int64_t amount);

// a + b, the largest 64-bit value on overflow.
std::int64_t Sum(std::int64_t a, std::int64_t b);

}  // namespace RewardHoldings

}  // namespace vr
