/*
 * Spends a daily-roll slot on a weighted random prize and keeps the slot list, the current tier
 * and table, and the reward history in step with the gateway. A redeem request loads and vets the
 * table first, then removes the slot, draws, builds the prizes, pays due milestones, asks for
 * renown and stores the history, with the saves from the slot's removal onward held in one group.
 * Events about collected, sold or removed rewards come back through the listeners and take the
 * matching rows out of the history. The shared variables hold the state, and each change to them
 * is followed by an event so that listeners read the new value.
 */
#include "progress/DailyRollManager.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "buffs/records/BoostType.h"
#include "buffs/records/InstancedPartyBoost.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/RewardMilestone.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "platform/engine/WallClock.h"
#include "progress/records/DailyRollConfig.h"
#include "progress/records/DailyRollCountdownItem.h"
#include "progress/records/DailyRollDropTable.h"
#include "progress/records/InstancedDailyRewardDrop.h"
#include "progress/records/RenownConfig.h"

#include <algorithm>
#include <chrono>

namespace vr {

namespace {

// BuildPrizes draws an index from 0 to 7 into this array, so its length and the bound of that draw
// have to change together.
constexpr std::array<Stat, 8> kEnchantStats{Stat::Str, Stat::Int, Stat::Reg, Stat::Con,
                                           Stat::Dex, Stat::Lck, Stat::HP,  Stat::Dam};

RewardSource DailyRollSource() {
    return RewardSource(DropSource::DailyRoll, "");
}

// Wraps a plain amount in a reward of type R and records it with the daily roll as its source. R
// needs an Amount member that takes a 32-bit value.
template <class R>
std::shared_ptr<RewardHistoryItem> AmountPrize(std::int32_t amount) {
    auto reward = std::make_shared<R>();
    reward->Amount = amount;
    return MakeRewardRecord(reward, DailyRollSource());
}

// Draws uniformly over the entries, so an entry listed twice is twice as likely. The pool must not
// be empty, and the result refers into it, so it is valid only while the pool lives.
template <class T>
const T& Pick(engine::Random& random, const std::vector<T>& pool) {
    return pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))];
}

}  // namespace

void DailyRollManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_DailyRollCountdownItemList", SO_DailyRollCountdownItemList);
    b.Field("SO_CurrentDailyRollTable", SO_CurrentDailyRollTable);
    b.Field("SO_CurrentDailyRollTier", SO_CurrentDailyRollTier);
    b.Field("SO_DailyRollRewardHistory", SO_DailyRollRewardHistory);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_RewardMilestones", SO_RewardMilestones);
    b.Field("SE_NavigateToSubscreenAndSection", SE_NavigateToSubscreenAndSection);
    b.Field("SE_RequestRedeemDailyRoll", SE_RequestRedeemDailyRoll);
    b.Field("SE_DailyRollCountdownItemUpdated", SE_DailyRollCountdownItemUpdated);
    b.Field("SE_DailyRollCountdownItemRemoved", SE_DailyRollCountdownItemRemoved);
    b.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
    b.Field("SE_RewardHistoryItemsCollected", SE_RewardHistoryItemsCollected);
    b.Field("SE_RewardsSoldForGold", SE_RewardsSoldForGold);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_DebugResetGame", SE_DebugResetGame);
    b.Field("SE_DailyRollTimerListUpdated", SE_DailyRollTimerListUpdated);
    b.Field("SE_DailyRollTierUpdated", SE_DailyRollTierUpdated);
    b.Field("SE_DailyRollTableUpdated", SE_DailyRollTableUpdated);
    b.Field("SE_DailyRewardDropped", SE_DailyRewardDropped);
    b.Field("SE_DailyRewardHistoryUpdated", SE_DailyRewardHistoryUpdated);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
}

void DailyRollManager::OnEnable() {
    // The handlers are added on the first enabling only. OnDisable switches them off but leaves
    // them in the table, so adding them again here would run each handler twice per event.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestRedeemDailyRoll, [this](const std::shared_ptr<DailyRollCountdownItem>& item) {
            // The manager and the slot go in as parameters because a coroutine copies its
            // parameters into its own frame. Captures would belong to the temporary lambda, which
            // is gone once the first suspension returns to the caller.
            [](DailyRollManager* self, std::shared_ptr<DailyRollCountdownItem> slot) -> engine::FireAndForget {
                co_await self->RequestRedeemDailyRoll(std::move(slot));
            }(this, item);
        });
        listeners_.Add(&SE_DailyRollCountdownItemUpdated,
                       [this](const std::shared_ptr<DailyRollCountdownItem>& item) { OnSlotUpdated(item); });
        listeners_.Add(&SE_DailyRollCountdownItemRemoved,
                       [this](const std::shared_ptr<DailyRollCountdownItem>& item) { OnSlotRemoved(item); });
        // The slots themselves have not changed, but what their dates mean against the corrected
        // clock has, so the same list is announced again. An empty list is not announced.
        listeners_.Add(&SE_ServerTimeOffsetUpdated, [this] {
            if (SO_DailyRollCountdownItemList && !SO_DailyRollCountdownItemList->Value()->empty() &&
                SE_DailyRollTimerListUpdated) {
                SE_DailyRollTimerListUpdated->Raise(SO_DailyRollCountdownItemList->Value());
            }
        });
        // Rows are matched by address, not by content, so collecting one of two equal prizes
        // leaves the other in the history. The history is announced and saved even when no row
        // matched.
        const auto sameItems = [this](const ListRef<std::shared_ptr<RewardHistoryItem>>& items) {
            RemoveFromHistory(
                [items](const RewardHistoryItem& held) {
                    return items && std::any_of(items->begin(), items->end(),
                                                [&held](const auto& item) { return item.get() == &held; });
                },
                true);
        };
        listeners_.Add(&SE_RewardHistoryItemsCollected, sameItems);
        listeners_.Add(&SE_RewardsSoldForGold, sameItems);
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& reward) {
            RemoveFromHistory(
                [reward](const RewardHistoryItem& held) { return reward && held.rewardItem == reward; }, false);
        });
        listeners_.Add(&SE_InstancedItemRemoved, [this](const std::shared_ptr<InstancedItem>& item) {
            RemoveFromHistory(
                [item](const RewardHistoryItem& held) {
                    // The row's type is checked before its reward is fetched and cast, so rows of
                    // other kinds are passed over cheaply. Items are then compared by value, which
                    // also finds a row holding a separate but equal copy.
                    if (held.RewardType != RewardType::Gear || !item) {
                        return false;
                    }
                    const auto gear = std::dynamic_pointer_cast<GearReward>(held.RewardItem());
                    return gear && gear->Item && *gear->Item == *item;
                },
                false);
        });
        listeners_.Add(&SE_InstancedEnchantRemoved, [this](const std::shared_ptr<InstancedEnchantItem>& enchant) {
            RemoveFromHistory(
                [enchant](const RewardHistoryItem& held) {
                    // Works like the gear handler above, for enchant rows: type first, then a
                    // comparison by value.
                    if (held.RewardType != RewardType::Enchant || !enchant) {
                        return false;
                    }
                    const auto reward = std::dynamic_pointer_cast<EnchantReward>(held.RewardItem());
                    return reward && reward->Item && *reward->Item == *enchant;
                },
                false);
        });
        listeners_.Add(&SE_DebugResetGame, [this] {
            // As with the redeem handler, the manager is a parameter so that it outlives the
            // lambda while the reset is awaited.
            [](DailyRollManager* self) -> engine::FireAndForget {
                if (IDataSource* gateway = self->Gateway()) {
                    co_await gateway->ResetFirebasePlayerData();
                }
            }(this);
        });
    }
    listeners_.Enable();
}

void DailyRollManager::OnDisable() {
    listeners_.Disable();
}

// A RandomSource set from outside replaces the game's generator for the draws of this class, which
// makes a roll repeatable with a fixed source.
engine::Random& DailyRollManager::Draws() const {
    return RandomSource ? *RandomSource : engine::Random::Game();
}

// Null when no data source is bound or it has no gateway, so callers test the result before using
// it.
IDataSource* DailyRollManager::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

void DailyRollManager::Raise(GameEvent* event) const {
    if (event) {
        event->Raise();
    }
}

void DailyRollManager::GetDailyRollTimes() {
    if (IDataSource* gateway = Gateway()) {
        gateway->LoadDailyRollTimes();
    }
}

engine::Task<void> DailyRollManager::InitializeDailyRoll() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_FirebasePlayerData) {
        Debug::LogError("The daily roll has no gateway or player record; it is not loaded");
        co_return;
    }
    const auto& player = SO_FirebasePlayerData->Value();
    // The streak and the total are passed before the coroutine suspends, so the tier reflects the
    // player record as it was at the call.
    const int tier = co_await gateway->GetDailyRollTierByStreak(player->CurrentRollStreak, player->TotalRolls);
    if (SO_CurrentDailyRollTier) {
        SO_CurrentDailyRollTier->Value = tier;
    }
    // Raised after the tier is stored, so a listener that reads the variable sees the new value.
    // The history below follows the same order.
    Raise(SE_DailyRollTierUpdated);
    // A null history leaves the held one in place, but the update event is raised either way.
    if (auto history = gateway->GetDailyRewardHistory(true); history && SO_DailyRollRewardHistory) {
        SO_DailyRollRewardHistory->SetValue(std::move(history));
    }
    Raise(SE_DailyRewardHistoryUpdated);
}

engine::Task<void> DailyRollManager::RefreshDailyRoll() {
    // Tier 0 stands for "not loaded yet", and a missing tier variable counts the same. Either one,
    // or a history without a value, leads to a full initialization; otherwise nothing is fetched.
    const bool noTier = !SO_CurrentDailyRollTier || SO_CurrentDailyRollTier->Value == 0;
    if (noTier || !SO_DailyRollRewardHistory || !SO_DailyRollRewardHistory->HasValue()) {
        co_await InitializeDailyRoll();
    }
}

engine::Task<void> DailyRollManager::LoadDailyRollConfig() {
    if (IDataSource* gateway = Gateway()) {
        auto config = co_await gateway->LoadDailyRollConfig();
        (void)config;  // the gateway keeps it in SO_DailyRollConfig
    }
}

// The collectibles a prize may be drawn from. With needed set, the needed ones are preferred, but
// when there are none the general pool is used, so the result is empty only if both are.
std::vector<std::shared_ptr<Collectible>> DailyRollManager::CollectiblePool(bool needed) const {
    std::vector<std::shared_ptr<Collectible>> pool;
    if (needed && NeededCollectibles) {
        pool = NeededCollectibles();
    }
    if (pool.empty() && SO_AvailableCollectibles) {
        pool = SO_AvailableCollectibles->WeightedAnyValues();
        // Collectibles restricted to the daily roll are added to the general values. Entries that
        // occur more than once are kept, because repeats raise their chance in Pick.
        const auto bound = CollectiblesRestrictedTo(SO_AvailableCollectibles, DailyRollSource());
        pool.insert(pool.end(), bound.begin(), bound.end());
    }
    return pool;
}

// Finds the collectible by its exact key, or returns null when the catalogue has none. BuildPrizes
// then logs an error and gives no prize.
std::shared_ptr<Collectible> DailyRollManager::RockCollectible() const {
    if (SO_AvailableCollectibles) {
        for (const auto& c : *SO_AvailableCollectibles->Values()) {
            if (c && c->keyId == "Rock") {
                return c;
            }
        }
    }
    return nullptr;
}

// The gear a prize may be drawn from. It is empty without an active character or a version
// configuration, and GearPrize depends on this: it reads both without a check once the pool has
// entries.
std::vector<std::shared_ptr<const GearLootTableItem>> DailyRollManager::GearPool(bool loadout) const {
    std::vector<std::shared_ptr<const GearLootTableItem>> pool;
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return pool;
    }
    if (loadout) {
        const auto worn = pc->CombinedGearLoadout();
        // Worn gear comes first, then the whole inventory if nothing is worn. If neither yields a
        // base item, the pool is filled from the slotted gear below, as if no loadout had been
        // asked for.
        for (const auto& item : worn.empty() ? pc->inventory : worn) {
            if (item && item->BaseItem) {
                pool.push_back(item->BaseItem);
            }
        }
    }
    if (pool.empty() && SO_SlottedGear) {
        for (const auto& entry : SO_SlottedGear->AllUnrestrictedGear()) {
            pool.push_back(entry);
        }
    }
    return pool;
}

// Returns an empty string when the table can be rolled, otherwise the reason for the log. It runs
// before a slot is spent, so that a table that cannot pay out costs the player nothing. Only
// categories with a positive weight are checked, since the others cannot be drawn.
std::string DailyRollManager::WhyNotRollable(const DailyRollDropTable& table) const {
    if (table.TotalWeight() < 1) {
        return "its weights total " + std::to_string(table.TotalWeight());
    }
    // Building the pools may throw. That is turned into a reason here, so the table is refused
    // rather than the exception ending the redeem.
    try {
        if ((table.DropWeightCollectible > 0 && CollectiblePool(false).empty()) ||
            (table.DropWeightNeededCollectible > 0 && CollectiblePool(true).empty())) {
            return "no collectible can be drawn";
        }
    } catch (const std::exception& error) {
        return std::string("the collectibles to draw cannot be read: ") + error.what();
    }
    if ((table.DropWeightGear > 0 || table.DropWeightSFAGear > 0) && GearPool(table.ChooseGearInLoadout).empty()) {
        return "no gear can be drawn for the active character";
    }
    return {};
}

engine::Task<std::shared_ptr<DailyRollDropTable>> DailyRollManager::LoadDailyRollTable() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_FirebasePlayerData) {
        co_return nullptr;
    }
    const auto& player = SO_FirebasePlayerData->Value();
    auto table = co_await gateway->GetDailyRollTableByStreak(player->CurrentRollStreak, player->TotalRolls);
    if (table) {
        if (const std::string why = WhyNotRollable(*table); !why.empty()) {
            Debug::LogErrorFormat("The daily-roll table {0} cannot be rolled ({1}); no slot is spent", table->IdKey,
                                  why);
            // Null makes RequestRedeemDailyRoll stop before it removes the slot.
            table = nullptr;
        }
    }
    // A refused or missing table is stored and announced too, so listeners do not go on showing
    // the previous one.
    if (SO_CurrentDailyRollTable) {
        SO_CurrentDailyRollTable->Value = table;
    }
    Raise(SE_DailyRollTableUpdated);
    co_return table;
}

engine::Task<void> DailyRollManager::RequestRedeemDailyRoll(std::shared_ptr<DailyRollCountdownItem> countdownItem) {
    // A second request that arrives while the first is suspended at a co_await is dropped, not
    // queued; otherwise both could spend a slot at once.
    if (rolling_ || !countdownItem) {
        co_return;
    }
    rolling_ = true;
    // The destructor clears the flag on each way out, including the early returns and an
    // exception. Without that, one failed roll would block later ones.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rolling_};
    // The table is loaded and vetted before the slot is touched. If it is null, the slot stays
    // available.
    const auto table = co_await LoadDailyRollTable();
    if (!table) {
        co_return;
    }
    IDataSource* gateway = Gateway();
    if (!gateway) {
        co_return;
    }
    std::shared_ptr<InstancedDailyRewardDrop> drop;
    {
        // The spent slot reaches the cloud only once the files hold its prize
        // and renown: a kill leaves the slot and no prize, or both saved.
        const std::shared_ptr<void> together = gateway->GroupSaves();
        // When the slot cannot be removed the roll ends here, before anything is drawn, and
        // leaving the scope releases the save group.
        if (!(co_await gateway->RemoveDailyRollCountdownItem(countdownItem))) {
            co_return;
        }
        try {
            drop = co_await PerformDailyRollDrop(table);
        } catch (const std::exception& error) {
            Debug::LogErrorFormat("The daily roll of slot {0} was spent but failed: {1}", countdownItem->KeyId,
                                  error.what());
        }
        if (drop && !drop->Rewards.empty() && SE_DailyRewardDropped) {
            SE_DailyRewardDropped->Raise(drop);
        }
        // The roll's renown and milestone rewards are held by these two.
        if (SO_CharacterParty && SO_CharacterParty->Value) {
            gateway->SaveCharacterParty(SO_CharacterParty->Value, false);
        }
        if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
            gateway->SavePlayerCharacter(SO_ActivePlayerCharacter->Value);
        }
    }
    // Runs after the inner scope has closed the save group, so the status update is not part of
    // it. An exception or an empty prize list leads to the error instead.
    if (drop && !drop->Rewards.empty()) {
        co_await gateway->UpdateDailyRollStatus();
    } else {
        Debug::LogError("Something went wrong while trying to perform daily roll");
    }
    // Raised after success and after a failed draw alike, since the slot has been spent in both
    // cases.
    Raise(SE_DailyRollTierUpdated);
}

// Draws one category and carries out what follows from it. An unusable table gives a drop with no
// rewards instead of null, and the caller treats empty rewards as a failure.
engine::Task<std::shared_ptr<InstancedDailyRewardDrop>> DailyRollManager::PerformDailyRollDrop(
    std::shared_ptr<DailyRollDropTable> table) {
    auto drop = std::make_shared<InstancedDailyRewardDrop>();
    if (!table || table->TotalWeight() < 1) {
        co_return drop;
    }
    if (SO_CurrentDailyRollTable) {
        SO_CurrentDailyRollTable->Value = table;
    }
    // The index runs from 0 to the total weight minus 1, while NumberRolled counts from 1. With a
    // total weight of 100, index 0 is recorded as 1 and index 99 as 100.
    const int index = Draws().Range(0, table->TotalWeight());
    drop->AwardedTime = engine::WallClock::NowUnixMilliseconds();
    drop->NumberRolled = index + 1;
    std::vector<std::shared_ptr<RewardHistoryItem>> prizes = BuildPrizes(*table, RewardAtIndex(*table, index));
    AnalyticsManager::LogEvent("DailyRoll", cloud::ParameterNames::Score, static_cast<std::int32_t>(drop->NumberRolled));
    // The drop and the history share the same records, not copies. The handlers for collected and
    // sold rewards match by address and rely on this.
    drop->Rewards = prizes;

    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const int total = SO_FirebasePlayerData ? SO_FirebasePlayerData->Value()->TotalRolls : 0;
    if (party && SO_RewardMilestones && RewardMilestoneManager) {
        // Due milestones are gathered first and paid afterwards. Paying suspends and may change
        // the completed list, so it must not happen while the loop is still reading these lists.
        std::vector<std::shared_ptr<RewardMilestone>> due;
        for (const auto& milestone : *SO_RewardMilestones->Values()) {
            if (milestone && milestone->Category == RewardMilestoneCategory::TotalDailyRolls &&
                milestone->MinQuantity <= total &&
                std::find(party->completedRewardMilestones.begin(), party->completedRewardMilestones.end(),
                          milestone->KeyId) == party->completedRewardMilestones.end()) {
                due.push_back(milestone);
            }
        }
        for (const auto& milestone : due) {
            co_await RewardMilestoneManager->RewardMilestoneReward(milestone);
        }
    }
    // Renown is requested for the roll itself, whether or not it produced a prize.
    if (SE_EarnRenownRequest) {
        SE_EarnRenownRequest->Raise(RenownEarningType::ExecuteDailyRoll);
    }
    if (!prizes.empty() && SO_DailyRollRewardHistory) {
        auto& items = SO_DailyRollRewardHistory->Value()->historyItems;
        // New prizes go to the front, which keeps the list newest first, so the cut below takes
        // the oldest rows. With a limit of 50, 49 held rows and 3 new ones, the last 2 are
        // dropped.
        items.insert(items.begin(), prizes.begin(), prizes.end());
        // Only the newest DefaultStoredRewards are kept; without a configuration nothing is dropped.
        if (SO_VersionConfig && SO_VersionConfig->Value) {
            // A negative setting becomes 0 before the cast; as an unsigned size it would turn into
            // a huge limit and nothing would be cut. A limit of 0 empties the history.
            const auto cap = static_cast<std::size_t>(
                std::max(0, SO_VersionConfig->Value->DailyRollConfig.DefaultStoredRewards));
            if (items.size() > cap) {
                items.resize(cap);
            }
        }
        HistoryChanged();
    }
    co_return drop;
}

// Turns the drawn category into reward records, using the amounts in the table. The result may be
// empty, for instance when an amount is 0 or a pool has no entries, and the caller has to allow
// for that.
std::vector<std::shared_ptr<RewardHistoryItem>> DailyRollManager::BuildPrizes(const DailyRollDropTable& table,
                                                                              DailyRollRewardType category) {
    using R = DailyRollRewardType;
    std::vector<std::shared_ptr<RewardHistoryItem>> prizes;
    // The prize builders return null when they have nothing to give. Dropping nulls here keeps
    // them out of the drop and the history.
    const auto add = [&prizes](std::shared_ptr<RewardHistoryItem> prize) {
        if (prize) {
            prizes.push_back(std::move(prize));
        }
    };
    switch (category) {
        case R::Rock: {
            const std::shared_ptr<Collectible> rock = RockCollectible();
            Debug::LogFormat("reward = {0}", rock ? "not null" : "null");
            if (rock) {
                auto reward = std::make_shared<CollectibleReward>();
                reward->Item = rock;
                reward->quantity = 1;
                add(MakeRewardRecord(reward, DailyRollSource()));
            } else {
                Debug::LogError("The daily roll threw a rock, but the catalogue has no \"Rock\"; no prize");
            }
            break;
        }
        case R::Enchant: {
            const Stat stat = kEnchantStats[static_cast<std::size_t>(Draws().Range(0, 8))];
            auto reward = std::make_shared<EnchantReward>();
            reward->Item = std::make_shared<InstancedEnchantItem>(stat, table.DropEnchantAmount);
            add(MakeRewardRecord(reward, DailyRollSource()));
            break;
        }
        case R::XP: {
            float x = static_cast<float>(table.DropXPAmount);
            const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
            // The party's factor and the boost multiply rather than add. With 1000 XP in the
            // table, a factor of 0.2 gives 1200, and a boost of 0.5 then gives 1800. Rounding
            // comes last, so fractions are not rounded twice.
            if (party && party->XPDropFactor > 0.0f) {
                x = x + x * party->XPDropFactor;
            }
            if (const InstancedPartyBoost* boost = PartyBoostOf(party.get(), BoostType::XPDrops)) {
                x = x * (boost->Amount + 1.0f);
            }
            add(AmountPrize<XPReward>(RoundUpAmount(x)));
            break;
        }
        case R::Element:
            add(AmountPrize<ElementReward>(table.DropElementAmount));
            break;
        case R::Collectible:
        case R::NeededCollectible:
            // Each pass draws anew from the full pool, so the same collectible can come up more
            // than once. The amount counts records of quantity 1, not one record with a larger
            // quantity.
            for (std::int32_t i = 0; i < table.DropCollectibleAmount; ++i) {
                add(CollectiblePrize(category == R::NeededCollectible));
            }
            break;
        case R::Gear:
        case R::CurrentLoadoutGear:
            add(GearPrize(table, category == R::CurrentLoadoutGear));
            break;
        case R::SFA:
        case R::CurrentLoadoutSFA:
            // Uses the same gear builder as the case above, but once per unit of DropSFAAmount,
            // each with its own draw, whereas Gear gives a single item.
            for (std::int32_t i = 0; i < table.DropSFAAmount; ++i) {
                add(GearPrize(table, category == R::CurrentLoadoutSFA));
            }
            break;
        case R::Everlerium:
            add(AmountPrize<EverleriumReward>(table.DropEverleriumAmount));
            break;
        case R::EveBolt:
            add(AmountPrize<EveBoltReward>(table.DropEveAmount));
            break;
    }
    return prizes;
}

// The pool is rebuilt on each call. An empty one costs only this prize: null is returned and the
// other prizes of the roll still count.
std::shared_ptr<RewardHistoryItem> DailyRollManager::CollectiblePrize(bool needed) {
    const std::vector<std::shared_ptr<Collectible>> pool = CollectiblePool(needed);
    if (pool.empty()) {
        Debug::LogError("The daily roll found no collectible to give; that prize is left out");
        return nullptr;
    }
    auto reward = std::make_shared<CollectibleReward>();
    reward->Item = Pick(Draws(), pool);
    reward->quantity = 1;
    return MakeRewardRecord(reward, DailyRollSource());
}

std::shared_ptr<RewardHistoryItem> DailyRollManager::GearPrize(const DailyRollDropTable& table, bool loadout) {
    const std::vector<std::shared_ptr<const GearLootTableItem>> pool = GearPool(loadout);
    if (pool.empty()) {
        Debug::LogError("The daily roll found no gear to give; that prize is left out");
        return nullptr;
    }
    const std::shared_ptr<const GearLootTableItem> entry = Pick(Draws(), pool);
    // The pool has entries, which proves that the character and the version configuration exist,
    // so neither is tested again.
    const auto pc = SO_ActivePlayerCharacter->Value;
    auto reward = std::make_shared<GearReward>();
    // The entry is only the template; the prize is a new instance at the character's current
    // level. Its rarity comes from the table, not from the gear it was drawn from.
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(entry, SO_VersionConfig->Value->GearLevelingConfig,
                                                             entry->Slot, pc->CurrentLevel, table.DropGearRarity, 1);
    return MakeRewardRecord(reward, DailyRollSource());
}

// Adds the slot or, when one with the same key is held, changes only its date. The held object
// stays in place, so others that point to it see the new date. The list is announced in both
// cases.
void DailyRollManager::OnSlotUpdated(const std::shared_ptr<DailyRollCountdownItem>& item) {
    if (!item || !SO_DailyRollCountdownItemList) {
        return;
    }
    auto& list = *SO_DailyRollCountdownItemList->Value();
    auto held = std::find_if(list.begin(), list.end(), [&item](const auto& s) { return s && s->KeyId == item->KeyId; });
    if (held == list.end()) {
        list.push_back(item);
    } else {
        (*held)->AvailableDate = item->AvailableDate;
    }
    if (SE_DailyRollTimerListUpdated) {
        SE_DailyRollTimerListUpdated->Raise(SO_DailyRollCountdownItemList->Value());
    }
}

void DailyRollManager::OnSlotRemoved(const std::shared_ptr<DailyRollCountdownItem>& item) {
    if (!item || !SO_DailyRollCountdownItemList) {
        return;
    }
    auto& list = *SO_DailyRollCountdownItemList->Value();
    const auto before = list.size();
    // Matches by key, so a different object for the same slot also removes it. The size comparison
    // that follows keeps an unknown key from raising an update.
    std::erase_if(list, [&item](const auto& s) { return s && s->KeyId == item->KeyId; });
    if (list.size() != before && SE_DailyRollTimerListUpdated) {
        SE_DailyRollTimerListUpdated->Raise(SO_DailyRollCountdownItemList->Value());
    }
}

// Erases every row the predicate accepts; null rows are never passed to it and stay. With
// alwaysAnnounce set, the history is announced and saved even if nothing was erased.
void DailyRollManager::RemoveFromHistory(const std::function<bool(const RewardHistoryItem&)>& matches,
                                         bool alwaysAnnounce) {
    if (!SO_DailyRollRewardHistory) {
        return;
    }
    auto& items = SO_DailyRollRewardHistory->Value()->historyItems;
    const auto before = items.size();
    std::erase_if(items, [&matches](const auto& item) { return item && matches(*item); });
    if (alwaysAnnounce || items.size() != before) {
        HistoryChanged();
    }
}

// Call this after the list has been changed, since it announces and then saves what the variable
// holds at that moment. During a redeem the save falls inside the group opened there.
void DailyRollManager::HistoryChanged() {
    Raise(SE_DailyRewardHistoryUpdated);
    if (IDataSource* gateway = Gateway(); gateway && SO_DailyRollRewardHistory) {
        gateway->SaveDailyRewardHistory(SO_DailyRollRewardHistory->Value());
    }
}

void DailyRollManager::OnDailyRollButtonSelected() {
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "HOME_DailyRoll");
    Raise(SE_RequestPlayButtonTap);
    Raise(SE_RequestPlayPageSwipe);
    // DailyRollScreen is an optional callback that supplies the destination. Without it the tap is
    // still logged and the sounds requested, but no navigation follows.
    if (SE_NavigateToSubscreenAndSection && DailyRollScreen) {
        SE_NavigateToSubscreenAndSection->Raise(DailyRollScreen());
    }
}

}  // namespace vr
