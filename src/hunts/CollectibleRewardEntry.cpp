/*
 * Turns one kind of collectible reward into a history entry: the switch builds the concrete
 * reward, then the tail wraps it together with its type. Only a dungeon key has to wait on the
 * gateway; the element, spark and bolt kinds need just the amount. A null result means there is
 * nothing to pay out yet, so callers must test for it.
 */
#include "hunts/CollectibleRewardEntry.h"

#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"

namespace vr {

engine::Task<std::shared_ptr<RewardHistoryItem>> CollectibleRewardEntry(IDataSource* gateway,
                                                                        CollectibleRewardType type,
                                                                        std::string idKey, std::int32_t amount) {
    std::shared_ptr<IReward> reward;
    switch (type) {
        case CollectibleRewardType::DungeonKey: {
            // Not inside a conditional expression: the compiler mishandles an await there.
            std::shared_ptr<DungeonKey> key;
            // Without a gateway the key stays null and takes the same path as an unknown id. The
            // amount plays no part in a key reward.
            if (gateway) {
                key = co_await gateway->GetDungeonKeyById(idKey);
            }
            if (!key) {
                Debug::LogWarningFormat("Dungeon key {0} is not in the catalogue; its reward stays due", idKey);
                co_return nullptr;
            }
            auto keyReward = std::make_shared<KeyReward>();
            keyReward->Item = std::move(key);
            reward = keyReward;
            break;
        }
        case CollectibleRewardType::Upgrade:
            co_return nullptr;
        case CollectibleRewardType::Element: {
            auto r = std::make_shared<ElementReward>();
            r->Amount = amount;
            reward = r;
            break;
        }
        case CollectibleRewardType::EverleriumSpark: {
            auto r = std::make_shared<EverleriumReward>();
            r->Amount = amount;
            reward = r;
            break;
        }
        case CollectibleRewardType::EverleriumBolt: {
            auto r = std::make_shared<EveBoltReward>();
            r->Amount = amount;
            reward = r;
            break;
        }
    }
    // Catches a type value that has no case above, as the switch has no default.
    if (!reward) {
        co_return nullptr;
    }
    auto entry = std::make_shared<RewardHistoryItem>();
    // The type is read before the move below, which leaves reward null.
    entry->RewardType = reward->RewardType();
    entry->SetRewardItem(std::move(reward));
    co_return entry;
}

}  // namespace vr
