#pragma once

// The typed rewards of the loot subsystem. The kinds that belong to other
// subsystems (keys, collectibles, tower treasures, While-You-Were-Away
// extensions, event collectibles) live with their owners.

#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/IReward.h"

#include <cstdint>
#include <string>

namespace vr {

struct GoldReward : AmountReward<GoldReward, RewardType::Gold> {};
struct XPReward : AmountReward<XPReward, RewardType::Xp> {};
struct ElementReward : AmountReward<ElementReward, RewardType::Element> {};
struct EverleriumReward : AmountReward<EverleriumReward, RewardType::Everlerium> {};
struct EveBoltReward : AmountReward<EveBoltReward, RewardType::EveBolt> {};
struct PowerRatingReward : AmountReward<PowerRatingReward, RewardType::PPBonus, float> {};
struct RenownReward : AmountReward<RenownReward, RewardType::Renown> {};
struct BankRollReward : AmountReward<BankRollReward, RewardType::BankRoll> {};
struct GameSpeedReward : AmountReward<GameSpeedReward, RewardType::GameSpeed, float> {};
struct LoadoutSlotReward : AmountReward<LoadoutSlotReward, RewardType::LoadoutSlot> {};

// One gear item; the reward's id is the item's.
struct GearReward : ItemReward<GearReward, RewardType::Gear, InstancedItem> {};

// One enchant; the reward's id is the item's.
struct EnchantReward : ItemReward<EnchantReward, RewardType::Enchant, InstancedEnchantItem> {};

// Chests of one category, each rolled later against DropTableId.
struct TreasureChestReward : TypedReward<TreasureChestReward, RewardType::TreasureChest> {
    std::int32_t Quantity = 0;
    std::string DropTableId;
    ChestCategory Category = ChestCategory::Character;

    template <class V>
    void Fields(V& v) {
        v("Quantity", Quantity);
        v("DropTableId", DropTableId);
        v("Category", Category);
        CommonFields(v);
    }
};

}  // namespace vr
