/*
 * Tests buying, converting and crediting currencies through the exchange, whose handlers are
 * called directly with a request record. The handler writes its outcome into that record or raises
 * an answer event, and the tests then compare balances on the character, which holds gold and XP,
 * and on the party, which holds element. The fixture sets the rates and replaces the party save
 * with a counter. Most cases sit at a limit: an exact balance, a refused amount, a full resource
 * or a sum past 32 bits.
 */
#include "ProgressionFixture.h"

#include "progression/CurrencyExchange.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/InstancedMove.h"
#include "questing/records/WYWAProduct.h"

namespace vr::test {
namespace {

// A bare product whose type can be set per test, so despite its name it stands in for consumables,
// commodities and bonuses too.
struct Unlock : IProduct {
    VaultreachProductTypes type = VaultreachProductTypes::Unlock;
    std::string IconName() const override { return {}; }
    void SetIconName(std::string) override {}
    VaultreachProductTypes VaultreachProductType() const override { return type; }
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override { return {}; }
};

class CurrencyExchangeTest : public ProgressionFixture {
protected:
    // The rates make one element worth 100 gold or 30 XP, which puts one XP at 100 / 30 = 3 gold
    // in whole numbers. Party saves are counted, not written.
    CurrencyExchangeTest() {
        exchange.Bind(binder);
        exchange.SaveParty = [this] { ++partySaves; };
        Version().CurrencyConfig.GoldPerElement = 100;
        Version().CurrencyConfig.XpPerElement = 30;
        auto& mana = Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana");
        mana.ResourceType = ResourceType::Mana;
        mana.SO_CharacterParty = &Asset<CharacterPartyVariable>("SO_CharacterParty");
        mana.SO_ActivePlayerCharacter =
            &Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter");
        // This pointer shares ownership of the character but points at the ManaInfo inside it. The
        // exchange therefore changes the character's own numbers, and the character stays alive as
        // long as the asset refers to it.
        mana.Value = std::shared_ptr<ResourceInfo>(character, &character->ManaInfo);
        auto& stamina = Asset<ResourceInfoVariable>("SO_ResourceInfo_Stanima");
        stamina.ResourceType = ResourceType::Stamina;
        stamina.SO_CharacterParty = mana.SO_CharacterParty;
        stamina.SO_ActivePlayerCharacter = mana.SO_ActivePlayerCharacter;
        stamina.Value = std::shared_ptr<ResourceInfo>(character, &character->StaminaInfo);
    }

    // Sets the earned total instead of adding to it: giving 499 and then 500 leaves 500 earned,
    // not 999. What was already spent still counts against the balance. A currency other than gold
    // or XP lands on the party as element.
    void Give(PurchaseCurrency currency, std::int64_t amount) {
        if (currency == PurchaseCurrency::Gold) {
            character->goldEarned.SetValue(BigInteger(amount));
        } else if (currency == PurchaseCurrency::XP) {
            character->xPEarned.SetValue(BigInteger(amount));
        } else {
            party->elementEarned.SetValue(BigInteger(amount));
        }
    }

    // The request is handled before this returns, so the caller can read PurchaseSuccess at once
    // or send the same record again.
    std::shared_ptr<Purchase> Buy(VaultreachProductTypes type, PurchaseCurrency currency,
                                  std::int64_t price) {
        auto purchase = std::make_shared<Purchase>();
        auto product = std::make_shared<Unlock>();
        product->type = type;
        purchase->Product = product;
        purchase->Currency = currency;
        purchase->LongAmount = price;
        exchange.OnPurchaseRequest(purchase);
        return purchase;
    }

    // startingSuccess presets the flag, so a test can see whether a refusal clears it or merely
    // leaves it alone.
    std::shared_ptr<CurrencyConversionRequest> Convert(PurchaseCurrency from, PurchaseCurrency to,
                                                       std::int32_t n, bool startingSuccess = false) {
        auto request = std::make_shared<CurrencyConversionRequest>();
        request->FromCurrency = from;
        request->ToCurrency = to;
        request->FromCurrencyAmount = n;
        request->Success = startingSuccess;
        exchange.OnCurrencyConvertRequest(request);
        return request;
    }

    CurrencyExchange exchange;
    int partySaves = 0;
};

struct PriceCase {
    VaultreachProductTypes type;
    PurchaseCurrency currency;
};

class PurchaseAtTheBalance : public CurrencyExchangeTest, public ::testing::WithParamInterface<PriceCase> {};

// With a price of 500, a balance of 499 is refused and 500 buys, leaving zero. The refused attempt
// must take nothing, or the second would fall short. Both attempts raise the answer event, despite
// its name. The party is saved once for element, which it holds, and not for gold or XP.
TEST_P(PurchaseAtTheBalance, AnExactBalanceBuysAndOneUnitLessIsRefused) {
    const PriceCase c = GetParam();
    Recorder<std::shared_ptr<Purchase>> answers(Asset<GameEventPurchase>("SE_PurchaseRequestSuccess"));
    Give(c.currency, 499);
    EXPECT_FALSE(Buy(c.type, c.currency, 500)->PurchaseSuccess);
    Give(c.currency, 500);
    EXPECT_TRUE(Buy(c.type, c.currency, 500)->PurchaseSuccess);
    EXPECT_EQ(character->GoldBalance(), BigInteger(0));
    EXPECT_EQ(character->XPBalance(), BigInteger(0));
    EXPECT_EQ(party->ElementBalance().Value(), BigInteger(0));
    EXPECT_EQ(answers.raises.size(), 2u);
    EXPECT_EQ(partySaves, c.currency == PurchaseCurrency::Element ? 1 : 0);
}

// These are pairs the exchange accepts: unlocks and consumables for gold, permanent bonuses for XP
// or element.
INSTANTIATE_TEST_SUITE_P(
    Currencies, PurchaseAtTheBalance,
    ::testing::Values(PriceCase{VaultreachProductTypes::Unlock, PurchaseCurrency::Gold},
                      PriceCase{VaultreachProductTypes::Consumable, PurchaseCurrency::Gold},
                      PriceCase{VaultreachProductTypes::PermanentBonus, PurchaseCurrency::XP},
                      PriceCase{VaultreachProductTypes::PermanentBonus, PurchaseCurrency::Element}));

// Both balances cover the price of 10, so the first three refusals come from the pairing of
// product and currency. The final 400 also shows that the refused gold requests, including the one
// priced at -10, neither took nor added gold.
TEST_F(CurrencyExchangeTest, UnsupportedCombinationsAndNegativePricesAreRefusedEvenOnAReusedRecord) {
    Give(PurchaseCurrency::Gold, 1000);
    Give(PurchaseCurrency::Element, 1000);
    EXPECT_FALSE(Buy(VaultreachProductTypes::Commodity, PurchaseCurrency::Gold, 10)->PurchaseSuccess);
    EXPECT_FALSE(Buy(VaultreachProductTypes::PermanentBonus, PurchaseCurrency::Gold, 10)->PurchaseSuccess);
    EXPECT_FALSE(Buy(VaultreachProductTypes::Unlock, PurchaseCurrency::Element, 10)->PurchaseSuccess);
    EXPECT_FALSE(Buy(VaultreachProductTypes::Unlock, PurchaseCurrency::Gold, -10)->PurchaseSuccess);
    // The first purchase takes 600 of 1000 and sets the flag. Sending the record again must clear
    // it, since 400 no longer covers the price.
    auto reused = Buy(VaultreachProductTypes::Unlock, PurchaseCurrency::Gold, 600);
    ASSERT_TRUE(reused->PurchaseSuccess);
    exchange.OnPurchaseRequest(reused);  // 400 left
    EXPECT_FALSE(reused->PurchaseSuccess);
    EXPECT_EQ(character->GoldBalance(), BigInteger(400));
}

// The rate is truncated before multiplying: 10 XP gives 10 x 3 = 30 gold, where 10 x 100 / 30
// would give 33. Two conversions spend 20 of 25 XP for 60 gold, even though the second names
// element as its target.
TEST_F(CurrencyExchangeTest, XPBuysGoldAtTheTruncatedRateWhateverTheTargetSays) {
    Give(PurchaseCurrency::XP, 25);
    for (const PurchaseCurrency to : {PurchaseCurrency::Gold, PurchaseCurrency::Element}) {
        EXPECT_TRUE(Convert(PurchaseCurrency::XP, to, 10)->Success);
    }
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(60));  // 100 / 30 = 3 a point
    EXPECT_EQ(character->XPBalance(), BigInteger(5));
    // The balance asset must follow the spending as well, not just the character.
    EXPECT_EQ(Asset<QMBigIntegerVariable>("SO_ActiveCharacterXPBalance").Value->Value(), BigInteger(5));
    // 6 is one more than the 5 XP left.
    EXPECT_FALSE(Convert(PurchaseCurrency::XP, PurchaseCurrency::Gold, 6)->Success);
}

// 4 element gives 400 gold and 5 gives 150 XP, leaving 1. That last unit would cover the third
// request, so it is refused for its target. The 400 gold likewise covers the fourth, which is
// refused for its source.
TEST_F(CurrencyExchangeTest, ElementBuysGoldOrXPAndNothingElse) {
    Give(PurchaseCurrency::Element, 10);
    EXPECT_TRUE(Convert(PurchaseCurrency::Element, PurchaseCurrency::Gold, 4)->Success);
    EXPECT_TRUE(Convert(PurchaseCurrency::Element, PurchaseCurrency::XP, 5)->Success);
    EXPECT_FALSE(Convert(PurchaseCurrency::Element, PurchaseCurrency::EveBolts, 1)->Success);
    EXPECT_FALSE(Convert(PurchaseCurrency::Gold, PurchaseCurrency::XP, 1)->Success);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(400));
    EXPECT_EQ(character->xPEarned.Value(), BigInteger(150));
    EXPECT_EQ(party->ElementBalance().Value(), BigInteger(1));
}

// Covers zero, a negative amount and one more than the 100 XP held. Each record starts out marked
// as successful, so a handler that returned early without clearing the flag would fail here.
TEST_F(CurrencyExchangeTest, AFailedConversionClearsAnEarlierSuccessAndTakesNothing) {
    Give(PurchaseCurrency::XP, 100);
    for (const std::int32_t n : {0, -5, 101}) {
        const auto request = Convert(PurchaseCurrency::XP, PurchaseCurrency::Gold, n, true);
        EXPECT_FALSE(request->Success) << n;
    }
    EXPECT_EQ(character->XPBalance(), BigInteger(100));
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
}

TEST_F(CurrencyExchangeTest, TheLargestConversionIsExactPastThe32BitRange) {
    Version().CurrencyConfig.GoldPerElement = 1000000;
    Give(PurchaseCurrency::Element, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(
        Convert(PurchaseCurrency::Element, PurchaseCurrency::Gold, std::numeric_limits<std::int32_t>::max())
            ->Success);
    // The 64-bit operand is needed because 2147483647 x 1000000 = 2147483647000000 would overflow
    // a 32-bit product in the test itself.
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(std::int64_t{2147483647} * 1000000));
}

// Mana and stamina stop at their maximum and the excess is dropped, while gold and move levels are
// credited in full. The whole award gets a single answer.
TEST_F(CurrencyExchangeTest, AnAwayAwardFillsResourcesOnlyUpToTheirRoom) {
    character->ManaInfo.max = 200;
    character->ManaInfo.earned = 80;
    character->StaminaInfo.max = 200;
    character->StaminaInfo.earned = 80;
    auto move = std::make_shared<InstancedMove>();
    auto away = std::make_shared<WYWAProduct>();
    away->ManaAmount = 500;
    away->StaminaAmount = 500;
    away->GoldAmount = std::make_shared<QMBigInteger>(BigInteger(750));
    away->MoveLevels =
        std::make_shared<std::vector<std::pair<std::shared_ptr<InstancedMove>, std::int64_t>>>();
    away->MoveLevels->emplace_back(move, 3);
    Recorder<bool> answers(Asset<GameEventBool>("SE_AddProductSuccess"));
    // The expected room depends on this computed maximum, so the test stops here if it is not the
    // 200 set above.
    ASSERT_EQ(Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana").ComputedMax(), 200);
    exchange.OnAddProductToCharacter(away);
    EXPECT_EQ(character->ManaInfo.earned, 200);  // room for 120 of the 500
    EXPECT_EQ(character->StaminaInfo.earned, 200);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(750));
    EXPECT_EQ(move->CurrentLevel, 3);
    ASSERT_EQ(answers.raises.size(), 1u);
    EXPECT_TRUE(std::get<0>(answers.raises[0]));
}

// Gold is tried with -50, because a positive amount would be credited. Each request must still
// raise one answer, so a caller waiting for it is not left hanging.
TEST_F(CurrencyExchangeTest, AdProductsThatGrantNothingAnswerFalse) {
    Recorder<bool> answers(Asset<GameEventBool>("SE_AddProductSuccess"));
    for (const AdProductItemType type : {AdProductItemType::Stamina, AdProductItemType::Mana,
                                         AdProductItemType::MoveLevel, AdProductItemType::Gold}) {
        auto ad = std::make_shared<AdProduct>();
        ad->ItemType = type;
        ad->Amount = type == AdProductItemType::Gold ? -50 : 50;
        exchange.OnAddProductToCharacter(ad);
    }
    ASSERT_EQ(answers.raises.size(), 4u);
    // Each raise is stored as a tuple of the event's arguments, here a single bool.
    for (const auto& [credited] : answers.raises) {
        EXPECT_FALSE(credited);
    }
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
}

// Three ads are credited but the party is saved once, because only element belongs to it.
TEST_F(CurrencyExchangeTest, AdProductsCreditTheirCurrency) {
    Recorder<bool> answers(Asset<GameEventBool>("SE_AddProductSuccess"));
    const std::pair<AdProductItemType, std::int32_t> ads[] = {
        {AdProductItemType::Element, 5}, {AdProductItemType::Gold, 70}, {AdProductItemType::Xp, 9}};
    for (const auto& [type, amount] : ads) {
        auto ad = std::make_shared<AdProduct>();
        ad->ItemType = type;
        ad->Amount = amount;
        exchange.OnAddProductToCharacter(ad);
    }
    EXPECT_EQ(party->ElementBalance().Value(), BigInteger(5));
    EXPECT_EQ(character->GoldBalance(), BigInteger(70));
    EXPECT_EQ(character->XPBalance(), BigInteger(9));
    EXPECT_EQ(partySaves, 1);
    // Compares addresses, not amounts: the asset must refer to the character's own gold record, so
    // later changes show through it.
    EXPECT_EQ(Asset<QMBigIntegerVariable>("SO_GoldEarned").Value.get(), &character->goldEarned);
    ASSERT_EQ(answers.raises.size(), 3u);
}

// The division rounds up: at 10 XP per element, 95 and 100 both need 10, while 101 needs 11. A
// shortfall of zero needs none.
TEST(ElementToCoverXPTest, IsTheLeastElementWhoseConversionCoversTheShortfall) {
    CurrencyConfig config;
    config.XpPerElement = 10;
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger(95)), 10);
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger(100)), 10);
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger(101)), 11);
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger(0)), 0);
    // Single precision would round this shortfall down and ask for too little.
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger(167772161)), 16777217);
    // This would take 10000000000000 element, past what a 32-bit amount can hold, so the answer is
    // -1 and not a cut-off number.
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger::Parse("100000000000000")), -1);
    // At a rate of zero no amount of element covers the shortfall, so -1 is returned instead of
    // dividing by zero.
    config.XpPerElement = 0;
    EXPECT_EQ(CurrencyExchange::ElementToCoverXP(config, BigInteger(5)), -1);
}

}  // namespace
}  // namespace vr::test
