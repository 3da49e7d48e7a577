/*
 * Turns one configured reward slot into a RewardHistoryItem. A slot either names a weighted drop
 * table, which is fetched and drawn from, or carries its row directly, and both paths meet in
 * ProcessDungeonRewardItem. That method waits on the gateway for keys, unwraps special drop tables
 * and hands the remaining kinds to ImmediateReward. Event dungeons enter through
 * ProcessEventDungeonReward, which holds the run id and roll in rollingFor_ and eventRoll_ for the
 * length of the call, and the steps below read them for tier, item sets and source. Record stamps
 * the finished reward with its origin; a null result means nothing was awarded.
 */
#include "dungeons/DungeonManager.h"

#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/DungeonManagerParts.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectible.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/PlayerEvent.h"
#include "framework/CombatModeVariable.h"
#include "gear/records/InstancedEnchantItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vr {

using namespace dungeon_manager_parts;

// Takes the slot by reference and may suspend, so the caller must keep the slot alive until the
// task finishes.
engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessDungeonReward(const DungeonReward& slot) {
    std::shared_ptr<RewardHistoryItem> result;
    if (slot.RewardType == DungeonRewardType::DropTable) {
        IDataSource* gateway = Gateway();
        std::shared_ptr<DungeonRewardDropTable> table;
        // With no gateway, or an id the gateway can't resolve, table stays null and the call ends
        // in the warning below.
        if (gateway) {
            table = co_await gateway->GetDungeonDropTableById(slot.DungeonDropTableId);
        }
        if (table) {
            result = co_await ProcessDungeonRewardDropTable(table);
        }
    } else {
        std::shared_ptr<IDungeonRewardTableItem> row = slot.Item.Row;
        result = co_await ProcessDungeonRewardItem(std::move(row));
    }
    if (!result) {
        // Null is not always a fault: a key the party already owns also ends here. The id logged
        // is the event run's while an event reward is being rolled, otherwise the current run's.
        Debug::LogWarningFormat("ProcessDungeonReward failed for dungeon: {0}. Check previous error logs.",
                                rollingFor_.empty() ? RunId() : rollingFor_);
    }
    co_return result;
}

engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessDungeonRewardDropTable(
    std::shared_ptr<DungeonRewardDropTable> table) {
    if (!table) {
        co_return nullptr;
    }
    const std::int32_t total = table->TotalWeight();
    // The draw's upper bound is exclusive, so weights adding up to 100 give an index from 0 to 99,
    // which the table maps to a row. A total of zero or less skips the draw and asks for index 0.
    const std::int32_t index = total > 0 ? Draws().Range(0, total) : 0;
    std::shared_ptr<IDungeonRewardTableItem> row = table->RewardAtWeightedIndex(index);
    std::shared_ptr<RewardHistoryItem> result = co_await ProcessDungeonRewardItem(std::move(row));
    if (!result) {
        // A failed row is logged here with the table id and again by ProcessDungeonReward with the
        // dungeon id, so one failure leaves two log lines.
        Debug::LogErrorFormat("ProcessDungeonRewardDropTable failed for table: {0}. Check previous error logs.",
                              table->KeyId);
    }
    co_return result;
}

// Runs the ordinary reward path with the event's data in place. Both arguments are taken by value
// so they live in this coroutine's frame, which keeps the slot reference passed to
// ProcessDungeonReward valid while it is suspended.
engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessEventDungeonReward(DungeonReward slot,
                                                                                           EventRewardRoll roll) {
    // A non-empty rollingFor_ marks an event roll in progress. A second roll started during the
    // first one's wait would overwrite the id, tier and sets the first still needs, so it gets
    // null at once and is not queued. Callers with several event rewards must await them one after
    // another.
    if (!rollingFor_.empty()) {
        Debug::LogWarning("An event dungeon's reward waits for no other completion; none is rolled now.");
        co_return nullptr;
    }
    // Copy the id before roll is moved from on the next line. The id must not be empty, because an
    // empty rollingFor_ reads as no event roll: the guard above would stay open and Record would
    // fall back to RunId().
    rollingFor_ = roll.runId;
    eventRoll_ = std::make_shared<EventRewardRoll>(std::move(roll));
    std::shared_ptr<RewardHistoryItem> result;
    try {
        result = co_await ProcessDungeonReward(slot);
    } catch (...) {
        // Both members have to be reset on failure too. Left set, they would make the guard refuse
        // later event rewards and stamp ordinary dungeon rewards with this event's id.
        rollingFor_.clear();
        eventRoll_.reset();
        throw;
    }
    rollingFor_.clear();
    eventRoll_.reset();
    co_return result;
}

// Serves the kinds that can be given on either path, event collectibles and renown. Gacha chests
// and event gear require eventRoll_ and so name EventDungeon directly.
DropSource DungeonManager::EventKindSource() const {
    return eventRoll_ ? DropSource::EventDungeon : DropSource::Dungeon;
}

// Wraps a reward in its history record. Null in gives null out, so callers need no check of their
// own.
std::shared_ptr<RewardHistoryItem> DungeonManager::Record(std::shared_ptr<IReward> reward, vr::RewardType type,
                                                          DropSource source) const {
    if (!reward) {
        return nullptr;
    }
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = type;
    record->Source = source;
    record->SourceId = rollingFor_.empty() ? RunId() : rollingFor_;
    // The same source and id go on the reward and on the record, so the two agree. This must come
    // before the move below, which empties the pointer.
    reward->SetSource(RewardSource(source, record->SourceId));
    record->SetRewardItem(std::move(reward));
    return record;
}

// Resolves a single row. The row is held by value, so the raw pointers cast from it below stay
// valid across the gateway wait.
engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessDungeonRewardItem(
    std::shared_ptr<IDungeonRewardTableItem> row) {
    if (!row) {
        co_return nullptr;
    }
    // Only keys and nested tables wait; every other kind is made at once.
    if (row->RewardItemType() == DungeonRewardItemType::Key) {
        const auto* key = dynamic_cast<const TableItemKey*>(row.get());
        const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
        // A key already in the party's ownedKeys is not given twice; the result is null, with no
        // substitute drawn. Without an active party the ownership test is skipped and the key can
        // still be awarded.
        if (!key || (party && std::find(party->ownedKeys.begin(), party->ownedKeys.end(), key->IdKey) !=
                                  party->ownedKeys.end())) {
            co_return nullptr;
        }
        IDataSource* gateway = Gateway();
        std::shared_ptr<DungeonKey> found;
        if (gateway) {
            found = co_await gateway->GetDungeonKeyById(key->IdKey);
        }
        if (!found) {
            co_return nullptr;
        }
        auto reward = std::make_shared<KeyReward>();
        reward->Item = found;
        co_return Record(reward, RewardType::AccessKey);
    }
    if (row->RewardItemType() == DungeonRewardItemType::SpecialDropTable) {
        const auto* special = dynamic_cast<const TableItemSpecialDropTable*>(row.get());
        // Contents are validated before the weights are used, so a bad table stops here with an
        // error and no draw is made.
        if (!special || !special->ValidateContents()) {
            Debug::LogError("Contents of Special Drop Table are invalid.");
            co_return nullptr;
        }
        const std::int32_t total = special->TotalWeight();
        const std::int32_t index = total > 0 ? Draws().Range(0, total) : 0;
        std::shared_ptr<IDungeonRewardTableItem> picked = special->RewardAtWeightedIndex(index);
        // The picked row goes back through this method because it may itself be a key or another
        // special table. A null pick is caught by the check at the top.
        co_return co_await ProcessDungeonRewardItem(std::move(picked));
    }
    co_return ImmediateReward(row);
}

// Builds the kinds that need no gateway call. The row must be non-null, which
// ProcessDungeonRewardItem has checked. Each case returns null when its row type doesn't match or
// its data is absent, unless noted otherwise.
std::shared_ptr<RewardHistoryItem> DungeonManager::ImmediateReward(
    const std::shared_ptr<IDungeonRewardTableItem>& row) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // Stays null without an active character; the luck helpers below are handed that null, and the
    // level falls back to 1.
    const BaseStat* lck = pc ? LuckStatOf(*pc) : nullptr;
    const std::int32_t level = pc ? pc->CurrentLevel : 1;
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    // The event roll's tier wins over the current dungeon's, and 1 is used when there is neither.
    // The tier scales computed XP and gold.
    const float tier = static_cast<float>(eventRoll_ ? eventRoll_->tier : run && run->Item ? run->Item->TierNumber : 1);
    const DropConfig* config = SO_DropConfig && SO_DropConfig->Value ? SO_DropConfig->Value.get() : nullptr;
    const std::int32_t quantity = row->Quantity();
    switch (row->RewardItemType()) {
        case DungeonRewardItemType::Gear: {
            const auto* gear = dynamic_cast<const TableItemGear*>(row.get());
            if (!gear) {
                return nullptr;
            }
            // A row with UseRarity fixes the rarity; otherwise the shorter overload rolls one from
            // character level and luck.
            return gear->UseRarity ? SelectGearItem(gear->Slot, gear->IdKey, false, gear->Rarity)
                                      : SelectGearItem(gear->Slot, gear->IdKey, false);
        }
        case DungeonRewardItemType::EquippedGear: {
            const auto* gear = dynamic_cast<const TableItemEquippedGear*>(row.get());
            if (!gear) {
                return nullptr;
            }
            // Passing true makes the character's worn gear the first choice, ahead of the gear
            // catalogue.
            return gear->UseRarity ? SelectGearItem(gear->Slot, "", true, gear->Rarity)
                                      : SelectGearItem(gear->Slot, "", true);
        }
        case DungeonRewardItemType::Enchant: {
            const auto* enchant = dynamic_cast<const TableItemEnchant*>(row.get());
            if (!enchant || !config) {
                return nullptr;
            }
            Stat stat = enchant->Stat;
            if (stat == Stat::NotSet) {
                // The upper bound is exclusive, so the + 1 lets Dam itself be drawn. Whatever enum
                // value lies from 1 to Dam can come up, so a stat added in that range becomes a
                // possible drop.
                stat = static_cast<Stat>(Draws().Range(1, static_cast<int>(Stat::Dam) + 1));
            }
            // The amount is rolled from level, stat and luck; the row's quantity plays no part,
            // unlike in ExactEnchant below, where it is the amount.
            const std::int32_t amount = config->EnchantProbability.RollEnchantAmountByTier(
                Draws(), level, stat, LuckFactorUtilities::EnchantLuckFactor(lck));
            auto reward = std::make_shared<EnchantReward>();
            reward->Item = std::make_shared<InstancedEnchantItem>(stat, amount);
            return Record(reward, RewardType::Enchant);
        }
        case DungeonRewardItemType::ExactEnchant: {
            const auto* enchant = dynamic_cast<const TableItemExactEnchant*>(row.get());
            if (!enchant) {
                return nullptr;
            }
            auto reward = std::make_shared<EnchantReward>();
            reward->Item = std::make_shared<InstancedEnchantItem>(enchant->Stat, quantity);
            return Record(reward, RewardType::Enchant);
        }
        case DungeonRewardItemType::Collectible:
        case DungeonRewardItemType::NeededCollectible: {
            std::vector<std::shared_ptr<Collectible>> pool;
            // A plain Collectible row skips this step. A NeededCollectible row tries the
            // NeededCollectibles hook first and uses the general pool when the hook is unset or
            // returns nothing.
            if (row->RewardItemType() == DungeonRewardItemType::NeededCollectible && NeededCollectibles) {
                pool = NeededCollectibles();
            }
            if (pool.empty() && SO_AvailableCollectibles) {
                pool = SO_AvailableCollectibles->WeightedAnyValues();
                const RewardSource source(DropSource::Dungeon, rollingFor_.empty() ? RunId() : rollingFor_);
                const auto restricted = GetCollectiblesByDropRestriction
                                            ? GetCollectiblesByDropRestriction(source)
                                            : CollectiblesRestrictedTo(SO_AvailableCollectibles, source);
                // Collectibles restricted to this dungeon are appended to the weighted general
                // ones, so both compete in the same draw. The hook supplies them when set;
                // otherwise they are looked up from SO_AvailableCollectibles.
                pool.insert(pool.end(), restricted.begin(), restricted.end());
            }
            if (pool.empty()) {
                return nullptr;
            }
            auto reward = std::make_shared<CollectibleReward>();
            // Each entry has an equal chance here, so any weighting must already be in the pool as
            // repeated entries.
            reward->Item = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
            Debug::LogFormat("rewarding {0}", reward->Item ? reward->Item->keyId : std::string());
            return Record(reward, RewardType::Collectible);
        }
        case DungeonRewardItemType::ExactCollectible: {
            const auto* exact = dynamic_cast<const TableItemExactCollectible*>(row.get());
            if (!exact || !SO_AvailableCollectibles) {
                return nullptr;
            }
            // The first match on id wins. An unknown id gives null and is not replaced by a random
            // collectible.
            for (const auto& collectible : *SO_AvailableCollectibles->Values()) {
                if (collectible && collectible->keyId == exact->CollectibleId) {
                    auto reward = std::make_shared<CollectibleReward>();
                    reward->Item = collectible;
                    return Record(reward, RewardType::Collectible);
                }
            }
            return nullptr;
        }
        case DungeonRewardItemType::Xp: {
            float a = static_cast<float>(quantity);
            // A quantity of 0 means the amount is computed, not that nothing is given. With
            // XPFactor 10, tier 3 and a luck factor of 1.5 the base is 45. Without a config the
            // base is 0.
            if (quantity == 0) {
                a = (config ? config->XPFactor : 0.0f) * tier * LuckFactorUtilities::GoldXPLuckFactor(lck);
            }
            if (party && party->XPDropFactor > 0.0f) {
                // The party factor is a fractional bonus on top: 0.2 turns 45 into 54. It applies
                // to fixed quantities as well, and the achievement factor then multiplies the
                // result.
                a = a + a * party->XPDropFactor;
            }
            a = a * AchievementFactor(party.get(), BoostType::XPDrops);
            auto reward = std::make_shared<XPReward>();
            reward->Amount = CeilAmount(a);
            return Record(reward, RewardType::Xp);
        }
        case DungeonRewardItemType::Gold: {
            float g = static_cast<float>(quantity);
            if (quantity == 0) {
                const float luck = LuckFactorUtilities::GoldXPLuckFactor(lck);
                // Tier and luck scale both ends of the range. With factors 5 and 10, tier 2 and
                // luck 1.5, the roll falls between 15 and 30.
                g = InclusiveFloat(Draws(), (config ? config->GoldMinFactor : 0.0f) * tier * luck,
                                   (config ? config->GoldMaxFactor : 0.0f) * tier * luck);
            }
            // Fixed and rolled gold both pass through the party and ad boosts, so a row's stated
            // quantity is a base and not necessarily the final amount. Rounding waits until after
            // the factors.
            g = GoldWithFactors(g, party.get(), AdBoostOneActive(SO_AdLadderStatus, SO_FirebasePlayerData), 1.0f);
            auto reward = std::make_shared<GoldReward>();
            reward->Amount = CeilAmount(g);
            return Record(reward, RewardType::Gold);
        }
        case DungeonRewardItemType::Element: {
            auto reward = std::make_shared<ElementReward>();
            // Taken straight from the row: tier, luck and party bonuses do not touch this kind,
            // nor Everlerium and EveBolt below. A quantity of 0 therefore stays 0.
            reward->Amount = quantity;
            return Record(reward, RewardType::Element);
        }
        case DungeonRewardItemType::Everlerium: {
            auto reward = std::make_shared<EverleriumReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::Everlerium);
        }
        case DungeonRewardItemType::EveBolt: {
            auto reward = std::make_shared<EveBoltReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::EveBolt);
        }
        case DungeonRewardItemType::TowerTreasure: {
            const auto* treasure = dynamic_cast<const TableItemTowerTreasure*>(row.get());
            auto reward = std::make_shared<TowerTreasureReward>();
            // Item stays null when the row names no treasure or the id isn't found, yet a record
            // is still returned. Whoever consumes the record has to allow for a TowerTreasure
            // reward without an item.
            reward->Item = nullptr;
            if (treasure && !treasure->TreasureId.empty() && SO_TowerTreasure) {
                for (const auto& item : *SO_TowerTreasure->Values()) {
                    if (item && item->KeyId == treasure->TreasureId) {
                        reward->Item = item;
                        break;
                    }
                }
            }
            return Record(reward, RewardType::TowerTreasure);
        }
        case DungeonRewardItemType::RoyalChest: {
            auto reward = std::make_shared<TreasureChestReward>();
            reward->Quantity = quantity;
            reward->Category = ChestCategory::Party;
            return Record(reward, RewardType::TreasureChest);
        }
        case DungeonRewardItemType::EventCollectible: {
            const auto* row20 = dynamic_cast<const TableItemEventCollectible*>(row.get());
            std::shared_ptr<EventCollectible> chosen;
            std::vector<std::shared_ptr<EventCollectible>> weighted;
            if (SO_EventCollectibleSets) {
                for (const auto& set : *SO_EventCollectibleSets->Values()) {
                    // During an event only the set named by the roll counts. Outside one, all sets
                    // are searched and pooled.
                    if (!set || (eventRoll_ && set->IdKey != eventRoll_->colSetId)) {
                        continue;
                    }
                    for (const auto& c : set->values) {
                        // A row that names a collectible gets the first match, and the draw below
                        // is then skipped. The name is only looked for in the sets that passed the
                        // filter above.
                        if (!chosen && c && row20 && !row20->CollectibleId.empty() && c->keyId == row20->CollectibleId) {
                            chosen = c;
                        }
                    }
                    const auto drawn = set->WeightedValues();
                    // Sets are joined entry by entry, so a longer weighted list takes a larger
                    // share: lists of 3 and 1 entries give the first set three chances in four.
                    weighted.insert(weighted.end(), drawn.begin(), drawn.end());
                }
            }
            if (!chosen && !weighted.empty()) {
                chosen = weighted[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(weighted.size())))];
            }
            if (!chosen) {
                return nullptr;
            }
            auto reward = std::make_shared<EventCollectibleReward>();
            reward->Item = chosen;
            return Record(reward, RewardType::EventCollectible, EventKindSource());
        }
        case DungeonRewardItemType::Renown: {
            auto reward = std::make_shared<RenownReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::Renown, EventKindSource());
        }
        case DungeonRewardItemType::GachaChest: {
            if (!eventRoll_) {
                return nullptr;
            }
            auto reward = std::make_shared<TreasureChestReward>();
            // Raises the count to at least 1 before the boost multiplies it, since a row quantity
            // of 0 would otherwise give no chest. With quantity 0 and a boost factor of 2 the
            // result is 2.
            reward->Quantity = std::max(quantity, 1);
            reward->Quantity = ClampToInt32(static_cast<double>(reward->Quantity) *
                                            static_cast<double>(EventBoostFactor(eventRoll_->chestBoost)));
            // The table to open comes from the event roll, not from the row, which is why this
            // kind needs eventRoll_.
            reward->DropTableId = eventRoll_->gachaTableId;
            reward->Category = ChestCategory::Gacha;
            return Record(reward, RewardType::TreasureChest, DropSource::EventDungeon);
        }
        case DungeonRewardItemType::EventGear: {
            if (!eventRoll_ || !SO_SlottedGear) {
                return nullptr;
            }
            const RecordList<GearLootTableItem> set = SO_SlottedGear->GetGearBySetId(eventRoll_->gearSetId);
            if (set.empty()) {
                return nullptr;
            }
            // Pieces of the event's gear set are equally likely. The row's own slot and id are not
            // consulted.
            const auto base = set[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(set.size())))];
            // Common is the fallback when no drop config is loaded; otherwise level and luck
            // decide.
            Rarity rarity = Rarity::Common;
            if (config) {
                rarity = config->DropRarity.RollRarityByTier(Draws(), level, config->BaseLuckFactor,
                                                             LuckFactorUtilities::RarityLuckFactor(lck));
            }
            return MakeGearReward(base, rarity, DropSource::EventDungeon);
        }
        default:
            // Table rows have no completion rule; gacha chests and event gear
            // have one on the event road only.
            return nullptr;
    }
}

// Rolls a rarity and passes it to the overload below, which picks the item. With no config the
// rarity is Common, and with no active character the level counts as 1.
std::shared_ptr<RewardHistoryItem> DungeonManager::SelectGearItem(LootSlot slot, const std::string& idKey,
                                                                  bool equipped) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const DropConfig* config = SO_DropConfig && SO_DropConfig->Value ? SO_DropConfig->Value.get() : nullptr;
    Rarity rarity = Rarity::Common;
    if (config) {
        rarity = config->DropRarity.RollRarityByTier(Draws(), pc ? pc->CurrentLevel : 1, config->BaseLuckFactor,
                                                     LuckFactorUtilities::RarityLuckFactor(pc ? LuckStatOf(*pc) : nullptr));
    }
    return SelectGearItem(slot, idKey, equipped, rarity);
}

// Picks the base item in order of preference: worn gear if equipped is set, then the catalogue.
// Rarity does not influence which item is picked.
std::shared_ptr<RewardHistoryItem> DungeonManager::SelectGearItem(LootSlot slot, const std::string& idKey,
                                                                  bool equipped, Rarity rarity) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // These slot values can't be asked for as such. They turn off the worn-gear lookup and widen
    // the catalogue draw to unrestricted gear of any slot.
    const bool unrewardable = slot == LootSlot::NotSet || slot == LootSlot::Eleven || slot == LootSlot::Twelve;
    std::shared_ptr<const GearLootTableItem> base;
    if (equipped && !unrewardable && pc) {
        const auto loadout = pc->CombinedGearLoadout();
        const auto inSlot =
            std::find_if(loadout.begin(), loadout.end(), [slot](const auto& item) { return item && item->Slot == slot; });
        if (inSlot != loadout.end()) {
            base = (*inSlot)->BaseItem;
        } else if (!loadout.empty()) {
            // With nothing worn in the wanted slot, a random worn piece stands in, so the reward's
            // slot can differ from the one requested. A null entry leaves base empty and falls
            // through to the catalogue.
            const auto& any = loadout[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(loadout.size())))];
            base = any ? any->BaseItem : nullptr;
        }
    }
    // Reached when worn gear wasn't asked for or gave no base item.
    if (!base && SO_SlottedGear) {
        RecordList<GearLootTableItem> candidates;
        if (unrewardable) {
            candidates = SO_SlottedGear->AllUnrestrictedGear();
        } else if (IsBlankId(idKey)) {
            for (const auto& item : SO_SlottedGear->AllUnrestrictedGear()) {
                if (item && item->Slot == slot) {
                    candidates.push_back(item);
                }
            }
        } else {
            // A given id is an exact lookup. If it misses, candidates is still empty and the
            // result is null, not a random piece from the slot.
            base = SO_SlottedGear->GetBySlotAndId(slot, idKey);
        }
        if (!base && !candidates.empty()) {
            // Candidates are equally likely. This draw does not run once a base has been found.
            base = candidates[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(candidates.size())))];
        }
    }
    return MakeGearReward(std::move(base), rarity, DropSource::Dungeon);
}

// Makes a new item instance from a catalogue entry. The version config is required because its
// gear levelling settings go into the instance; without it, or without a base, nothing is awarded.
std::shared_ptr<RewardHistoryItem> DungeonManager::MakeGearReward(std::shared_ptr<const GearLootTableItem> base,
                                                              Rarity rarity, DropSource source) const {
    if (!base || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return nullptr;
    }
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    auto reward = std::make_shared<vr::GearReward>();
    // Uses the base item's own slot, since the selection above may have settled on a piece from
    // another slot. The item is made at the character's current level, or level 1 with no active
    // character.
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(base, SO_VersionConfig->Value->GearLevelingConfig,
                                                             base->Slot, pc ? pc->CurrentLevel : 1, rarity, 1);
    return Record(reward, RewardType::Gear, source);
}

}  // namespace vr
