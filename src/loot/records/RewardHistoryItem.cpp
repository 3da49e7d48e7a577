#include "loot/records/RewardHistoryItem.h"

#include "loot/records/IReward.h"

namespace vr {

void RewardHistoryItem::SetRewardItem(std::shared_ptr<IReward> reward) {
    rewardItem = std::move(reward);
    if (rewardItem) {
        RewardJson = rewardItem->ToJson();
    }
}

bool RewardHistoryItem::Redeemed() const {
    return !rewardItem || rewardItem->IsRedeemed();
}

}  // namespace vr
