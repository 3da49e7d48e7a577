/*
 * Keeps what one roll gave and tells which kinds of prize are in it. The answers are worked out
 * from Rewards at each call, so they follow any later change to the list.
 */
#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// The result of one daily roll: the face thrown and its prizes.
struct InstancedDailyRewardDrop {
    std::string DailyRewardDropId;
    std::int64_t AwardedTime = 0;  // Unix ms, UTC
    bool Redeemed = false;
    bool Sold = false;
    std::int32_t NumberRolled = 0;
    // Copying a drop copies the pointers, so both copies share the same reward items.
    std::vector<std::shared_ptr<RewardHistoryItem>> Rewards;

    bool HasGear() const { return Holds(RewardType::Gear); }
    bool HasEnchants() const { return Holds(RewardType::Enchant); }

    template <class V>
    void Fields(V& v) {
        v("DailyRewardDropId", DailyRewardDropId);
        v("AwardedTime", AwardedTime);
        v("Redeemed", Redeemed);
        v("Sold", Sold);
        v("NumberRolled", NumberRolled);
        v("Rewards", Rewards);
    }

private:
    // Stops at the first match and skips null entries; an empty list gives false.
    bool Holds(RewardType type) const {
        for (const auto& item : Rewards) {
            if (item && item->RewardType == type) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace vr
