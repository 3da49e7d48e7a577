#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vr {

// A list of rewards: the active character's reward history and the daily-roll
// history. Entries are shared, since one reward may sit in two lists at once.
struct RewardHistory {
    std::vector<std::shared_ptr<RewardHistoryItem>> historyItems;

    template <class V>
    void Fields(V& v) {
        v("historyItems", historyItems);
    }
};

// Holds `history` (newest first) to `cap` records: the oldest redeemed go
// first, then the oldest others, but a gear or enchant waiting for room is
// kept even over the cap, since dropping it would lose it. Of the records it
// looks at to decide, only those whose text does not say redeemed are typed.
void HoldRewardHistoryToCap(std::vector<std::shared_ptr<RewardHistoryItem>>& history, std::size_t cap);

// An unredeemed gear or enchant: one that found no room and waits for it.
bool PendingGearOrEnchant(const RewardHistoryItem& record);

}  // namespace vr
