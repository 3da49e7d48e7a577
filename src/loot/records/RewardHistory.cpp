#include "loot/records/RewardHistory.h"

namespace vr {

bool PendingGearOrEnchant(const RewardHistoryItem& record) {
    return !record.Redeemed() &&
           (record.RewardType == RewardType::Gear || record.RewardType == RewardType::Enchant);
}

void HoldRewardHistoryToCap(std::vector<std::shared_ptr<RewardHistoryItem>>& history, std::size_t cap) {
    if (history.size() <= cap) {
        return;
    }
    std::size_t excess = history.size() - cap;
    std::vector<bool> drop(history.size(), false);
    // Oldest first: the redeemed records, and only when too few of those, the others a drop loses nothing of.
    const auto mark = [&](auto&& droppable) {
        for (std::size_t i = history.size(); i-- > 0 && excess > 0;) {
            if (!drop[i] && (!history[i] || droppable(*history[i]))) {
                drop[i] = true;
                --excess;
            }
        }
    };
    mark([](const RewardHistoryItem& r) { return r.Redeemed(); });
    mark([](const RewardHistoryItem& r) { return !PendingGearOrEnchant(r); });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (!drop[i]) {
            history[kept++] = std::move(history[i]);
        }
    }
    history.resize(kept);
}

}  // namespace vr
