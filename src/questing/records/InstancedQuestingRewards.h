/*
 * Plain record whose Fields template hands each member to a visitor under its stored name.
 */
#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// The payout of one authored questing drop; older character files keep these.
struct InstancedQuestingRewards {
    std::string DropIdKey;
    std::int32_t QuestNumber = 0;
    std::int32_t QuestLineNumber = 0;
    std::int32_t QuestLineTierNumber = 0;
    bool Redeemed = false;
    std::vector<std::shared_ptr<RewardHistoryItem>> rewards;

    // Members go out by reference, so a visitor can fill the record as well as read it. The names
    // must stay as they are for older files to match.
    template <class V>
    void Fields(V& v) {
        v("DropIdKey", DropIdKey);
        v("QuestNumber", QuestNumber);
        v("QuestLineNumber", QuestLineNumber);
        v("QuestLineTierNumber", QuestLineTierNumber);
        v("Redeemed", Redeemed);
        v("rewards", rewards);
    }
};

}  // namespace vr
