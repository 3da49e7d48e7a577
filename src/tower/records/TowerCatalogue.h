/*
 * Holds the tower's catalogue data: the settings of the climb, the landings, the weighted reward
 * tables and the treasures. A record hands its stored members to a visitor through Fields, under
 * names that serve as keys, so one list of names describes the stored shape. Links between records
 * are kept twice, as a string id that Fields passes on and as a shared pointer that it leaves out.
 * The pointers therefore start null and must be filled from the ids before code follows them.
 * Tables and treasures compare by id, while landings are told apart by their place in a list.
 */
#pragma once

#include "combat/records/InstancedNpcCharacter.h"
#include "common/BlankText.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/DropEnums.h"
#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// Declarations are enough here because a shared_ptr can hold a type that is still incomplete. Code
// that looks inside one of these records has to include its full definition.
struct DropTable;
struct NpcBaseData;
struct Tileset;

// The climb (section "TowerConfig").
struct TowerConfig {
    std::int32_t RenownRequired = 0;
    std::int32_t CompletedHuntsRequired = 0;
    std::int32_t TowerCompleteNumber = 0;
    float TributeFactor = 0.0f;
    float TributeRewardGoldStart = 0.0f;
    std::int32_t EnemyStartTier = 0;
    float FloorEnemyTierFactor = 0.0f;
    std::int32_t EncountersPerFloor = 0;
    std::vector<EnemyQuality> EncounterQualities;
    // Together with EncountersPerFloor this sets the length of a landing: 10 encounters per floor
    // and 5 floors per landing make 50 encounters. UpdateFloorAndLanding counts either setting as
    // 1 when it is below 1.
    std::int32_t FloorsPerLanding = 0;
    float EliteChestChance = 0.0f;
    // Null until it is looked up from EliteChestDropId, because Fields passes the id and not the
    // pointer. The same holds for MinionChestDrop, BaseData and BossData with their ids.
    std::shared_ptr<const DropTable> EliteChestDrop;
    std::string EliteChestDropId;
    std::shared_ptr<const DropTable> MinionChestDrop;
    std::string MinionChestDropId;
    float MinionChestChance = 0.0f;
    float HealingFountainChance = 0.0f;
    std::string NpcBaseDataId;
    std::shared_ptr<const NpcBaseData> BaseData;
    std::string NpcBossDataId;
    std::shared_ptr<const NpcBaseData> BossData;

    // The strings are the stored names, so renaming a member is harmless but changing its string
    // cuts it off from data written under the old one.
    template <class V>
    void Fields(V& v) {
        v("RenownRequired", RenownRequired);
        v("CompletedHuntsRequired", CompletedHuntsRequired);
        v("TowerCompleteNumber", TowerCompleteNumber);
        v("TributeFactor", TributeFactor);
        v("TributeRewardGoldStart", TributeRewardGoldStart);
        v("EnemyStartTier", EnemyStartTier);
        v("FloorEnemyTierFactor", FloorEnemyTierFactor);
        v("EncountersPerFloor", EncountersPerFloor);
        v("EncounterQualities", EncounterQualities);
        v("FloorsPerLanding", FloorsPerLanding);
        v("EliteChestChance", EliteChestChance);
        v("EliteChestDropId", EliteChestDropId);
        v("MinionChestDropId", MinionChestDropId);
        v("MinionChestChance", MinionChestChance);
        v("HealingFountainChance", HealingFountainChance);
        v("NpcBaseDataId", NpcBaseDataId);
        v("NpcBossDataId", NpcBossDataId);
    }
};

struct TowerDropGearItem {
    // The vr:: prefix is needed because the member has the same name as its type and hides it
    // inside the struct.
    vr::Rarity Rarity = vr::Rarity::Common;
    std::string GearKey;
    LootSlot Slot = LootSlot::NotSet;
    bool ChooseGearInLoadout = false;

    template <class V>
    void Fields(V& v) {
        v("Rarity", Rarity);
        v("GearKey", GearKey);
        v("Slot", Slot);
        v("ChooseGearInLoadout", ChooseGearInLoadout);
    }
};

// The numbers are written out so that adding or moving an entry does not shift the others. Give a
// new kind a new number rather than reusing one.
enum class TowerDropRewardType : int {
    XP = 0,
    Gear = 1,
    Enchant = 2,
    Collectible = 3,
    NeededCollectible = 4,
    Element = 5,
    Everlerium = 6,
    EveBolt = 7,
    DungeonKey = 8,
    TowerRewardTable = 9,
    TowerTreasure = 10,
    NeededTowerTreasure = 11,
    Gold = 12,
    TreasureChest = 13,
};

// One weighted entry of a tower table.
struct TowerDropReward {
    std::int32_t DropWeight = 0;
    TowerDropRewardType RewardType = TowerDropRewardType::XP;
    // Run time only.
    std::shared_ptr<TowerDropGearItem> Item;
    std::string ItemKey;
    // TowerTreasureFinds turns an amount below 1 into one find, so a treasure entry left at 0
    // still counts once.
    std::int32_t Amount = 0;
    std::string TowerRewardsTable;
    // The reward of the last draw of this entry; run time only.
    std::shared_ptr<RewardHistoryItem> Reward;

    template <class V>
    void Fields(V& v) {
        v("DropWeight", DropWeight);
        v("RewardType", RewardType);
        v("ItemKey", ItemKey);
        v("Amount", Amount);
        v("TowerRewardsTable", TowerRewardsTable);
    }
};

// A weighted table of tower drops, landing rewards or tribute rewards.
struct TowerDropTable {
    // Tribute tables only: the gold threshold of this tribute level.
    std::int32_t TributeIndex = 0;
    std::string IdKey;
    std::vector<std::shared_ptr<TowerDropReward>> weightedRewards;

    // TributeIndex is not passed on, so it stays 0 after reading until other code sets it.
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("weightedRewards", weightedRewards);
    }

    // The weighted entries take no part in either comparison, so an edited copy under the same id
    // does not show up as different.
    friend bool operator==(const TowerDropTable& a, const TowerDropTable& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const TowerDropTable& other) const { return this == &other || IdKey == other.IdKey; }
};

// A landing of the climb; landings carry no id and count by position.
struct TowerLanding {
    std::string TilesetId;
    std::shared_ptr<vr::Tileset> Tileset;
    std::string Reward1DropTable;
    std::shared_ptr<TowerDropTable> Reward1;
    std::string Reward2DropTable;
    std::shared_ptr<TowerDropTable> Reward2;
    std::string Reward3DropTable;
    std::shared_ptr<TowerDropTable> Reward3;

    template <class V>
    void Fields(V& v) {
        v("TilesetId", TilesetId);
        v("Reward1DropTable", Reward1DropTable);
        v("Reward2DropTable", Reward2DropTable);
        v("Reward3DropTable", Reward3DropTable);
    }
};

enum class TowerTreasureType : int { Normal = 0, Special = 1 };

// These numbers do not line up with TowerDropRewardType: DungeonKey is 0 here and 8 there, Element
// 3 here and 5 there. Convert by name, never by casting.
enum class TowerTreasureRewardType : int {
    DungeonKey = 0,
    Everlerium = 1,
    Dungeonality = 2,
    Element = 3,
    EveBolt = 4
};

struct TowerTreasureQuantityReward {
    TowerTreasureRewardType RewardType = TowerTreasureRewardType::DungeonKey;
    std::int32_t Threshold = 0;
    std::string IdKey;
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("RewardType", RewardType);
        v("Threshold", Threshold);
        v("IdKey", IdKey);
        v("Quantity", Quantity);
    }
};

// A treasure of the tower; only Normal treasures drop.
struct TowerTreasure {
    std::string KeyId;
    std::int32_t DisplayIndex = 0;
    TowerTreasureType TreasureType = TowerTreasureType::Normal;
    DropRestriction Restriction = DropRestriction::NoRestrictions;
    std::string RestrictionIdKey;
    // Cache of the restricting dungeon's name term; run time only.
    std::string RestrictionDisplayNameKey;
    std::string DisplayNameKey;
    std::string IconName;
    std::vector<TowerTreasureQuantityReward> rewards;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("DisplayIndex", DisplayIndex);
        v("TreasureType", TreasureType);
        v("Restriction", Restriction);
        v("RestrictionIdKey", RestrictionIdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("IconName", IconName);
        v("rewards", rewards);
    }

    // The name, restriction and rewards are not compared. Use Equals instead where two blank ids
    // must match.
    friend bool operator==(const TowerTreasure& a, const TowerTreasure& b) {
        return SameRecordId(&a, &b, a.KeyId, b.KeyId);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const TowerTreasure& other) const { return this == &other || KeyId == other.KeyId; }
};

}  // namespace vr
