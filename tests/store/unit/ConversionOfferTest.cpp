/*
 * Checks how a shortfall in one currency is turned into a single offer: watch an ad, convert XP,
 * convert elements, or go to the store. Each table row feeds the chooser a need, the balances held
 * and an optional ad reward, then compares the trigger, quantity and yield. A separate test covers
 * the quantity calculation at its limits.
 */
#include "store/ConversionOffer.h"

#include <gtest/gtest.h>

#include <optional>

namespace vr {
namespace {

// Inputs come first, from needed to noAds; the last three fields are the expected offer.
struct OfferCase {
    const char* name;
    PurchaseCurrency needed;
    int amount;
    int xp;
    int element;
    std::optional<std::int32_t> ad;
    bool noAds;
    PurchaseCurrency trigger;
    int quantity;
    int gives;
};

class ConversionOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(ConversionOfferTest, ChoosesTheFirstWayOut) {
    const auto& c = GetParam();
    // An element is worth 1000 gold or 10 XP, which makes one XP worth 100 gold.
    CurrencyConfig config;
    config.GoldPerElement = 1000;
    config.XpPerElement = 10;
    const ConversionOffer offer =
        ChooseConversionOffer(c.needed, BigInteger(c.amount), config, BigInteger(c.xp), BigInteger(c.element), c.ad,
                              c.noAds);
    EXPECT_EQ(offer.buttonTrigger, c.trigger);
    EXPECT_EQ(offer.quantity, c.quantity);
    EXPECT_EQ(offer.gives, c.gives);
}

// Quantities round up: 250 gold needs 3 XP, giving 300. Holding 2 XP is too few, so one element
// giving 1000 is offered instead. An ad must cover the whole need, so 501 against 500 falls
// through to 6 XP.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionOfferTest,
    ::testing::Values(
        OfferCase{"XpToGold", PurchaseCurrency::Gold, 250, 3, 0, std::nullopt, false, PurchaseCurrency::XP, 3, 300},
        OfferCase{"ElementToGold", PurchaseCurrency::Gold, 250, 2, 1, std::nullopt, false, PurchaseCurrency::Element, 1,
                  1000},
        OfferCase{"AdAtExactReward", PurchaseCurrency::Gold, 500, 99, 9, 500, false, PurchaseCurrency::AdWatch, 0, 500},
        OfferCase{"OneGoldMoreThanTheAd", PurchaseCurrency::Gold, 501, 99, 9, 500, false, PurchaseCurrency::XP, 6, 600},
        OfferCase{"NoAdsOwnerGetsNoAd", PurchaseCurrency::Gold, 100, 0, 0, 500, true, PurchaseCurrency::RealMoney, 0, 0},
        OfferCase{"ElementShortfallGoesToStore", PurchaseCurrency::Element, 1, 1000, 1000, 500, false,
                  PurchaseCurrency::RealMoney, 0, 0},
        OfferCase{"XpShortfallOf20", PurchaseCurrency::XP, 20, 0, 2, 500, false, PurchaseCurrency::Element, 2, 20},
        OfferCase{"XpShortfallOf21", PurchaseCurrency::XP, 21, 0, 3, 500, false, PurchaseCurrency::Element, 3, 30},
        OfferCase{"NothingHeldGoesToStore", PurchaseCurrency::Gold, 250, 2, 0, std::nullopt, false,
                  PurchaseCurrency::RealMoney, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No quantity is different from a quantity of zero: a zero rate or a result too large to hold
// gives an empty optional, while a need of nothing gives 0.
TEST(ConversionQuantityTest, RatesOfZeroAndHugeShortfallsOfferNoConversion) {
    EXPECT_FALSE(QuantityFor(BigInteger(5), 0));
    EXPECT_FALSE(QuantityFor(BigInteger::Parse("99999999999999999999"), 10));
    EXPECT_EQ(QuantityFor(BigInteger(0), 10), 0);
    CurrencyConfig zeroXp;
    zeroXp.GoldPerElement = 5;
    // 5 / 10 is 0 in whole numbers, so even a million XP buys no gold and one element, worth 5,
    // covers the 4.
    zeroXp.XpPerElement = 10;  // GoldPerXP is 0
    const auto offer = ChooseConversionOffer(PurchaseCurrency::Gold, BigInteger(4), zeroXp, BigInteger(1000000),
                                             BigInteger(1), std::nullopt, false);
    EXPECT_EQ(offer.buttonTrigger, PurchaseCurrency::Element);
    EXPECT_EQ(offer.quantity, 1);
}

}  // namespace
}  // namespace vr
