/*
 * Turns a request to open a chest into rewards stored in that chest. The request handlers load a
 * drop table asynchronously, then Store snapshots the bound variables into a ChestRollContext and
 * calls RollEnhancedTable, which draws weighted rows and has a Roller turn each into a reward
 * record. A failure inside the Roller travels as an exception to RollEnhancedTable, which logs it
 * and returns none, so a chest never receives part of a roll. Both handlers share rolling_ to keep
 * a chest from being rolled twice at once, and both store the rewards before raising events.
 */
#include "chests/ChestRolls.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PurchasedChest.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventCollectible.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "hunts/records/CollectibleReward.h"
#include "hunts/records/InstancedHunt.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <charconv>

namespace vr {

namespace {

// Why a roll ends: the whole chest stays unrolled.
struct RollFailed {
    std::string why;
};

// The whole text must be one decimal integer. Empty text, "12a", " 5", "+5" and values outside the
// int range all give none, so callers choose their own default.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Picks uniformly by index, so an element listed twice is twice as likely. The result refers into
// `from`, which must outlive its use. An empty list throws RollFailed, which ends the roll of the
// whole chest and not just of this row.
template <class T>
const T& Pick(const std::vector<T>& from, engine::Random& random, const char* what) {
    if (from.empty()) {
        throw RollFailed{std::string("no ") + what + " to pick from"};
    }
    return from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size())))];
}

// Serves the reward types that carry nothing but an Amount.
template <class R>
std::shared_ptr<RewardHistoryItem> Amount(std::int32_t amount, const RewardSource& source) {
    auto reward = std::make_shared<R>();
    reward->Amount = amount;
    return MakeRewardRecord(std::move(reward), source);
}

// Turns one drawn row into one reward. It lives for a single RollEnhancedTable call and keeps
// references to the context and the random source, so neither may go away before it.
class Roller {
public:
    Roller(const ChestRollContext& c, ChestCategory kind, std::int32_t tier, engine::Random& random)
        : c_(c), gacha_(kind == ChestCategory::Gacha), tier_(tier), random_(random),
          source_(gacha_ ? DropSource::GachaChest : DropSource::RoyalChest, std::string{}),
          luck_(c.Character ? LuckStatOf(*c.Character) : nullptr) {}

    // Returns null when the row yields nothing, which the caller skips without failing the roll. A
    // quantity below 1 means "work it out" for Gold and Xp, while the plain currencies raise it to
    // 1.
    std::shared_ptr<RewardHistoryItem> Row(const EnhancedDropTableItem& row) {
        const std::int32_t q = row.Quantity;
        switch (row.ItemType) {
            case EnhancedDropItemType::Gold: return Amount<GoldReward>(RoundUpAmount(Gold(q)), source_);
            case EnhancedDropItemType::Xp: return Amount<XPReward>(RoundUpAmount(Xp(q)), source_);
            case EnhancedDropItemType::Element: return Amount<ElementReward>(std::max(1, q), source_);
            case EnhancedDropItemType::Everlerium: return Amount<EverleriumReward>(std::max(1, q), source_);
            case EnhancedDropItemType::EveBolt: return Amount<EveBoltReward>(std::max(1, q), source_);
            case EnhancedDropItemType::Renown: return Amount<RenownReward>(std::max(1, q), source_);
            case EnhancedDropItemType::Gear: return Gear(row);
            case EnhancedDropItemType::Enchant: return Enchant(row);
            case EnhancedDropItemType::Collectible: return gacha_ ? GachaCollectible(row) : RoyalCollectible(row);
        }
        return nullptr;
    }

private:
    // A quantity of 1 or more is the base as it stands; otherwise the base is drawn between the
    // two configured factors times tier and luck. With factors 2 and 3, tier 10 and luck 1, that
    // is 20 to 30. Without a config both bounds are 0. The party and ad factors apply to either
    // kind of base.
    float Gold(std::int32_t q) {
        float base = static_cast<float>(q);
        if (q < 1) {
            const float g = LuckFactorUtilities::GoldXPLuckFactor(luck_);
            const float t = static_cast<float>(tier_);
            const float lo = c_.Config ? c_.Config->GoldMinFactor : 0.0f;
            const float hi = c_.Config ? c_.Config->GoldMaxFactor : 0.0f;
            base = InclusiveFloat(random_, lo * t * g, hi * t * g);
        }
        return GoldWithFactors(base, c_.Party, c_.AdBoost, 1.0f);
    }

    // Unlike Gold, a derived base is a fixed product with no random spread, and the ad boost plays
    // no part.
    float Xp(std::int32_t q) {
        float base = static_cast<float>(q);
        if (q < 1) {
            const float x = c_.Config ? c_.Config->XPFactor : 0.0f;
            base = x * static_cast<float>(tier_) * LuckFactorUtilities::GoldXPLuckFactor(luck_);
        }
        return XPWithFactors(base, c_.Party, 1.0f);
    }

    // Builds a fresh list on each call, so Gear can clear and filter it without touching the
    // shared loot table. Without a gear list it is empty.
    std::vector<std::shared_ptr<const GearLootTableItem>> Unrestricted() const {
        std::vector<std::shared_ptr<const GearLootTableItem>> out;
        if (c_.Gear) {
            for (const auto& item : c_.Gear->AllUnrestrictedGear()) {
                out.push_back(item);
            }
        }
        return out;
    }

    // A current event wins; between events the previous one still supplies the gear set and
    // collectibles. Null means neither exists or no event list is bound.
    std::shared_ptr<DungeonEvent> EventOrPrevious() const {
        if (!c_.Events) {
            return nullptr;
        }
        if (auto current = c_.Events->CurrentEvent()) {
            return current;
        }
        return c_.Events->PreviousEvent();
    }

    // Requirements run in the order of the row, each working on what the earlier ones left in
    // candidates, so their order changes the outcome. For example, an ExactId after a SpecificSlot
    // searches only that slot. A found exact item is not affected by later filters, and for rarity
    // the last requirement to set one wins.
    std::shared_ptr<RewardHistoryItem> Gear(const EnhancedDropTableItem& row) {
        auto candidates = Unrestricted();
        std::shared_ptr<const GearLootTableItem> exact;
        std::optional<Rarity> rarity;
        for (const ItemRequirement& req : row.itemRequirements) {
            switch (req.RequirementType) {
                // Swaps the list for the base items the character is wearing. With no character or
                // nothing worn the list becomes empty, and unless another requirement supplies an
                // item the pick below ends the roll.
                case RequirementType::NeededItem:
                    candidates.clear();
                    if (c_.Character) {
                        for (const auto& worn : c_.Character->gearLoadout) {
                            if (worn && worn->BaseItem) {
                                candidates.push_back(worn->BaseItem);
                            }
                        }
                    }
                    break;
                case RequirementType::ExactId: {
                    const auto at = std::find_if(candidates.begin(), candidates.end(),
                                                 [&](const auto& item) { return item && item->IdKey == req.RequirementId; });
                    // A miss leaves exact null, so the item is picked at random from the
                    // candidates instead.
                    exact = at == candidates.end() ? nullptr : *at;
                    break;
                }
                // Has an effect on gacha chests only. The event's gear set replaces the
                // candidates; if that set is empty the unrestricted gear returns, so an event
                // without gear does not end the roll. With no event a list that still has entries
                // is kept.
                case RequirementType::SpecificCategory:
                    if (gacha_) {
                        if (const auto event = EventOrPrevious(); event && c_.Gear) {
                            candidates.clear();
                            for (const auto& item : c_.Gear->GetGearBySetId(event->GearSetId)) {
                                candidates.push_back(item);
                            }
                        }
                        if (candidates.empty()) {
                            candidates = Unrestricted();
                        }
                    }
                    break;
                case RequirementType::MinRarity: {
                    // Unreadable text counts as 0 and the bound is held within 0 to 5. Each rarity
                    // from there up is meant to be equally likely, without luck or tier: "3" draws
                    // from 3, 4 and 5, while "9" becomes 5 and gives 5.
                    const int low = std::clamp(ParseInt(req.RequirementId).value_or(0), 0, 5);
                    rarity = static_cast<Rarity>(random_.RangeInclusive(low, 5));
                    break;
                }
                case RequirementType::SpecificSlot: {
                    const int slot = ParseInt(req.RequirementId).value_or(0);
                    // Slot 0, or text that is no number, means no slot filter. Otherwise null
                    // entries are dropped along with the wrong slots.
                    if (slot != 0) {
                        std::erase_if(candidates, [slot](const auto& item) {
                            return !item || static_cast<int>(item->Slot) != slot;
                        });
                    }
                    break;
                }
                case RequirementType::SpeciifcRarity:
                    // An unreadable value keeps the rarity an earlier requirement may have set.
                    if (const auto value = ParseInt(req.RequirementId)) {
                        rarity = static_cast<Rarity>(*value);
                    }
                    break;
                default:
                    break;
            }
        }
        // Tier and luck decide the rarity only when no requirement has set it, so a fixed rarity
        // skips this random draw.
        if (!rarity) {
            rarity = c_.Config ? c_.Config->DropRarity.RollRarityByTier(random_, tier_, c_.Config->BaseLuckFactor,
                                                                        LuckFactorUtilities::RarityLuckFactor(luck_))
                               : Rarity::Common;
        }
        // Pick runs only without an exact item, so an emptied candidate list does no harm once one
        // was found.
        const auto entry = exact ? exact : Pick(candidates, random_, "gear");
        if (!c_.Version) {
            throw RollFailed{"no gear levelling configuration"};
        }
        auto reward = std::make_shared<GearReward>();
        reward->Item = GearLootTableItem::CopyToNewInstancedItem(entry, c_.Version->GearLevelingConfig, entry->Slot,
                                                                 tier_, *rarity, 1);
        return MakeRewardRecord(std::move(reward), source_);
    }

    // Chooses a stat first, then an amount. With a NeededItem requirement the worn gear supplies
    // the stats, one entry per item and stat, so a stat open on three pieces and another open on
    // one are drawn 3 to 1.
    std::shared_ptr<RewardHistoryItem> Enchant(const EnhancedDropTableItem& row) {
        std::vector<Stat> stats;
        for (const ItemRequirement& req : row.itemRequirements) {
            if (req.RequirementType != RequirementType::NeededItem || !c_.Character || !c_.Version) {
                continue;
            }
            for (const auto& worn : c_.Character->gearLoadout) {
                if (!worn) {
                    continue;
                }
                for (const BaseStat& stat : worn->AppliedStats()) {
                    // Stats already at their maximum for that item are left out.
                    if (stat.current < c_.Version->GearLevelingConfig.GetGearMaxStatValue(*worn, stat.Stat)) {
                        stats.push_back(stat.Stat);
                    }
                }
            }
        }
        // With no NeededItem, no worn gear or everything at its maximum, all eight stats are
        // equally likely, so the pick never meets an empty list.
        if (stats.empty()) {
            stats = {Stat::Str, Stat::Int, Stat::Reg, Stat::Con, Stat::Dex, Stat::Lck, Stat::HP, Stat::Dam};
        }
        const Stat stat = Pick(stats, random_, "enchant stat");
        std::int32_t amount = row.Quantity;
        // Exactly 0 asks for an amount rolled by tier, stat and luck; another quantity is used as
        // written. Without a config the 0 stays.
        if (amount == 0 && c_.Config) {
            amount = c_.Config->EnchantProbability.RollEnchantAmountByTier(random_, tier_, stat,
                                                                           LuckFactorUtilities::EnchantLuckFactor(luck_));
        }
        auto reward = std::make_shared<EnchantReward>();
        reward->Item = std::make_shared<InstancedEnchantItem>(stat, amount);
        return MakeRewardRecord(std::move(reward), source_);
    }

    // The current hunt's missing collectibles, each as often as still needed;
    // a slot of another kind of collectible stays empty.
    std::vector<std::shared_ptr<Collectible>> HuntCandidates(bool& hasHunt) const {
        std::vector<std::shared_ptr<Collectible>> out;
        const auto hunt = c_.Party ? c_.Party->GetCurrentHunt() : nullptr;
        // Tells whether a hunt with entries exists, not whether anything is still missing: a
        // completed hunt gives true with an empty list.
        hasHunt = hunt && !hunt->collectibles.empty();
        if (!hasHunt) {
            return out;
        }
        for (const auto& entry : hunt->collectibles) {
            if (!entry || !entry->InstancedCollectible) {
                continue;
            }
            // Needing 5 with 2 found adds three entries. A surplus makes this negative, and the
            // loop then adds none.
            const std::int32_t missing = entry->QuantityNeeded - entry->InstancedCollectible->QuantityFound;
            for (std::int32_t i = 0; i < missing; ++i) {
                out.push_back(entry->InstancedCollectible->Collectible);
            }
        }
        return out;
    }

    std::vector<std::shared_ptr<Collectible>> Weighted() const {
        return c_.Collectibles ? c_.Collectibles->WeightedAnyValues() : std::vector<std::shared_ptr<Collectible>>{};
    }

    std::shared_ptr<RewardHistoryItem> PlainCollectible(const std::shared_ptr<Collectible>& item, std::int32_t q) {
        // A null choice uses up the draw without a reward, rather than failing the roll.
        if (!item) {
            return nullptr;
        }
        auto reward = std::make_shared<CollectibleReward>();
        reward->Item = item;
        reward->quantity = q;
        return MakeRewardRecord(std::move(reward), source_);
    }

    // Requirements only prepare the choice, and a single pick follows at the end. NeededItem
    // narrows the list to the hunt if there is one, and ExactId marks an item from the list as it
    // stands at that point. A mark survives later requirements, and a missed id leaves an earlier
    // mark in place.
    std::shared_ptr<RewardHistoryItem> RoyalCollectible(const EnhancedDropTableItem& row) {
        auto candidates = Weighted();
        std::shared_ptr<Collectible> marked;
        for (const ItemRequirement& req : row.itemRequirements) {
            if (req.RequirementType == RequirementType::NeededItem) {
                bool hasHunt = false;
                auto hunt = HuntCandidates(hasHunt);
                if (hasHunt) {
                    candidates = std::move(hunt);
                }
            } else if (req.RequirementType == RequirementType::ExactId) {
                const auto at = std::find_if(candidates.begin(), candidates.end(),
                                             [&](const auto& item) { return item && item->keyId == req.RequirementId; });
                if (at != candidates.end()) {
                    marked = *at;
                }
            }
        }
        // The random pick happens only when nothing was marked.
        return PlainCollectible(marked ? marked : Pick(candidates, random_, "collectible"), row.Quantity);
    }

    // Unlike the royal version, a requirement that applies chooses at once and overrides the
    // choice before it, so the last one decides. Each choice clears the other pointer, which keeps
    // chosen and chosenEvent from being set together. Overridden picks have still advanced the
    // random source.
    std::shared_ptr<RewardHistoryItem> GachaCollectible(const EnhancedDropTableItem& row) {
        auto candidates = Weighted();
        std::shared_ptr<Collectible> chosen;
        std::shared_ptr<EventCollectible> chosenEvent;
        if (row.itemRequirements.empty()) {
            chosen = Pick(candidates, random_, "collectible");
        }
        for (const ItemRequirement& req : row.itemRequirements) {
            if (req.RequirementType == RequirementType::NeededItem) {
                bool hasHunt = false;
                auto hunt = HuntCandidates(hasHunt);
                if (hasHunt) {
                    candidates = std::move(hunt);
                    chosen = Pick(candidates, random_, "collectible");
                    chosenEvent = nullptr;
                }
            } else if (req.RequirementType == RequirementType::ExactId) {
                const auto at = std::find_if(candidates.begin(), candidates.end(),
                                             [&](const auto& item) { return item && item->keyId == req.RequirementId; });
                // A missed id falls back to a random candidate, which is the hunt's list if an
                // earlier NeededItem put it there.
                chosen = at != candidates.end() ? *at : Pick(candidates, random_, "collectible");
                chosenEvent = nullptr;
            } else if (req.RequirementType == RequirementType::SpecificCategory) {
                std::vector<std::shared_ptr<EventCollectible>> events;
                // Without an event, a collectible set or entries in it, the row falls back to an
                // ordinary collectible.
                if (const auto event = EventOrPrevious(); event && event->CollectibleSet) {
                    events = event->CollectibleSet->WeightedValues();
                }
                if (!events.empty()) {
                    chosenEvent = Pick(events, random_, "event collectible");
                    chosen = nullptr;
                } else {
                    chosen = Pick(candidates, random_, "collectible");
                    chosenEvent = nullptr;
                }
            }
        }
        if (chosenEvent) {
            auto reward = std::make_shared<EventCollectibleReward>();
            reward->Item = chosenEvent;
            reward->quantity = row.Quantity;
            return MakeRewardRecord(std::move(reward), source_);
        }
        return PlainCollectible(chosen, row.Quantity);
    }

    const ChestRollContext& c_;
    // Must stay declared before source_, whose initialiser reads it; members are initialised in
    // declaration order.
    bool gacha_;
    std::int32_t tier_;
    engine::Random& random_;
    RewardSource source_;
    // Null without a character, and handed to the luck factors in that state.
    const BaseStat* luck_;
};

}  // namespace

// Draws with replacement, so one row can win several times. The result may hold fewer rewards than
// draws, even none, since a row can yield nothing; that differs from nullopt, which means the roll
// failed.
std::optional<std::vector<std::shared_ptr<RewardHistoryItem>>> RollEnhancedTable(
    const EnhancedDropTable& table, ChestCategory kind, const ChestRollContext& context, engine::Random& random) {
    const std::int32_t draws = std::max(1, table.DropQuantity);
    // Summed in 64 bits so that large weights cannot overflow the total.
    std::int64_t total = 0;
    for (const auto& row : table.TableItems()) {
        total += row.Weight;
    }
    // A table tier of 1 or more wins, then the character's level, then 1.
    const std::int32_t tier = table.DropTier >= 1 ? table.DropTier
                              : context.Character ? context.Character->CurrentLevel
                                                  : 1;
    Roller roller(context, kind, tier, random);
    std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
    // The try surrounds all draws, so a failure in the third also discards the rewards of the
    // first two.
    try {
        for (std::int32_t i = 0; i < draws; ++i) {
            // Walks the running sum until it passes r. With weights 50, 30 and 20, r = 65 fails
            // against 50 and passes at 80, taking the second row. A row of weight 0 does not move
            // the sum and so cannot win; if all weights are 0, no row matches.
            const std::int64_t r = total > 0 ? random.Range64(0, total) : 0;
            std::int64_t sum = 0;
            for (const auto& row : table.TableItems()) {
                sum += row.Weight;
                if (r < sum) {
                    if (auto reward = roller.Row(row)) {
                        rewards.push_back(std::move(reward));
                    }
                    break;
                }
            }
        }
    } catch (const RollFailed& failed) {
        Debug::LogErrorFormat("The chest table {0} could not be rolled: {1}", table.IdKey, failed.why);
        return std::nullopt;
    } catch (const std::exception& e) {
        // Damaged drop data (a rarity or enchant table missing its rows) ends the roll, not the game.
        Debug::LogErrorFormat("The chest table {0} could not be rolled: {1}", table.IdKey, e.what());
        return std::nullopt;
    }
    return rewards;
}

void ChestRolls::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestRedeemRoyalChestDrop", SE_RequestRedeemRoyalChestDrop);
    b.Field("SE_RequestRedeemGachaChestDrop", SE_RequestRedeemGachaChestDrop);
    b.Field("SE_RoyalChestDropRewarded", SE_RoyalChestDropRewarded);
    b.Field("SE_GachaChestDropRewarded", SE_GachaChestDropRewarded);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    // Keeps a repeated Bind from registering the handlers a second time.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestRedeemRoyalChestDrop,
                       [this](const std::shared_ptr<PurchasedChest>& chest) { OnRequestRedeemRoyalChestDrop(chest); });
        listeners_.Add(&SE_RequestRedeemGachaChestDrop,
                       [this](const std::shared_ptr<PurchasedChest>& chest) { OnRequestRedeemGachaChestDrop(chest); });
    }
}

void ChestRolls::OnEnable() {
    listeners_.Enable();
}

void ChestRolls::OnDisable() {
    listeners_.Disable();
}

// The record pointers are borrowed from the shared variables without sharing ownership, so the
// context is for immediate use and must not be kept across a co_await. Store builds it after the
// table has loaded, so the roll sees the state of that moment.
ChestRollContext ChestRolls::Context() const {
    ChestRollContext c;
    c.Character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    c.Party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    c.Config = SO_DropConfig ? SO_DropConfig->Value.get() : nullptr;
    c.Version = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
    c.Gear = SO_SlottedGear;
    c.Collectibles = SO_AvailableCollectibles;
    c.Events = SO_DungeonEvents;
    c.AdBoost = AdBoostOneActive(SO_AdLadderStatus, SO_FirebasePlayerData);
    return c;
}

// The id is taken by reference, so the caller must keep the string alive until the task finishes.
// The handlers pass a static name or a field of the chest they hold. No gateway or an empty id
// gives null, the same as a table not found.
engine::Task<std::shared_ptr<EnhancedDropTable>> ChestRolls::Table(const std::string& id) {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (!gateway || id.empty()) {
        co_return nullptr;
    }
    co_return co_await gateway->GetEnhancedDropTableById(id);
}

// Replaces the chest's rewards only after a complete roll; on failure, already logged by
// RollEnhancedTable, the chest is untouched. It never suspends, so no other request on the same
// thread can slip in between roll and storage.
bool ChestRolls::Store(PurchasedChest& chest, const EnhancedDropTable& table, ChestCategory kind) {
    engine::Random& random = RandomSource ? *RandomSource : engine::Random::Game();
    auto rewards = RollEnhancedTable(table, kind, Context(), random);
    if (!rewards) {
        return false;
    }
    chest.Rewards() = std::move(*rewards);
    return true;
}

// Takes the shared pointer by value so that the coroutine keeps the chest alive while the table
// loads.
engine::FireAndForget ChestRolls::OnRequestRedeemRoyalChestDrop(std::shared_ptr<PurchasedChest> chest) {
    if (!chest || !chest->Rewards().empty() || rolling_.contains(chest.get())) {
        co_return;
    }
    // Marked before the first suspension, so a second request arriving during the load is turned
    // away above.
    rolling_.insert(chest.get());
    const auto table = co_await Table(RoyalTable);
    // Unmarked before the table is checked, so a failed load leaves the chest open to another
    // request. No suspension follows before the rewards are stored.
    rolling_.erase(chest.get());
    if (!table) {
        Debug::LogErrorFormat("The royal chest table {0} was not found; the chest stays unopened.", RoyalTable);
        co_return;
    }
    if (!Store(*chest, *table, ChestCategory::Party)) {
        co_return;
    }
    if (SE_RoyalChestDropRewarded) {
        SE_RoyalChestDropRewarded->Raise(chest);
    }
    // Saved at once, so a kill never lets the chest roll again; written
    // directly rather than through the pool's event, which would redraw an
    // open list and drop the rows still waiting for their own rolls.
    if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr) {
        gateway->SavePartyChests();
    }
}

// Follows the royal path, except that the chest names its own table and the shared gacha table is
// only the fallback.
engine::FireAndForget ChestRolls::OnRequestRedeemGachaChestDrop(std::shared_ptr<PurchasedChest> chest) {
    if (!chest || !chest->Rewards().empty() || rolling_.contains(chest.get())) {
        co_return;
    }
    rolling_.insert(chest.get());
    auto table = co_await Table(chest->DropTableId);
    if (!table) {
        // The chest stays marked through this second load as well.
        table = co_await Table(GachaTable);
    }
    rolling_.erase(chest.get());
    if (!table) {
        Debug::LogErrorFormat("Neither the gacha chest table '{0}' nor {1} was found; the chest stays unopened.",
                              chest->DropTableId, GachaTable);
        co_return;
    }
    if (!Store(*chest, *table, ChestCategory::Gacha)) {
        co_return;
    }
    if (SE_GachaChestDropRewarded) {
        SE_GachaChestDropRewarded->Raise(chest);
    }
    // Raised last, when the rewards are already in the chest, so listeners saving the pool find
    // them there.
    if (SE_GachaChestsUpdated) {
        SE_GachaChestsUpdated->Raise();
    }
}

}  // namespace vr
