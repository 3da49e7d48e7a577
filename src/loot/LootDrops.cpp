/*
 * Rolls random rewards from weighted drop tables, grants authored quest rewards, and answers each
 * kind of request by raising events. A rolled request goes through Roll to PerformDrop, which
 * picks a bucket per draw, builds the reward records and adds the drop to SO_CurrentRewardDrops;
 * the drop is taken out again once its answer has been raised. Authored drops skip the tables and
 * are granted once per character, tracked by their id. The active character and both
 * configurations must be set before a roll, or it throws and the handlers answer with an empty
 * result.
 */
#include "loot/LootDrops.h"

#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "common/DateTimeOffset.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/InstancedEventDungeon.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "progression/records/StatRules.h"
#include "questing/records/InstancedQuestingRewards.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace vr {

namespace {

// Every enchant stat, in value order.
const std::vector<Stat>& AllEnchantStats() {
    // RollEnchant draws an index into this list, so reordering it changes which stat a given
    // random sequence yields.
    static const std::vector<Stat> stats{Stat::Str, Stat::Int, Stat::Reg, Stat::Con,
                                         Stat::Dex, Stat::Lck, Stat::HP,  Stat::Dam};
    return stats;
}

// What one draw can land on. SFA is two rewards in one: the first hit in a drop gives an element,
// later hits give Inconceivable gear.
enum class Bucket { SFA, Gear, Enchant, Gold, XP, Everlerium, EveBolt, NeededCollectible, Collectible };

// One bucket's slice of the draw range. A span that is not present is skipped and takes up no
// width.
struct Span {
    Bucket bucket;
    std::int64_t width;
    bool present;
};

// (1 + Amount x level) of the character's boost of that type; 1 without one.
float CharacterBoostFactor(const PlayerCharacter* pc, BoostType type) {
    return pc ? 1.0f + BoostStrength(pc->Boosts.get(), type) : 1.0f;
}

// Multiplies the factors of the members whose HP is above zero, so boosts compound: strengths of
// 0.1 and 0.2 give 1.1 x 1.2 = 1.32, not 1.3. Null and fallen members are passed over, and an
// empty party gives 1.
template <class Member>
float MembersBoostFactor(const std::vector<std::shared_ptr<Member>>& members, BoostType type) {
    float factor = 1.0f;
    for (const auto& member : members) {
        if (member && HpAboveZero(member->stats)) {
            factor *= CharacterBoostFactor(member->Character.get(), type);
        }
    }
    return factor;
}

// A new reward of one amount, wrapped in a record without a source.
template <class Reward, class Number>
std::shared_ptr<RewardHistoryItem> AmountRecord(Number amount) {
    auto reward = std::make_shared<Reward>();
    reward->Amount = amount;
    // PerformDrop overwrites this empty source with the request's; authored rewards keep it.
    return MakeRewardRecord(reward, {});
}


// An empty string counts as blank too, because the search finds no other character in it.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// A float uniformly in [low, high], both ends reachable.
float InclusiveFloat(engine::Random& random, float low, float high) {
    // A float holds every whole number up to 2^24 exactly, so the conversion below loses nothing.
    // Step 0 gives a share of 0 and the last step a share of 1; between 10 and 20, the middle step
    // gives 15.
    constexpr int kSteps = 1 << 24;
    const float share = static_cast<float>(random.RangeInclusive(0, kSteps)) / static_cast<float>(kSteps);
    return low + (high - low) * share;
}

// The first boost of the type wins and later ones are ignored. The result points into achBoosts,
// so use it before that list changes.
const InstancedPartyBoost* PartyBoostOf(const CharacterParty* party, BoostType type) {
    if (!party) {
        return nullptr;
    }
    for (const InstancedPartyBoost& boost : party->achBoosts) {
        if (boost.BoostType == type) {
            return &boost;
        }
    }
    return nullptr;
}

// Gold after the party's factor, the ad-ladder doubling, the party's
// achievement boost and the boosts of the characters the source counts.
float GoldWithFactors(float g, const CharacterParty* party, bool adBoost, float sourceBoost) {
    // The steps multiply in turn. With 100 gold, a party factor of 0.5 gives 150, the ad boost
    // 300, a party boost of 0.2 gives 360 and a source boost of 1.1 gives 396. A party factor of
    // zero or less is skipped, so it can't lower the gold.
    if (party && party->GoldDropFactor > 0.0f) {
        g = g + g * party->GoldDropFactor;
    }
    if (adBoost) {
        g = g + g;
    }
    if (const InstancedPartyBoost* boost = PartyBoostOf(party, BoostType::GoldDrops)) {
        g = g * (boost->Amount + 1.0f);
    }
    return g * sourceBoost;
}

// XP after the same factors as gold but the ad-ladder doubling.
float XPWithFactors(float x, const CharacterParty* party, float sourceBoost) {
    if (party && party->XPDropFactor > 0.0f) {
        x = x + x * party->XPDropFactor;
    }
    // The boost applies to XP already raised by the party factor: 200 with a factor of 0.25 is
    // 250, and a boost of 0.1 makes it 275.
    if (const InstancedPartyBoost* boost = PartyBoostOf(party, BoostType::XPDrops)) {
        x = x * (boost->Amount + 1.0f);
    }
    return x * sourceBoost;
}

// Writes the source into both the reward and its record so that the two agree. The reward must not
// be null.
std::shared_ptr<RewardHistoryItem> MakeRewardRecord(std::shared_ptr<IReward> reward,
                                                    const RewardSource& source) {
    auto record = std::make_shared<RewardHistoryItem>();
    reward->SetSource(source);
    record->RewardType = reward->RewardType();
    record->Source = source.SourceType;
    record->SourceId = source.SourceId;
    // Must stay last: the pointer is moved away here, and the lines above still read through it.
    record->SetRewardItem(std::move(reward));
    return record;
}

// Looks in the computed stats and returns null when luck is not among them. Callers hand that null
// on to the luck factor functions, so those have to accept it.
const BaseStat* LuckStatOf(const PlayerCharacter& pc) {
    for (const BaseStat& stat : pc.computedStats) {
        if (stat.Stat == Stat::Lck) {
            return &stat;
        }
    }
    return nullptr;
}

std::int32_t RoundUpAmount(float amount) {
    return ClampToInt32(static_cast<double>(RoundHalfEvenToInt64(std::ceil(static_cast<double>(amount)))));
}

// The strings are the names used for the asset's fields, so renaming a member must leave its
// string alone. RandomSource, NeededCollectibles, GetCollectiblesByDropRestriction and RedeemDrop
// are not bound here; the code that uses them copes with their being unset.
void LootDrops::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_CurrentRewardDrops", SO_CurrentRewardDrops);
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SE_DungeonDropRewarded", SE_DungeonDropRewarded);
    b.Field("SE_EventDungeonDropRewarded", SE_EventDungeonDropRewarded);
    b.Field("SE_TowerDropRewarded", SE_TowerDropRewarded);
    b.Field("SE_ChestDropRewarded", SE_ChestDropRewarded);
    b.Field("SE_PurchasedChestDropRewarded", SE_PurchasedChestDropRewarded);
    b.Field("SE_InstancedQuestingRewardsResponse", SE_InstancedQuestingRewardsResponse);
}

// The rolls here take their random numbers through this method, so setting RandomSource replaces
// the game's generator for all of them.
engine::Random& LootDrops::Draws() const {
    return RandomSource ? *RandomSource : engine::Random::Game();
}

// Boost one is the one that doubles gold; boost two plays no part in the amounts worked out here.
bool LootDrops::AdBoostActive() const {
    return AdBoostOneActive(SO_AdLadderStatus, SO_FirebasePlayerData);
}

// Follows the same rule as AdBoostOneActive: a missing status or missing player data means no
// boost.
bool AdBoostTwoActive(const AdLadderStatusVariable* SO_AdLadderStatus,
                      const FirebasePlayerDataVariable* SO_FirebasePlayerData) {
    return SO_AdLadderStatus && SO_AdLadderStatus->HasValue() && SO_FirebasePlayerData &&
           SO_AdLadderStatus->Value()->HasBoostTwo(SO_FirebasePlayerData->RealCurrentTime());
}

bool AdBoostOneActive(const AdLadderStatusVariable* SO_AdLadderStatus,
                      const FirebasePlayerDataVariable* SO_FirebasePlayerData) {
    // Before the server's time is known no boost counts as running.
    return SO_AdLadderStatus && SO_AdLadderStatus->HasValue() && SO_FirebasePlayerData &&
           SO_AdLadderStatus->Value()->HasBoostOne(SO_FirebasePlayerData->RealCurrentTime());
}

// Decides whose boosts count by where the drop comes from: the active character for quests, the
// living party members for dungeons, event dungeons and the tower. A source whose party is not
// loaded gets a neutral 1, as do the remaining sources.
float LootDrops::SourceBoostFactor(const RewardSource& source, BoostType type) const {
    switch (source.SourceType) {
        case DropSource::Quest:
        case DropSource::QuestChest:
            // Unlike the party cases, this one does not ask whether the character has HP left.
            return CharacterBoostFactor(
                SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr, type);
        case DropSource::Dungeon:
        case DropSource::DungeonChest:
            if (SO_CurrentDungeon && SO_CurrentDungeon->Value) {
                return MembersBoostFactor(SO_CurrentDungeon->Value->dungeonPartyMembers, type);
            }
            return 1.0f;
        case DropSource::EventDungeon:
        case DropSource::EventDungeonChest:
            if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
                return MembersBoostFactor(SO_CurrentEventDungeon->Value->dungeonPartyMembers, type);
            }
            return 1.0f;
        case DropSource::TowerEncounter:
        case DropSource::TowerChest:
            if (SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue()) {
                return MembersBoostFactor(SO_TowerCombatStatus->Value()->partyMembers, type);
            }
            return 1.0f;
        default:
            return 1.0f;
    }
}

// Draws evenly from a range scaled by tier and luck, then applies the boosts. With factors 2 and
// 3, tier 10 and luck 1.5 the range is 30 to 45. Luck comes from the given character alone, while
// boosts may come from a whole party. SO_DropConfig must be loaded; PerformDrop checks that first.
float LootDrops::GoldAmount(const PlayerCharacter& pc, const CharacterParty* party, std::int32_t tier,
                            const RewardSource& source) {
    const DropConfig& config = *SO_DropConfig->Value;
    const float luck = LuckFactorUtilities::GoldXPLuckFactor(LuckStatOf(pc));
    const float t = static_cast<float>(tier);
    const float g = InclusiveFloat(Draws(), config.GoldMinFactor * t * luck, config.GoldMaxFactor * t * luck);
    return GoldWithFactors(g, party, AdBoostActive(), SourceBoostFactor(source, BoostType::GoldDrops));
}

// Unlike gold, XP has no random part: a factor of 4 at tier 10 with luck 1.5 is 60 before boosts.
float LootDrops::XPAmount(const PlayerCharacter& pc, const CharacterParty* party, std::int32_t tier,
                          const RewardSource& source) {
    const DropConfig& config = *SO_DropConfig->Value;
    const float luck = LuckFactorUtilities::GoldXPLuckFactor(LuckStatOf(pc));
    return XPWithFactors(config.XPFactor * static_cast<float>(tier) * luck, party,
                         SourceBoostFactor(source, BoostType::XPDrops));
}

// Builds a pool in which an item appears as often as its rating says, so an even draw over the
// pool becomes a weighted one. An item with 3 copies beside one with a single copy drops 3 times
// in 4. Items with no weight for this table type are left out.
std::vector<std::shared_ptr<GearLootTableItem>> LootDrops::GetDropGearPool(
    DropTableType tableType, const std::vector<std::shared_ptr<GearLootTableItem>>& items) const {
    std::vector<std::shared_ptr<GearLootTableItem>> pool;
    const auto& copies = SO_DropConfig->Value->DropWeights.RatingDict();
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        const auto row =
            std::find_if(item->DropTypeWeights.begin(), item->DropTypeWeights.end(),
                         [tableType](const DropTypeWeight& w) { return w.TableType == tableType; });
        if (row == item->DropTypeWeights.end()) {
            continue;
        }
        const auto count = copies.find(row->Rating);
        // The end check stands before the read of the count, so a rating without a configured
        // count adds no copies.
        for (std::int32_t i = 0; count != copies.end() && i < count->second; ++i) {
            pool.push_back(item);
        }
    }
    return pool;
}

// Repeats each stat by its quantity, for the same even draw as the gear pool. A table type without
// ratings gives an empty pool, which RollEnchant takes to mean that any stat may drop.
std::vector<Stat> LootDrops::GetDropEnchantPool(DropTableType tableType) const {
    std::vector<Stat> pool;
    const auto& ratings = SO_DropConfig->Value->EnchantWeights.RatingDict();
    const auto found = ratings.find(tableType);
    if (found == ratings.end()) {
        return pool;
    }
    for (const EnchantWeightRating& rating : found->second) {
        for (std::int32_t i = 0; i < rating.Quantity; ++i) {
            pool.push_back(rating.EnchantStat);
        }
    }
    return pool;
}

// The amount depends on the stat alone; the second argument has no effect. No random number is
// drawn, unlike in RollEnchant.
std::shared_ptr<InstancedEnchantItem> LootDrops::DropEnchantByStat(Stat stat, std::int32_t) {
    const std::int32_t amount = stat == Stat::HP ? 10 : stat == Stat::Dam ? 5 : 1;
    return std::make_shared<InstancedEnchantItem>(stat, amount);
}

std::vector<std::shared_ptr<Collectible>> LootDrops::CollectiblesRestrictedTo(
    const RewardSource& source) const {
    // The vr:: prefix is needed because the method's own name hides the free function with the
    // same name.
    return vr::CollectiblesRestrictedTo(SO_AvailableCollectibles, source);
}

// Collects what is reserved for the given source, each entry repeated by its weight. Collectibles
// free to drop anywhere are not added here; RollCollectible merges those in itself.
std::vector<std::shared_ptr<Collectible>> CollectiblesRestrictedTo(CollectiblesListVariable* SO_AvailableCollectibles,
                                                                   const RewardSource& source) {
    std::vector<std::shared_ptr<Collectible>> pool;
    if (!SO_AvailableCollectibles) {
        return pool;
    }
    // Only these four sources have reserved collectibles. Chest sources such as QuestChest and
    // DungeonChest fall to the default and match nothing.
    const auto fits = [&source](const Collectible& c) {
        switch (source.SourceType) {
            case DropSource::Quest:
                return c.restriction == DropRestriction::Quests;
            case DropSource::Dungeon:
                // A dungeon drop takes collectibles meant for dungeons in general, plus those
                // whose RestrictionIdKey equals this dungeon's SourceId.
                return c.restriction == DropRestriction::Dungeon ||
                       (c.restriction == DropRestriction::SpecificDungeon &&
                        c.RestrictionIdKey == source.SourceId);
            case DropSource::WYWA:
                return c.restriction == DropRestriction::WYWA;
            case DropSource::DailyRoll:
                return c.restriction == DropRestriction::DailyRoll;
            default:
                return false;
        }
    };
    for (const auto& collectible : *SO_AvailableCollectibles->Values()) {
        if (!collectible || !fits(*collectible)) {
            continue;
        }
        // The numeric value of the weight rating is the number of copies, so renumbering that enum
        // changes the odds. A value of 0 keeps the collectible out of the pool.
        for (int i = 0; i < static_cast<int>(collectible->WeightRating); ++i) {
            pool.push_back(collectible);
        }
    }
    return pool;
}

// Rolls a rarity, picks an item and makes a new instance of it at the character's level. Returns
// null when no item fits, and the draw is then spent without a reward.
std::shared_ptr<RewardHistoryItem> LootDrops::RollGear(const PlayerCharacter& pc, const DropTable& table,
                                                       bool inconceivable) {
    const DropConfig& config = *SO_DropConfig->Value;
    Rarity rarity = config.DropRarity.RollRarityByTier(Draws(), pc.CurrentLevel, config.BaseLuckFactor,
                                                       LuckFactorUtilities::RarityLuckFactor(LuckStatOf(pc)));
    // The rarity above is rolled even when it is replaced here, so both paths call the roll with
    // the same generator.
    if (inconceivable) {
        rarity = Rarity::Inconceivable;
    }
    // Without slotted gear the list is empty, which ends in the warning below and not in an error.
    auto unrestricted =
        SO_SlottedGear ? SO_SlottedGear->AllUnrestrictedGear() : RecordList<GearLootTableItem>{};
    // A General table gives the unrestricted items as listed; other tables go through the weighted
    // pool.
    const auto pool = table.TableType == DropTableType::General
                          ? unrestricted
                          : GetDropGearPool(table.TableType, unrestricted);
    if (pool.empty()) {
        Debug::LogWarningFormat("No gear can drop from table {0}; the gear draw gives nothing", table.IdKey);
        return nullptr;
    }
    const auto& entry = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
    auto reward = std::make_shared<GearReward>();
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(
        entry, SO_VersionConfig->Value->GearLevelingConfig, entry->Slot, pc.CurrentLevel, rarity, 1);
    return MakeRewardRecord(reward, {});
}

// Chooses the stat first, because the amount roll depends on it as well as on tier and luck.
// Unlike gear, an empty pool doesn't lose the reward.
std::shared_ptr<RewardHistoryItem> LootDrops::RollEnchant(const PlayerCharacter& pc, const DropTable& table,
                                                          std::int32_t tier) {
    std::vector<Stat> pool;
    if (table.TableType != DropTableType::General) {
        pool = GetDropEnchantPool(table.TableType);
        if (pool.empty()) {
            Debug::LogWarningFormat("Table {0} names no enchant stats; any stat may drop", table.IdKey);
        }
    }
    // Covers two cases: a General table, whose pool was never filled, and a table type that names
    // no stats. Either way the list is not empty, so the index below is valid.
    const std::vector<Stat>& stats = pool.empty() ? AllEnchantStats() : pool;
    const Stat stat = stats[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(stats.size())))];
    const std::int32_t amount = SO_DropConfig->Value->EnchantProbability.RollEnchantAmountByTier(
        Draws(), tier, stat, LuckFactorUtilities::EnchantLuckFactor(LuckStatOf(pc)));
    auto reward = std::make_shared<EnchantReward>();
    reward->Item = std::make_shared<InstancedEnchantItem>(stat, amount);
    return MakeRewardRecord(reward, {});
}

// With needed set, tries the NeededCollectibles callback first and picks evenly from its list. If
// the callback is unset or returns nothing, the draw carries on as an ordinary collectible roll.
std::shared_ptr<RewardHistoryItem> LootDrops::RollCollectible(const RewardSource& source, bool needed) {
    std::vector<std::shared_ptr<Collectible>> pool;
    if (needed && NeededCollectibles) {
        pool = NeededCollectibles();
        if (!pool.empty()) {
            auto reward = std::make_shared<CollectibleReward>();
            reward->Item = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
            return MakeRewardRecord(reward, {});
        }
    }
    if (SO_AvailableCollectibles) {
        pool = SO_AvailableCollectibles->WeightedAnyValues();
    }
    // The callback, when set, replaces the built-in selection entirely.
    const auto restricted = GetCollectiblesByDropRestriction ? GetCollectiblesByDropRestriction(source)
                                                             : CollectiblesRestrictedTo(source);
    // Both groups share a single draw, so their sizes set the odds: 6 unrestricted entries and 2
    // restricted ones give the restricted group 2 chances in 8.
    pool.insert(pool.end(), restricted.begin(), restricted.end());
    if (pool.empty()) {
        return nullptr;
    }
    auto reward = std::make_shared<CollectibleReward>();
    reward->Item = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
    return MakeRewardRecord(reward, {});
}

// Makes quantity draws over the table's weighted buckets and returns the rewards as one drop. A
// draw that yields nothing is not repeated, so the drop can hold fewer rewards than quantity, or
// none. Gold and XP come at most once per drop. Throws without an active character or loaded
// configurations.
std::shared_ptr<RewardDrop> LootDrops::PerformDrop(const DropTable& table, std::int32_t tier,
                                                   std::int32_t quantity, const RewardSource& dropSource,
                                                   bool useSlotProbability, bool excludeFullInventory) {
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        throw std::runtime_error("A drop was rolled without an active character");
    }
    if (!SO_DropConfig || !SO_DropConfig->Value || !SO_VersionConfig || !SO_VersionConfig->Value) {
        throw std::runtime_error("A drop was rolled before the drop configuration was loaded");
    }
    const CharacterParty* party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    // The two collectible buckets open once the party has completed at least one milestone.
    const bool huntBuckets =
        party && std::any_of(party->milestoneProgress.begin(), party->milestoneProgress.end(),
                             [](const auto& m) { return m && m->Completed; });
    const InventoryConfig& limits = SO_VersionConfig->Value->InventoryConfig;
    // Room is measured once, before the draws, so gear won in this drop doesn't count against the
    // limit: with 49 of 50 places taken, three draws may still all be gear. Without
    // excludeFullInventory the bags are not considered at all.
    const bool roomForGear =
        !excludeFullInventory || static_cast<std::int64_t>(pc->inventory.size()) < limits.BaseInventoryMax;
    const bool roomForEnchants =
        !excludeFullInventory || static_cast<std::int64_t>(pc->enchants.size()) < limits.BaseEnchantsMax;
    bool goldDrawn = false;
    bool xpDrawn = false;
    bool sfaElementGiven = false;

    auto drop = std::make_shared<RewardDrop>();
    for (std::int32_t draw = 0; draw < quantity; ++draw) {
        // These conditions must match the present flags of the spans below. If they differ, the
        // total no longer fits the buckets, and their odds shift or draws fall past the end.
        const std::int64_t total =
            table.TotalWeight(!goldDrawn, !xpDrawn, roomForGear, roomForEnchants, huntBuckets);
        // A total of zero leaves f at 0 without asking the generator for a number from an empty
        // range.
        const std::int64_t f = total > 0 ? Draws().Range64(0, total) : 0;
        // Rebuilt for each draw because drawn gold and XP drop out, which raises the odds of the
        // rest.
        const Span spans[] = {
            {Bucket::SFA, DropTable::Width(table.DropWeightSFA), true},
            {Bucket::Gear, DropTable::Width(table.DropWeightGear), roomForGear},
            {Bucket::Enchant, DropTable::Width(table.DropWeightEnchant), roomForEnchants},
            {Bucket::Gold, DropTable::Width(table.DropWeightGold), !goldDrawn},
            {Bucket::XP, DropTable::Width(table.DropWeightXP), !xpDrawn},
            {Bucket::Everlerium, DropTable::Width(table.DropWeightEverlerium), true},
            {Bucket::EveBolt, DropTable::Width(table.DropWeightEveBolt), true},
            {Bucket::NeededCollectible, DropTable::Width(table.DropWeightNeededCollectible), huntBuckets},
            {Bucket::Collectible, DropTable::Width(table.DropWeightCollectible), huntBuckets},
        };
        const Span* hit = nullptr;
        std::int64_t upper = 0;
        // Walks the spans, adding up widths, and stops at the first upper end above f. With SFA 5,
        // Gear 20 and Enchant 15 but no room for gear, f = 12 passes SFA (0 to 4) and hits Enchant
        // (5 to 19).
        for (const Span& span : spans) {
            if (!span.present) {
                continue;
            }
            upper += span.width;
            if (f < upper) {
                hit = &span;
                break;
            }
        }
        if (!hit) {
            // The element weight widens the total past the last bucket; a draw
            // there gives nothing by design. Anything else is a broken table.
            if (f >= total) {
                Debug::LogError("Something went wrong...the random number chosen is too large!");
            }
            continue;
        }
        std::shared_ptr<RewardHistoryItem> record;
        switch (hit->bucket) {
            case Bucket::SFA:
                // The flag lives for one drop, so each new drop can give its element again.
                if (!sfaElementGiven) {
                    sfaElementGiven = true;
                    record = AmountRecord<ElementReward>(5);
                    break;
                }
                // The hit bucket is still SFA here, and that is how the gear case knows to force
                // the Inconceivable rarity.
                [[fallthrough]];
            case Bucket::Gear:
                if (useSlotProbability) {
                    // Thrown only when a draw actually reaches gear. It ends the whole drop,
                    // including rewards already rolled.
                    throw std::logic_error("Slot-probability gear drops are not supported");
                }
                record = RollGear(*pc, table, hit->bucket == Bucket::SFA);
                break;
            case Bucket::Enchant:
                record = RollEnchant(*pc, table, tier);
                break;
            case Bucket::Gold:
                record = AmountRecord<GoldReward>(RoundUpAmount(GoldAmount(*pc, party, tier, dropSource)));
                // Takes gold out of both the total and the spans for the remaining draws.
                goldDrawn = true;
                break;
            case Bucket::XP:
                record = AmountRecord<XPReward>(RoundUpAmount(XPAmount(*pc, party, tier, dropSource)));
                xpDrawn = true;
                break;
            case Bucket::Everlerium:
                record = AmountRecord<EverleriumReward>(1);
                break;
            case Bucket::EveBolt:
                record = AmountRecord<EveBoltReward>(1);
                break;
            case Bucket::NeededCollectible:
                record = RollCollectible(dropSource, true);
                break;
            case Bucket::Collectible:
                record = RollCollectible(dropSource);
                break;
        }
        if (record) {
            // The roll methods build their records with an empty source; the real one is put on
            // the reward and its record here, in one place.
            record->RewardItem()->SetSource(dropSource);
            record->Source = dropSource.SourceType;
            record->SourceId = dropSource.SourceId;
            // Set again after the source has changed, so that whatever the record takes from the
            // reward includes the new source.
            record->SetRewardItem(record->RewardItem());
            drop->Rewards.push_back(std::move(record));
        }
    }
    if (SO_CurrentRewardDrops) {
        // An empty drop is listed as well. The list shares the pointer that is returned, and
        // Forget later finds the drop by it.
        SO_CurrentRewardDrops->Values()->push_back(drop);
    }
    return drop;
}

// Turns one authored entry into gear, filling in at random what the entry leaves open: slot, item
// or rarity. Returns null when the slot has no matching item, and the caller then skips the entry.
std::shared_ptr<RewardHistoryItem> LootDrops::AuthoredGear(const PlayerCharacter& pc,
                                                           const AuthoredDrop& drop,
                                                           const SlotGearIdKey& entry) {
    LootSlot slot = entry.Slot;
    if (slot == LootSlot::NotSet || slot == LootSlot::Eleven || slot == LootSlot::Twelve) {
        // The generator excludes its upper end, so the + 1 keeps Trinket among the possible slots.
        slot = static_cast<LootSlot>(
            Draws().Range(static_cast<int>(LootSlot::Head), static_cast<int>(LootSlot::Trinket) + 1));
    }
    std::shared_ptr<GearLootTableItem> item;
    if (SO_SlottedGear) {
        for (const auto& group : *SO_SlottedGear->Values()) {
            if (!group || group->Slot != slot) {
                continue;
            }
            const auto& items = group->Items();
            // A blank id means any item of the slot; a given id must match exactly and is not
            // replaced by another item.
            if (IsBlank(entry.IdKey)) {
                if (!items.empty()) {
                    item = items[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(items.size())))];
                }
            } else {
                const auto found = std::find_if(items.begin(), items.end(), [&entry](const auto& i) {
                    return i && i->IdKey == entry.IdKey;
                });
                item = found != items.end() ? *found : nullptr;
            }
            // Only the first group for the slot is searched, even if it held no match.
            break;
        }
    }
    if (!item) {
        // Logs the slot as authored, which can differ from the one picked at random above.
        Debug::LogFormat("Attempting to award a non-existent item: {0} - {1}",
                         EnumToName(LootSlotNames, entry.Slot), entry.IdKey);
        return nullptr;
    }
    // The entry's own rarities take precedence over those of the drop. With neither the gear is
    // Common, a single rarity is used without a roll, and several are passed to the roll as its
    // choices.
    const std::vector<Rarity>& rarities = !entry.Rarities.empty() ? entry.Rarities : drop.Rarities;
    Rarity rarity = Rarity::Common;
    if (rarities.size() == 1) {
        rarity = rarities.front();
    } else if (rarities.size() > 1) {
        const DropConfig& config = *SO_DropConfig->Value;
        rarity = config.DropRarity.RollRarityByTier(Draws(), pc.CurrentLevel, config.BaseLuckFactor,
                                                    LuckFactorUtilities::RarityLuckFactor(LuckStatOf(pc)),
                                                    &rarities);
    }
    auto reward = std::make_shared<GearReward>();
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(
        item, SO_VersionConfig->Value->GearLevelingConfig, slot, pc.CurrentLevel, rarity, 1);
    return MakeRewardRecord(reward, {});
}

// Grants a fixed set of rewards to the active character, without tables or tiers. It can pause
// while a key is fetched, so what it needs afterwards is held in shared pointers. Throws without a
// character or configurations, before anything has been granted.
engine::Task<std::shared_ptr<InstancedQuestingRewards>> LootDrops::ProcessQuestingRewardDrop(
    std::shared_ptr<QuestingAuthoredDrop> qDrop) {
    auto result = std::make_shared<InstancedQuestingRewards>();
    result->QuestNumber = qDrop->QuestNumber;
    result->QuestLineNumber = qDrop->QuestLineNumber;
    result->QuestLineTierNumber = qDrop->QuestLineTierNumber;
    // Refers into qDrop, which the coroutine holds by value, so it stays valid across the waits
    // below.
    const AuthoredDrop& d = qDrop->Drop;
    // The character that asked keeps the drop, even if another becomes
    // active while a key is fetched.
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        throw std::runtime_error("An authored drop was asked for without an active character");
    }
    if (!SO_DropConfig || !SO_DropConfig->Value || !SO_VersionConfig || !SO_VersionConfig->Value) {
        throw std::runtime_error("An authored drop was asked for before the drop configuration was loaded");
    }
    auto& earned = pc->EarnedQuestingRewards();
    // A repeat is not an error: the result carries the quest numbers but no rewards and no
    // DropIdKey.
    if (std::find(earned.begin(), earned.end(), d.IdKey) != earned.end()) {
        co_return result;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
    // Authored gold skips luck and tier but still gets the party, ad and character boosts, so 100
    // gold with only the ad boost becomes 200. Only the active character's boost counts.
    if (d.Gold >= 1) {
        const float g = GoldWithFactors(static_cast<float>(d.Gold), party.get(), AdBoostActive(),
                                        CharacterBoostFactor(pc.get(), BoostType::GoldDrops));
        rewards.push_back(AmountRecord<GoldReward>(RoundUpAmount(g)));
    }
    if (d.XP >= 1) {
        const float x = XPWithFactors(static_cast<float>(d.XP), party.get(),
                                      CharacterBoostFactor(pc.get(), BoostType::XPDrops));
        rewards.push_back(AmountRecord<XPReward>(RoundUpAmount(x)));
    }
    // Elements are granted exactly as authored, with no boosts.
    if (d.Element >= 1) {
        rewards.push_back(AmountRecord<ElementReward>(d.Element));
    }
    for (const InstancedEnchantItem& enchant : d.Enchants) {
        auto reward = std::make_shared<EnchantReward>();
        // Copied so that the player's enchant is separate from the authored one.
        reward->Item = std::make_shared<InstancedEnchantItem>(enchant);
        rewards.push_back(MakeRewardRecord(reward, {}));
    }
    for (const SlotGearIdKey& entry : d.SlotIdKeys) {
        if (auto record = AuthoredGear(*pc, d, entry)) {
            rewards.push_back(std::move(record));
        }
    }
    for (const std::string& keyId : d.Keys) {
        const bool owned = party && std::find(party->ownedKeys.begin(), party->ownedKeys.end(), keyId) !=
                                        party->ownedKeys.end();
        bool unlocked = false;
        if (SO_PartyDungeons && SO_PartyDungeons->Value()) {
            const auto& infos = SO_PartyDungeons->Value()->DungeonInfo();
            unlocked = std::any_of(infos.begin(), infos.end(), [&keyId](const auto& info) {
                return info && info->DungeonIdKey == keyId;
            });
        }
        // A key is skipped only when it is both owned and its dungeon is listed for the party. An
        // owned key whose dungeon is not listed is rewarded again, but not added to ownedKeys
        // twice.
        if (owned && unlocked) {
            continue;
        }
        IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
        std::shared_ptr<DungeonKey> key;
        if (gateway) {
            key = co_await gateway->GetDungeonKeyById(keyId);
        }
        // A missing gateway ends up here as well, since the key was never fetched. Only this key
        // is lost; the other rewards go on.
        if (!key || IsBlank(key->DungeonId)) {
            Debug::LogFormat("DUNGEON KEY NOT FOUND {0}", keyId);
            continue;
        }
        if (party && !owned) {
            party->ownedKeys.push_back(keyId);
        }
        auto reward = std::make_shared<KeyReward>();
        reward->Item = key;
        rewards.push_back(MakeRewardRecord(reward, {}));
    }
    if (SO_AvailableCollectibles) {
        for (const std::string& id : d.CollectibleIds) {
            const auto& all = *SO_AvailableCollectibles->Values();
            const auto found =
                std::find_if(all.begin(), all.end(), [&id](const auto& c) { return c && c->keyId == id; });
            // Ids that match no collectible are passed over without a log entry.
            if (found != all.end()) {
                auto reward = std::make_shared<CollectibleReward>();
                reward->Item = *found;
                rewards.push_back(MakeRewardRecord(reward, {}));
            }
        }
    }
    // Chests are not opened here: the reward only carries the category, table id and quantity.
    for (const TreasureChestQuantity& chest : d.Chests) {
        auto reward = std::make_shared<TreasureChestReward>();
        reward->Category = chest.Category;
        reward->DropTableId = chest.DropTableId;
        reward->Quantity = chest.Quantity;
        rewards.push_back(MakeRewardRecord(reward, {}));
    }
    result->DropIdKey = d.IdKey;
    result->rewards = std::move(rewards);
    // Recorded last, so a failure before this point leaves the drop unearned and open to another
    // request. The list is fetched again because the earlier reference dates from before the
    // waits.
    pc->EarnedQuestingRewards().push_back(d.IdKey);
    co_return result;
}

// Full bags don't stop these rolls, as the last argument turns the inventory limits off.
std::shared_ptr<RewardDrop> LootDrops::Roll(const DropRequest& request) {
    if (!request.DropTable) {
        throw std::invalid_argument("A drop request without a drop table");
    }
    return PerformDrop(*request.DropTable, request.Tier, request.DropQuantity, request.SourceInfo,
                       request.UsePlayerSlotProbability, false);
}

// Compares pointers, not contents, so only this very drop is removed. A null drop, or one no
// longer listed, changes nothing.
void LootDrops::Forget(const std::shared_ptr<RewardDrop>& drop) const {
    if (!SO_CurrentRewardDrops || !drop) {
        return;
    }
    auto& drops = *SO_CurrentRewardDrops->Values();
    drops.erase(std::remove(drops.begin(), drops.end(), drop), drops.end());
}

// Shared path of the quest, dungeon, event dungeon and tower handlers: roll, wait for the
// redeeming, then raise the events. A standard exception in the first two steps becomes an empty
// drop, so listeners still get an answer.
engine::FireAndForget LootDrops::RollRedeemAndAnswer(std::shared_ptr<DropRequest> request, Answer answer) {
    std::shared_ptr<RewardDrop> drop;
    try {
        if (!request) {
            throw std::invalid_argument("An empty drop request");
        }
        drop = Roll(*request);
        if (RedeemDrop) {
            co_await RedeemDrop(drop, true);
        }
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("A drop request failed and is answered with no rewards: {0}", error.what());
        // The drop may already be listed if redeeming failed after the roll. It has to go before
        // the variable is replaced, because the guard below then holds only the empty drop.
        Forget(drop);
        drop = std::make_shared<RewardDrop>();
    }
    std::string kinds;
    for (const auto& record : drop->Rewards) {
        // Types are logged as numbers, so rewards of types 1 and 4 read as 1,4.
        kinds += (kinds.empty() ? "" : ",") + std::to_string(static_cast<int>(record->RewardType));
    }
    Debug::LogFormat("Drop from source {0} rolled {1} rewards of types [{2}]",
                     request ? static_cast<int>(request->SourceInfo.SourceType) : 0,
                     static_cast<int>(drop->Rewards.size()), kinds);
    // The drop leaves the current drops however its answer goes.
    struct Leave {
        const LootDrops* self;
        std::shared_ptr<RewardDrop> drop;
        // Runs after the events below, so listeners can still find a rolled drop in
        // SO_CurrentRewardDrops. It also runs if a listener throws.
        ~Leave() { self->Forget(drop); }
    } leave{this, drop};
    if (answer.rewarded) {
        answer.rewarded->Raise(drop);
    }
    // Chests are announced in addition to the event above, and after it: a DungeonChest request
    // raises both, a plain Dungeon request only the first. The request can be null here, after an
    // empty one was caught.
    if (request && answer.chestSource != DropSource::NotSet &&
        request->SourceInfo.SourceType == answer.chestSource && SE_ChestDropRewarded) {
        SE_ChestDropRewarded->Raise(drop);
    }
}

engine::FireAndForget LootDrops::OnDropRequestReceived(std::shared_ptr<DropRequest> request) {
    // Quests have no event of their own: a QuestChest request is answered through the chest event,
    // while a plain quest drop raises none and relies on RedeemDrop.
    return RollRedeemAndAnswer(std::move(request), {nullptr, DropSource::QuestChest});
}

engine::FireAndForget LootDrops::OnDungeoenDropRequestReceived(std::shared_ptr<DropRequest> request) {
    // The source given here is the one that also raises the shared chest event; the event dungeon
    // and tower handlers follow the same pattern.
    return RollRedeemAndAnswer(std::move(request), {SE_DungeonDropRewarded, DropSource::DungeonChest});
}

engine::FireAndForget LootDrops::OnEventDungeoenDropRequestReceived(std::shared_ptr<DropRequest> request) {
    return RollRedeemAndAnswer(std::move(request),
                               {SE_EventDungeonDropRewarded, DropSource::EventDungeonChest});
}

engine::FireAndForget LootDrops::OnTowerDropRequestReceived(std::shared_ptr<DropRequest> request) {
    return RollRedeemAndAnswer(std::move(request), {SE_TowerDropRewarded, DropSource::TowerChest});
}

// Rolls and answers in one go, without waiting. It never calls RedeemDrop, so redeeming is left to
// whoever handles the event.
void LootDrops::OnChestDropRequested(const std::shared_ptr<DropRequest>& request) {
    std::shared_ptr<RewardDrop> drop;
    try {
        if (!request) {
            throw std::invalid_argument("An empty drop request");
        }
        drop = Roll(*request);
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("A chest drop request failed and is answered with no rewards: {0}",
                              error.what());
        // No Forget is needed first: a roll that throws has not yet listed its drop.
        drop = std::make_shared<RewardDrop>();
    }
    struct Leave {
        const LootDrops* self;
        std::shared_ptr<RewardDrop> drop;
        // As above, the drop leaves the list only after the listeners have run.
        ~Leave() { self->Forget(drop); }
    } leave{this, drop};
    if (SE_PurchasedChestDropRewarded) {
        SE_PurchasedChestDropRewarded->Raise(drop);
    }
}

// Grants an authored drop and answers with its result. An empty request and a repeat of one still
// running are only logged, with no event raised.
engine::FireAndForget LootDrops::OnAuthoredDropRequestReceived(std::shared_ptr<QuestingAuthoredDrop> qDrop) {
    if (!qDrop) {
        Debug::LogError("An empty authored drop request");
        co_return;
    }
    const std::string id = qDrop->Drop.IdKey;
    // ProcessQuestingRewardDrop marks a drop as earned only at its end. A second request arriving
    // during a key fetch would pass that check and be granted twice, so running ids are held here.
    if (authoredInFlight_.count(id) != 0) {
        Debug::LogFormat("Authored drop {0} is already being granted; the repeated request is ignored", id);
        co_return;
    }
    authoredInFlight_.insert(id);
    std::shared_ptr<InstancedQuestingRewards> result;
    try {
        result = co_await ProcessQuestingRewardDrop(qDrop);
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Authored drop {0} failed and is answered with no rewards: {1}", id,
                              error.what());
        // The quest numbers are copied into the empty result so that a listener can still tell
        // which request it answers.
        result = std::make_shared<InstancedQuestingRewards>();
        result->QuestNumber = qDrop->QuestNumber;
        result->QuestLineNumber = qDrop->QuestLineNumber;
        result->QuestLineTierNumber = qDrop->QuestLineTierNumber;
    }
    // Reached after success and after a caught failure alike. The id is freed before the event, so
    // a listener that asks again at once is not turned away.
    authoredInFlight_.erase(id);
    if (SE_InstancedQuestingRewardsResponse) {
        SE_InstancedQuestingRewardsResponse->Raise(result);
    }
}

}  // namespace vr
