// The royal and gacha chest rolls through the chest events, with a seeded
// random source: the draws, the amounts and their factors, the tables
// chosen, the guards against a second roll and the saves that follow.

#include "ChestFixture.h"

#include "buffs/records/BoostType.h"
#include "buffs/records/InstancedPartyBoost.h"
#include "loot/RewardHoldings.h"

#include <limits>

namespace vr::test {
namespace {

class ChestRollsTest : public ChestFixture {
protected:
    // Hands back the pointer it raised, so a test can read the rewards from the chest the roll
    // filled. The roll is finished when Raise returns unless the gateway holds its answers, as the
    // test of a second request makes it do.
    std::shared_ptr<PurchasedChest> RollRoyal(std::shared_ptr<PurchasedChest> chest) {
        ChestEvent("SE_RequestRedeemRoyalChestDrop")->Raise(chest);
        return chest;
    }
    static std::int64_t AmountOf(const std::shared_ptr<RewardHistoryItem>& record) {
        return RewardHoldings::AmountOf(*record->RewardItem());
    }
};

// The listener is built before the request, since the rolled event is raised during it. A quantity
// of 3 over a single gold row gives three records of 250 each, whatever the random source yields.
// RewardJson must be filled too, because the chest is saved straight after the roll.
TEST_F(ChestRollsTest, ARoyalChestDrawsItsTableAndIsSavedAsSoonAsItIsRolled) {
    gateway.tables["RoyalDrop"] = Table("RoyalDrop", 3, {Row(EnhancedDropItemType::Gold, 5, 250)});
    Heard<std::shared_ptr<PurchasedChest>> rolled(ChestEvent("SE_RoyalChestDropRewarded"));
    const auto chest = Chest(ChestCategory::Party, "RoyalChestPurchaseDrop");
    Royal().push_back(chest);
    RollRoyal(chest);
    ASSERT_EQ(chest->Rewards().size(), 3u);
    for (const auto& record : chest->Rewards()) {
        EXPECT_EQ(record->RewardType, RewardType::Gold);
        EXPECT_EQ(record->Source, DropSource::RoyalChest);
        EXPECT_EQ(AmountOf(record), 250);
        EXPECT_FALSE(record->RewardJson.empty());
    }
    EXPECT_EQ(rolled.count, 1);
    // The stored table id is not the table: royal chests always roll "RoyalDrop".
    EXPECT_EQ(gateway.fetched, std::vector<std::string>{"RoyalDrop"});
    // Written at once, so a kill right after the roll keeps these rewards.
    EXPECT_EQ(gateway.partyChestSaves, 1);
}

// Quantities of 0 and -4 are raised to 1 draw, while 1 and 3 are used as they are. Each pass
// replaces the table in the gateway and rolls a new chest, since one that already has rewards
// would be left alone.
TEST_F(ChestRollsTest, TheNumberOfDrawsIsTheTablesQuantityButAtLeastOne) {
    for (const auto& [quantity, draws] : std::vector<std::pair<int, std::size_t>>{{0, 1}, {-4, 1}, {1, 1}, {3, 3}}) {
        gateway.tables["RoyalDrop"] = Table("RoyalDrop", quantity, {Row(EnhancedDropItemType::Element, 1, 0)});
        const auto chest = RollRoyal(Chest(ChestCategory::Party));
        ASSERT_EQ(chest->Rewards().size(), draws) << quantity;
        // An element row without an amount gives one.
        EXPECT_EQ(AmountOf(chest->Rewards().front()), 1);
    }
}

TEST_F(ChestRollsTest, ARowOfWeightZeroIsNeverDrawn) {
    // Twenty draws give the gold row many chances to slip through. With weights of 0 and 3 the xp
    // row owns the whole range, so an edge error in the weighted pick, such as letting a roll of 0
    // stop at the first row, would show up as gold.
    gateway.tables["RoyalDrop"] =
        Table("RoyalDrop", 20, {Row(EnhancedDropItemType::Gold, 0, 5), Row(EnhancedDropItemType::Xp, 3, 5)});
    const auto chest = RollRoyal(Chest(ChestCategory::Party));
    ASSERT_EQ(chest->Rewards().size(), 20u);
    for (const auto& record : chest->Rewards()) {
        EXPECT_EQ(record->RewardType, RewardType::Xp);
    }
}

// The factors multiply: 250 × 1.1 × 1.5 × 2 = 825. Adding the two bonuses first would give 250 ×
// 1.6 × 2 = 800. The product before doubling is 412.5, so rounding at that point would also miss
// the expected 825.
TEST_F(ChestRollsTest, GoldTakesThePartyFactorTheAchievementBoostAndTheAdBoost) {
    party->GoldDropFactor = 0.1f;
    party->achBoosts.push_back({BoostType::GoldDrops, 0.5f});
    ChestRollContext context;
    context.Character = character.get();
    context.Party = party.get();
    context.Config = config.get();
    context.AdBoost = true;
    const auto rewards =
        RollEnhancedTable(*Table("T", 1, {Row(EnhancedDropItemType::Gold, 1, 250)}), ChestCategory::Party, context, random);
    ASSERT_TRUE(rewards && rewards->size() == 1);
    EXPECT_EQ(AmountOf(rewards->front()), 825);
}

// An amount of 0 in the row means that the amount has to be worked out; here it comes to 70. A
// drop factor of 0.25 then gives 70 × 1.25 = 87.5, which is rounded to 88 and not cut to 87.
TEST_F(ChestRollsTest, XpWithoutAnAmountComesFromTheFactorAndTheLevelWhenTheTableHasNoTier) {
    ChestRollContext context;
    context.Character = character.get();
    context.Party = party.get();
    context.Config = config.get();
    const auto table = Table("T", 1, {Row(EnhancedDropItemType::Xp, 1, 0)});
    auto rewards = RollEnhancedTable(*table, ChestCategory::Party, context, random);
    ASSERT_TRUE(rewards && rewards->size() == 1);
    EXPECT_EQ(AmountOf(rewards->front()), 70);
    party->XPDropFactor = 0.25f;
    rewards = RollEnhancedTable(*table, ChestCategory::Party, context, random);
    EXPECT_EQ(AmountOf(rewards->front()), 88);
}

// The row's 2,000,000,000 still fits in 32 bits, but a drop factor of 3 alone makes it four times
// as large, before the ad boost. The result must stop at 2,147,483,647 and not wrap round to a
// negative amount.
TEST_F(ChestRollsTest, AmountsSaturateInsteadOfOverflowing) {
    ChestRollContext context;
    context.Character = character.get();
    context.Party = party.get();
    context.Config = config.get();
    context.AdBoost = true;
    party->GoldDropFactor = 3.0f;
    const auto rewards = RollEnhancedTable(*Table("T", 1, {Row(EnhancedDropItemType::Gold, 1, 2'000'000'000)}),
                                           ChestCategory::Party, context, random);
    ASSERT_TRUE(rewards && rewards->size() == 1);
    EXPECT_EQ(AmountOf(rewards->front()), std::numeric_limits<std::int32_t>::max());
}

// One remaining reward is enough to block the roll, so a chest that was partly collected can't be
// filled again. The comparison is by pointer: the same record must still be there. The guard acts
// before the table is requested, hence the empty fetch list.
TEST_F(ChestRollsTest, AChestThatHoldsARewardIsNeverRolledAgain) {
    gateway.tables["RoyalDrop"] = Table("RoyalDrop", 3, {Row(EnhancedDropItemType::Gold, 5, 250)});
    Heard<std::shared_ptr<PurchasedChest>> rolled(ChestEvent("SE_RoyalChestDropRewarded"));
    const auto left = Record<GoldReward>(9);
    const auto chest = RollRoyal(Chest(ChestCategory::Party, {}, {left}));
    EXPECT_EQ(chest->Rewards(), std::vector<std::shared_ptr<RewardHistoryItem>>{left});
    EXPECT_EQ(rolled.count, 0);
    EXPECT_TRUE(gateway.fetched.empty());
}

// While the table is on its way the chest still has no rewards, so the reward guard can't stop a
// second request. The roll therefore keeps its own mark per chest, and one held fetch shows that
// the second request went no further. The mark has to be gone once the roll is done.
TEST_F(ChestRollsTest, ASecondRequestWhileTheChestIsRollingIsIgnored) {
    gateway.tables["RoyalDrop"] = Table("RoyalDrop", 2, {Row(EnhancedDropItemType::Gold, 5, 250)});
    gateway.hold = true;
    Heard<std::shared_ptr<PurchasedChest>> rolled(ChestEvent("SE_RoyalChestDropRewarded"));
    const auto chest = Chest(ChestCategory::Party);
    RollRoyal(chest);
    RollRoyal(chest);
    EXPECT_TRUE(installed.Rolls->Rolling(chest.get()));
    EXPECT_EQ(gateway.held.size(), 1u);
    gateway.Release();
    engine.Frame(0.02f);
    EXPECT_EQ(chest->Rewards().size(), 2u);
    EXPECT_EQ(rolled.count, 1);
    EXPECT_FALSE(installed.Rolls->Rolling(chest.get()));
}

// A failed fetch must also clear the rolling mark. If it stayed, the later request for the same
// chest would be ignored like a second request, and the chest could not be opened. Nothing is
// saved either, as the chest has not changed.
TEST_F(ChestRollsTest, AMissingTableLeavesTheChestUnrolledAndRaisesNothing) {
    Heard<std::shared_ptr<PurchasedChest>> rolled(ChestEvent("SE_RoyalChestDropRewarded"));
    Heard<std::shared_ptr<PurchasedChest>> gachaRolled(ChestEvent("SE_GachaChestDropRewarded"));
    const auto royal = RollRoyal(Chest(ChestCategory::Party));
    const auto gacha = Chest(ChestCategory::Gacha, "gacha_event");
    ChestEvent("SE_RequestRedeemGachaChestDrop")->Raise(gacha);
    EXPECT_TRUE(royal->Rewards().empty());
    EXPECT_TRUE(gacha->Rewards().empty());
    EXPECT_EQ(rolled.count + gachaRolled.count, 0);
    EXPECT_EQ(gateway.partyChestSaves + gateway.gachaChestSaves, 0);
    // Tried again later, with the table there, it rolls.
    gateway.tables["RoyalDrop"] = Table("RoyalDrop", 1, {Row(EnhancedDropItemType::Gold, 5, 250)});
    RollRoyal(royal);
    EXPECT_EQ(royal->Rewards().size(), 1u);
}

// The two tables give different reward types, so the type shows which one was used: Renown from
// the chest's own table, EveBolt from the fallback. The number of rewards follows the chosen table
// as well, 2 against 1. Each roll raises its own event and causes its own save.
TEST_F(ChestRollsTest, AGachaChestRollsItsOwnTableElseGachaDropAndIsSaved) {
    gateway.tables["GachaDrop"] = Table("GachaDrop", 1, {Row(EnhancedDropItemType::EveBolt, 1, 2)});
    gateway.tables["gacha_event"] = Table("gacha_event", 2, {Row(EnhancedDropItemType::Renown, 1, 5)});
    Heard<std::shared_ptr<PurchasedChest>> rolled(ChestEvent("SE_GachaChestDropRewarded"));
    const auto own = Chest(ChestCategory::Gacha, "gacha_event");
    const auto other = Chest(ChestCategory::Gacha, "no_such_table");
    ChestEvent("SE_RequestRedeemGachaChestDrop")->Raise(own);
    ChestEvent("SE_RequestRedeemGachaChestDrop")->Raise(other);
    ASSERT_EQ(own->Rewards().size(), 2u);
    EXPECT_EQ(own->Rewards().front()->RewardType, RewardType::Renown);
    EXPECT_EQ(own->Rewards().front()->Source, DropSource::GachaChest);
    ASSERT_EQ(other->Rewards().size(), 1u);
    EXPECT_EQ(other->Rewards().front()->RewardType, RewardType::EveBolt);
    EXPECT_EQ(rolled.count, 2);
    EXPECT_EQ(gateway.gachaChestSaves, 2);
}

// The context has no party, and the character wears nothing the row could be matched with, so the
// stat has to come from a random pick. Forty draws check that none of them ends as NotSet, and
// that the row's amount of 3 is carried over each time.
TEST_F(ChestRollsTest, AnEnchantRowWithoutAnyWornGearPicksAmongTheEightStats) {
    ChestRollContext context;
    context.Character = character.get();
    context.Config = config.get();
    const auto rewards = RollEnhancedTable(
        *Table("T", 40, {Row(EnhancedDropItemType::Enchant, 1, 3, {{RequirementType::NeededItem, ""}})}),
        ChestCategory::Party, context, random);
    ASSERT_TRUE(rewards && rewards->size() == 40);
    for (const auto& record : *rewards) {
        const auto enchant = std::dynamic_pointer_cast<EnchantReward>(record->RewardItem());
        ASSERT_TRUE(enchant && enchant->Item);
        EXPECT_NE(enchant->Item->Stat, Stat::NotSet);
        EXPECT_EQ(enchant->Item->Amount, 3);
    }
}

// With weights of 1 and 1000, a draw misses the gear row about once in 1001 times, so three draws
// in a row practically can't avoid it. The result is an empty optional and not a shorter list:
// gold drawn earlier in the same roll is dropped with it.
TEST_F(ChestRollsTest, AGearRowWithNothingToPickFromEndsTheWholeRoll) {
    ChestRollContext context;
    context.Character = character.get();
    context.Config = config.get();
    const auto rewards = RollEnhancedTable(
        *Table("T", 3,
               {Row(EnhancedDropItemType::Gold, 1, 5),
                Row(EnhancedDropItemType::Gear, 1000, 1, {{RequirementType::SpeciifcRarity, "2"}})}),
        ChestCategory::Party, context, random);
    EXPECT_FALSE(rewards.has_value());
}

// Here the failure comes from inside the roll, after the table was found. It must end the same way
// as a missing table: no rewards, no event, and no rolling mark left behind, so that the chest can
// be requested again.
TEST_F(ChestRollsTest, DamagedRarityDataEndsTheRollInsteadOfEscapingIt) {
    gateway.tables["RoyalDrop"] = Table("RoyalDrop", 1, {Row(EnhancedDropItemType::Gear, 1, 1)});
    Heard<std::shared_ptr<PurchasedChest>> rolled(ChestEvent("SE_RoyalChestDropRewarded"));
    // The configuration has no rarity weights at all.
    const auto chest = RollRoyal(Chest(ChestCategory::Party));
    EXPECT_TRUE(chest->Rewards().empty());
    EXPECT_EQ(rolled.count, 0);
    EXPECT_FALSE(installed.Rolls->Rolling(chest.get()));
}

}  // namespace
}  // namespace vr::test
