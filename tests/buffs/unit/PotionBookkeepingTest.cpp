/*
 * Follows potions from the catalogue through purchase, stock and activation to the end of a level.
 * ProcessPotions turns catalogue entries into offered potions that share their stock and
 * activation records with the character, so it has to run before a potion can be bought or drunk.
 * Buying raises the stock and the purchase count, drinking moves one from the stock into an
 * activation, and a level up clears the activations and the count. The gold values the bookkeeping
 * writes land in two fixture members.
 */
#include "BuffsFixture.h"

#include "buffs/BuffRules.h"
#include "buffs/PotionBookkeeping.h"
#include "progress/records/MetricCategory.h"

namespace vr::test {
namespace {

class PotionBookkeepingTest : public BuffsFixture {
protected:
    PotionBookkeepingTest() : potions(goldPerInterval, goldIntervalSecs) { potions.Bind(binder); }

    // With a base cost of 100 and a factor of 2, the price is 100 doubled once per purchase in
    // this level. An addition is not offered until ProcessPotions runs again.
    std::shared_ptr<Potion> AddToCatalogue(const std::string& id, PotionTypes type, float quantity,
                                           DurationTypes duration = DurationTypes::Level,
                                           std::int32_t maxActive = 5) {
        auto potion = std::make_shared<Potion>();
        potion->IdKey = id;
        potion->PotionType = type;
        potion->Quantity = quantity;
        potion->DurationType = duration;
        potion->MaxActive = maxActive;
        potion->BaseCost = 100;
        potion->CostStackFactor = 2.0f;
        potion->PotionResource = ResourceType::Mana;
        Asset<PotionListVariable>("SO_BasePotions").Values()->push_back(potion);
        return potion;
    }

    // Searches the offered list, not the catalogue, so it gives null for a potion that has not
    // been processed yet.
    std::shared_ptr<InstancedPotion> Offered(const std::string& id) {
        for (const auto& potion : *Asset<InstancedPotionListVariable>("SO_Potions").Values()) {
            if (potion->Item->IdKey == id) {
                return potion;
            }
        }
        return nullptr;
    }

    // Bought and drunk `stacks` times.
    void Drink(const std::string& id, int stacks) {
        // Buys one for each drink, so the stock ends where it began, but the purchase count and
        // with it the price go up.
        for (int i = 0; i < stacks; ++i) {
            potions.AddPotionToInventory(Offered(id));
            potions.ActivatePotion(Offered(id));
        }
    }

    // Starts at -1 so that a computed 0 can be told from a value that was not written. Both gold
    // members must be declared before potions, which is constructed with them.
    std::int32_t goldPerInterval = -1;
    float goldIntervalSecs = 0.0f;
    PotionBookkeeping potions;
};

TEST_F(PotionBookkeepingTest, LoadingDropsEmptyActivationsAndGivesEveryPotionAStockRecord) {
    AddToCatalogue("PT_Might", PotionTypes::AttackFactorBuff, 0.1f);
    AddToCatalogue("PT_Midas", PotionTypes::GoldGenarate, 2.0f, DurationTypes::RepeatingUntilLevel);
    // No stacks are set, which is what makes this activation an empty one that loading drops.
    auto empty = std::make_shared<ActivatedPotion>();
    empty->PotionIdKey = "PT_Might";
    character->activePotions.push_back(empty);
    auto running = std::make_shared<ActivatedPotion>();
    running->PotionIdKey = "PT_Midas";
    running->Stacks = 2;
    running->Quantity = 1.5f;
    character->activePotions.push_back(running);
    Heard<> rebuilt(Asset<GameEvent>("SE_InstancedPotionsUpdated"));
    Heard<> loaded(Asset<GameEvent>("SE_PotionDataLoaded"));

    potions.ProcessPotions();

    ASSERT_EQ(character->activePotions.size(), 1u);
    EXPECT_EQ(character->activePotions.front(), running);
    EXPECT_EQ(character->inventoryPotions.size(), 2u);
    EXPECT_EQ(Offered("PT_Might")->Activated, nullptr);
    EXPECT_EQ(Offered("PT_Midas")->Activated, running);
    // The offered potion and the character hold the same stock record, so a purchase shows up in
    // the character's data without copying.
    EXPECT_EQ(Offered("PT_Might")->Inventory, character->inventoryPotions.front());
    // The activation's own quantity counts, not the catalogue's: 1.5 * 2 stacks = 3, where the
    // catalogue's 2.0 would give 4.
    EXPECT_EQ(goldPerInterval, 3);
    EXPECT_EQ(goldIntervalSecs, 1.0f);
    EXPECT_EQ(rebuilt.raises.size(), 1u);
    EXPECT_EQ(loaded.raises.size(), 1u);
}

TEST_F(PotionBookkeepingTest, BuyingRaisesThePriceAndDrinkingMovesOneFromTheStock) {
    AddToCatalogue("PT_Strength", PotionTypes::StatBuff, 0.05f)->PotionStat = Stat::Str;
    potions.ProcessPotions();
    const auto potion = Offered("PT_Strength");
    Heard<MetricCategory, int> metric(
        Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    Heard<Stat> stat(Asset<GameEventOfStat>("SE_RequestCalculateStatInstance"));
    EXPECT_EQ(CurrentPrice(*potion)->Value().ToString(), "100");

    potions.AddPotionToInventory(potion);
    potions.AddPotionToInventory(potion);
    // Two purchases: 100 * 2 * 2 = 400.
    EXPECT_EQ(CurrentPrice(*potion)->Value().ToString(), "400");
    potions.ActivatePotion(potion);

    EXPECT_EQ(potion->Inventory->Stacks, 1);
    // Drinking takes from the stock but not from the purchase count, so using up potions does not
    // make the next one cheaper.
    EXPECT_EQ(potion->Inventory->QuantityPurchasedThisLevel, 2);
    ASSERT_NE(potion->Activated, nullptr);
    EXPECT_EQ(potion->Activated->Stacks, 1);
    EXPECT_FLOAT_EQ(potion->Activated->Quantity, 0.05f);
    // One use for one drink; the two purchases before it do not count towards the metric.
    EXPECT_EQ(metric.raises, (std::vector<std::tuple<MetricCategory, int>>{{MetricCategory::PotionUsed, 1}}));
    EXPECT_EQ(stat.raises, (std::vector<std::tuple<Stat>>{{Stat::Str}}));
}

TEST_F(PotionBookkeepingTest, DrinkingStopsAtMaxActiveAndWithoutStock) {
    AddToCatalogue("PT_Focus", PotionTypes::ResourceTypeBuff, 0.15f, DurationTypes::Level, 3);
    potions.ProcessPotions();
    const auto potion = Offered("PT_Focus");
    potions.ActivatePotion(potion);  // nothing in stock yet
    EXPECT_EQ(potion->Activated, nullptr);

    for (int i = 0; i < 5; ++i) {
        potions.AddPotionToInventory(potion);
    }
    for (int i = 0; i < 5; ++i) {
        potions.ActivatePotion(potion);
    }
    // Of five attempts three succeed. The refused ones must not consume anything, which leaves 5 -
    // 3 = 2 in stock.
    EXPECT_EQ(potion->Activated->Stacks, 3);
    EXPECT_EQ(potion->Inventory->Stacks, 2);
    // Three stacks of 0.15 give 0.85 cubed, or 0.614125. The potion is tied to Mana, so Stamina
    // keeps the neutral 1.
    EXPECT_NEAR(potions.GetResourceBuffFromPotions(ResourceType::Mana), 0.614125f, 1e-6);
    EXPECT_FLOAT_EQ(potions.GetResourceBuffFromPotions(ResourceType::Stamina), 1.0f);
}

TEST_F(PotionBookkeepingTest, GoldComesFromRepeatingGoldPotionsOnlyWithACeilingPerPotion) {
    AddToCatalogue("PT_Small", PotionTypes::GoldGenarate, 0.2f, DurationTypes::RepeatingUntilLevel);
    AddToCatalogue("PT_Tiny", PotionTypes::GoldGenarate, 0.2f, DurationTypes::RepeatingUntilLevel);
    AddToCatalogue("PT_Level", PotionTypes::GoldGenarate, 5.0f, DurationTypes::Level);
    potions.ProcessPotions();
    EXPECT_EQ(goldPerInterval, 0);
    Drink("PT_Small", 1);
    Drink("PT_Tiny", 1);
    Drink("PT_Level", 2);
    // Each potion is rounded up by itself, so 0.2 and 0.2 give 1 + 1 = 2, while rounding their sum
    // would give 1. The level potion adds nothing despite its larger quantity, because it does not
    // repeat.
    EXPECT_EQ(goldPerInterval, 2);

    AddToCatalogue("PT_Midas", PotionTypes::GoldGenarate, 1.5f, DurationTypes::RepeatingUntilLevel);
    potions.ProcessPotions();
    Drink("PT_Midas", 2);
    // The stacks are multiplied before rounding: 1.5 * 2 = 3, added to the earlier 2. Rounding
    // each stack would give 4 instead. The activations from before the second ProcessPotions call
    // still count.
    EXPECT_EQ(goldPerInterval, 5);
}

TEST_F(PotionBookkeepingTest, CombatPotionsLeaveTheStockAndOthersAreNotConsumed) {
    AddToCatalogue("PT_Healing", PotionTypes::CombatHeal, 50.0f, DurationTypes::OneTime);
    AddToCatalogue("PT_Might", PotionTypes::AttackFactorBuff, 0.1f);
    potions.ProcessPotions();
    Heard<std::shared_ptr<InstancedPotion>> used(Asset<GameEventInstancedPotion>("SE_ConsumablePotionUsed"));
    const auto heal = Offered("PT_Healing");
    // With an empty stock this must do nothing: no event is raised and the count does not drop
    // below 0.
    potions.OnUseConsumablePotion(heal);
    EXPECT_EQ(heal->Inventory->Stacks, 0);
    EXPECT_TRUE(used.raises.empty());

    potions.AddPotionToInventory(heal);
    potions.OnUseConsumablePotion(heal);
    EXPECT_EQ(heal->Inventory->Stacks, 0);
    // A combat potion takes effect through the event alone, so no activation is left for a level
    // up to end.
    EXPECT_EQ(heal->Activated, nullptr);
    ASSERT_EQ(used.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(used.raises.front()), heal);

    const auto might = Offered("PT_Might");
    potions.AddPotionToInventory(might);
    potions.OnUseConsumablePotion(might);
    // A potion of a non-combat type is ignored here even with stock, so it is neither lost nor
    // announced.
    EXPECT_EQ(might->Inventory->Stacks, 1);
    EXPECT_EQ(used.raises.size(), 1u);
}

TEST_F(PotionBookkeepingTest, ALevelUpEndsEveryActivationAndBringsPricesBackButKeepsTheStock) {
    AddToCatalogue("PT_Midas", PotionTypes::GoldGenarate, 2.0f, DurationTypes::RepeatingUntilLevel);
    potions.ProcessPotions();
    const auto midas = Offered("PT_Midas");
    Drink("PT_Midas", 2);
    potions.AddPotionToInventory(midas);
    // Two drunk and one kept make three purchases, hence 100 * 8 = 800; the gold is 2.0 * 2 active
    // stacks = 4.
    EXPECT_EQ(CurrentPrice(*midas)->Value().ToString(), "800");
    EXPECT_EQ(goldPerInterval, 4);
    Heard<> rebuilt(Asset<GameEvent>("SE_InstancedPotionsUpdated"));

    potions.EndActivationsForLevelUp();

    // The activation has to go from both the offered potion and the character's list, or the two
    // would disagree about what is running.
    EXPECT_EQ(midas->Activated, nullptr);
    EXPECT_TRUE(character->activePotions.empty());
    EXPECT_EQ(midas->Inventory->Stacks, 1);
    EXPECT_EQ(CurrentPrice(*midas)->Value().ToString(), "100");
    // Gold is recalculated as part of the level up; otherwise the ended potion would go on paying
    // 4 per interval.
    EXPECT_EQ(goldPerInterval, 0);
    EXPECT_EQ(rebuilt.raises.size(), 1u);
}

}  // namespace
}  // namespace vr::test
