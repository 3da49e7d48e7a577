/*
 * Moves pending gear and enchant rewards from a reward history into lists of items, as far as
 * there is room. Both refills run through one template, which works out the free places, asks for
 * that many of the oldest unredeemed entries, collects their items and marks each entry redeemed.
 * Selecting and taking use the same typed readers, so an entry that was selected can also be read.
 */
#include "gear/PendingRewards.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vr {

namespace {

// The entry's type is compared first, so a reward is not even fetched for an entry of the other
// kind; a reward of an unexpected class gives null.
template <class Reward>
std::shared_ptr<Reward> RewardOf(RewardHistoryItem& entry, RewardType type) {
    return entry.RewardType == type ? std::dynamic_pointer_cast<Reward>(entry.RewardItem()) : nullptr;
}

}  // namespace

std::shared_ptr<GearReward> GearRewardOf(RewardHistoryItem& entry) {
    return RewardOf<GearReward>(entry, RewardType::Gear);
}

std::shared_ptr<EnchantReward> EnchantRewardOf(RewardHistoryItem& entry) {
    return RewardOf<EnchantReward>(entry, RewardType::Enchant);
}

std::vector<std::shared_ptr<RewardHistoryItem>> OldestUnredeemed(const RewardHistory& history,
                                                                 RewardType type, std::size_t limit) {
    std::vector<std::shared_ptr<RewardHistoryItem>> pending;
    for (const auto& entry : history.historyItems) {
        if (!entry || entry->RewardType != type) {
            continue;
        }
        const bool readable =
            type == RewardType::Gear ? GearRewardOf(*entry) != nullptr : EnchantRewardOf(*entry) != nullptr;
        if (readable && !entry->Redeemed()) {
            pending.push_back(entry);
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto& a, const auto& b) { return a->CreatedDate < b->CreatedDate; });
    // Cut only after sorting, so the newest entries are the ones left for a later refill.
    if (pending.size() > limit) {
        pending.resize(limit);
    }
    return pending;
}

namespace {

template <class Reward, class Read>
auto TakePending(RewardHistory* history, RewardType type, std::size_t held, std::int32_t capacity,
                 Read read) {
    std::vector<std::remove_cvref_t<decltype(std::declval<Reward&>().Item)>> items;
    // A negative capacity must be refused before the cast, which would turn it into a huge
    // unsigned number. Having held below capacity keeps the subtraction from wrapping: 47 held of
    // 50 leaves a limit of 3.
    if (!history || history->historyItems.empty() || capacity < 0 ||
        held >= static_cast<std::size_t>(capacity)) {
        return items;
    }
    for (const auto& entry : OldestUnredeemed(*history, type, static_cast<std::size_t>(capacity) - held)) {
        // Not null here, because OldestUnredeemed kept only entries for which this same reader
        // found a reward.
        const std::shared_ptr<Reward> reward = read(*entry);
        // The reward's id is its item's: a blank one is given to both now.
        reward->UniqueId();
        // A reward without an item adds nothing, yet it is marked redeemed below and so does not
        // come up again at the next refill.
        if (reward->Item) {
            items.push_back(reward->Item);
        }
        // Must follow the UniqueId call, so that the entry is written again only after a blank id
        // has been filled.
        MarkRedeemed(*entry);
    }
    return items;
}

}  // namespace

std::vector<std::shared_ptr<InstancedItem>> TakePendingGear(RewardHistory* history, std::size_t held,
                                                            std::int32_t capacity) {
    return TakePending<GearReward>(history, RewardType::Gear, held, capacity, GearRewardOf);
}

std::vector<std::shared_ptr<InstancedEnchantItem>> TakePendingEnchants(RewardHistory* history,
                                                                       std::size_t held,
                                                                       std::int32_t capacity) {
    return TakePending<EnchantReward>(history, RewardType::Enchant, held, capacity, EnchantRewardOf);
}

void MarkRedeemed(RewardHistoryItem& entry) {
    if (!entry.rewardItem) {
        return;
    }
    entry.rewardItem->SetIsRedeemed(true);
    entry.SetRewardItem(entry.rewardItem);
}

}  // namespace vr
