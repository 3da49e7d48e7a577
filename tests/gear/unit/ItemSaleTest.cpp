// The tracker's gear sale: prices by the character's level, the equipped item
// taken out of its slot, renown by earning type, and no second payment.

#include "GearFixture.h"

#include "progress/records/MetricCategory.h"

namespace vr::test {
namespace {

// Checks what a gear sale pays, removes and announces. Each test builds an item with Gear, puts it
// in the inventory or the loadout, sells it through the sales object or the sale event, then reads
// gold, renown and the recorded events. Gold starts at zero, so the asserted amount is exactly the
// payment, with level 12 as a factor in each. The parameterised classes run the same steps over
// rows of prices and of renown.
class ItemSaleTest : public GearFixture {
protected:
    ItemSaleTest() {
        character->CurrentLevel = 12;
        character->goldEarned = QMBigInteger(0);
    }
    Recorder<std::shared_ptr<InstancedItem>> removed{
        Event<std::shared_ptr<InstancedItem>>("SE_InstancedItemRemoved")};
};

struct PriceCase {
    Rarity rarity;
    std::int32_t tier;
    std::int32_t level;
    std::vector<RarityFloatModifier> rows;
    std::int32_t paid;
    // The result of GetGoldSellingPrice, which multiplies by the item's tier where the payment
    // multiplies by the character's level.
    std::int32_t shown;
};

class SalePriceTest : public ItemSaleTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(SalePriceTest, TheSalePaysByTheCharactersLevelAndTheModalShowsByTheTier) {
    const PriceCase& c = GetParam();
    Version().SellForGoldConfig.priceModifiers = c.rows;
    const auto item = Gear("Blade", LootSlot::MainHand, c.tier, c.level, {}, c.rarity);
    character->inventory = {item};

    EXPECT_EQ(item->GetGoldSellingPrice(c.rows), c.shown);
    sales.OnSellItem(item);

    EXPECT_EQ(character->goldEarned.Value(), BigInteger(c.paid));
    EXPECT_TRUE(character->inventory.empty());
}

// A missing row counts as a modifier of 1: 12 × 4 = 48, against 24 with 0.5. Only the Epic row has
// a tier other than the character's level, so it alone tells the two prices apart: 12 × 3 × 1.5 =
// 54 paid, 10 × 3 × 1.5 = 45 shown.
INSTANTIATE_TEST_SUITE_P(
    Prices, SalePriceTest,
    ::testing::Values(PriceCase{Rarity::Legendary, 12, 4, {{Rarity::Legendary, 0.5f}}, 24, 24},
                      PriceCase{Rarity::Legendary, 12, 4, {}, 48, 48},
                      PriceCase{Rarity::Epic, 10, 3, {{Rarity::Epic, 1.5f}}, 54, 45}));

TEST_F(ItemSaleTest, SellingAnEquippedItemEmptiesItsSlotAndKeepsItOutOfTheInventory) {
    const auto item = Gear("Blade", LootSlot::MainHand, 12, 2);
    character->gearLoadout = {item};
    Recorder<LootSlot> reset(Event<LootSlot>("SE_SlottedItemReset"));

    sales.OnSellItem(item);

    EXPECT_EQ(character->goldEarned.Value(), BigInteger(24));
    EXPECT_TRUE(character->gearLoadout.empty());
    EXPECT_TRUE(character->inventory.empty());
    ASSERT_EQ(reset.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(reset.raises[0]), LootSlot::MainHand);
    EXPECT_EQ(removed.raises.size(), 1u);
}

TEST_F(ItemSaleTest, AnItemIsPaidOnceWhicheverSaleIsAskedAgain) {
    Version().RenownConfig.RenownEarningTable = {{RenownEarningType::SellInconceivableItem, 7}};
    const auto item = Gear("Crown", LootSlot::Head, 12, 1, {}, Rarity::Inconceivable);
    character->inventory = {item};
    Recorder<MetricCategory, int> metric(Event<MetricCategory, int>("SE_RequestIncrementMetricCategory"));

    // The event alone must complete the sale, for 12 × 1 gold. The renown row is filled in, so the
    // zero renown below comes from the item being sold already and not from an empty table.
    Event<std::shared_ptr<InstancedItem>>("SellItemGameEvent").Raise(item);
    sales.OnSellItem(item);
    sales.OnSellItemForRenown(item);

    EXPECT_EQ(character->goldEarned.Value(), BigInteger(12));
    EXPECT_EQ(party->Renown, 0);
    EXPECT_EQ(metric.raises.size(), 1u);
    EXPECT_EQ(removed.raises.size(), 1u);
}

struct RenownCase {
    Rarity rarity;
    std::int32_t bolts;
    std::int32_t renown;
};

class RenownSaleTest : public ItemSaleTest, public ::testing::WithParamInterface<RenownCase> {};

TEST_P(RenownSaleTest, TheRenownRowFollowsTheUltimateLevel) {
    Version().RenownConfig.RenownEarningTable = {{RenownEarningType::SellInconceivableItem, 7},
                                                 {RenownEarningType::SellUltimateItem, 20}};
    const auto item = Gear("Crown", LootSlot::Head, 12, 1, {}, GetParam().rarity);
    item->BoltsApplied = GetParam().bolts;
    character->inventory = {item};

    sales.OnSellItemForRenown(item);

    EXPECT_EQ(party->Renown, GetParam().renown);
    // A sale that earns no renown is refused as a whole: the Legendary item stays in the
    // inventory, even with five bolts.
    EXPECT_EQ(character->inventory.empty(), GetParam().renown > 0);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
}

INSTANTIATE_TEST_SUITE_P(Rows, RenownSaleTest,
                         ::testing::Values(RenownCase{Rarity::Inconceivable, 0, 7},
                                           RenownCase{Rarity::Inconceivable, 5, 20},
                                           RenownCase{Rarity::Legendary, 5, 0}));

}  // namespace
}  // namespace vr::test
