#pragma once

// The gear manager, the enchant manager and the tracker's sale part on the
// progression fixture's engine, party and active character, with a levelling
// configuration whose caps are easy to work out.

#include "gear/EnchantManager.h"
#include "gear/GearManager.h"
#include "gear/ItemSaleHandlers.h"
#include "gear/PendingRewards.h"
#include "gear/SlottedItem.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "progression/ProgressionFixture.h"

#include <memory>
#include <string>

namespace vr::test {

class GearFixture : public ProgressionFixture {
protected:
    GearFixture() {
        VersionConfig& v = Version();
        v.InventoryConfig.BaseInventoryMax = 50;
        v.InventoryConfig.BaseEnchantsMax = 10;
        v.GearLevelingConfig.LevelMaxIncreasePerTier = 10;
        // Cap of every stat: 2 x (Level - 1) + 10 x Tier.
        for (const Stat stat : AllStats) {
            v.GearLevelingConfig.StatConfigs.push_back({stat, 1, 2, 10});
        }
        v.PowerRatingConfig.GearFactorModifier = 1.0f;
        v.PowerRatingConfig.EnchantFactorModifier = 0.5f;
        v.SpecialsConfig.EveSparksPerLevel = 10;
        v.SpecialsConfig.EveSparksPerBolt = 10;
        v.SpecialsConfig.EveBoltsPerGearUpgrade = 5;
        engine::Node& node = engine.GetScene().CreateRoot("Gear");
        node.SetActive(false);
        gear = &node.AddComponent<GearManager>();
        enchants = &node.AddComponent<EnchantManager>();
        engine::AssetBinder forGear = binder.ForComponent(gear->TypeName());
        gear->Bind(forGear);
        engine::AssetBinder forEnchants = binder.ForComponent(enchants->TypeName());
        enchants->Bind(forEnchants);
        engine::AssetBinder forSales = binder.ForComponent("PlayerCharacterTracker");
        sales.Bind(forSales);
        node.SetActive(true);
    }

    // A Common item of the catalogue id, slot, tier and level with the given stats.
    static std::shared_ptr<InstancedItem> Gear(const std::string& id, LootSlot slot, std::int32_t tier,
                                               std::int32_t level, std::vector<BaseStat> stats = {},
                                               Rarity rarity = Rarity::Common) {
        auto item = std::make_shared<InstancedItem>();
        item->IdKey = id;
        item->UniqueId = id + "-" + std::to_string(++made);
        item->Slot = slot;
        item->Tier = tier;
        item->Level = level;
        item->Rarity = rarity;
        item->appliedStats = std::move(stats);
        return item;
    }

    static std::shared_ptr<InstancedEnchantItem> NewEnchant(Stat stat, std::int32_t amount) {
        return std::make_shared<InstancedEnchantItem>(stat, amount);
    }

    RewardHistory& History() { return *Asset<RewardHistoryVariable>("SO_RewardHistory").Value(); }

    // A pending reward of the item, made at that time.
    template <class Reward, class ItemType>
    std::shared_ptr<RewardHistoryItem> Pending(const std::shared_ptr<ItemType>& item, std::int64_t created) {
        auto reward = std::make_shared<Reward>();
        reward->Item = item;
        auto entry = std::make_shared<RewardHistoryItem>();
        entry->RewardType = reward->RewardType();
        entry->SetRewardItem(reward);
        entry->CreatedDate = created;
        History().historyItems.push_back(entry);
        return entry;
    }

    template <class... Args>
    BasicGameEvent<Args...>& Event(const std::string& name) {
        return Asset<BasicGameEvent<Args...>>(name);
    }

    inline static int made = 0;
    GearManager* gear = nullptr;
    EnchantManager* enchants = nullptr;
    ItemSaleHandlers sales;
};

}  // namespace vr::test
