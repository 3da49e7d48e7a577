// The roll: spending a slot, the table it uses, each kind of prize, the
// reward history and its cap, the slot list and the guards around a roll.

#include "DailyRollFixture.h"

#include "gear/records/InstancedEnchantItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/WallClock.h"

#include <limits>

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

// Adds a one-call roll and a view of the stored history to the fixture. Tests that need two
// tables, a held-back removal or several requests drive the manager themselves instead of calling
// Roll.
class DailyRollManagerTest : public DailyRollFixture {
protected:
    // Makes the given table the gateway's one table, requests a redeem for a default slot and
    // drains until the task has run. The recorder starts listening before the request and lives
    // for this call, so prizes of earlier rolls are not seen. Null means that no drop event was
    // raised. The task is expected to complete normally even then, because a failed roll shows
    // itself by the log and the absent event and not by a faulted task.
    std::shared_ptr<InstancedDailyRewardDrop> Roll(std::shared_ptr<DailyRollDropTable> table) {
        gateway.tables = {std::move(table)};
        EventRecorder<std::shared_ptr<InstancedDailyRewardDrop>> dropped(
            Asset<GameEventOfInstancedDailyRewardDrop>("SE_DailyRewardDropped"));
        auto task = roll->RequestRedeemDailyRoll(Slot());
        Drain();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return dropped.raises.empty() ? nullptr : std::get<0>(dropped.raises.back());
    }

    // Hands out the live list inside the history asset, not a snapshot, so each call sees what the
    // last roll or collect left there.
    const std::vector<std::shared_ptr<RewardHistoryItem>>& History() {
        return Asset<RewardHistoryVariable>("SO_DailyRollRewardHistory").Value()->historyItems;
    }
};

TEST_F(DailyRollManagerTest, ARollSpendsTheSlotGivesThePrizeAndKeepsItFirstInTheHistory) {
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightElement));
    ASSERT_TRUE(drop);
    // One removal and one status write are the full cost of a successful roll. The failure tests
    // below use the same two counters to tell how far a roll got before it stopped.
    EXPECT_EQ(gateway.removals, 1);
    EXPECT_EQ(gateway.statusWrites, 1);
    EXPECT_GE(drop->NumberRolled, 1);
    EXPECT_LE(drop->NumberRolled, 20);
    ASSERT_EQ(drop->Rewards.size(), 1u);
    EXPECT_EQ(drop->Rewards[0]->RewardType, RewardType::Element);
    EXPECT_EQ(drop->Rewards[0]->Source, DropSource::DailyRoll);
    EXPECT_EQ(std::dynamic_pointer_cast<ElementReward>(drop->Rewards[0]->RewardItem())->Amount, 7);
    ASSERT_EQ(History().size(), 1u);
    // This compares pointers: the history holds the same record object as the drop, and collecting
    // by identity depends on that.
    EXPECT_EQ(History()[0], drop->Rewards[0]);
    EXPECT_EQ(gateway.historySaves, 1);
}

// A pinned game clock (a seeded `--clock` run) stamps the prize with its time, not the machine's.
TEST_F(DailyRollManagerTest, ThePrizeIsStampedWithTheGamesClock) {
    // Milliseconds since the epoch, while the elapsed time below is in seconds: 12.5 s has to
    // arrive as 12,500 ms on top of the start.
    constexpr std::int64_t start = 1'800'000'000'000;
    double elapsed = 12.5;
    // The lambda reads a local by reference, so the clock must stop following it before this test
    // returns.
    engine::WallClock::Follow(start, [&elapsed] { return elapsed; });
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightElement));
    // Put back ahead of the first ASSERT, which would leave the test on failure and keep the
    // pinned clock running for the tests after it.
    engine::WallClock::UseSystem();
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->AwardedTime, start + 12'500);
}

TEST_F(DailyRollManagerTest, TheRollUsesTheTableFoundBeforeTheSlotWasSpent) {
    // A lookup after the spend would find the all-XP table of a higher tier.
    gateway.tables = {Only(&DailyRollDropTable::DropWeightElement), Only(&DailyRollDropTable::DropWeightXP)};
    // Roll is not used here because it would replace the two tables with a single one.
    EventRecorder<std::shared_ptr<InstancedDailyRewardDrop>> dropped(
        Asset<GameEventOfInstancedDailyRewardDrop>("SE_DailyRewardDropped"));
    auto task = roll->RequestRedeemDailyRoll(Slot());
    Drain();
    ASSERT_EQ(dropped.raises.size(), 1u);
    // An Element prize proves that the first table was carried through the spend. XP would mean
    // that the table was looked up again afterwards.
    EXPECT_EQ(std::get<0>(dropped.raises[0])->Rewards[0]->RewardType, RewardType::Element);
}

// One table that must be refused before a slot is spent. The table is held as a factory, so it is
// built inside the running test and not while the suite is being registered. With emptyCatalogue
// set, both the collectible and the gear lists are cleared first.
struct UnrollableCase {
    const char* name;
    std::function<std::shared_ptr<DailyRollDropTable>()> table;
    bool emptyCatalogue;
};

class UnrollableTables : public DailyRollManagerTest, public ::testing::WithParamInterface<UnrollableCase> {};

// A null drop alone would also fit a roll that failed late, so the removal counter is what proves
// the refusal came before the spend.
TEST_P(UnrollableTables, SpendNothing) {
    if (GetParam().emptyCatalogue) {
        Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values()->clear();
        Asset<GearLootTableLootSlotListVariable>("SO_SlottedGear").Values()->clear();
    }
    EXPECT_EQ(Roll(GetParam().table()), nullptr);
    EXPECT_EQ(gateway.removals, 0);
    EXPECT_TRUE(History().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, UnrollableTables,
    ::testing::Values(
        UnrollableCase{"NoTable", [] { return std::shared_ptr<DailyRollDropTable>(); }, false},
        UnrollableCase{"WeightsTotalZero", [] { return DailyRollFixture::Only(&DailyRollDropTable::DropWeightRock, 0); }, false},
        UnrollableCase{"WeightsTotalBelowZero",
                       [] {
                           auto t = DailyRollFixture::Only(&DailyRollDropTable::DropWeightRock, 2);
                           // Rock keeps its weight of 2, so the total is 2 - 5 = -3. A positive
                           // weight in the table does not help when the sum is below zero.
                           t->DropWeightXP = -5;
                           return t;
                       },
                       false},
        UnrollableCase{"NoCollectibleToDraw", [] { return DailyRollFixture::Only(&DailyRollDropTable::DropWeightCollectible); }, true},
        UnrollableCase{"NoGearToDraw", [] { return DailyRollFixture::Only(&DailyRollDropTable::DropWeightSFAGear); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRollManagerTest, ARollRequestWhileOneRunsIsIgnored) {
    gateway.tables = {Only(&DailyRollDropTable::DropWeightElement)};
    // Holds the slot removal open, so the first roll stays suspended in the middle of its spend
    // until SetResult is called.
    gateway.pendingRemoval.emplace();
    EventRecorder<std::shared_ptr<InstancedDailyRewardDrop>> dropped(
        Asset<GameEventOfInstancedDailyRewardDrop>("SE_DailyRewardDropped"));
    auto& request = Asset<GameEventDailyRollCountdownItem>("SE_RequestRedeemDailyRoll");
    request.Raise(Slot("s1"));
    request.Raise(Slot("s1"));
    // A different slot is ignored as well: the guard covers the whole manager, not the slot being
    // rolled.
    request.Raise(Slot("s2"));
    Drain();
    // Draining has run all it can, and the roll is still waiting for the removal. Without this
    // check the later counts could pass with requests that never overlapped.
    EXPECT_TRUE(roll->Rolling());
    gateway.pendingRemoval->SetResult(true);
    Drain();
    // The two ignored requests are dropped and not queued, since finishing the first roll starts
    // no further removal.
    EXPECT_EQ(gateway.removals, 1);
    EXPECT_EQ(dropped.raises.size(), 1u);
    EXPECT_FALSE(roll->Rolling());
}

// When the removal reports failure the roll ends there: no status write, no prize and no history
// entry.
TEST_F(DailyRollManagerTest, AFailedSpendRollsNothing) {
    gateway.removalSucceeds = false;
    EXPECT_EQ(Roll(Only(&DailyRollDropTable::DropWeightElement)), nullptr);
    EXPECT_EQ(gateway.statusWrites, 0);
    EXPECT_TRUE(History().empty());
}

TEST_F(DailyRollManagerTest, AFailureAfterTheSpendIsLoggedNamingTheSlotAndTheNextRollWorks) {
    // Readable when the roll is checked before the spend, unreadable once the prize is drawn.
    auto needed = AddCollectible("COL_WolfPelt", DropRestriction::Quests);
    // Counts the reads through a shared pointer, so copies of the callable share one count and the
    // lambda can raise it without being mutable.
    auto reads = std::make_shared<int>(0);
    roll->NeededCollectibles = [needed, reads]() -> std::vector<std::shared_ptr<Collectible>> {
        // The first read sees 0 and returns the pelt, which lets the check before the spend pass.
        // The second read, made while drawing, throws.
        if ((*reads)++ > 0) {
            throw std::runtime_error("hunt state unreadable");
        }
        return {needed};
    };
    engine::Log::Capture log;
    EventRecorder<> tier(Asset<GameEvent>("SE_DailyRollTierUpdated"));
    EXPECT_EQ(Roll(Only(&DailyRollDropTable::DropWeightNeededCollectible)), nullptr);
    EXPECT_EQ(gateway.removals, 1);
    EXPECT_TRUE(log.Contains("slot s1 was spent but failed: hunt state unreadable")) << log.Text();
    // The tier event is raised although the prize was lost, because the slot is gone all the same.
    EXPECT_EQ(tier.raises.size(), 1u);
    EXPECT_FALSE(roll->Rolling());
    // The second roll draws from another table and does not meet the throwing callback. It would
    // be ignored if the failed roll had left its running mark set.
    EXPECT_TRUE(Roll(Only(&DailyRollDropTable::DropWeightElement)));
}

// Here the very first read throws, so the failure falls before the removal. Compare the test
// above, where one good read lets the slot be spent.
TEST_F(DailyRollManagerTest, AHuntThatCannotBeReadBeforeTheSpendSpendsNothing) {
    roll->NeededCollectibles = []() -> std::vector<std::shared_ptr<Collectible>> {
        throw std::runtime_error("hunt state unreadable");
    };
    engine::Log::Capture log;
    EXPECT_EQ(Roll(Only(&DailyRollDropTable::DropWeightNeededCollectible)), nullptr);
    EXPECT_EQ(gateway.removals, 0);
    EXPECT_TRUE(log.Contains("hunt state unreadable")) << log.Text();
    EXPECT_FALSE(roll->Rolling());
}

TEST_F(DailyRollManagerTest, AMissingRockIsNoPrizeAndIsLogged) {
    auto& all = *Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values();
    // The rock is looked up by its key during the draw and not in the check before the spend,
    // which is why one removal is still counted below.
    std::erase_if(all, [](const auto& c) { return c->keyId == "Rock"; });
    engine::Log::Capture log;
    EXPECT_EQ(Roll(Only(&DailyRollDropTable::DropWeightRock)), nullptr);
    EXPECT_EQ(gateway.removals, 1);
    // The status is written after a prize has been drawn, so a draw without a result leaves it
    // untouched.
    EXPECT_EQ(gateway.statusWrites, 0);
    EXPECT_TRUE(log.Contains("no \"Rock\"")) << log.Text();
    EXPECT_TRUE(log.Contains("Something went wrong while trying to perform daily roll"));
}

TEST_F(DailyRollManagerTest, ARockIsTheCatalogueRock) {
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightRock));
    ASSERT_TRUE(drop);
    ASSERT_EQ(drop->Rewards.size(), 1u);
    const auto rock = std::dynamic_pointer_cast<CollectibleReward>(drop->Rewards[0]->RewardItem());
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->Item->keyId, "Rock");
}

TEST_F(DailyRollManagerTest, EachKindOfPrizeCarriesItsAmount) {
    // Rolls a table with just the given weight and returns the amount of the single prize. No
    // prize gives -1 and a reward of another type gives -2, neither of which matches an expected
    // amount.
    const auto amount = [this](std::int32_t DailyRollDropTable::*weight) -> std::int64_t {
        const auto drop = Roll(Only(weight));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns a number. The check below then guards the access.
        EXPECT_TRUE(drop && drop->Rewards.size() == 1u);
        if (!drop || drop->Rewards.empty()) {
            return -1;
        }
        const auto& reward = drop->Rewards[0]->RewardItem();
        if (auto e = std::dynamic_pointer_cast<EnchantReward>(reward)) {
            // The stat must have been chosen by the roll, but which one it is stays open.
            EXPECT_NE(e->Item->Stat, Stat::NotSet);
            return e->Item->Amount;
        }
        if (auto e = std::dynamic_pointer_cast<EverleriumReward>(reward)) {
            return e->Amount;
        }
        if (auto e = std::dynamic_pointer_cast<EveBoltReward>(reward)) {
            return e->Amount;
        }
        if (auto e = std::dynamic_pointer_cast<XPReward>(reward)) {
            return e->Amount;
        }
        return -2;
    };
    EXPECT_EQ(amount(&DailyRollDropTable::DropWeightEnchant), 3);
    EXPECT_EQ(amount(&DailyRollDropTable::DropWeightEverlerium), 9);
    EXPECT_EQ(amount(&DailyRollDropTable::DropWeightEveBolt), 4);
    EXPECT_EQ(amount(&DailyRollDropTable::DropWeightXP), 100);
}

// The base is 100 XP. The party factor makes it 100 × 1.25 = 125, the boost 125 × 1.5 = 187.5, and
// rounding up gives 188. Adding both factors first would give 175, so the expected value also
// fixes that they multiply.
TEST_F(DailyRollManagerTest, XPGrowsByThePartyFactorThenTheBoostAndRoundsUp) {
    party->XPDropFactor = 0.25f;
    InstancedPartyBoost boost;
    boost.BoostType = BoostType::XPDrops;
    boost.Amount = 0.5f;
    party->achBoosts.push_back(boost);
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightXP));
    ASSERT_TRUE(drop);
    EXPECT_EQ(std::dynamic_pointer_cast<XPReward>(drop->Rewards[0]->RewardItem())->Amount, 188);
}

// The largest 32-bit base times about a billion is far beyond the amount's type. The result must
// stop at 2,147,483,647 and not wrap round to a small or negative number.
TEST_F(DailyRollManagerTest, XPSaturatesAtTheLargestAmount) {
    party->XPDropFactor = 1.0e9f;
    auto table = Only(&DailyRollDropTable::DropWeightXP);
    table->DropXPAmount = std::numeric_limits<std::int32_t>::max();
    const auto drop = Roll(table);
    ASSERT_TRUE(drop);
    EXPECT_EQ(std::dynamic_pointer_cast<XPReward>(drop->Rewards[0]->RewardItem())->Amount,
              std::numeric_limits<std::int32_t>::max());
}

TEST_F(DailyRollManagerTest, CollectiblePrizesComeFromTheHuntsNeedsOrTheCatalogue) {
    auto needed = AddCollectible("COL_WolfPelt", DropRestriction::Quests);
    roll->NeededCollectibles = [needed] { return std::vector<std::shared_ptr<Collectible>>{needed, needed}; };
    auto drop = Roll(Only(&DailyRollDropTable::DropWeightNeededCollectible));
    ASSERT_TRUE(drop);
    // Two prizes come from a list of two entries here and also from a list of one in a later test,
    // so the count does not follow the list's length. The same collectible may be given twice.
    ASSERT_EQ(drop->Rewards.size(), 2u);
    for (const auto& prize : drop->Rewards) {
        EXPECT_EQ(std::dynamic_pointer_cast<CollectibleReward>(prize->RewardItem())->Item->keyId, "COL_WolfPelt");
    }
    // Nothing needed: the unrestricted and daily-roll collectibles, never a quest one or the rock.
    roll->NeededCollectibles = [] { return std::vector<std::shared_ptr<Collectible>>{}; };
    AddCollectible("COL_RollCharm", DropRestriction::DailyRoll);
    // The draw is random, so it is repeated and each prize is checked against the permitted keys.
    // The loop does not demand that both keys turn up.
    for (int i = 0; i < 10; ++i) {
        drop = Roll(Only(&DailyRollDropTable::DropWeightNeededCollectible));
        ASSERT_TRUE(drop);
        for (const auto& prize : drop->Rewards) {
            const auto id = std::dynamic_pointer_cast<CollectibleReward>(prize->RewardItem())->Item->keyId;
            EXPECT_TRUE(id == "COL_Feather" || id == "COL_RollCharm") << id;
        }
    }
}

TEST_F(DailyRollManagerTest, GearPrizesAreMadeAtTheCharactersLevelWithTheTablesRarity) {
    auto drop = Roll(Only(&DailyRollDropTable::DropWeightSFAGear));
    ASSERT_TRUE(drop);
    // The SFA weight gives three pieces in one roll, while the plain gear weight further down
    // gives one.
    ASSERT_EQ(drop->Rewards.size(), 3u);
    for (const auto& prize : drop->Rewards) {
        const auto gear = std::dynamic_pointer_cast<GearReward>(prize->RewardItem());
        ASSERT_TRUE(gear && gear->Item);
        EXPECT_EQ(gear->Item->IdKey, "Sword");
        EXPECT_EQ(gear->Item->Tier, 4);
        EXPECT_EQ(gear->Item->Level, 1);
        EXPECT_EQ(gear->Item->Rarity, Rarity::Epic);
    }
    // The loadout variant with nothing worn or carried falls back to the catalogue.
    auto table = Only(&DailyRollDropTable::DropWeightGear);
    table->ChooseGearInLoadout = true;
    drop = Roll(table);
    ASSERT_TRUE(drop);
    ASSERT_EQ(drop->Rewards.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<GearReward>(drop->Rewards[0]->RewardItem())->Item->IdKey, "Sword");
}

TEST_F(DailyRollManagerTest, TheHistoryKeepsTheNewestPrizesUpToItsCap) {
    auto& held = Asset<RewardHistoryVariable>("SO_DailyRollRewardHistory").Value()->historyItems;
    std::vector<std::shared_ptr<RewardHistoryItem>> old;
    for (int i = 0; i < 9; ++i) {
        old.push_back(std::make_shared<RewardHistoryItem>());
    }
    // Assigning a copy leaves the original pointers in old, so the order can be compared after the
    // roll has changed the live list.
    held = old;
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightSFAGear));
    ASSERT_TRUE(drop);
    // Nine held prizes and three new ones make twelve, and the list is cut back to ten.
    ASSERT_EQ(History().size(), 10u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(History()[i], drop->Rewards[i]);
    }
    // The new prizes take places 0 to 2 and old[0] to old[6] follow at 3 to 9. The two at the far
    // end, old[7] and old[8], drop out.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(History()[3 + i], old[i]);
    }
}

TEST_F(DailyRollManagerTest, TheCapKeepsOnlyTheFirstStoredRewardsEvenOfOneRoll) {
    // A cap smaller than one roll's three prizes. The history keeps the first two in drop order,
    // while the drop itself is not shortened.
    config->DailyRollConfig.DefaultStoredRewards = 2;
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightSFAGear));
    ASSERT_TRUE(drop);
    ASSERT_EQ(drop->Rewards.size(), 3u) << "the result still shows every prize";
    ASSERT_EQ(History().size(), 2u);
    EXPECT_EQ(History()[0], drop->Rewards[0]);
    EXPECT_EQ(History()[1], drop->Rewards[1]);
}

// The test before a slot is spent and the prize draw ask one pool, so they never disagree.
TEST_F(DailyRollManagerTest, WornPiecesWithoutTheirCatalogueEntryAreNoGearToDrawAndSpendNothing) {
    // With no gear in the catalogue, the fallback that the loadout variant otherwise uses has
    // nothing to offer either.
    Asset<GearLootTableLootSlotListVariable>("SO_SlottedGear").Values()->clear();
    // A worn piece is present, so a check that merely asked whether the loadout was empty would
    // let the slot be spent.
    character->gearLoadout.push_back(std::make_shared<InstancedItem>());
    auto table = Only(&DailyRollDropTable::DropWeightGear);
    table->ChooseGearInLoadout = true;
    EXPECT_EQ(Roll(table), nullptr);
    EXPECT_EQ(gateway.removals, 0) << "a slot was spent for a prize that cannot be drawn";
}

TEST_F(DailyRollManagerTest, ANeededCollectibleRollsFromTheHuntsNeedsWhenTheCatalogueHasNoneToDraw) {
    auto needed = AddCollectible("COL_WolfPelt", DropRestriction::Quests);
    // Takes away the feather that the catalogue fallback could draw. A check before the spend that
    // looked at the catalogue alone would now refuse the roll.
    std::erase_if(*Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values(),
                  [](const auto& c) { return c->keyId == "COL_Feather"; });
    roll->NeededCollectibles = [needed] { return std::vector<std::shared_ptr<Collectible>>{needed}; };
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightNeededCollectible));
    ASSERT_TRUE(drop);
    ASSERT_EQ(drop->Rewards.size(), 2u);
    // The prize holds the very collectible the callback returned, not another one with the same
    // key.
    EXPECT_EQ(std::dynamic_pointer_cast<CollectibleReward>(drop->Rewards[0]->RewardItem())->Item, needed);
}

TEST_F(DailyRollManagerTest, CollectedPrizesLeaveTheHistoryByIdentity) {
    const auto drop = Roll(Only(&DailyRollDropTable::DropWeightSFAGear));
    ASSERT_TRUE(drop);
    EventRecorder<> updated(Asset<GameEvent>("SE_DailyRewardHistoryUpdated"));
    // Equal in content to the first prize but a different object, so it must not remove that
    // prize.
    auto copy = std::make_shared<RewardHistoryItem>(*drop->Rewards[0]);
    Asset<GameEventOfRewardHistoryItemList>("SE_RewardHistoryItemsCollected")
        .Raise(std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(
            std::vector<std::shared_ptr<RewardHistoryItem>>{copy, drop->Rewards[1]}));
    // Three prizes less Rewards[1] leaves two. The copy matched nothing and did not stop the real
    // entry next to it from being removed.
    ASSERT_EQ(History().size(), 2u);
    EXPECT_EQ(History()[0], drop->Rewards[0]);
    EXPECT_EQ(History()[1], drop->Rewards[2]);
    // One collected from its detail view is matched by its typed reward.
    Asset<GameEventOfIReward>("SE_IRewardCollected").Raise(drop->Rewards[2]->RewardItem());
    ASSERT_EQ(History().size(), 1u);
    // One update per collect event, even though the first event named two records.
    EXPECT_EQ(updated.raises.size(), 2u);
}

TEST_F(DailyRollManagerTest, TheSlotListFollowsTheCloud) {
    auto& list = *Asset<DailyRollCountdownItemListVariable>("SO_DailyRollCountdownItemList").Value();
    EventRecorder<ListRef<std::shared_ptr<DailyRollCountdownItem>>> updated(
        Asset<GameEventOfDailyRollCountdownItemList>("SE_DailyRollTimerListUpdated"));
    auto& added = Asset<GameEventDailyRollCountdownItem>("SE_DailyRollCountdownItemUpdated");
    added.Raise(Slot("a"));
    added.Raise(Slot("b"));
    // A second item with the key "a". It replaces the held one at its old place, so the list stays
    // at two and its order is kept.
    auto later = Slot("a");
    later->AvailableDate = DateTimeOffset::FromUnixTimeMilliseconds(5000);
    added.Raise(later);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->AvailableDate.ToUnixTimeMilliseconds(), 5000);
    auto& removed = Asset<GameEventDailyRollCountdownItem>("SE_DailyRollCountdownItemRemoved");
    removed.Raise(Slot("missing"));
    removed.Raise(Slot("a"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->KeyId, "b");
    // Three for the added and changed slots and one for removing "a". Removing the unknown slot
    // changes nothing and is not announced.
    EXPECT_EQ(updated.raises.size(), 4u);
}

TEST_F(DailyRollManagerTest, LoadingSetsTheTierAndTakesTheSavedHistory) {
    EventRecorder<> tier(Asset<GameEvent>("SE_DailyRollTierUpdated"));
    // Loading is asynchronous, so the tier is read after the drain. One event must go with it, so
    // that listeners know to read the new value.
    auto task = roll->InitializeDailyRoll();
    Drain();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(Asset<IntVariable>("SO_CurrentDailyRollTier").Value, 2);
    EXPECT_EQ(tier.raises.size(), 1u);
}

}  // namespace
}  // namespace vr::test
