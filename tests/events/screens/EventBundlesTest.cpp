// Which of the store's products the event bundles page lists: event bundles
// the store sells now, by their dates and version, the one-per-event ones
// only while the player's record in the running event has no boost, and
// those that ask for an event only while one runs or has run.

#include "events/records/PlayerEvent.h"
#include "events/screens/EventBundlesScreen.h"
#include "platform/purchasing/PurchasingService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vr::test {
namespace {

// Fixed time that reaches the filter through the context, so offsets of 60 seconds decide a
// product's dates without the system clock.
constexpr std::int64_t kNow = 1'800'000'000;

// With sold false nothing is put in CueProduct, which is how a case gets a product the store does
// not offer.
std::shared_ptr<IAPProduct> Product(const std::string& id, IAPType type = IAPType::EventBundle, int priority = 1,
                                    bool sold = true) {
    auto product = std::make_shared<IAPProduct>();
    product->IdKey = id;
    product->IAPType = type;
    product->Priority = priority;
    if (sold) {
        product->CueProduct = std::make_shared<StoreProduct>();
        product->CueProduct->availableToPurchase = true;
    }
    return product;
}

// Returns the ids in the order the filter gave them, so one comparison checks both the choice and
// the sorting.
std::vector<std::string> Listed(const std::vector<std::shared_ptr<IAPProduct>>& products,
                                const EventBundleContext& context) {
    IAPProductListVariable list;
    list.SetValues(std::make_shared<std::vector<std::shared_ptr<IAPProduct>>>(products));
    std::vector<std::string> ids;
    for (const auto& product : EventBundlesFor(&list, context)) {
        ids.push_back(product->IdKey);
    }
    return ids;
}

// A null record stands for a player who has not joined. The context keeps the bare pointer, so the
// caller's record must outlive it.
EventBundleContext Running(const PlayerEvent* record = nullptr) {
    EventBundleContext context;
    context.nowSeconds = kNow;
    context.buildVersion = "1.0.1";
    context.hasCurrentEvent = true;
    context.playerEvent = record;
    return context;
}

// Common and Unsold carry priority 0 and the three dated or versioned products priority 1, so any
// of them let through would lead the list. The rest sort as 2, 5, 5, and the two equal ones keep
// the order they were passed in.
TEST(EventBundlesTest, OnlyEventBundlesTheStoreSellsNowAreListedByPriority) {
    auto later = Product("Later", IAPType::EventBundle, 1);
    later->AvailableDateSeconds = kNow + 60;
    auto ended = Product("Ended", IAPType::EventBundle, 1);
    ended->DeprecationDateSeconds = kNow - 60;
    auto newer = Product("NeedsNewerApp", IAPType::EventBundle, 1);
    newer->MinAppVersion = "9.0.0";
    const auto ids = Listed({Product("Second", IAPType::EventBundle, 5), Product("Common", IAPType::CommonBundle, 0),
                             Product("Unsold", IAPType::EventBundle, 0, false), later, ended, newer,
                             Product("First", IAPType::EventBundle, 2), Product("AlsoSecond", IAPType::EventBundle, 5)},
                            Running());
    EXPECT_EQ(ids, (std::vector<std::string>{"First", "Second", "AlsoSecond"}));
}

struct OnePerEventCase {
    const char* name;
    bool current;
    bool joined;
    float keyBoost;
    float chestBoost;
    bool listed;
};

class OnePerEventTest : public ::testing::TestWithParam<OnePerEventCase> {};

// The record is filled in each case, but its address goes into the context just when joined is
// set; that pointer alone tells "not joined" from "joined, no boost".
TEST_P(OnePerEventTest, ShowsOnlyBeforeTheRunningEventsRecordHasABoost) {
    const OnePerEventCase& c = GetParam();
    auto bundle = Product("Keys");
    bundle->OnePerEvent = true;
    PlayerEvent record;
    record.EventKeyBoost = c.keyBoost;
    record.EventChestBoost = c.chestBoost;
    EventBundleContext context = Running(c.joined ? &record : nullptr);
    context.hasCurrentEvent = c.current;
    EXPECT_EQ(Listed({bundle}, context).size(), c.listed ? 1u : 0u) << c.name;
}

// Each hidden case differs from the first, listed one in a single respect: a key boost, a chest
// boost, no record or no running event. A failure therefore points at one condition.
INSTANTIATE_TEST_SUITE_P(
    Records, OnePerEventTest,
    ::testing::Values(OnePerEventCase{"joined, no boost", true, true, 0.0f, 0.0f, true},
                      OnePerEventCase{"a key boost", true, true, 2.0f, 0.0f, false},
                      OnePerEventCase{"a chest boost", true, true, 0.0f, 1.5f, false},
                      OnePerEventCase{"not joined", true, false, 0.0f, 0.0f, false},
                      OnePerEventCase{"between events", false, true, 0.0f, 0.0f, false}));

// The context has no player record here, so a bundle without OnePerEvent must not ask for one. A
// null product list gives an empty result instead of a failure.
TEST(EventBundlesTest, ABundleThatAsksForAnEventShowsWhileOneRunsOrHasRun) {
    auto bundle = Product("Chests");
    bundle->RequiresCurrentOrPreviousEvent = true;
    EventBundleContext context = Running();
    EXPECT_EQ(Listed({bundle}, context).size(), 1u);
    context.hasCurrentEvent = false;
    context.hasPreviousEvent = true;
    EXPECT_EQ(Listed({bundle}, context).size(), 1u);
    context.hasPreviousEvent = false;
    EXPECT_TRUE(Listed({bundle}, context).empty());
    EXPECT_TRUE(EventBundlesFor(nullptr, context).empty());
}

}  // namespace
}  // namespace vr::test
