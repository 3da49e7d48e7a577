/*
 * Draws one entry from a weighted tower drop table and turns it into a reward record.
 * PerformTowerDrop picks the entry and checks that the character, party and drop data are present;
 * MakeReward relies on that check, builds the record by reward type and hands it on through
 * RedeemReward or AddReward. An entry may name another table, and then the two methods call each
 * other with a growing depth. The random choices take their numbers from Draws(), so adding or
 * reordering a draw changes the results that follow. A draw that can give nothing ends in null.
 */
#include "tower/TowerManager.h"
#include "tower/TowerManagerParts.h"
#include "progression/records/StatRules.h"

#include "buffs/records/BoostRules.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/SaveTransaction.h"
#include "dungeons/records/KeyReward.h"
#include "hunts/HuntManager.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "progress/records/MetricCategory.h"
#include "tower/TowerRunRules.h"
#include "tower/TowerTreasureThresholds.h"
#include "hunts/CollectibleRewardEntry.h"
#include "platform/localisation/Localization.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>


namespace vr {

using namespace tower_parts;

// Multiplies the members' boosts instead of adding them: two living members with strengths 0.5 and
// 0.2 give 1.5 * 1.2 = 1.8. The neutral result is 1, also when there is no combat status, so
// callers can multiply without a check.
float TowerManager::MembersBoost(BoostType type) const {
    float factor = 1.0f;
    if (!SO_TowerCombatStatus || !SO_TowerCombatStatus->HasValue()) {
        return factor;
    }
    for (const auto& member : SO_TowerCombatStatus->Value()->partyMembers) {
        // A member whose HP is not above zero adds no boost, so the factor can change between two
        // drops of one fight.
        if (member && member->Character && HpAboveZero(member->stats)) {
            factor *= 1.0f + BoostStrength(member->Character->Boosts.get(), type);
        }
    }
    return factor;
}

// Settles the rarity first and the piece second, so a rarity roll is spent even when no piece is
// found and the result is null. Both config values are read without a check; PerformTowerDrop has
// made sure of them.
std::shared_ptr<RewardHistoryItem> TowerManager::MakeGear(const TowerDropReward& entry, const PlayerCharacter& pc) {
    const DropConfig& drops = *SO_DropConfig->Value;
    Rarity rarity = Rarity::Common;
    // Common on the entry reads as "not fixed": the rarity is then rolled from the character's
    // level and luck. A table can thus force any rarity except Common.
    if (entry.Item && entry.Item->Rarity != Rarity::Common) {
        rarity = entry.Item->Rarity;
    } else {
        rarity = drops.DropRarity.RollRarityByTier(Draws(), pc.CurrentLevel, drops.BaseLuckFactor,
                                                   LuckFactorUtilities::RarityLuckFactor(LuckStatOf(pc)));
    }
    const auto all = SO_SlottedGear ? SO_SlottedGear->AllUnrestrictedGear() : RecordList<GearLootTableItem>{};
    std::shared_ptr<GearLootTableItem> item;
    // A named piece takes precedence over the entry's slot. If the catalogue lacks it, the draw
    // ends in null and does not fall back to a random piece.
    if (entry.Item && !IsBlank(entry.Item->GearKey)) {
        for (const auto& g : all) {
            if (g && g->IdKey == entry.Item->GearKey) {
                item = g;
                break;
            }
        }
        if (!item) {
            Debug::LogWarningFormat("The tower gear {0} is not in the gear catalogue; the draw gives nothing",
                                    entry.Item->GearKey);
            return nullptr;
        }
    } else {
        LootSlot slot = entry.Item ? entry.Item->Slot : LootSlot::NotSet;
        // These three values are replaced by a random slot from Head to Trinket. The upper bound
        // of Range is exclusive, hence the + 1 that keeps Trinket reachable.
        if (slot == LootSlot::NotSet || slot == LootSlot::Eleven || slot == LootSlot::Twelve) {
            slot = static_cast<LootSlot>(Draws().Range(static_cast<int>(LootSlot::Head),
                                                       static_cast<int>(LootSlot::Trinket) + 1));
        }
        std::vector<std::shared_ptr<GearLootTableItem>> pool;
        for (const auto& g : all) {
            if (g && g->Slot == slot) {
                pool.push_back(g);
            }
        }
        // Must come before the pick below, which would otherwise index into an empty pool.
        if (pool.empty()) {
            Debug::LogWarningFormat("No tower gear can drop for slot {0}; the draw gives nothing",
                                    static_cast<int>(slot));
            return nullptr;
        }
        item = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
    }
    auto reward = std::make_shared<GearReward>();
    // The reward gets its own instance, with level and rarity set, and the catalogue entry stays a
    // template. The slot comes from the chosen item because a piece named by key never went
    // through the slot choice.
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(item, SO_VersionConfig->Value->GearLevelingConfig,
                                                             item->Slot, pc.CurrentLevel, rarity, 1);
    return MakeRewardRecord(reward, {});
}

// The needed list is only a preference: when it is not supplied or comes back empty, the draw uses
// the available collectibles. Each position in the list then has the same chance.
std::shared_ptr<RewardHistoryItem> TowerManager::MakeCollectible(bool needed) {
    std::vector<std::shared_ptr<Collectible>> candidates;
    if (needed && NeededCollectibles) {
        candidates = NeededCollectibles();
    }
    if (candidates.empty() && SO_AvailableCollectibles) {
        candidates = SO_AvailableCollectibles->WeightedAnyValues();
    }
    if (candidates.empty()) {
        Debug::LogWarning("No collectible can drop in the tower; the draw gives nothing");
        return nullptr;
    }
    auto reward = std::make_shared<CollectibleReward>();
    reward->quantity = 1;
    reward->Item = candidates[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(candidates.size())))];
    return MakeRewardRecord(reward, {});
}

// With needed set, draws among the droppable treasures whose KeyId the party has not acquired.
// Once it owns them all, the draw falls back to the full list, so duplicates are possible. Without
// a party, every treasure counts as missing.
std::shared_ptr<TowerTreasure> TowerManager::PickTreasure(bool needed) {
    const auto droppable = SO_TowerTreasures ? SO_TowerTreasures->Droppables() : std::vector<std::shared_ptr<TowerTreasure>>{};
    if (needed) {
        const auto party = Party();
        std::vector<std::shared_ptr<TowerTreasure>> missing;
        for (const auto& t : droppable) {
            const bool owned =
                party && std::any_of(party->towerStats.acquiredTreasures.begin(),
                                     party->towerStats.acquiredTreasures.end(),
                                     [&](const auto& o) { return o && o->KeyId == t->KeyId; });
            if (!owned) {
                missing.push_back(t);
            }
        }
        if (!missing.empty()) {
            return missing[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(missing.size())))];
        }
    }
    if (droppable.empty()) {
        Debug::LogWarning("No tower treasure can drop; the draw gives nothing");
        return nullptr;
    }
    return droppable[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(droppable.size())))];
}

// Builds the record for one entry and delivers it. The nested parameter is set only for an entry
// that names another table, and tells PerformTowerDrop to return the inner entry. Exceptions are
// left to that caller, which turns them into a null result.
engine::Task<std::shared_ptr<RewardHistoryItem>> TowerManager::MakeReward(const TowerDropReward& entry,
                                                                           DropSource source, int depth,
                                                                           std::shared_ptr<TowerDropReward>& nested) {
    const auto pc = Active();
    const auto party = Party();
    const DropConfig& drops = *SO_DropConfig->Value;
    const std::int32_t level = pc->CurrentLevel;
    const float luck = LuckFactorUtilities::GoldXPLuckFactor(LuckStatOf(*pc));
    std::shared_ptr<RewardHistoryItem> record;
    const auto amountRecord = [](auto reward, std::int64_t amount) {
        reward->Amount = amount;
        return MakeRewardRecord(reward, {});
    };
    bool redeem = true;
    switch (entry.RewardType) {
        case TowerDropRewardType::XP: {
            // XP has no random part. With a factor of 2, level 10 and luck 1.5 the base is 30,
            // before the party and boost factors are applied and the result is rounded up.
            const float d = XPWithFactors(drops.XPFactor * static_cast<float>(level) * luck, party.get(),
                                          MembersBoost(BoostType::XPDrops));
            record = amountRecord(std::make_shared<XPReward>(), RoundUpAmount(d));
            break;
        }
        case TowerDropRewardType::Gold: {
            const float t = static_cast<float>(level);
            // Gold is drawn between two bounds that both grow with level and luck: factors 1 and 3
            // at level 10 with luck 1.5 give a range of 15 to 45. The boosts multiply the drawn
            // value afterwards.
            const float g = InclusiveFloat(Draws(), drops.GoldMinFactor * t * luck, drops.GoldMaxFactor * t * luck);
            const float total = GoldWithFactors(g, party.get(), AdBoostOneActive(SO_AdLadderStatus, SO_FirebasePlayerData),
                                                MembersBoost(BoostType::GoldDrops));
            record = amountRecord(std::make_shared<GoldReward>(), RoundUpAmount(total));
            break;
        }
        case TowerDropRewardType::Gear:
            record = MakeGear(entry, *pc);
            break;
        case TowerDropRewardType::Enchant: {
            static const Stat stats[] = {Stat::Str, Stat::Int, Stat::Reg, Stat::Con,
                                         Stat::Dex, Stat::Lck, Stat::HP,  Stat::Dam};
            // The 8 is the length of the array above and has to change with it. The stat is drawn
            // first because the amount roll depends on it.
            const Stat stat = stats[Draws().Range(0, 8)];
            const std::int32_t amount = drops.EnchantProbability.RollEnchantAmountByTier(
                Draws(), level, stat, LuckFactorUtilities::EnchantLuckFactor(LuckStatOf(*pc)));
            auto reward = std::make_shared<EnchantReward>();
            reward->Item = std::make_shared<InstancedEnchantItem>(stat, amount);
            record = MakeRewardRecord(reward, {});
            break;
        }
        case TowerDropRewardType::Collectible:
        case TowerDropRewardType::NeededCollectible:
            record = MakeCollectible(entry.RewardType == TowerDropRewardType::NeededCollectible);
            break;
        case TowerDropRewardType::Element:
            // Element, Everlerium and EveBolt pay one unit per draw, whatever the entry's Amount
            // says.
            record = amountRecord(std::make_shared<ElementReward>(), 1);
            break;
        case TowerDropRewardType::Everlerium:
            record = amountRecord(std::make_shared<EverleriumReward>(), 1);
            break;
        case TowerDropRewardType::EveBolt:
            record = amountRecord(std::make_shared<EveBoltReward>(), 1);
            break;
        case TowerDropRewardType::DungeonKey: {
            if (IsBlank(entry.ItemKey)) {
                Debug::LogWarning("A tower key entry names no dungeon; the draw gives nothing");
                break;
            }
            auto reward = std::make_shared<KeyReward>();
            reward->Item->DungeonId = entry.ItemKey;
            record = MakeRewardRecord(reward, {});
            // A key takes the separate path further down: it is added and announced by message,
            // and RedeemReward is not called for it.
            redeem = false;
            break;
        }
        case TowerDropRewardType::TowerRewardTable: {
            // Stops tables that name each other in a circle. With a limit of 3, depths 0, 1 and 2
            // may draw, and an entry drawn at depth 2 that names a further table gives nothing.
            if (depth + 1 >= kMaxNestedDepth) {
                Debug::LogWarningFormat("Tower table {0} nests deeper than {1}; the draw gives nothing",
                                        entry.TowerRewardsTable, kMaxNestedDepth);
                co_return nullptr;
            }
            std::shared_ptr<TowerDropTable> table;
            if (SO_TowerDropTables) {
                for (const auto& t : *SO_TowerDropTables->Values()) {
                    if (t && t->IdKey == entry.TowerRewardsTable) {
                        table = t;
                        break;
                    }
                }
            }
            if (!table) {
                Debug::LogWarningFormat("The nested tower table {0} is not in the tower tables; the draw gives nothing",
                                        entry.TowerRewardsTable);
                co_return nullptr;
            }
            nested = co_await PerformTowerDrop(table, source, depth + 1);
            // The inner call has already set the source and delivered the reward, so this returns
            // at once; going on to the code below would deliver it twice.
            co_return nested ? nested->Reward : nullptr;
        }
        case TowerDropRewardType::TowerTreasure:
        case TowerDropRewardType::NeededTowerTreasure: {
            const auto treasure = PickTreasure(entry.RewardType == TowerDropRewardType::NeededTowerTreasure);
            if (!treasure) {
                // Leaves record empty, which the check after the switch turns into a null result.
                break;
            }
            auto reward = std::make_shared<TowerTreasureReward>();
            reward->Item = treasure;
            record = MakeRewardRecord(reward, {});
            record->RewardType = RewardType::TowerTreasure;
            record->Source = source;
            // A treasure is applied here and does not go through RedeemReward. It is processed,
            // marked redeemed and set on the record again before AddReward sees it, so the
            // receiver gets a finished reward.
            ProcessTowerTreasureReward(reward, TowerTreasureFinds(entry.Amount));
            reward->SetIsRedeemed(true);
            record->SetRewardItem(reward);
            if (AddReward) {
                AddReward(record);
            }
            co_return record;
        }
        case TowerDropRewardType::TreasureChest: {
            auto reward = std::make_shared<TreasureChestReward>();
            reward->Quantity = entry.Amount;
            reward->Category = ChestCategory::Party;
            record = MakeRewardRecord(reward, {});
            break;
        }
    }
    // Catches the cases that left the switch without a record, such as a blank dungeon key or an
    // empty gear pool, before the record is used.
    if (!record) {
        co_return nullptr;
    }
    record->Source = source;
    // The source is kept both on the record and on the reward inside it, so both are set before
    // delivery.
    if (const auto& typed = record->RewardItem()) {
        typed->Source().SourceType = source;
        record->SetRewardItem(typed);
    }
    if (!redeem) {
        if (AddReward) {
            AddReward(record);
        }
        if (SE_RequestAddMessageForRewardList) {
            SE_RequestAddMessageForRewardList->Raise(
                message_keys::DungeonKeyReward.Categorizer(), entry.ItemKey, std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(1, record));
        }
        co_return record;
    }
    // Only one of the two is called: AddReward stands in when no RedeemReward is set. With
    // neither, the record is still returned to the caller.
    if (RedeemReward) {
        co_await RedeemReward(record);
    } else if (AddReward) {
        AddReward(record);
    }
    co_return record;
}

// The table is taken by value so that this coroutine holds its own reference while it is suspended
// in MakeReward.
engine::Task<std::shared_ptr<TowerDropReward>> TowerManager::PerformTowerDrop(std::shared_ptr<TowerDropTable> table,
                                                                             DropSource source, int depth) {
    if (!table) {
        co_return nullptr;
    }
    // The sum is 64-bit so that many large weights cannot overflow it. Negative weights count as
    // zero, here and in the loop below; the two must treat weights alike, or the index could land
    // outside every entry.
    std::int64_t total = 0;
    for (const auto& entry : table->weightedRewards) {
        if (entry) {
            total += std::max(entry->DropWeight, 0);
        }
    }
    if (total <= 0) {
        Debug::LogWarningFormat("Tower table {0} has no weight; the draw gives nothing", table->IdKey);
        co_return nullptr;
    }
    // Weights 5, 0 and 3 give a total of 8: index 0 to 4 picks the first entry and 5 to 7 the
    // third. The zero entry cannot be picked, because it does not move the running sum.
    const std::int64_t index = Draws().Range64(0, total);
    std::shared_ptr<TowerDropReward> drawn;
    std::int64_t sum = 0;
    for (const auto& entry : table->weightedRewards) {
        if (!entry) {
            continue;
        }
        sum += std::max(entry->DropWeight, 0);
        if (index < sum) {
            drawn = entry;
            break;
        }
    }
    if (!drawn) {
        co_return nullptr;
    }
    // MakeReward and MakeGear use these objects without checking them, so this has to stay ahead
    // of the call.
    if (!Active() || !Party() || !SO_DropConfig || !SO_DropConfig->Value || !SO_VersionConfig ||
        !SO_VersionConfig->Value) {
        Debug::LogError("A tower drop was drawn before the character and the drop data were loaded");
        co_return nullptr;
    }
    // A copy: two draws of one entry are two rewards, and the catalogue stays as read.
    auto result = std::make_shared<TowerDropReward>(*drawn);
    // Clears whatever reward the copied entry carried, so a result never shows one from elsewhere.
    result->Reward.reset();
    std::shared_ptr<TowerDropReward> nested;
    try {
        // The entry and nested are passed by reference across a suspension; both live in this
        // coroutine, which waits for the call to finish.
        result->Reward = co_await MakeReward(*drawn, source, depth, nested);
    } catch (const std::exception& e) {
        // Damaged drop data gives no reward rather than stopping the landing or the tribute.
        Debug::LogErrorFormat("A draw from tower table {0} failed: {1}", table->IdKey, e.what());
        co_return nullptr;
    }
    if (!result->Reward) {
        co_return nullptr;
    }
    // For a nested table the caller gets the entry that was finally drawn, with its reward, and
    // not the outer entry that only pointed to the table.
    if (nested) {
        co_return nested;
    }
    co_return result;
}

}  // namespace vr
