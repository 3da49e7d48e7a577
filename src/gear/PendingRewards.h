#pragma once

// The pending gear and enchant rewards of a reward history, as the refills
// of the inventory and of the enchants take them.
//
// Guarantees: only an entry whose typed reward has been read (the gateway
// reads them when it loads the history) is ever taken, as an entry without one
// counts as redeemed; marking a reward redeemed writes the entry's JSON again,
// so the next save of the history keeps it.

#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vr {

// The typed reward of a gear or enchant entry; none for another type or an
// entry whose reward has not been read.
std::shared_ptr<GearReward> GearRewardOf(RewardHistoryItem& entry);
std::shared_ptr<EnchantReward> EnchantRewardOf(RewardHistoryItem& entry);

// The unredeemed entries of that type (Gear or Enchant), oldest first, equal
// times in history order, at most `limit` of them.
std::vector<std::shared_ptr<RewardHistoryItem>> OldestUnredeemed(const RewardHistory& history,
                                                                 RewardType type, std::size_t limit);

// Marks the entry's reward redeemed and keeps that in its JSON.
void MarkRedeemed(RewardHistoryItem& entry);

// The refill: the items of the oldest pending rewards of that kind that fit
// beside the `held` ones under `capacity`, their rewards marked redeemed.
// None without a history or when nothing fits.
std::vector<std::shared_ptr<InstancedItem>> TakePendingGear(RewardHistory* history, std::size_t held,
                                                            std::int32_t capacity);
std::vector<std::shared_ptr<InstancedEnchantItem>> TakePendingEnchants(RewardHistory* history,
                                                                       std::size_t held,
                                                                       std::int32_t capacity);

}  // namespace vr
