/*
 * Turns a reward's JSON text into an object of the class that its RewardType names.
 * ReadTypedReward picks the class by a switch, and Read parses into it and returns it as the
 * IReward base, so callers such as RewardHistoryItem::RewardItem need no concrete class.
 */
#include "loot/records/TypedRewardReader.h"

#include "dungeons/records/KeyReward.h"
#include "events/records/EventCollectibleReward.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/RecordJson.h"
#include "questing/records/WYWAExtensionReward.h"
#include "tower/records/TowerTreasureReward.h"

namespace vr {

namespace {

// T must derive from IReward, since the shared pointer converts on return. A parse error is not
// caught here and reaches the caller.
template <class T>
std::shared_ptr<IReward> Read(const std::string& json) {
    return engine::RecordJson::FromJsonShared<T>(json);
}

}  // namespace

std::shared_ptr<IReward> ReadTypedReward(RewardType type, const std::string& json) {
    // There is no default case, so a compiler that warns on unhandled enum values can point at a
    // RewardType added without a class here.
    switch (type) {
        case RewardType::Gold:
            return Read<GoldReward>(json);
        case RewardType::Xp:
            return Read<XPReward>(json);
        case RewardType::Gear:
            return Read<GearReward>(json);
        case RewardType::Enchant:
            return Read<EnchantReward>(json);
        case RewardType::AccessKey:
            return Read<KeyReward>(json);
        case RewardType::Element:
            return Read<ElementReward>(json);
        case RewardType::Collectible:
            return Read<CollectibleReward>(json);
        case RewardType::Everlerium:
            return Read<EverleriumReward>(json);
        case RewardType::EveBolt:
            return Read<EveBoltReward>(json);
        case RewardType::TowerTreasure:
            return Read<TowerTreasureReward>(json);
        case RewardType::PPBonus:
            return Read<PowerRatingReward>(json);
        case RewardType::Renown:
            return Read<RenownReward>(json);
        case RewardType::BankRoll:
            return Read<BankRollReward>(json);
        case RewardType::WYWAExtension:
            return Read<WYWAExtensionReward>(json);
        case RewardType::GameSpeed:
            return Read<GameSpeedReward>(json);
        case RewardType::LoadoutSlot:
            return Read<LoadoutSlotReward>(json);
        case RewardType::TreasureChest:
            return Read<TreasureChestReward>(json);
        case RewardType::EventCollectible:
            return Read<EventCollectibleReward>(json);
    }
    // Reached by a value outside the enum, such as 18 cast from an integer; the caller then gets
    // no typed reward.
    return nullptr;
}

}  // namespace vr
