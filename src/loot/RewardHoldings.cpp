/*
 * Turns stored reward records into typed rewards and adds amounts, keys and chests to the balances
 * of a character or party. A caller can get the typed reward from TypedOf, read its number with
 * AmountOf and pass that to the matching Add function. The functions share no state and change the
 * passed objects in memory only; none of them saves.
 */
#include "loot/RewardHoldings.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "loot/records/TypedRewards.h"

#include <algorithm>

namespace vr::RewardHoldings {

namespace {

// Writes amount only when the reward is of class R, so a failed try leaves the caller's value as
// it was.
template <class R>
bool ReadAmount(const IReward& reward, std::int64_t& amount) {
    if (const auto* typed = dynamic_cast<const R*>(&reward)) {
        amount = static_cast<std::int64_t>(typed->Amount);
        return true;
    }
    return false;
}

void AddBig(StoredBigInteger& number, std::int64_t amount) {
    number.SetValue(number.Value() + BigInteger(amount));
}

std::int32_t Saturated32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, kMinInt32, kMaxInt32));
}

}  // namespace

std::shared_ptr<IReward> TypedOf(const std::shared_ptr<RewardHistoryItem>& record, IDataSource* gateway) {
    if (!record) {
        return nullptr;
    }
    if (!record->RewardItem() && gateway) {
        // The result of the parse lands in the record itself, so the typed reward is read from
        // there afterwards and may still be none.
        gateway->ParseRewardHistoryItem(record);
    }
    return record->RewardItem();
}

void LogWrongClass(const char* kind) {
    Debug::LogErrorFormat("A stored {0} reward holds a reward of another kind; it is left as it is", kind);
}

std::int64_t AmountOf(const IReward& reward) {
    std::int64_t amount = 0;
    // The chain stops at the first class that matches; when none does, amount keeps its starting
    // 0.
    ReadAmount<GoldReward>(reward, amount) || ReadAmount<XPReward>(reward, amount) ||
        ReadAmount<ElementReward>(reward, amount) || ReadAmount<EverleriumReward>(reward, amount) ||
        ReadAmount<EveBoltReward>(reward, amount) || ReadAmount<RenownReward>(reward, amount);
    return amount;
}

void AddGold(PlayerCharacter& pc, std::int64_t amount) {
    AddBig(pc.goldEarned, amount);
}

void AddXp(PlayerCharacter& pc, std::int64_t amount) {
    AddBig(pc.xPEarned, amount);
}

void AddElement(CharacterParty& party, std::int64_t amount) {
    AddBig(party.elementEarned, amount);
}

void AddEverlerium(CharacterParty& party, std::int64_t amount) {
    party.EverleriumEarned = Sum(party.EverleriumEarned, amount);
}

void AddEveBolts(CharacterParty& party, std::int64_t amount) {
    // Summed in 64 bits first, then clamped: 2147483000 plus 1000 gives 2147484000, which is
    // stored as 2147483647.
    party.EveBoltsAcquired = Saturated32(Sum(party.EveBoltsAcquired, amount));
}

void AddRenown(CharacterParty& party, std::int64_t amount) {
    party.Renown = Saturated32(Sum(party.Renown, amount));
}

void AddOwnedKey(CharacterParty& party, const KeyReward& key) {
    const std::string id = key.Item ? key.Item->DungeonId : std::string();
    if (std::find(party.ownedKeys.begin(), party.ownedKeys.end(), id) == party.ownedKeys.end()) {
        party.ownedKeys.push_back(id);
    }
}

// Both sides are compared as signed 64-bit numbers, so a negative max means no room instead of
// turning into a huge unsigned limit. With max 50, a count of 49 has room and 50 has none.
bool HasRoom(std::size_t count, std::int32_t max) {
    return static_cast<std::int64_t>(count) < static_cast<std::int64_t>(max);
}

// Without a config the limit is 0, for which HasRoom refuses even the first item.
std::int32_t InventoryMax(const VersionConfig* config) {
    return config ? config->InventoryConfig.BaseInventoryMax : 0;
}

std::int32_t EnchantsMax(const VersionConfig* config) {
    return config ? config->InventoryConfig.BaseEnchantsMax : 0;
}

std::vector<std::shared_ptr<PurchasedChest>> MakeChests(const TreasureChestReward& reward) {
    std::vector<std::shared_ptr<PurchasedChest>> chests;
    for (std::int32_t i = 0; i < reward.Quantity; ++i) {
        auto chest = std::make_shared<PurchasedChest>();
        chest->Category = reward.Category;
        chest->DropTableId = reward.DropTableId;
        chests.push_back(std::move(chest));
    }
    return chests;
}

void AddGachaChests(GachaChests& pool, const std::string& eventId,
                    const std::vector<std::shared_ptr<PurchasedChest>>& chests) {
    pool.gachaChests.insert(pool.gachaChests.end(), chests.begin(), chests.end());
    auto entry = std::find_if(pool.eventEarnedChests.begin(), pool.eventEarnedChests.end(),
                              [&eventId](const EventEarnedChests& e) { return e.EventId == eventId; });
    // An event's first chests start its tally at 0. The push_back can move the vector's storage,
    // so the iterator is taken anew before it is used.
    if (entry == pool.eventEarnedChests.end()) {
        pool.eventEarnedChests.push_back({eventId, 0});
        entry = std::prev(pool.eventEarnedChests.end());
    }
    entry->NumChests = Saturated32(Sum(entry->NumChests, static_cast<std::int64_t>(chests.size())));
}

int MetricAmount(std::int64_t amount) {
    return static_cast<int>(std::clamp<std::int64_t>(amount, 0, kMaxInt32));
}

std::int64_t Sum(std::int64_t a, std::int64_t b) {
    // Only two negative numbers can fall below the range, and they stop at the smallest 64-bit
    // value. Mixed signs cannot overflow, which leaves the call below just the sums that are too
    // large.
    if (b < 0 && a < 0) {
        std::int64_t sum = 0;
        return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::min() : sum;
    }
    return SaturatingAdd64(a, b);
}

}  // namespace vr::RewardHoldings
