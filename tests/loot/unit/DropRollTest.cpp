/*
 * Calls PerformDrop directly and checks what a roll hands out. Randomness is tamed by the tables:
 * most weights are zero, so a draw can land in few buckets, and equal minimum and maximum factors
 * fix an amount. Settings, party, character, dungeon run and ad boost are shared fixture state
 * that a test changes before rolling, because they are read during the roll. A completed roll
 * joins the current drops, even when it is empty, while one that throws leaves them untouched.
 */
#include "DropFixture.h"

#include "events/records/InstancedEventDungeon.h"
#include "hunts/records/CollectibleReward.h"
#include "platform/engine/Log.h"

namespace vr::test {
namespace {

using DropRollTest = DropFixture;

// The ordinary source for rolls in which the dungeon party must have no say.
const RewardSource kQuest{DropSource::Quest, ""};

TEST_F(DropRollTest, NoDrawsGiveAnEmptyDropThatStillJoinsTheCurrentDrops) {
    // A negative quantity counts as no draws, just like zero.
    for (const std::int32_t quantity : {0, -2}) {
        const auto drop = loot.PerformDrop(Table(10, 10, 10, 10), 5, quantity, kQuest, false, false);
        EXPECT_TRUE(drop->Rewards.empty());
        EXPECT_EQ(currentDrops.Values()->back(), drop);
    }
    EXPECT_EQ(currentDrops.Values()->size(), 2u);
}

TEST_F(DropRollTest, TheFirstSfaHitGivesElementAndLaterOnesInconceivableGear) {
    // Only the fourth weight is set, so each of the three draws lands in the same bucket and the
    // difference comes from the order of the hits.
    const auto drop = loot.PerformDrop(Table(0, 0, 0, 7), 3, 3, kQuest, false, false);
    ASSERT_EQ(drop->Rewards.size(), 3u);
    ASSERT_NE(As<ElementReward>(drop->Rewards[0]), nullptr);
    EXPECT_EQ(As<ElementReward>(drop->Rewards[0])->Amount, 5);
    for (std::size_t i = 1; i < 3; ++i) {
        const auto* gearReward = As<GearReward>(drop->Rewards[i]);
        ASSERT_NE(gearReward, nullptr);
        EXPECT_EQ(drop->Rewards[i]->RewardType, RewardType::Gear);
        EXPECT_EQ(gearReward->Item->Rarity, Rarity::Inconceivable);
        // The item's tier is compared with the character's level, not with the tier 3 passed to
        // the roll.
        EXPECT_EQ(gearReward->Item->Tier, pc->CurrentLevel);
        EXPECT_EQ(gearReward->Item->Level, 1);
    }
}

TEST_F(DropRollTest, OnlyOneGoldPerRollAndLaterEmptyDrawsAreReported) {
    engine::Log::Capture log;
    // The first draw takes the gold and its bucket no longer counts, so the total falls from 10 to
    // 0. The three draws left find no bucket, which is reported but does not stop the roll.
    const auto drop = loot.PerformDrop(Table(10, 0, 0, 0), 10, 4, kQuest, false, false);
    ASSERT_EQ(drop->Rewards.size(), 1u);
    EXPECT_EQ(drop->Rewards[0]->RewardType, RewardType::Gold);
    EXPECT_TRUE(log.Contains("Something went wrong...the random number chosen is too large!"));
}

TEST_F(DropRollTest, SeveralGoldHitsAmongOtherBucketsGiveOneGold) {
    // Six draws against weights 50 and 1: once gold is taken just XP remains, and after that
    // nothing. However the draws fall, the result is one of each.
    const auto drop = loot.PerformDrop(Table(50, 1, 0, 0), 10, 6, kQuest, false, false);
    int gold = 0;
    int xp = 0;
    for (const auto& record : drop->Rewards) {
        gold += record->RewardType == RewardType::Gold;
        xp += record->RewardType == RewardType::Xp;
    }
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(xp, 1);
    EXPECT_EQ(drop->Rewards.size(), 2u);
}

TEST_F(DropRollTest, TheElementStretchGivesNothingAndLogsNothing) {
    DropTable table = Table(0, 0, 0, 0);
    // The element weight is part of the total, so a draw landing there is valid and is not
    // reported as too large, although it yields no reward. An element reward comes from the first
    // SFA hit instead.
    table.DropWeightElement = 5;
    engine::Log::Capture log;
    const auto drop = loot.PerformDrop(table, 5, 5, kQuest, false, false);
    EXPECT_TRUE(drop->Rewards.empty());
    EXPECT_FALSE(log.Contains("too large"));
}

TEST_F(DropRollTest, TierTenGoldLiesWithinItsRangeAndTheAdBoostDoublesIt) {
    // Rolls one gold draw per seed and returns the smallest and largest amount. The start values
    // lie outside any expected amount, so the first roll replaces both.
    const auto range = [this](std::int32_t seeds) {
        std::pair<std::int32_t, std::int32_t> seen{1 << 30, 0};
        for (std::int32_t seed = 0; seed < seeds; ++seed) {
            // Seeding each roll makes the sample the same on each run and for both calls.
            random.Seed(static_cast<std::uint64_t>(seed));
            const auto drop = loot.PerformDrop(Table(1, 0, 0, 0), 10, 1, kQuest, false, false);
            const std::int32_t amount = As<GoldReward>(drop->Rewards.at(0))->Amount;
            seen.first = std::min(seen.first, amount);
            seen.second = std::max(seen.second, amount);
        }
        return seen;
    };
    const auto plain = range(300);
    EXPECT_GE(plain.first, 20);
    EXPECT_LE(plain.second, 40);
    // These two checks prove a real spread: a constant amount of 30 would pass the outer bounds
    // alone.
    EXPECT_LT(plain.first, 25);
    EXPECT_GT(plain.second, 35);
    StartAdBoost();
    // Uses the same seeds as before, so the bounds are simply doubled.
    const auto boosted = range(300);
    EXPECT_GE(boosted.first, 40);
    EXPECT_LE(boosted.second, 80);
    EXPECT_GT(boosted.second, 70);
}

TEST_F(DropRollTest, AnExpiredOrUnknownAdBoostDoesNotDouble) {
    // With both factors at 3 the roll has no spread: tier 10 x 3 = 30, and a wrongly applied boost
    // would show as 60.
    drops.Value->GoldMinFactor = drops.Value->GoldMaxFactor = 3.0f;
    // The expiry lies an hour ahead, so the missing server time is the sole reason for not
    // doubling.
    adLadder.Value()->BoostExpires = static_cast<std::int64_t>(std::time(nullptr)) + 3600;
    // The server time is not known yet.
    EXPECT_EQ(
        As<GoldReward>(loot.PerformDrop(Table(1, 0, 0, 0), 10, 1, kQuest, false, false)->Rewards[0])->Amount,
        30);
    StartAdBoost();
    // Overwrites the expiry set by the call above, leaving a boost that has run out.
    adLadder.Value()->BoostExpires = 0;
    EXPECT_EQ(
        As<GoldReward>(loot.PerformDrop(Table(1, 0, 0, 0), 10, 1, kQuest, false, false)->Rewards[0])->Amount,
        30);
}

TEST_F(DropRollTest, TwoLivingDungeonMembersEachMultiplyTheirGoldBoost) {
    drops.Value->GoldMinFactor = drops.Value->GoldMaxFactor = 2.0f;
    auto run = std::make_shared<InstancedDungeon>();
    for (int i = 0; i < 3; ++i) {
        auto member = std::make_shared<DungeonPartyMember>();
        member->Character = std::make_shared<PlayerCharacter>();
        // A boost of 0.1 with the value 2 raises the amount by 0.1 x 2, a factor of 1.2. Members
        // multiply one after another; adding their boosts would give 20 x 1.4 = 28 instead of the
        // 29 expected below.
        GiveBoost(*member->Character, BoostType::GoldDrops, 0.1f, 2);
        // The third member has fallen: its boost does not count.
        member->stats.push_back(BaseStat(Stat::HP, 10, 10, i < 2 ? 10 : 0));
        run->dungeonPartyMembers.push_back(member);
    }
    dungeon.Value = run;
    const auto drop =
        loot.PerformDrop(Table(1, 0, 0, 0), 10, 1, RewardSource(DropSource::Dungeon, "D1"), false, false);
    // 20 x 1.2 x 1.2 = 28.8, rounded up.
    EXPECT_EQ(As<GoldReward>(drop->Rewards.at(0))->Amount, 29);
    EXPECT_EQ(drop->Rewards[0]->Source, DropSource::Dungeon);
    EXPECT_EQ(drop->Rewards[0]->SourceId, "D1");
    // The source is written both to the reward and to the item inside it.
    EXPECT_EQ(drop->Rewards[0]->RewardItem()->Source().SourceId, "D1");
    // The same members count for nothing in a quest drop.
    EXPECT_EQ(
        As<GoldReward>(loot.PerformDrop(Table(1, 0, 0, 0), 10, 1, kQuest, false, false)->Rewards[0])->Amount,
        20);
}

TEST_F(DropRollTest, PartyFactorsAndBoostsApplyInOrderAndHugeAmountsSaturate) {
    drops.Value->GoldMinFactor = drops.Value->GoldMaxFactor = 2.0f;
    party->GoldDropFactor = 0.5f;
    party->XPDropFactor = 1.0f;
    // An achievement boost of 1.0 doubles the gold, on top of the party factor of 1.5.
    party->achBoosts.push_back({BoostType::GoldDrops, 1.0f});
    // Gives 0.5 x 2 = 1 extra, so XP is doubled once here and once by the party factor of 1.0.
    GiveBoost(*pc, BoostType::XPDrops, 0.5f, 2);
    const auto drop = loot.PerformDrop(Table(1, 1, 0, 0), 10, 2, kQuest, false, false);
    ASSERT_EQ(drop->Rewards.size(), 2u);
    // Which of the two comes first depends on the draw, so the amounts are checked by type.
    for (const auto& record : drop->Rewards) {
        if (const auto* gold = As<GoldReward>(record)) {
            EXPECT_EQ(gold->Amount, 60);  // 20 x 1.5 x 2
        } else {
            EXPECT_EQ(As<XPReward>(record)->Amount, 120);  // 30 x 2 x 2
        }
    }
    // About 9e31 after the factors, which a float can hold but a 32-bit integer can't. Converting
    // such a value directly is undefined, so the amount has to be capped at the largest integer.
    drops.Value->GoldMinFactor = drops.Value->GoldMaxFactor = 3.0e30f;
    const auto huge = loot.PerformDrop(Table(1, 0, 0, 0), 10, 1, kQuest, false, false);
    EXPECT_EQ(As<GoldReward>(huge->Rewards.at(0))->Amount, 2147483647);
}

TEST_F(DropRollTest, AFullInventoryHidesTheGearBucketButNotLaterSfaGear) {
    for (int i = 0; i < 10; ++i) {
        pc->inventory.push_back(std::make_shared<InstancedItem>());
    }
    // Gear would win 1000 of 1001 draws if it still counted, so an element as the first reward
    // shows that it left the total. The later SFA hits hand out gear without regard to the full
    // inventory.
    const auto drop = loot.PerformDrop(Table(0, 0, 1000, 1), 5, 3, kQuest, false, true);
    ASSERT_EQ(drop->Rewards.size(), 3u);
    EXPECT_EQ(drop->Rewards[0]->RewardType, RewardType::Element);
    EXPECT_EQ(As<GearReward>(drop->Rewards[1])->Item->Rarity, Rarity::Inconceivable);
    EXPECT_EQ(As<GearReward>(drop->Rewards[2])->Item->Rarity, Rarity::Inconceivable);
}

TEST_F(DropRollTest, CollectiblesCountOnlyOnceAMilestoneIsCompleted) {
    auto rock = std::make_shared<Collectible>();
    rock->keyId = "Rock";
    collectibles.SetValues(std::make_shared<std::vector<std::shared_ptr<Collectible>>>(
        std::vector<std::shared_ptr<Collectible>>{rock}));
    DropTable table = Table(0, 0, 0, 0);
    table.DropWeightCollectible = 10;
    engine::Log::Capture log;
    // Without a completed milestone the collectible weight stays out of the total, leaving it at
    // 0, so the draws are reported as too large.
    EXPECT_TRUE(loot.PerformDrop(table, 5, 2, kQuest, false, false)->Rewards.empty());
    EXPECT_TRUE(log.Contains("too large"));
    auto milestone = std::make_shared<PartyMilestoneProgress>();
    milestone->Completed = true;
    party->milestoneProgress.push_back(milestone);
    const auto drop = loot.PerformDrop(table, 5, 2, kQuest, false, false);
    // Both draws give the one known collectible: a hit does not remove it from later draws.
    ASSERT_EQ(drop->Rewards.size(), 2u);
    EXPECT_EQ(As<CollectibleReward>(drop->Rewards[0])->Item->keyId, "Rock");
}

TEST_F(DropRollTest, AnEmptyGearPoolSkipsTheDrawWithAWarning) {
    gear.SetValues(std::make_shared<std::vector<std::shared_ptr<GearLootTableLootSlot>>>());
    engine::Log::Capture log;
    // The gear bucket is hit, but there is nothing to pick. Both draws are given up with a warning
    // that names the table, and the roll itself succeeds.
    const auto drop = loot.PerformDrop(Table(0, 0, 10, 0), 5, 2, kQuest, false, false);
    EXPECT_TRUE(drop->Rewards.empty());
    EXPECT_TRUE(log.Contains("No gear can drop from table Test"));
}

TEST_F(DropRollTest, ATypedTableDrawsGearByItsWeightingOnly) {
    const auto& items = (*gear.Values())[1]->items;
    // Only this item has a weighting for the table's type, so the other gear can't enter the pool.
    items[0]->DropTypeWeights.push_back({DropTableType::StrAndCon, WeightRating::Common});
    // Added before the first roll, because the rating look-up is built once and then kept.
    drops.Value->DropWeights.ratingQuantities.push_back({WeightRating::Common, 3});
    DropTable table = Table(0, 0, 10, 0);
    table.TableType = DropTableType::StrAndCon;
    const auto drop = loot.PerformDrop(table, 5, 8, kQuest, false, false);
    ASSERT_EQ(drop->Rewards.size(), 8u);
    for (const auto& record : drop->Rewards) {
        EXPECT_EQ(As<GearReward>(record)->Item->IdKey, "Vest");
    }
    // The item stands in the pool as often as its rating says, here 3 times; more entries mean a
    // better chance.
    EXPECT_EQ(loot.GetDropGearPool(DropTableType::StrAndCon, gear.AllGear()).size(), 3u);
}

TEST_F(DropRollTest, EnchantsNeverDropNotSetAndATypedTableWithoutStatsFallsBack) {
    DropTable table = Table(0, 0, 0, 0);
    table.DropWeightEnchant = 10;
    // No enchant ratings exist for the second type at this point, so it must fall back and still
    // give an enchant on each of the 40 draws.
    for (const DropTableType type : {DropTableType::General, DropTableType::IntEtc}) {
        table.TableType = type;
        const auto drop = loot.PerformDrop(table, 5, 40, kQuest, false, false);
        ASSERT_EQ(drop->Rewards.size(), 40u);
        for (const auto& record : drop->Rewards) {
            const auto* enchant = As<EnchantReward>(record);
            ASSERT_NE(enchant, nullptr);
            EXPECT_NE(enchant->Item->Stat, Stat::NotSet);
            // The amount at tier 5 depends on the stat: HP and Dam have their own sizes, the other
            // stats share one.
            const std::int32_t expected = enchant->Item->Stat == Stat::HP    ? 30
                                          : enchant->Item->Stat == Stat::Dam ? 20
                                                                             : 2;
            EXPECT_EQ(enchant->Item->Amount, expected);
        }
    }
    // Now the type has ratings, and Dex is the only stat listed, so the fallback must no longer be
    // used.
    drops.Value->EnchantWeights.DropTypeRatings.push_back({DropTableType::DexEtc, {{Stat::Dex, 2}}});
    table.TableType = DropTableType::DexEtc;
    for (const auto& record : loot.PerformDrop(table, 5, 5, kQuest, false, false)->Rewards) {
        EXPECT_EQ(As<EnchantReward>(record)->Item->Stat, Stat::Dex);
    }
}

TEST_F(DropRollTest, ARarityRollFailureFailsTheWholeRollAndAppendsNothing) {
    // Gear needs a rarity, and without base weights that roll throws. The error passes through
    // PerformDrop before the drop is added to the current ones.
    drops.Value->DropRarity.baseWeights.clear();
    EXPECT_THROW(loot.PerformDrop(Table(0, 0, 10, 0), 5, 1, kQuest, false, false), DropDataError);
    EXPECT_TRUE(currentDrops.Values()->empty());
    EXPECT_THROW(loot.PerformDrop(Table(0, 0, 10, 0), 5, 1, kQuest, true, false), std::logic_error);
}

TEST_F(DropRollTest, EverleriumAndEveBoltsComeOneAtATime) {
    DropTable table = Table(0, 0, 0, 0);
    table.DropWeightEverlerium = 1;
    table.DropWeightEveBolt = 1;
    const auto drop = loot.PerformDrop(table, 5, 20, kQuest, false, false);
    // These buckets stay in the total after a hit, unlike gold and XP, so 20 draws bring 20
    // rewards of one unit each.
    ASSERT_EQ(drop->Rewards.size(), 20u);
    for (const auto& record : drop->Rewards) {
        if (record->RewardType == RewardType::Everlerium) {
            EXPECT_EQ(As<EverleriumReward>(record)->Amount, 1);
        } else {
            EXPECT_EQ(As<EveBoltReward>(record)->Amount, 1);
        }
    }
}

// Calls the class directly and needs no fixture, since the amount follows from the two arguments.
TEST(DropEnchantByStatTest, StartingEnchantsByStat) {
    EXPECT_EQ(LootDrops::DropEnchantByStat(Stat::HP, 3)->Amount, 10);
    EXPECT_EQ(LootDrops::DropEnchantByStat(Stat::Dam, 3)->Amount, 5);
    EXPECT_EQ(LootDrops::DropEnchantByStat(Stat::Str, 3)->Amount, 1);
}

}  // namespace
}  // namespace vr::test
