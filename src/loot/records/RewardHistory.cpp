/*
 * Holds a reward history to a cap by choosing which indices stay and then moving just those
 * records. KeptUnderCap decides from a count and a lookup, so one rule serves both the shared
 * records that HoldRewardHistoryToCap compacts in place and the by-value records that HeldToCap
 * turns into shared ones. The kept indices come back ascending, which preserves the newest-first
 * order.
 */
#include "loot/records/RewardHistory.h"

#include <numeric>
#include <utility>

namespace vr {

bool PendingGearOrEnchant(const RewardHistoryItem& record) {
    return !record.Redeemed() &&
           (record.RewardType == RewardType::Gear || record.RewardType == RewardType::Enchant);
}

std::vector<std::size_t> KeptUnderCap(std::size_t count, std::size_t cap, const RewardRecordAt& recordAt) {
    std::vector<std::size_t> kept;
    if (count <= cap) {
        kept.resize(count);
        std::iota(kept.begin(), kept.end(), std::size_t{0});
        return kept;
    }
    std::size_t excess = count - cap;
    std::vector<bool> drop(count, false);
    // Oldest first: the redeemed records, and only when too few of those, the others a drop loses nothing of.
    const auto mark = [&](auto&& droppable) {
        // With count 5, cap 3 and records 1 and 4 redeemed, the walk from index 4 drops 4, then 1,
        // and stops at excess 0, leaving 0, 2 and 3.
        for (std::size_t i = count; i-- > 0 && excess > 0;) {
            if (drop[i]) {
                continue;
            }
            const RewardHistoryItem* record = recordAt(i);
            if (!record || droppable(*record)) {
                drop[i] = true;
                --excess;
            }
        }
    };
    mark([](const RewardHistoryItem& r) { return r.Redeemed(); });
    mark([](const RewardHistoryItem& r) { return !PendingGearOrEnchant(r); });
    // What is left of excess here counts the waiting gear and enchants that stay over the cap.
    kept.reserve(cap + excess);
    for (std::size_t i = 0; i < count; ++i) {
        if (!drop[i]) {
            kept.push_back(i);
        }
    }
    return kept;
}

void HoldRewardHistoryToCap(std::vector<std::shared_ptr<RewardHistoryItem>>& history, std::size_t cap) {
    if (history.size() <= cap) {
        return;
    }
    const std::vector<std::size_t> kept =
        KeptUnderCap(history.size(), cap, [&history](std::size_t i) { return history[i].get(); });
    // The indices ascend, so kept[k] is at least k and no move overwrites a record still to be
    // read.
    for (std::size_t k = 0; k < kept.size(); ++k) {
        history[k] = std::move(history[kept[k]]);
    }
    history.resize(kept.size());
}

std::shared_ptr<RewardHistory> HeldToCap(SavedRewardHistory&& saved, std::size_t cap) {
    std::vector<RewardHistoryItem>& records = saved.historyItems;
    const std::vector<std::size_t> kept =
        KeptUnderCap(records.size(), cap, [&records](std::size_t i) { return &records[i]; });
    auto history = std::make_shared<RewardHistory>();
    history->historyItems.reserve(kept.size());
    for (const std::size_t i : kept) {
        history->historyItems.push_back(std::make_shared<RewardHistoryItem>(std::move(records[i])));
    }
    return history;
}

}  // namespace vr
