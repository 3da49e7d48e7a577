#pragma once

// Which pending reward a reward taken elsewhere is: the collected reward
// itself, the gear item of the same unique id, or the enchant of the same
// unique id. Shared by every owner of pending rewards.

#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"

#include <functional>
#include <memory>

namespace vr {

using PendingRewardMatch = std::function<bool(const RewardHistoryItem&)>;

inline PendingRewardMatch MatchesCollected(std::shared_ptr<IReward> reward) {
    return [reward = std::move(reward)](const RewardHistoryItem& pending) { return pending.RewardItem() == reward; };
}

inline PendingRewardMatch MatchesGear(std::shared_ptr<InstancedItem> item) {
    return [item = std::move(item)](const RewardHistoryItem& pending) {
        if (pending.RewardType != RewardType::Gear) {
            return false;
        }
        const auto gear = std::dynamic_pointer_cast<GearReward>(pending.RewardItem());
        return gear && gear->Item && *gear->Item == *item;
    };
}

inline PendingRewardMatch MatchesEnchant(std::shared_ptr<InstancedEnchantItem> enchant) {
    return [enchant = std::move(enchant)](const RewardHistoryItem& pending) {
        if (pending.RewardType != RewardType::Enchant) {
            return false;
        }
        const auto held = std::dynamic_pointer_cast<EnchantReward>(pending.RewardItem());
        return held && held->Item && enchant &&
               SameRecordId(held->Item.get(), enchant.get(), held->Item->UniqueId, enchant->UniqueId);
    };
}

}  // namespace vr
