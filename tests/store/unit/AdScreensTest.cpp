/*
 * Exercises the store's ad-related screens against a live engine with a frozen clock: the ad
 * ladder's boost tiers, the defence factor they raise, the merchant card and the
 * insufficient-funds modal. Screens and tests meet through assets fetched by name, so a test
 * writes a status record or raises an event there and then reads what the screen did. Screens are
 * wired first and then drawn, either by a frame or by a direct call. Listeners a test registers
 * live on its stack and are unregistered before it ends.
 */
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "framework/BasicGameEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WallClock.h"
#include "platform/purchasing/PurchasingService.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/DefenseFactorVariable.h"
#include "store/records/AdLadderStatus.h"
#include "store/records/AdWatchReward.h"
#include "store/records/IAPProduct.h"
#include "store/records/Products.h"
#include "store/screens/AdLadder.h"
#include "store/screens/MerchantPurchaseScript.h"
#include "store/screens/PurchaseConversionModalView.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace vr {
namespace {

// Unix time in seconds; it is multiplied by 1000 wherever milliseconds are wanted. Expiry times
// are written as this plus a number of hours.
constexpr std::int64_t kNow = 1'800'000'000;

// 2 * 3600 + 5 * 60 + 9 is 7509 seconds. Hours are not padded while minutes and seconds take two
// digits, and a time already past is shown as zero instead of a negative count.
TEST(LadderTimeLeftTest, HoursMinutesSeconds) {
    EXPECT_EQ(LadderTimeLeft(2 * 3600 + 5 * 60 + 9), "2:05:09");
    EXPECT_EQ(LadderTimeLeft(0), "0:00:00");
    EXPECT_EQ(LadderTimeLeft(-40), "0:00:00");
}

// The spaces around a removed part stay, so "A (x) b (Y)" keeps two spaces after the A and one at
// the end.
TEST(MerchantTitleTest, ParenthesisedPartsGoAndNothingElse) {
    EXPECT_EQ(StripParenthesised("Gem Pack (Best Value)"), "Gem Pack ");
    EXPECT_EQ(StripParenthesised("A (x) b (Y)"), "A  b ");
    EXPECT_EQ(StripParenthesised("Plain"), "Plain");
}

// Holds one engine per test, with the clock pinned to kNow and the server time marked as known,
// since the boost tiers count for nothing without it.
class AdScreensTest : public ::testing::Test {
protected:
    AdScreensTest() : binder(engine.Assets(), aliases) {
        // The elapsed-time function returns a constant zero, so running frames does not move the
        // wall clock and the hours left stay exact.
        engine::WallClock::Follow(kNow * 1000, [] { return 0.0; });
        engine.LoadScene();
        auto& time = engine.Assets().GetOrCreate<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        time.Value();
        time.ServerTimeOffsetSet = true;
    }
    // The scene is emptied while the engine, aliases and binder still exist, as members are
    // destroyed after this body. The wall clock is static state, so it goes back to the system's
    // for the tests that follow.
    ~AdScreensTest() override {
        engine.GetScene().Clear();
        engine::WallClock::UseSystem();
    }
    // Builds the panel on an inactive node, so that its labels, button, interval and bound assets
    // are all in place before activation lets it run.
    AdLadder& Panel() {
        engine::Node& node = engine.GetScene().CreateRoot("AdLadder");
        node.SetActive(false);
        node.AddComponent<ui::RectTransform>();
        auto& ladder = node.AddComponent<AdLadder>();
        auto text = [&](const char* name) -> ui::Text& {
            engine::Node& n = node.AddChild(name);
            n.AddComponent<ui::RectTransform>();
            return n.AddComponent<ui::Text>();
        };
        ladder.TimeLeftText = text("Time");
        ladder.Benefit1Text = text("One");
        ladder.Benefit2Text = text("Two");
        ladder.Benefit3Text = text("Three");
        engine::Node& b = node.AddChild("Play");
        b.AddComponent<ui::RectTransform>();
        ladder.AdPlayButton = b.AddComponent<ui::Button>();
        // The interval decides how many frames a test must run before the panel looks at the
        // status again: at 0.016 s a frame, 0.5 s takes 32 frames.
        ladder.timeInterval = 0.5f;
        ladder.Bind(binder);
        node.SetActive(true);
        return ladder;
    }
    // Gives the record itself, not a copy, so assigning BoostExpires changes what the panel and
    // the defence factor read next.
    AdLadderStatus& Status() { return *engine.Assets().GetOrCreate<AdLadderStatusVariable>("SO_AdLadderStatus").Value(); }

    // The order matters: members are constructed as declared, and the binder is built from the
    // engine's assets and the aliases.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
};

// Five hours left puts the third tier in force and three hours ends it, leaving the second. Both
// changes must reach the shared speed-up exactly once, each with one recompute request.
TEST_F(AdScreensTest, ThirdTierSpeedsTheGameUpOnceAndTheCountdownTakesItBack) {
    Status().BoostExpires = kNow + 5 * 3600;
    // The panel gives its share to the time scale's owner, which composes it with the others.
    const float& speedUp = engine.Assets().GetOrCreate<FloatVariable>("SO_AdLadderSpeedUp").Value;
    int recomputes = 0;
    ResponseList<> onRecompute;
    onRecompute.AddListener([&] { ++recomputes; });
    BasicGameEventListener<> recompute;
    recompute.GameEvent = &engine.Assets().GetOrCreate<GameEvent>("SE_RequestUpdateCurrentTimescale");
    recompute.Event = &onRecompute;
    // The event is given a listener that lives on this stack, hence the matching
    // UnregisterListener further down.
    recompute.GameEvent->RegisterListener(recompute);
    AdLadder& ladder = Panel();
    engine.Frame(0.016f);
    EXPECT_FLOAT_EQ(speedUp, 0.1f);
    EXPECT_EQ(recomputes, 1);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.0f) << "the panel never sets the scale itself";
    // With five hours left another ad cannot be started; the button opens again below at three
    // hours.
    EXPECT_FALSE(ladder.AdPlayButton->IsInteractable());
    ladder.UpdateVisual();
    EXPECT_FLOAT_EQ(speedUp, 0.1f) << "a second redraw adds nothing";
    EXPECT_EQ(recomputes, 1);
    // Nothing redraws the panel by hand here, so the change has to be noticed by its own
    // countdown. Forty frames of 0.016 s make 0.64 s, enough to pass the 0.5 s interval once.
    Status().BoostExpires = kNow + 3 * 3600;
    for (int i = 0; i < 40; ++i) {
        engine.Frame(0.016f);
    }
    EXPECT_FLOAT_EQ(speedUp, 0.0f);
    EXPECT_EQ(recomputes, 2);
    recompute.GameEvent->UnregisterListener(recompute);
    EXPECT_FALSE(ladder.UsingBoost3());
    ladder.UpdateVisual();
    EXPECT_TRUE(ladder.AdPlayButton->IsInteractable());
    // A benefit not in force is drawn grey: equal red and green, below one half. The second label
    // keeps full red because its tier still holds at three hours.
    EXPECT_EQ(ladder.Benefit3Text->color.r, ladder.Benefit3Text->color.g);
    EXPECT_LT(ladder.Benefit3Text->color.r, 0.5f);
    EXPECT_FLOAT_EQ(ladder.Benefit2Text->color.r, 1.0f);
}

// The boost is worked out on reading and is not written back: 8 reads as 8 + 8 / 4 = 10 during the
// tier and as 8 again after it.
TEST_F(AdScreensTest, TheDefenceFactorReadsAQuarterHigherDuringTheSecondTierAndKeepsItsStoredValue) {
    DefenseFactorVariable factor;
    factor.SO_AdLadderStatus = &engine.Assets().GetOrCreate<AdLadderStatusVariable>("SO_AdLadderStatus");
    factor.SO_FirebasePlayerData = &engine.Assets().GetOrCreate<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    // Eight is divisible by four, so the boosted value is a whole number and can be compared
    // exactly.
    factor.SetValue(std::make_shared<QMBigDecimal>(BigDecimal(8)));
    // The five-hour row shows that the second tier's benefit continues under the third; the -1 row
    // is a boost that ran out an hour ago.
    const struct {
        std::int64_t hoursLeft;
        int reads;
    } cases[] = {{3, 10}, {5, 10}, {1, 8}, {-1, 8}};
    for (const auto& c : cases) {
        Status().BoostExpires = kNow + c.hoursLeft * 3600;
        EXPECT_EQ(factor.Value()->Value(), BigDecimal(c.reads)) << c.hoursLeft << " hours left";
    }
    Status().BoostExpires = kNow + 3 * 3600;
    // Boost gives the added part alone, a quarter of 8, not the raised total.
    EXPECT_EQ(factor.Boost(), BigDecimal(2));
    factor.SO_FirebasePlayerData->ServerTimeOffsetSet = false;
    EXPECT_EQ(factor.Value()->Value(), BigDecimal(8)) << "no tier before the server's time";
    // With no stored value and neither asset assigned, reading still yields a number, zero,
    // instead of a null pointer.
    DefenseFactorVariable empty;
    EXPECT_EQ(empty.Value()->Value(), BigDecimal(0));
}

// Seven hours left is more than the five that light the third tier above, so the missing server
// time alone accounts for the dim label and the zero countdown.
TEST_F(AdScreensTest, WithoutServerTimeNoTierHoldsAndTheTimeScaleStays) {
    engine.Assets().GetOrCreate<FirebasePlayerDataVariable>("SO_FirebasePlayerData").ServerTimeOffsetSet = false;
    Status().BoostExpires = kNow + 7 * 3600;
    AdLadder& ladder = Panel();
    engine.Frame(0.016f);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.0f);
    EXPECT_LT(ladder.Benefit1Text->color.r, 0.5f);
    EXPECT_EQ(ladder.TimeLeftText->text(), "0:00:00");
}

// The card recognises its purchase by the object it sent out with the ad request, so the test
// captures that object and raises the result event with it and with a stranger.
TEST_F(AdScreensTest, AdCardAddsItsProductOnlyOnItsOwnSuccessfulPurchase) {
    engine::Node& node = engine.GetScene().CreateRoot("Card");
    node.SetActive(false);
    auto& card = node.AddComponent<MerchantPurchaseScript>();
    card.Bind(binder);
    auto product = std::make_shared<AdProduct>();
    product->ItemType = AdProductItemType::Xp;
    product->Amount = 500;
    product->PlacementId = "WYWADoubleEarnings";
    // Assigned while the node is inactive, so the card already has its product when it wakes.
    card.Product = product;
    node.SetActive(true);
    card.UpdateVisual();
    EXPECT_EQ(card.Currency, PurchaseCurrency::AdWatch);
    std::shared_ptr<AdWatchReward> asked;
    ResponseList<std::shared_ptr<AdWatchReward>> onAsk;
    onAsk.AddListener([&](const std::shared_ptr<AdWatchReward>& r) { asked = r; });
    BasicGameEventListener<std::shared_ptr<AdWatchReward>> askListener;
    askListener.GameEvent = &engine.Assets().GetOrCreate<GameEventAdWatchReward>("SE_RequestAdWatchForReward");
    askListener.Event = &onAsk;
    askListener.GameEvent->RegisterListener(askListener);
    int added = 0;
    ResponseList<std::shared_ptr<IProduct>> onAdd;
    onAdd.AddListener([&](const std::shared_ptr<IProduct>& p) {
        ++added;
        // This compares pointers: the granted object must be a different one from the card's own.
        EXPECT_NE(p, product) << "a copy of the product is granted";
    });
    BasicGameEventListener<std::shared_ptr<IProduct>> addListener;
    addListener.GameEvent = &engine.Assets().GetOrCreate<GameEventIProduct>("SE_AddProductToCharacter");
    addListener.Event = &onAdd;
    addListener.GameEvent->RegisterListener(addListener);

    card.OnPurchaseButtonSelected();
    // A fatal check, because the lines below dereference both pointers.
    ASSERT_TRUE(asked && asked->Purchase);
    auto& result = engine.Assets().GetOrCreate<GameEventPurchase>("SE_AdWatchPurchaseRequestSuccess");
    // A success belonging to some other purchase must be ignored by this card.
    auto other = std::make_shared<Purchase>();
    other->PurchaseSuccess = true;
    result.Raise(other);
    // The right object but a failed result. Neither of these two raises may grant the product, and
    // the failure must not make the card forget its purchase.
    asked->Purchase->PurchaseSuccess = false;
    result.Raise(asked->Purchase);
    EXPECT_EQ(added, 0);
    asked->Purchase->PurchaseSuccess = true;
    result.Raise(asked->Purchase);
    EXPECT_EQ(added, 1) << "a later success of the same purchase still adds the product";
    askListener.GameEvent->UnregisterListener(askListener);
    addListener.GameEvent->UnregisterListener(addListener);
}

// A store product the card can be given: the game's cards sell ad products
// only, and a catalogue product is no product of the soft-currency protocol.
struct CardStoreProduct : IAPProduct, IProduct {
    std::string IconName() const override { return ""; }
    void SetIconName(std::string) override {}
    VaultreachProductTypes VaultreachProductType() const override { return VaultreachProductTypes::Consumable; }
    // The one currency offered here is what the card must take over as its own when drawn.
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override { return {PurchaseCurrency::RealMoney}; }
};

// A store product's card shows the store's price as the store wrote it: a
// price such as "$4.99" is no term, and looked up as one it would show
// whatever the language has (or lacks) under that key.
TEST_F(AdScreensTest, AStoreCardShowsTheStoresTitleAndPriceAsTextNotAsTerms) {
    engine::Node& node = engine.GetScene().CreateRoot("Card");
    node.AddComponent<ui::RectTransform>();
    auto& card = node.AddComponent<MerchantPurchaseScript>();
    engine::Node& title = node.AddChild("Title");
    title.AddComponent<ui::RectTransform>();
    card.ItemTitle = title.AddComponent<ui::Text>();
    engine::Node& price = node.AddChild("Price");
    price.AddComponent<ui::RectTransform>();
    // The plain text and the localized text share a node, so this reference reads what is really
    // displayed while PriceText tells which term is set.
    auto& priceLabel = price.AddComponent<ui::Text>();
    card.PriceText = price.AddComponent<ui::LocalizedText>();
    card.PriceText->SetTerm("Watch Ad");  // what an ad card left on the same node
    card.Bind(binder);
    auto product = std::make_shared<CardStoreProduct>();
    product->IdKey = "GemPack";
    product->CueProduct = std::make_shared<purchasing::Product>();
    product->CueProduct->metadata.localizedTitle = "Gem Pack (Best Value)";
    product->CueProduct->metadata.localizedPriceString = "$4.99";
    card.Product = product;
    card.UpdateVisual();
    EXPECT_EQ(card.Currency, PurchaseCurrency::RealMoney);
    EXPECT_EQ(card.ItemTitle->text(), "Gem Pack ");
    EXPECT_EQ(priceLabel.text(), "$4.99");
    EXPECT_EQ(card.PriceText->Term(), "") << "the price is not looked up as a term";
}

// One row of the no-ads table: the state of the purchase record and whether the ad should then be
// offered.
struct NoAdsRecordCase {
    const char* name;
    bool record;   // a "NoAds" purchase record is held
    int bought;    // purchases it holds (none when it was only made available)
    bool adOffered;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const NoAdsRecordCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the parameter interface separately because AdScreensTest already supplies the test base
// class.
class ShortfallNoAdsTest : public AdScreensTest, public ::testing::WithParamInterface<NoAdsRecordCase> {};

// The insufficient-funds modal asks the same no-ads question as the ad
// manager and the away modal: only a bought "NoAds" takes the ad away.
TEST_P(ShortfallNoAdsTest, TheShortfallAdIsOfferedUnlessNoAdsWasBought) {
    const auto& c = GetParam();
    auto& records = engine.Assets().GetOrCreate<PlayerIAPDataVariable>("SO_PlayerIAPData");
    if (c.record) {
        auto record = std::make_shared<IAPPurchase>();
        record->IdKey = "NoAds";
        record->FirstAvailable = DateTimeOffset::FromUnixTimeMilliseconds(kNow * 1000);
        // With bought at 0 the record exists and has a first-available time but no purchase date,
        // which must not count as owning it.
        for (int i = 0; i < c.bought; ++i) {
            record->PurchasedDates().push_back(DateTimeOffset::FromUnixTimeMilliseconds(kNow * 1000));
        }
        records.Value()->Purchases().push_back(record);
    }
    engine::Node& node = engine.GetScene().CreateRoot("Shortfall");
    auto& modal = node.AddComponent<PurchaseConversionModalView>();
    modal.SO_PlayerIAPData = &records;
    // A need of 100 gold is well within the ad's 500, so the no-ads record is the one thing that
    // can withhold the ad.
    modal.CurrencyNeeded = PurchaseCurrency::Gold;
    modal.AmountNeeded = QMBigInteger(BigInteger(100));
    modal.ShortfallAdReward = [] { return std::optional<std::int32_t>(500); };
    modal.ChooseOffer();
    EXPECT_EQ(modal.ButtonTrigger() == PurchaseCurrency::AdWatch, c.adOffered);
    EXPECT_EQ(records.HasNoAds(), !c.adOffered);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, ShortfallNoAdsTest,
                         ::testing::Values(NoAdsRecordCase{"NoRecord", false, 0, true},
                                           NoAdsRecordCase{"OnlyMadeAvailable", true, 0, true},
                                           NoAdsRecordCase{"Bought", true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vr
