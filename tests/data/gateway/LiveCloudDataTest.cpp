/*
 * Runs a launched game against a local cloud back end and checks both ends of each exchange: the
 * records held in the launch's assets and the nodes stored under the player's path. Tests that
 * need a product catalogue write its seed file before they sign in; the rest start at the sign-in.
 * From there gateway calls alternate with runs of the launch, because the cloud answers through
 * tasks and events and not through return values alone. The parameterised suites share one fixture
 * and differ in the starting records and in what must be left of them.
 */
#include "GatewayTestSupport.h"

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "store/records/IAPProduct.h"
#include "store/records/IAPPurchase.h"
#include "store/records/StoreHolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace vr::testing {
namespace {

// The live player data against the local back end: the product catalogue
// and purchase-record merges, the reset and the daily-roll writes.
class LiveCloudDataTest : public GatewayTest {
protected:
    // The text is pasted unchanged as the value of "IAPProductsV2", so it has to be a complete
    // JSON value: "{}" gives an empty catalogue, an empty string would break the whole seed file.
    // Callers seed first and sign in afterwards.
    void SeedProducts(const std::string& products) {
        WriteText(root_ / "seed" / "CoreData.json",
                  R"({"v1": {"DataVersions": {"MinimumBuildNumber": 0, "Races": 3},
                             "Monetization": {"IAPProductsV2": )" +
                      products + "}}}");
    }

    // The wait is checked with EXPECT because gtest's ASSERT macros can only be used in functions
    // returning void. A wait that fails is therefore recorded and the code still goes on to
    // Result().
    cloud::DataSnapshot Read(Launch& launch, const std::string& path) {
        auto task = launch.cloud->GetDatabase().GetReference(path).GetValueAsync();
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    void Write(Launch& launch, const std::string& path, cloud::CloudValue value) {
        auto task = launch.cloud->GetDatabase().GetReference(path).SetValueAsync(std::move(value));
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
    }
    // Purchase records are the server's: put in place as it would write them.
    void ServerWriteJson(Launch& launch, const std::string& path, const std::string& json) {
        auto task = launch.cloud->ServerWriteJson(path, json);
        // ASSERT leaves only this helper, not the test that called it; the failure is recorded and
        // the caller continues with its next line.
        ASSERT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }
    void WriteJson(Launch& launch, const std::string& path, const std::string& json) {
        auto task = launch.cloud->GetDatabase().GetReference(path).SetRawJsonValueAsync(json);
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
    }
    // Taken by value so that the temporary task a gateway call returns is held here for as long as
    // the launch runs.
    void Await(Launch& launch, engine::Task<void> task) {
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        task.Result();
    }
    std::string Player(Launch& launch) const { return "Players/" + launch.UserId(); }
    // Keeps the order in which Children() yields the nodes, so comparing the result with a list of
    // ids checks the order as well as the set.
    static std::vector<std::string> Keys(const cloud::DataSnapshot& node) {
        std::vector<std::string> keys;
        for (const auto& child : node.Children()) {
            keys.push_back(child.Key());
        }
        return keys;
    }
    // Returns the list inside the asset, not a copy: a test can put records in before a delivery
    // and see the merge through the same reference afterwards.
    std::vector<std::shared_ptr<IAPPurchase>>& Purchases(Launch& launch) {
        return launch.Asset<PlayerIAPDataVariable>("SO_PlayerIAPData").Value()->Purchases();
    }
};

// A store handle for the test: only its identity matters.
std::shared_ptr<StoreProduct> Handle() {
    // The aliasing constructor shares ownership of a small int but points at it as a StoreProduct.
    // The handle must not be dereferenced, as there is no such object behind it. Two live handles
    // have different addresses, so comparing pointers tells whether a handle was carried over.
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<StoreProduct>(owner, reinterpret_cast<StoreProduct*>(owner.get()));
}

struct HeldProduct {
    const char* id;
    bool withHandle;
};

struct ProductMergeCase {
    const char* name;
    std::vector<HeldProduct> held;
    const char* cloud;                  // the catalogue node
    std::vector<std::string> expected;  // ids in list order
    // Judged by whether "SE_FirebaseIAPDataUpdated" was raised at least once, not by how often.
    bool purchaseRecordsRequested;
};

class ProductMerge : public LiveCloudDataTest, public ::testing::WithParamInterface<ProductMergeCase> {};

// Puts the held products into the live list, loads the catalogue over them and then judges each
// remaining product by object identity: the same pointer means untouched, a different one means
// replaced.
TEST_P(ProductMerge, CatalogueUpdateReplacesProductsByIdAndKeepsTheirStoreHandles) {
    const ProductMergeCase c = GetParam();
    SeedProducts(c.cloud);
    Launch& launch = SignedIn();
    auto& list = *launch.Asset<IAPProductListVariable>("SO_IAPProductsList").Values();
    // Holding the old products here keeps them alive after the list drops them. Without that a new
    // product could be given a freed address and the pointer comparison below would mean nothing.
    std::map<std::string, std::shared_ptr<IAPProduct>> before;
    for (const HeldProduct& held : c.held) {
        auto product = std::make_shared<IAPProduct>();
        product->IdKey = held.id;
        product->CueProduct = held.withHandle ? Handle() : nullptr;
        list.push_back(product);
        before[held.id] = product;
    }
    // Attached after the sign-in, so events raised during it are not counted as a result of this
    // load.
    Recorder<> records(launch.Asset<GameEvent>("SE_FirebaseIAPDataUpdated"));

    launch.gateway->LoadIAPProducts();
    // A run of fixed length, since the case with the empty catalogue expects no event that could
    // be waited for.
    launch.Run(10);

    std::vector<std::string> ids;
    for (const auto& product : list) {
        ids.push_back(product->IdKey);
        const auto old = before.find(product->IdKey);
        if (old == before.end()) {
            continue;
        }
        // Looks for the id as plain text in the catalogue JSON. That works while no id also occurs
        // inside another id or value, which new cases have to respect. With "Gems" and "Hero" held
        // and only "Gems" delivered, "Hero" must be the same object and "Gems" a new one with the
        // old handle.
        if (c.cloud == std::string("{}") || std::string(c.cloud).find(product->IdKey) == std::string::npos) {
            EXPECT_EQ(product, old->second) << product->IdKey << " is not in the update and stays as it was";
        } else {
            EXPECT_NE(product, old->second) << product->IdKey << " is a new object";
            EXPECT_EQ(product->CueProduct, old->second->CueProduct) << product->IdKey;
        }
    }
    // Order counts: a replaced product leaves its old place and is appended, so held "Gems",
    // "Hero" with a delivery of "Gems" ends as "Hero", "Gems".
    EXPECT_EQ(ids, c.expected);
    EXPECT_EQ(records.count > 0, c.purchaseRecordsRequested);
}

// The last argument turns a case's name into the test's suffix, which gtest wants unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductMerge,
    ::testing::Values(
        ProductMergeCase{"NewProductsAppended",
                         {},
                         R"({"Gems": {"Name": "g"}, "NoAds": {"Name": "n"}})",
                         {"Gems", "NoAds"},
                         true},
        ProductMergeCase{"KnownProductMovesToTheEndWithItsHandle",
                         {{"Gems", true}, {"Hero", false}},
                         R"({"Gems": {"Name": "g"}})",
                         {"Hero", "Gems"},
                         true},
        ProductMergeCase{"KnownProductWithoutHandleStaysWithout",
                         {{"Gems", false}},
                         R"({"Gems": {"Name": "g"}})",
                         {"Gems"},
                         true},
        ProductMergeCase{
            "EmptyCatalogueChangesNothingAndRequestsNoRecords", {{"Gems", true}}, "{}", {"Gems"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Milliseconds, 5000 earlier than the 1700000005000 the cases deliver, so the result shows which
// of the two values was kept.
constexpr std::int64_t kHeldFirst = 1700000000000;

struct PurchaseMergeCase {
    const char* name;
    bool held;            // a record of "Gems" is in memory before the delivery
    bool heldFirstKnown;  // and it knows its first availability
    const char* cloud;    // the player's "IAPData" node
    std::int64_t firstAvailable;
    // The expected dates in delivery order; their number is also the expected Quantity().
    std::vector<std::int64_t> dates;
};

class PurchaseMerge : public LiveCloudDataTest, public ::testing::WithParamInterface<PurchaseMergeCase> {};

// The server's node is written first and then fetched by the gateway, so what is compared is the
// outcome of one delivery merged into at most one held record.
TEST_P(PurchaseMerge, DeliveryReplacesTheDatesAndKeepsAKnownFirstAvailability) {
    const PurchaseMergeCase c = GetParam();
    Launch& launch = SignedIn();
    auto& purchases = Purchases(launch);
    std::shared_ptr<IAPPurchase> held;
    if (c.held) {
        held = std::make_shared<IAPPurchase>();
        held->IdKey = "Gems";
        if (c.heldFirstKnown) {
            held->FirstAvailable = DateTimeOffset::FromUnixTimeMilliseconds(kHeldFirst);
        }
        // An old purchase at 1 ms. No case expects it afterwards, so it shows up as a failure if
        // the delivery adds to the dates instead of replacing them.
        held->PurchasedDates().push_back(DateTimeOffset::FromUnixTimeMilliseconds(1));
        purchases.push_back(held);
    }
    ServerWriteJson(launch, Player(launch) + "/IAPData", c.cloud);
    // Attached once the server's write is complete, so an event raised up to then cannot end the
    // wait below early.
    Recorder<> updated(launch.Asset<GameEvent>("SE_FirebaseIAPDataUpdated"));

    launch.gateway->GetPlayerIAPInfo();
    // GetPlayerIAPInfo gives nothing to await; the event is the sign that the records have been
    // merged.
    ASSERT_TRUE(launch.RunUntil([&] { return updated.count > 0; }));

    // Fatal, because front() on an empty list is undefined. A size of 2 would mean the delivery
    // was added beside the held record of the same id.
    ASSERT_EQ(purchases.size(), 1u);
    const auto& gems = purchases.front();
    if (held) {
        EXPECT_EQ(gems, held) << "the known record is merged, not replaced";
    }
    EXPECT_EQ(gems->FirstAvailable.UnixMilliseconds, c.firstAvailable);
    std::vector<std::int64_t> dates;
    for (const auto& at : gems->PurchasedDates()) {
        dates.push_back(at.UnixMilliseconds);
    }
    EXPECT_EQ(dates, c.dates);
    EXPECT_EQ(gems->Quantity(), static_cast<int>(c.dates.size()));
}

// The first availability and the dates follow different rules: a known first availability wins
// over the delivered one, while the dates are taken from the delivery even when it has no
// "Purchases" child, which leaves the list empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseMerge,
    ::testing::Values(
        PurchaseMergeCase{"NewRecordTakesEverything",
                          false,
                          false,
                          R"({"Gems": {"FirstAvailable": 1700000005000,
                                       "Purchases": {"-a": 1700000006000, "-b": 1700000007000}}})",
                          1700000005000,
                          {1700000006000, 1700000007000}},
        PurchaseMergeCase{
            "KnownRecordKeepsItsFirstAvailability",
            true,
            true,
            R"({"Gems": {"FirstAvailable": 1700000005000, "Purchases": {"-a": 1700000006000}}})",
            kHeldFirst,
            {1700000006000}},
        PurchaseMergeCase{"KnownRecordWithoutOneTakesTheDeliveredFirstAvailability",
                          true,
                          false,
                          R"({"Gems": {"FirstAvailable": 1700000005000}})",
                          1700000005000,
                          {}},
        PurchaseMergeCase{"KnownRecordWithoutPurchasesLosesItsDates",
                          true,
                          true,
                          R"({"Gems": {"FirstAvailable": 1700000005000}})",
                          kHeldFirst,
                          {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResetCase {
    const char* name;
    const char* records;  // the player's "IAPData" node before the reset
    // The ids expected both in memory and in the cloud node, in the same order.
    std::vector<std::string> left;
};

class PurchaseReset : public LiveCloudDataTest, public ::testing::WithParamInterface<ResetCase> {};

// Fills the player's nodes, loads the records into memory, resets, and then compares memory and
// cloud with the same list.
TEST_P(PurchaseReset, ResetLeavesOnlyTheNoAdsRecordInMemoryAndInTheCloud) {
    const ResetCase c = GetParam();
    Launch& launch = SignedIn();
    ServerWriteJson(launch, Player(launch) + "/IAPData", c.records);
    // Both counters have to exist before the reset, otherwise the checks that they are gone would
    // pass without the reset doing anything.
    Write(launch, Player(launch) + "/BonusRollBank", cloud::CloudValue(std::int64_t{4}));
    Write(launch, Player(launch) + "/TotalRolls", cloud::CloudValue(std::int64_t{9}));
    Recorder<> updated(launch.Asset<GameEvent>("SE_FirebaseIAPDataUpdated"));
    // Brings the records into memory first; with an empty list the reset would have nothing to
    // remove there.
    launch.gateway->GetPlayerIAPInfo();
    ASSERT_TRUE(launch.RunUntil([&] { return updated.count > 0; }));

    Await(launch, launch.gateway->ResetFirebasePlayerData());
    // Runs on after the reset's own task has completed, so updates that arrive late are also in
    // before the checks.
    launch.Run(5);

    std::vector<std::string> inMemory;
    for (const auto& purchase : Purchases(launch)) {
        inMemory.push_back(purchase->IdKey);
    }
    EXPECT_EQ(inMemory, c.left);
    EXPECT_EQ(Keys(Read(launch, Player(launch) + "/IAPData")), c.left);
    EXPECT_FALSE(Read(launch, Player(launch) + "/BonusRollBank").Exists());
    EXPECT_FALSE(Read(launch, Player(launch) + "/TotalRolls").Exists());
    EXPECT_EQ(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value()->BonusRollBank, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseReset,
    ::testing::Values(ResetCase{"NoAdsAndOthers",
                                R"({"Gems": {"FirstAvailable": 1}, "NoAds": {"Purchases": {"-a": 2}},
                                    "Hero": {"FirstAvailable": 3}})",
                                {"NoAds"}},
                      ResetCase{"OnlyOthers", R"({"Gems": {"FirstAvailable": 1}})", {}},
                      ResetCase{"OnlyNoAds", R"({"NoAds": {"FirstAvailable": 1}})", {"NoAds"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveCloudDataTest, DailyRollWritesReachTheirNodes) {
    Launch& launch = SignedIn();
    // Taken before the call and in milliseconds, the unit the stored date is compared in.
    const std::int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    Await(launch, launch.gateway->UpdateDailyRollStatus());
    const auto rolled = Read(launch, Player(launch) + "/LastDateOfDailyRoll");
    ASSERT_TRUE(rolled.Exists());
    // Allows the stored time to lie up to 60000 ms, one minute, before the local reading, so a
    // small difference between clocks does not fail the test.
    EXPECT_GE(rolled.AsInt64(), before - 60000) << "the server's time, not a placeholder";

    struct BankCase {
        int bank;
    };
    // The order matters for the zero: it follows 7, so a write that was left out for an empty bank
    // would leave 7 in the cloud and fail.
    for (const BankCase c : {BankCase{7}, BankCase{0}, BankCase{123456}}) {
        auto record = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value();
        record->BonusRollBank = c.bank;
        auto stored = launch.gateway->UpdateRollBankBonus(record);
        EXPECT_TRUE(launch.RunUntil([&] { return stored.IsCompleted(); }));
        EXPECT_TRUE(stored.Result());
        EXPECT_EQ(Read(launch, Player(launch) + "/BonusRollBank").AsInt64(), c.bank);
    }
}

// Inside a group of saves the roll bank waits for the group's files: the
// cloud holds the new balance only once they are written.
TEST_F(LiveCloudDataTest, ARollBankWrittenInAGroupReachesTheCloudOnlyWithTheGroup) {
    Launch& launch = SignedIn();
    auto record = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value();
    record->BonusRollBank = 4;
    // UpdateRollBankBonus yields a result while Await takes a Task<void>, so a small coroutine
    // awaits the one and drops its value. The lambda is a temporary that lives until the end of
    // this statement, which keeps its captured references valid during the wait.
    Await(launch, [&]() -> engine::Task<void> { co_await launch.gateway->UpdateRollBankBonus(record); }());
    {
        // Needs a name: the group lasts as long as this object, and an unnamed one would end on
        // the same line, before the write below.
        const auto together = launch.gateway->GroupSaves();
        record->BonusRollBank = 9;
        auto staged = launch.gateway->UpdateRollBankBonus(record);
        ASSERT_TRUE(staged.IsCompleted()) << "nothing is awaited inside the group";
        EXPECT_TRUE(staged.Result());
        // Gives a write that wrongly left the group time to arrive; without the run the 4 below
        // would prove little.
        launch.Run(5);
        EXPECT_EQ(Read(launch, Player(launch) + "/BonusRollBank").AsInt64(), 4);
    }
    // The closing brace has ended the group, and the write of 9 now needs a run of the launch to
    // reach the cloud.
    launch.Run(5);
    EXPECT_EQ(Read(launch, Player(launch) + "/BonusRollBank").AsInt64(), 9);
}

struct AvailableCase {
    const char* name;
    std::vector<std::string> ids;
};

class MakeAvailable : public LiveCloudDataTest, public ::testing::WithParamInterface<AvailableCase> {};

// Only a timed offer's countdown is started by the client; the catalogue holds both as timed offers.
TEST_P(MakeAvailable, EveryIdGetsItsFirstAvailabilityAndNoneWritesNothing) {
    const AvailableCase c = GetParam();
    SeedProducts(R"({"Gems": {"Name": "g", "Duration": 3600}, "Hero": {"Name": "h", "Duration": 7200}})");
    Launch& launch = SignedIn();
    launch.gateway->MakeIAPsAvailable(c.ids);
    launch.Run(10);
    const auto records = Read(launch, Player(launch) + "/IAPData");
    EXPECT_EQ(Keys(records), c.ids);
    for (const auto& id : c.ids) {
        EXPECT_GT(records.Child(id).Child("FirstAvailable").AsInt64(), 0) << id;
    }
}

// A product that is no timed offer keeps its record the server's: the client's mark is refused.
TEST_F(LiveCloudDataTest, AProductThatIsNoTimedOfferIsNotMadeAvailableByTheClient) {
    // "Gems" has no "Duration" and so is no timed offer. Both ids go in one call, which also shows
    // that refusing one does not hold back the other.
    SeedProducts(R"({"Gems": {"Name": "g"}, "Weekend": {"Name": "w", "Duration": 3600}})");
    Launch& launch = SignedIn();
    launch.gateway->MakeIAPsAvailable({"Gems", "Weekend"});
    launch.Run(10);
    const auto records = Read(launch, Player(launch) + "/IAPData");
    EXPECT_FALSE(records.Child("Gems").Child("FirstAvailable").Exists());
    EXPECT_GT(records.Child("Weekend").Child("FirstAvailable").AsInt64(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeAvailable,
                         ::testing::Values(AvailableCase{"None", {}}, AvailableCase{"One", {"Gems"}},
                                           AvailableCase{"Two", {"Gems", "Hero"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vr::testing
