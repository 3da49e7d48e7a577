// The enchant manager: the clip at the stat cap, auto-enchant spreading in
// loadout order, the refill oldest first, combining, and a sale paid once.

#include "GearFixture.h"

#include "progress/records/MetricCategory.h"

namespace vr::test {
namespace {

using Enchant = std::shared_ptr<InstancedEnchantItem>;

// Tests put enchants in character->enchants and reach the manager, enchants, by direct call or by
// raising its events. The two similar names are different things: the first is what the player
// holds, the second is the part under test.
class EnchantManagerTest : public GearFixture {
protected:
    // A tier-1, level-1 item: every stat's cap is 10.
    std::shared_ptr<InstancedItem> Equipped(const std::string& id, LootSlot slot, Stat stat,
                                            std::int64_t current) {
        auto item = Gear(id, slot, 1, 1, {BaseStat(stat, current, 10)});
        // The order of these calls is the loadout order, which decides the item that auto-enchant
        // fills first.
        character->gearLoadout.push_back(item);
        return item;
    }
    // Listens from the start of each test, so refusals from direct calls and from events are
    // counted together.
    Recorder<Enchant> failed{Event<Enchant>("SE_EnchantItemActionFailed")};
};

TEST_F(EnchantManagerTest, AnEnchantIsClippedAtTheCapAndUsedUpWhole) {
    const auto item = Equipped("Helm", LootSlot::Head, Stat::Str, 7);
    // 7 + 10 would be 17, but the cap is 10: 3 points are applied, the other 7 are lost and the
    // enchant is gone.
    const Enchant enchant = NewEnchant(Stat::Str, 10);
    character->enchants = {enchant};
    // Must exist before the enchant is applied, or the raise would go unrecorded.
    Recorder<std::shared_ptr<InstancedItem>> filled(
        Event<std::shared_ptr<InstancedItem>>("SE_StatFilledOnItem"));

    enchants->OnEnchantLoadoutItem(item, enchant);

    EXPECT_EQ(item->appliedStats[0].current, 10);
    EXPECT_EQ(filled.raises.size(), 1u);
    EXPECT_TRUE(character->enchants.empty());
    EXPECT_TRUE(failed.raises.empty());
    EXPECT_FLOAT_EQ(Asset<FloatVariable>("SO_EnchantFactor").Value, 5.0f);
}

TEST_F(EnchantManagerTest, AStatAtItsCapOrMissingTakesNoEnchant) {
    const auto full = Equipped("Helm", LootSlot::Head, Stat::Str, 10);
    const Enchant strength = NewEnchant(Stat::Str, 3);
    const Enchant luck = NewEnchant(Stat::Lck, 3);
    character->enchants = {strength, luck};

    // Strength is refused because it already stands at 10, luck because the helm has no such stat.
    // Both enchants stay with the character, and each refusal is reported.
    enchants->OnEnchantLoadoutItem(full, strength);
    enchants->OnEnchantLoadoutItem(full, luck);

    EXPECT_EQ(full->appliedStats[0].current, 10);
    EXPECT_EQ(character->enchants.size(), 2u);
    EXPECT_EQ(failed.raises.size(), 2u);
}

TEST_F(EnchantManagerTest, AutoEnchantFillsTheItemsInLoadoutOrder) {
    party->AutoEnchant = true;
    const auto first = Equipped("Helm", LootSlot::Head, Stat::Str, 5);
    const auto second = Gear("Plate", LootSlot::Chest, 2, 1, {BaseStat(Stat::Str, 0, 20)});
    character->gearLoadout.push_back(second);
    // The first 8 takes the helm from 5 to its cap of 10. The helm is then full, so the second 8
    // goes to the plate, from 0 to 8. Neither item has Dex, so that enchant remains.
    character->enchants = {NewEnchant(Stat::Str, 8), NewEnchant(Stat::Str, 8), NewEnchant(Stat::Dex, 4)};
    Recorder<Stat> recompute(Event<Stat>("SE_RequestCalculateStatInstance"));

    Event<>("SE_AutoEnchantUpdated").Raise();

    EXPECT_EQ(first->appliedStats[0].current, 10) << "5 of the first 8 fit; the rest is lost";
    EXPECT_EQ(second->appliedStats[0].current, 8);
    ASSERT_EQ(character->enchants.size(), 1u);
    EXPECT_EQ(character->enchants[0]->Stat, Stat::Dex);
    // Two strength enchants were used, yet the stat is recalculated once, after the whole run.
    ASSERT_EQ(recompute.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(recompute.raises[0]), Stat::Str);
}

TEST_F(EnchantManagerTest, AutoEnchantOffChangesNothing) {
    const auto item = Equipped("Helm", LootSlot::Head, Stat::Str, 5);
    // The helm has room for these 2 points, so just the switch, left off here, holds the enchant
    // back.
    character->enchants = {NewEnchant(Stat::Str, 2)};

    Event<>("SE_AutoEnchantUpdated").Raise();

    EXPECT_EQ(item->appliedStats[0].current, 5);
    EXPECT_EQ(character->enchants.size(), 1u);
}

TEST_F(EnchantManagerTest, RefillTakesTheOldestPendingEnchantsInHistoryOrderForEqualTimes) {
    // Three places with one taken leave room for two. Of the pending times 30, 10 and 10 the two
    // tens win, and between them the one entered first goes first.
    Version().InventoryConfig.BaseEnchantsMax = 3;
    character->enchants = {NewEnchant(Stat::Str, 1)};
    const Enchant later = NewEnchant(Stat::Dex, 1);
    const Enchant firstOfTwo = NewEnchant(Stat::Int, 2);
    const Enchant secondOfTwo = NewEnchant(Stat::Int, 3);
    Pending<EnchantReward>(later, 30);
    Pending<EnchantReward>(firstOfTwo, 10);
    Pending<EnchantReward>(secondOfTwo, 10);

    Event<>("SE_RequestUpdateEnchantItems").Raise();

    ASSERT_EQ(character->enchants.size(), 3u);
    // Compares the enchants by value through the pointers, so the test does not require the refill
    // to hand over the same object.
    EXPECT_EQ(*character->enchants[1], *firstOfTwo);
    EXPECT_EQ(*character->enchants[2], *secondOfTwo);

    // Full: the later one stays pending.
    Event<>("SE_RequestUpdateEnchantItems").Raise();
    EXPECT_EQ(character->enchants.size(), 3u);
    EXPECT_FALSE(EnchantRewardOf(*History().historyItems[0])->IsRedeemed());
}

TEST_F(EnchantManagerTest, CombiningAddsTheAmountAndDropsThePendingEntryOfTheConsumedEnchant) {
    const Enchant target = NewEnchant(Stat::Str, 6);
    const Enchant consumed = NewEnchant(Stat::Str, 4);
    const Enchant dex = NewEnchant(Stat::Dex, 4);
    character->enchants = {target, consumed, dex};
    // The enchant to be consumed also stands in the history as pending. If that entry survived the
    // combining, a refill could hand the enchant out again.
    Pending<EnchantReward>(consumed, 5);
    using Pair = BasicGameEvent<Enchant, Enchant>;

    // The first pair gives 6 + 4 = 10. The second fails because the stats differ, the third
    // because an enchant cannot be combined with itself. Each refusal reports the second enchant
    // of its pair.
    Asset<Pair>("SE_CombineTwoEnchants").Raise(target, consumed);
    Asset<Pair>("SE_CombineTwoEnchants").Raise(target, dex);
    Asset<Pair>("SE_CombineTwoEnchants").Raise(target, target);

    EXPECT_EQ(target->Amount, 10);
    EXPECT_EQ(character->enchants.size(), 2u);
    EXPECT_TRUE(History().historyItems.empty());
    ASSERT_EQ(failed.raises.size(), 2u);
    EXPECT_EQ(std::get<0>(failed.raises[0]), dex);
    EXPECT_EQ(std::get<0>(failed.raises[1]), target);
}

TEST_F(EnchantManagerTest, AnEnchantIsPaidOnceHoweverOftenItsSaleIsAsked) {
    // 3 times 0.5 is 1.5, which is rounded up to a price of 2.
    Version().SellForGoldConfig.EnchantPriceFactor = 0.5f;
    character->goldEarned = QMBigInteger(0);
    const Enchant enchant = NewEnchant(Stat::Str, 3);
    character->enchants = {enchant};
    Recorder<MetricCategory, int> metric(Event<MetricCategory, int>("SE_RequestIncrementMetricCategory"));

    Event<Enchant>("SellEnchantGameEvent").Raise(enchant);
    // By now the enchant has left the character, so the repeated request must add neither gold nor
    // a second metric.
    Event<Enchant>("SellEnchantGameEvent").Raise(enchant);

    EXPECT_EQ(character->goldEarned.Value(), BigInteger(2));
    ASSERT_EQ(metric.raises.size(), 1u);
    EXPECT_EQ(std::get<1>(metric.raises[0]), 2);
    EXPECT_TRUE(character->enchants.empty());
}

TEST_F(EnchantManagerTest, ASoldPendingEnchantDoesNotComeBackWithTheRefill) {
    const Enchant pending = NewEnchant(Stat::Str, 3);
    // The enchant exists just in the history, not among those held. Its sale must mark the entry
    // as redeemed, since an entry left open would stay a candidate for the refill.
    Pending<EnchantReward>(pending, 5);

    Event<Enchant>("SellEnchantGameEvent").Raise(pending);

    EXPECT_TRUE(character->enchants.empty());
    EXPECT_TRUE(EnchantRewardOf(*History().historyItems[0])->IsRedeemed());
}

TEST_F(EnchantManagerTest, EnchantingAnEmptySlotIsRefused) {
    // A slot built like this holds no item, so there is nothing to enchant and the request has to
    // end as a failure.
    SlottedItem slot;
    const Enchant enchant = NewEnchant(Stat::Str, 3);

    Asset<BasicGameEvent<SlottedItem*, Enchant>>("SlottedItemEnchantGameEvent").Raise(&slot, enchant);

    EXPECT_EQ(failed.raises.size(), 1u);
}

}  // namespace
}  // namespace vr::test
