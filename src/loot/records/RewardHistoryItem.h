#pragma once

#include "platform/engine/WallClock.h"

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
// never saved. A new record carries the game's calendar Unix seconds (`engine::WallClock`).
// Holders of one record object share its typed reward, so a change made
// through one list (redemption) is seen by every other.
struct RewardHistoryItem {
    vr::RewardType RewardType = vr::RewardType::Gold;
    DropSource Source = DropSource::NotSet;
    std::string SourceId;
    std::string RewardJson;
    std::int64_t CreatedDate = engine::WallClock::NowUnixSeconds();
    mutable std::shared_ptr<IReward> rewardItem;
    // Set once RewardJson failed to read, so it is reported once.
    mutable bool rewardUnreadable = false;
    // False for records whose owner types them by rules of its own: their
    // typed reward is only what the owner set.
    bool typedOnRead = true;

    // The typed reward: the cached one, else read once from RewardJson by
    // RewardType and kept. None for blank JSON, an unknown type or JSON that
    // does not read (logged).
    const std::shared_ptr<IReward>& RewardItem() const;
    // Caches the typed reward and rewrites RewardJson from it now.
    void SetRewardItem(std::shared_ptr<IReward> reward);
    // A record without a typed reward counts as redeemed. An untyped record
    // whose text says redeemed is answered from the text; only one that may
    // not be is typed to be sure.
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
