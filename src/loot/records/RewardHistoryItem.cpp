#include "loot/records/RewardHistoryItem.h"

#include "common/Debug.h"
#include "loot/records/IReward.h"
#include "loot/records/TypedRewardReader.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/RecordJson.h"

#include <algorithm>
#include <cctype>

namespace vr {

const std::shared_ptr<IReward>& RewardHistoryItem::RewardItem() const {
    if (rewardItem) {
        return rewardItem;
    }
    const bool blank = std::all_of(RewardJson.begin(), RewardJson.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank || rewardUnreadable || !typedOnRead) {
        return rewardItem;
    }
    try {
        rewardItem = ReadTypedReward(RewardType, RewardJson);
    } catch (const engine::InvalidJsonError& error) {
        rewardUnreadable = true;
        Debug::LogErrorFormat("A reward of type {0} does not read: {1}", static_cast<int>(RewardType),
                              error.what());
    }
    return rewardItem;
}

void RewardHistoryItem::SetRewardItem(std::shared_ptr<IReward> reward) {
    rewardItem = std::move(reward);
    if (rewardItem) {
        RewardJson = rewardItem->ToJson();
    }
}

bool RewardHistoryItem::Redeemed() const {
    if (rewardItem) {
        return rewardItem->IsRedeemed();
    }
    // A text whose flag says redeemed counts as redeemed whether or not it
    // reads, since one that does not read has no typed reward; only "not
    // redeemed" needs the typed read to be sure. So the many redeemed records
    // of a long history are answered without typing each.
    if (engine::PeekTopLevelBool(RewardJson, kRedeemedKey).value_or(false)) {
        return true;
    }
    const auto& reward = RewardItem();
    return !reward || reward->IsRedeemed();
}

}  // namespace vr
