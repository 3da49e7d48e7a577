#pragma once

#include "loot/records/RewardHistoryItem.h"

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

}  // namespace vr
