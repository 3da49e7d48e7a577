#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct IReward;

enum class RewardType : int {
    Gold = 0,
    Xp = 1,
    Gear = 2,
    Enchant = 3,
    AccessKey = 4,
    Element = 5,
    Collectible = 6,
    Everlerium = 7,
    EveBolt = 8,
    TowerTreasure = 9,
    PPBonus = 10,
    Renown = 11,
    BankRoll = 12,
    WYWAExtension = 13,
    GameSpeed = 14,
    LoadoutSlot = 15,
    TreasureChest = 16,
    EventCollectible = 17,
};

enum class DropSource : int {
    NotSet = 0,
    Quest = 1,
    Dungeon = 2,
    WYWA = 3,
    DailyRoll = 4,
    TowerLanding = 5,
    TowerEncounter = 6,
    TowerTribute = 7,
    DungeonChest = 8,
    TowerChest = 9,
    QuestChest = 10,
    AdWatch = 11,
    PurchasedChest = 12,
    RoyalChest = 13,
    EventDungeon = 14,
    GachaChest = 15,
    EventDungeonChest = 16,
};

enum class ChestCategory : int { Character = 0, Party = 1, Gacha = 2 };

// One pending or past reward. The typed reward travels as its own JSON text
// (`RewardJson`); `rewardItem` caches the parsed form at run time and is
// never saved. A new record carries the device clock's Unix seconds.
struct RewardHistoryItem {
    vr::RewardType RewardType = vr::RewardType::Gold;
    DropSource Source = DropSource::NotSet;
    std::string SourceId;
    std::string RewardJson;
    std::int64_t CreatedDate =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::shared_ptr<IReward> rewardItem;

    // The typed reward once it has been read; none before.
    const std::shared_ptr<IReward>& RewardItem() const { return rewardItem; }
    // Caches the typed reward and rewrites RewardJson from it now.
    void SetRewardItem(std::shared_ptr<IReward> reward);
    // A record without a typed reward counts as redeemed.
    bool Redeemed() const;

    template <class V>
    void Fields(V& v) {
        v("RewardType", RewardType);
        v("Source", Source);
        v("SourceId", SourceId);
        v("RewardJson", RewardJson);
        v("CreatedDate", CreatedDate);
    }
};

}  // namespace vr
