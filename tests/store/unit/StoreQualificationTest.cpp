/*
 * Checks which store products a pass of ProcessIAPGates offers, and covers the small availability,
 * title and item helpers around it. Product, Record and Gate build inputs, while the
 * QualificationTest fixture holds the purchase records, party and clock values that Context packs
 * up for a pass. Qualifies runs one pass from an empty list and reports whether the product got
 * in. Tests that depend on what an earlier pass left in the list call ProcessIAPGates directly
 * with a list of their own.
 */
#include "store/StoreQualification.h"

#include "characters/records/CharacterParty.h"
#include "buffs/records/ActivatedUpgrade.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {
namespace {

// Unix time in seconds. Date cases are offsets from it, so results do not depend on the real
// clock.
constexpr std::int64_t kNow = 1'800'000'000;

// Builds a fresh product, then lets shape set the fields a case needs. An empty shape is skipped
// because calling an empty std::function throws.
std::shared_ptr<IAPProduct> Product(const std::string& id, std::function<void(IAPProduct&)> shape = {}) {
    auto p = std::make_shared<IAPProduct>();
    p->IdKey = id;
    if (shape) {
        shape(*p);
    }
    return p;
}

// firstAvailable is in seconds, and 0 leaves FirstAvailable untouched. With bought at 0 the record
// has no purchase dates, which is how a timed offer that was seen but never bought is modelled.
std::shared_ptr<IAPPurchase> Record(const std::string& id, int bought, std::int64_t firstAvailable = 0) {
    auto r = std::make_shared<IAPPurchase>();
    r->IdKey = id;
    if (firstAvailable > 0) {
        r->FirstAvailable = DateTimeOffset::FromUnixTimeMilliseconds(firstAvailable * 1000);
    }
    // The dates are identical, so only their number tells records apart.
    for (int i = 0; i < bought; ++i) {
        r->PurchasedDates().push_back(DateTimeOffset::FromUnixTimeMilliseconds(kNow * 1000));
    }
    return r;
}

IAPGate Gate(IAPGateType type, std::string text = "", int number = 0) {
    return {type, std::move(text), number, 0};
}

class QualificationTest : public ::testing::Test {
protected:
    // Rebuilt for each pass, so a test can change seconds or eventRuns between calls. It points at
    // the fixture's own records and party, so it must not outlive the fixture.
    QualificationContext Context() {
        QualificationContext c;
        c.nowSeconds = kNow;
        // Lies between the 0.9 and 1.1 used as minimum versions in the rule table.
        c.buildVersion = "1.0.0.1";
        c.records = &records;
        c.party = &party;
        c.secondsSinceFirstLaunch = seconds;
        c.hasCurrentEvent = eventRuns;
        // Stands in for the game data: every option exists except "Orc", which the missing-race
        // case relies on.
        c.itemExists = [](const IAPItem& item) { return item.OptionId != "Orc"; };
        return c;
    }
    bool Qualifies(const std::shared_ptr<IAPProduct>& p) {
        // Without this, a product accepted by an earlier call would still be listed and the result
        // would be true regardless of the rules.
        qualified.clear();
        ProcessIAPGates({p}, qualified, Context());
        return !qualified.empty();
    }

    PlayerIAPData records;
    CharacterParty party;
    // Sits on the retention boundary: a gate of 100 fails and one of 99 passes, so the comparison
    // is strict.
    std::int64_t seconds = 100;
    bool eventRuns = false;
    std::vector<std::shared_ptr<IAPProduct>> qualified;
};

struct RuleCase {
    const char* name;
    std::function<void(IAPProduct&)> shape;
    bool offered;
};

TEST_F(QualificationTest, DateVersionAndGateRulesDecideTheOffer) {
    // Each row changes a default product just enough to isolate a rule. Availability includes the
    // exact second, and a non-consumable is offered even though its renown gate fails.
    const RuleCase cases[] = {
        {"no gates, no dates", [](IAPProduct&) {}, true},
        {"deprecated", [](IAPProduct& p) { p.Deprecated = true; }, false},
        {"deprecated in the past", [](IAPProduct& p) { p.DeprecationDateSeconds = kNow - 1; }, false},
        {"deprecated in the future", [](IAPProduct& p) { p.DeprecationDateSeconds = kNow + 1; }, true},
        {"available later", [](IAPProduct& p) { p.AvailableDateSeconds = kNow + 1; }, false},
        {"available exactly now", [](IAPProduct& p) { p.AvailableDateSeconds = kNow; }, true},
        {"negative dates are ignored", [](IAPProduct& p) { p.AvailableDateSeconds = -5; p.DeprecationDateSeconds = -5; }, true},
        {"needs a newer version", [](IAPProduct& p) { p.MinAppVersion = "1.1"; }, false},
        {"an older version suffices", [](IAPProduct& p) { p.MinAppVersion = "0.9"; }, true},
        {"a version text that does not parse", [](IAPProduct& p) { p.MinAppVersion = "one.two"; }, false},
        {"renown 100 needs more than 100", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::Renown, "", 100)}; }, false},
        {"retention above the time played", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::SecondsRetention, "", 100)}; }, false},
        {"retention below the time played", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::SecondsRetention, "", 99)}; }, true},
        {"level and tower gates pass", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::CharacterLevel), Gate(IAPGateType::TowerOpened), Gate(IAPGateType::None)}; }, true},
        {"a previous purchase of nothing", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::PreviousPurchase)}; }, false},
        {"a previous purchase of another product", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::PreviousPurchase, "Other")}; }, false},
        {"a non-consumable whose gate fails", [](IAPProduct& p) { p.IAPType = IAPType::NonConsumable; p.gates = {Gate(IAPGateType::Renown, "", 100)}; }, true},
        {"an item naming a race the game lacks", [](IAPProduct& p) { p.items = {IAPItem{IAPItemType::Hero, "Paladin", "Orc", 1}}; }, false},
        {"an event bundle without an event", [](IAPProduct& p) { p.IAPType = IAPType::EventBundle; }, false},
    };
    for (const RuleCase& c : cases) {
        // The row name is printed on failure, since all rows share this one line.
        EXPECT_EQ(Qualifies(Product("P", c.shape)), c.offered) << c.name;
    }
}

TEST_F(QualificationTest, RenownAndRetentionPassJustAboveTheirGate) {
    party.Renown = 101;
    EXPECT_TRUE(Qualifies(Product("P", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::Renown, "", 100)}; })));
    // Even a gate of 0 fails here, because -1 is not above 0.
    seconds = -1;  // no server time yet
    EXPECT_FALSE(Qualifies(Product("P", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::SecondsRetention, "", 0)}; })));
    eventRuns = true;
    EXPECT_TRUE(Qualifies(Product("E", [](IAPProduct& p) { p.IAPType = IAPType::EventBundle; })));
}

TEST_F(QualificationTest, PurchaseRecordsDecidePreviousPurchaseLimitsAndTimedOffers) {
    // A record made only by a timed offer counts as a previous purchase.
    records.Purchases().push_back(Record("Offer", 0, kNow - 10));
    EXPECT_TRUE(Qualifies(Product("P", [](IAPProduct& p) { p.gates = {Gate(IAPGateType::PreviousPurchase, "Offer")}; })));
    records.Purchases().push_back(Record("Once", 1));
    // One recorded purchase reaches the limit of 1. Being non-consumable does not lift that limit,
    // unlike a failing gate.
    const auto once = Product("Once", [](IAPProduct& p) { p.MaxPurchases = 1; p.IAPType = IAPType::NonConsumable; });
    EXPECT_FALSE(Qualifies(once));
    // The record is attached to the product even though the pass rejected it.
    EXPECT_EQ(once->IAPPurchaseData->IdKey, "Once");
    // A timed offer that ended stays out on every pass, also when it was not in the list.
    const auto ended = Product("Offer", [](IAPProduct& p) { p.Duration = 5; });
    EXPECT_FALSE(Qualifies(ended));
    EXPECT_FALSE(Qualifies(ended));
    const auto running = Product("Offer", [](IAPProduct& p) { p.Duration = 60; });
    EXPECT_TRUE(Qualifies(running));
    // 60 seconds of duration minus the 10 already elapsed leaves 50. Index 0 is the "Offer"
    // record, pushed first.
    EXPECT_EQ(RemainingSeconds(*running, records.Purchases()[0].get(), kNow), 50);
}

TEST_F(QualificationTest, TheEnchantedBundleLeavesOnceThePartyAutoEnchants) {
    const auto bundle = Product("EnchantedBundle");
    EXPECT_TRUE(Qualifies(bundle));
    auto upgrade = std::make_shared<ActivatedUpgrade>();
    upgrade->UpgradeIdKey = "AutoEnchant";
    upgrade->Stacks = 1;
    party.activatedUpgrades.push_back(upgrade);
    // The list starts with the bundle in it, so the pass has to remove it, not merely refuse to
    // add it.
    std::vector<std::shared_ptr<IAPProduct>> list{bundle};
    ProcessIAPGates({bundle}, list, Context());
    EXPECT_TRUE(list.empty());
}

TEST_F(QualificationTest, AProductThatFailsAGateLaterStaysQualified) {
    party.Renown = 200;
    const auto p = Product("P", [](IAPProduct& x) { x.gates = {Gate(IAPGateType::Renown, "", 100)}; });
    std::vector<std::shared_ptr<IAPProduct>> list;
    ProcessIAPGates({p}, list, Context());
    // Renown now fails the gate of 100, yet the entry stays: gates decide entry, not removal.
    party.Renown = 0;
    ProcessIAPGates({p}, list, Context());
    ASSERT_EQ(list.size(), 1u);
    // And a pass never lists a product twice.
    ProcessIAPGates({p, p}, list, Context());
    EXPECT_EQ(list.size(), 1u);
}

TEST(StoreTextTest, ParenthesisedPartsAreStrippedFromTitles) {
    // Only the bracketed text goes; the space before it stays.
    EXPECT_EQ(StripParenthesised("Gold (Vaultreach)"), "Gold ");
    EXPECT_EQ(StripParenthesised("(A) Gold (B)"), " Gold ");
    EXPECT_EQ(StripParenthesised("Gold"), "Gold");
}

TEST(StoreTextTest, AvailabilityOfHeroAndEventScreens) {
    IAPProduct p;
    EXPECT_TRUE(IsAvailable(p, kNow, "1.0"));
    p.AvailableDateSeconds = kNow;
    EXPECT_TRUE(IsAvailable(p, kNow, "1.0"));
    // With an availability date set, an unknown current time counts as not available.
    EXPECT_FALSE(IsAvailable(p, std::nullopt, "1.0"));
    // Clearing the date leaves the version as the only reason for refusal.
    p.AvailableDateSeconds = 0;
    p.MinAppVersion = "2.0";
    EXPECT_FALSE(IsAvailable(p, kNow, "1.0"));
}

TEST(StoreRecordTest, ItemLooksAndOptionMatches) {
    IAPItem element{IAPItemType::Element};
    EXPECT_EQ(element.IconName(), "Gem Green");
    // A value with no look of its own yields an empty icon name and font index 0.
    IAPItem unknown{static_cast<IAPItemType>(40)};
    EXPECT_EQ(unknown.IconName(), "");
    EXPECT_EQ(unknown.MiniIconFontIndex(), 0);
    IAPProduct p;
    p.items = {IAPItem{IAPItemType::Hero, "Paladin", ""}};
    // An empty query must not match an item whose option is empty too.
    EXPECT_FALSE(p.HasItemWithOptionId(""));
    p.items.push_back(IAPItem{IAPItemType::Hero, "Paladin", "Elf"});
    EXPECT_TRUE(p.HasItemWithOptionId("Elf"));
}

}  // namespace
}  // namespace vr
