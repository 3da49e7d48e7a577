#include "platform/purchasing/LocalPurchasingService.h"
#include "platform/purchasing/ReceiptSignature.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace vr::purchasing {
namespace {

// Signs receipts in Make and checks them in the tests; both sides must use the same key for a
// receipt to verify.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// Keeps what the service reports, in order. It lives across restarts within a test, so tests clear
// a list when they want to see new entries only.
struct Recorder : IStoreListener {
    int initialized = 0;
    std::optional<InitializationFailureReason> initFailure;
    std::vector<std::shared_ptr<Product>> processed;
    // Copied at the moment of delivery, because the product is shared with the service and the
    // recorder cannot rely on its receipt staying as it was.
    std::vector<std::string> receipts;
    std::vector<PurchaseFailureReason> failures;
    // Decides what happens after delivery: Pending keeps the purchase until
    // ConfirmPendingPurchase, Complete settles it without that call.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;

    void OnInitialized() override { ++initialized; }
    void OnInitializeFailed(InitializationFailureReason reason) override { initFailure = reason; }
    PurchaseProcessingResult ProcessPurchase(const std::shared_ptr<Product>& product) override {
        processed.push_back(product);
        receipts.push_back(product->receipt);
        return answer;
    }
    void OnPurchaseFailed(const std::shared_ptr<Product>&, PurchaseFailureReason reason) override {
        failures.push_back(reason);
    }
};

class LocalPurchasingServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test name, so no test reads another's store file.
        folder_ = std::filesystem::path(VR_BINARY_DIR) / "test-purchasing" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Also cleared beforehand, since a run that was broken off skips TearDown, and its
        // unconfirmed purchases would be delivered into this one.
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each call opens the same state file, so a second service sees what the first one saved. The
    // earlier one is destroyed before the next is made.
    std::unique_ptr<LocalPurchasingService> Make() {
        LocalPurchasingOptions options;
        options.stateFile = folder_ / "store.json";
        options.signingKey = kKey;
        // Titles, descriptions and price, the first two by language. Gold has no French
        // description and No Ads has none at all, which brings in the fallback.
        options.listing["com.t.gold"] = {{{"en", "Gold (Game)"}, {"fr", "Or (Jeu)"}}, {{"en", "Some gold"}}, "$0.99"};
        options.listing["com.t.noads"] = {{{"en", "No Ads"}}, {}, "$4.99"};
        // Asked through a callback and not copied, so a test can change language_ after the
        // service exists. It captures the fixture, which must outlive the service.
        options.language = [this] { return language_; };
        // A deferred purchase is delivered on the fifth frame after it was started; the frame
        // counts in the tests depend on this.
        options.deferredFrames = 5;
        return std::make_unique<LocalPurchasingService>(std::move(options));
    }

    // Registers three products. "Gone" is missing from the listing on purpose and so stays
    // unavailable.
    void Start(LocalPurchasingService& service) {
        service.Initialize(&listener_, {{"Gold", "com.t.gold", ProductType::Consumable, true},
                                        {"NoAds", "com.t.noads", ProductType::NonConsumable, true},
                                        {"Gone", "com.t.gone", ProductType::Consumable, true}});
        // Initialize answers on a later frame, so without this step the service would not be ready
        // when Start returns.
        service.OnFrame();
    }

    static void Frames(LocalPurchasingService& service, int n) {
        for (int i = 0; i < n; ++i) {
            service.OnFrame();
        }
    }

    std::filesystem::path folder_;
    std::string language_ = "en";
    // The service receives a plain pointer to this. As a fixture member it outlives the services,
    // which are locals of the tests.
    Recorder listener_;
};

TEST_F(LocalPurchasingServiceTest, InitialisationAnswersOnALaterFrameWithTheListingInTheLanguage) {
    auto service = Make();
    // Changed after construction but before Initialize, which shows that the language is read when
    // the products are filled in.
    language_ = "fr";
    service->Initialize(&listener_, {{"Gold", "com.t.gold", ProductType::Consumable, true},
                                     {"Gone", "com.t.gone", ProductType::Consumable, true}});
    EXPECT_EQ(listener_.initialized, 0);
    service->OnFrame();
    EXPECT_EQ(listener_.initialized, 1);
    const auto gold = service->WithStoreId("com.t.gold");
    ASSERT_TRUE(gold);
    EXPECT_TRUE(gold->availableToPurchase);
    EXPECT_EQ(gold->metadata.localizedTitle, "Or (Jeu)");
    EXPECT_EQ(gold->metadata.localizedDescription, "Some gold");  // English when the language has none
    EXPECT_EQ(gold->metadata.localizedPriceString, "$0.99");
    // The product is known because it was registered, but it has no listing and cannot be bought.
    EXPECT_FALSE(service->WithId("Gone")->availableToPurchase);
}

TEST_F(LocalPurchasingServiceTest, AFailedInitialisationIsReported) {
    auto service = Make();
    service->FailInitialization(true);
    Start(*service);
    EXPECT_EQ(listener_.initFailure, InitializationFailureReason::PurchasingUnavailable);
    EXPECT_FALSE(service->Initialized());
}

TEST_F(LocalPurchasingServiceTest, APaidPurchaseCarriesASignedReceiptAndIsKeptUntilConfirmed) {
    auto service = Make();
    Start(*service);
    service->InitiatePurchase("Gold");
    EXPECT_TRUE(listener_.processed.empty());
    service->OnFrame();
    ASSERT_EQ(listener_.processed.size(), 1u);
    // The receipt is JSON whose Payload is itself a string of JSON. The signature is checked over
    // that exact string, so it is parsed separately and never rebuilt.
    const auto receipt = nlohmann::json::parse(listener_.receipts[0]);
    EXPECT_TRUE(VerifyReceipt(receipt["Payload"].get<std::string>(), receipt["Signature"].get<std::string>(), kKey));
    EXPECT_EQ(nlohmann::json::parse(receipt["Payload"].get<std::string>())["productId"], "com.t.gold");
    EXPECT_EQ(service->UnconfirmedCount(), 1u);

    // Not confirmed before the end: the next start delivers it again.
    service.reset();
    // Emptied so that the next entry can only come from the new service.
    listener_.processed.clear();
    service = Make();
    Start(*service);
    // Start has already run one frame for initialisation; this one leaves room for the stored
    // purchase. A count of 1 also shows it was not delivered twice.
    service->OnFrame();
    ASSERT_EQ(listener_.processed.size(), 1u);
    service->ConfirmPendingPurchase(listener_.processed[0]);
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
    service.reset();
    listener_.processed.clear();
    service = Make();
    Start(*service);
    // The confirmation was saved too: after another restart, several frames bring nothing.
    Frames(*service, 3);
    EXPECT_TRUE(listener_.processed.empty());
}

TEST_F(LocalPurchasingServiceTest, ACompleteAnswerSettlesThePurchaseAtOnce) {
    auto service = Make();
    listener_.answer = PurchaseProcessingResult::Complete;
    Start(*service);
    service->InitiatePurchase("Gold");
    service->OnFrame();
    // Nobody called ConfirmPendingPurchase; the listener's Complete was enough.
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
}

TEST_F(LocalPurchasingServiceTest, EachScriptedFailureGivesItsReason) {
    const std::pair<PurchaseOutcome, PurchaseFailureReason> cases[] = {
        {PurchaseOutcome::Cancel, PurchaseFailureReason::UserCancelled},
        {PurchaseOutcome::Declined, PurchaseFailureReason::PaymentDeclined},
        {PurchaseOutcome::ExistingPending, PurchaseFailureReason::ExistingPurchasePending},
        {PurchaseOutcome::Duplicate, PurchaseFailureReason::DuplicateTransaction},
        {PurchaseOutcome::Unavailable, PurchaseFailureReason::ProductUnavailable},
        {PurchaseOutcome::SignatureInvalid, PurchaseFailureReason::SignatureInvalid},
        {PurchaseOutcome::Unknown, PurchaseFailureReason::Unknown},
        {PurchaseOutcome::ServiceUnavailable, PurchaseFailureReason::PurchasingUnavailable},
    };
    auto service = Make();
    Start(*service);
    // One service runs all the cases. A failure that left something unconfirmed would turn the
    // next purchase of Gold into ExistingPurchasePending and break the following case.
    for (const auto& [outcome, reason] : cases) {
        listener_.failures.clear();
        // A queued outcome is used by the next purchase, so it has to be set before
        // InitiatePurchase.
        service->QueueOutcome(outcome);
        service->InitiatePurchase("Gold");
        service->OnFrame();
        ASSERT_EQ(listener_.failures.size(), 1u);
        EXPECT_EQ(listener_.failures[0], reason);
    }
    EXPECT_TRUE(listener_.processed.empty());
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
}

TEST_F(LocalPurchasingServiceTest, ADeferredPurchaseCompletesLaterAndABadSignatureDoesNotVerify) {
    auto service = Make();
    Start(*service);
    service->QueueOutcome(PurchaseOutcome::PendingThenCompleted);
    service->InitiatePurchase("Gold");
    // With deferredFrames at 5, four frames deliver nothing and the fifth does.
    Frames(*service, 4);
    EXPECT_TRUE(listener_.processed.empty());
    service->OnFrame();
    ASSERT_EQ(listener_.processed.size(), 1u);
    // Needed before Gold is bought again, because an unconfirmed purchase blocks the next one of
    // the same product.
    service->ConfirmPendingPurchase(listener_.processed[0]);

    service->QueueOutcome(PurchaseOutcome::BadSignature);
    service->InitiatePurchase("Gold");
    service->OnFrame();
    // A bad signature is not a failed purchase: it reaches the listener like any other, and only
    // checking the receipt tells them apart.
    ASSERT_EQ(listener_.receipts.size(), 2u);
    const auto receipt = nlohmann::json::parse(listener_.receipts[1]);
    EXPECT_FALSE(VerifyReceipt(receipt["Payload"].get<std::string>(), receipt["Signature"].get<std::string>(), kKey));
}

TEST_F(LocalPurchasingServiceTest, AProductWhosePurchaseIsNotConfirmedYetAnswersExistingPurchasePending) {
    auto service = Make();
    Start(*service);
    service->QueueOutcome(PurchaseOutcome::PendingThenCompleted);
    service->InitiatePurchase("Gold");
    Frames(*service, 2);
    // A second tap while the payment is deferred: no second charge.
    service->InitiatePurchase("Gold");
    service->OnFrame();
    ASSERT_EQ(listener_.failures.size(), 1u);
    EXPECT_EQ(listener_.failures[0], PurchaseFailureReason::ExistingPurchasePending);
    // The refused tap does not disturb the first purchase. 2 + 1 + 5 = 8 frames have now passed,
    // more than the 5 it needs.
    Frames(*service, 5);
    ASSERT_EQ(listener_.processed.size(), 1u);
    // The ledger lists what the service did as text lines. rfind with position 0 tests for a
    // prefix, so this counts the lines that begin with "Paid ".
    const auto& ledger = service->Ledger();
    EXPECT_EQ(std::count_if(ledger.begin(), ledger.end(), [](const std::string& l) { return l.rfind("Paid ", 0) == 0; }),
              1);
    // Once confirmed it may be bought again.
    service->ConfirmPendingPurchase(listener_.processed[0]);
    service->InitiatePurchase("Gold");
    service->OnFrame();
    EXPECT_EQ(listener_.processed.size(), 2u);
}

TEST_F(LocalPurchasingServiceTest, ADeliveryOfAnUnregisteredProductIsKeptUntilTheProductIsFetched) {
    {
        auto service = Make();
        Start(*service);
        service->InitiatePurchase("Gold");
        service->OnFrame();
        // The service ends here with Gold delivered but unconfirmed, which leaves it in the state
        // file.
        ASSERT_EQ(listener_.processed.size(), 1u);
    }
    listener_.processed.clear();
    // The next start registers other products first (the offer is not qualified yet).
    auto service = Make();
    service->Initialize(&listener_, {{"NoAds", "com.t.noads", ProductType::NonConsumable, true}});
    Frames(*service, 3);
    // Gold is not registered in this run, so there is no product to hand over. The purchase has to
    // wait and must not be dropped, as the player has already paid.
    EXPECT_TRUE(listener_.processed.empty());
    EXPECT_EQ(service->UnconfirmedCount(), 1u);
    bool fetched = false;
    // Registering the product later releases the waiting purchase. The callback writes to a local,
    // so the frames below must run while it is alive.
    service->FetchAdditionalProducts({{"Gold", "com.t.gold", ProductType::Consumable, true}}, [&] { fetched = true; },
                                     nullptr);
    Frames(*service, 2);
    EXPECT_TRUE(fetched);
    ASSERT_EQ(listener_.processed.size(), 1u);
    EXPECT_EQ(listener_.processed[0]->definition.id, "Gold");
}

TEST_F(LocalPurchasingServiceTest, TitlesFollowTheLanguageChosenLater) {
    auto service = Make();
    Start(*service);
    ASSERT_EQ(service->WithId("Gold")->metadata.localizedTitle, "Gold (Game)");
    language_ = "fr";
    // Changing the language alone does not touch titles already filled in; this call makes the
    // service read them again.
    service->OnLanguageChanged();
    EXPECT_EQ(service->WithId("Gold")->metadata.localizedTitle, "Or (Jeu)");
    // Refreshing the texts must not lose the availability found at initialisation.
    EXPECT_TRUE(service->WithId("Gold")->availableToPurchase);
}

TEST_F(LocalPurchasingServiceTest, AnOwnedNonConsumableBoughtAgainIsADuplicateAndIsRestored) {
    auto service = Make();
    listener_.answer = PurchaseProcessingResult::Complete;
    Start(*service);
    service->InitiatePurchase("NoAds");
    service->OnFrame();
    ASSERT_EQ(listener_.processed.size(), 1u);
    // Copied here to compare with the restored purchase after the restart.
    const std::string first = listener_.processed[0]->transactionID;
    service->InitiatePurchase("NoAds");
    service->OnFrame();
    ASSERT_EQ(listener_.failures.size(), 1u);
    // Complete settled the first purchase, yet a non-consumable remains owned. A consumable such
    // as Gold may be bought again at this point.
    EXPECT_EQ(listener_.failures[0], PurchaseFailureReason::DuplicateTransaction);
    // Ownership outlives the run, and a restore delivers the original transaction.
    service.reset();
    service = Make();
    Start(*service);
    service->RestoreTransactions();
    service->OnFrame();
    // The list was not cleared across the restart, so the second entry is the restored one. It
    // carries the old transaction ID, not a new one.
    ASSERT_EQ(listener_.processed.size(), 2u);
    EXPECT_EQ(listener_.processed[1]->transactionID, first);
}

TEST_F(LocalPurchasingServiceTest, PurchasesBeforeInitialisationAndOfUnknownProductsFail) {
    auto service = Make();
    service->InitiatePurchase("Gold");
    service->OnFrame();
    Start(*service);
    service->InitiatePurchase("Silver");
    service->OnFrame();
    ASSERT_EQ(listener_.failures.size(), 1u);  // the first had no listener yet
    EXPECT_EQ(listener_.failures[0], PurchaseFailureReason::ProductUnavailable);
}

TEST_F(LocalPurchasingServiceTest, HeldConfirmationsAreNotedButKeepThePurchase) {
    auto service = Make();
    Start(*service);
    // Set before the confirmation, which is then noted in the ledger but does not settle the
    // purchase.
    service->HoldConfirmations(true);
    service->InitiatePurchase("Gold");
    service->OnFrame();
    service->ConfirmPendingPurchase(listener_.processed.at(0));
    EXPECT_EQ(service->UnconfirmedCount(), 1u);
    const auto& ledger = service->Ledger();
    EXPECT_NE(std::find_if(ledger.begin(), ledger.end(),
                           [](const std::string& l) { return l.rfind("ConfirmPendingPurchase Gold", 0) == 0; }),
              ledger.end());
}

TEST_F(LocalPurchasingServiceTest, ADamagedStoreFileIsReadFromItsBackup) {
    {
        auto service = Make();
        Start(*service);
        service->InitiatePurchase("Gold");
        service->OnFrame();
        service->InitiatePurchase("NoAds");  // the second save keeps the first as the backup
        service->OnFrame();
    }
    // The stream is a temporary and closes at the end of the statement, so the broken text is on
    // disk before the next service reads it.
    std::ofstream(folder_ / "store.json") << "{ torn";
    auto service = Make();
    // The backup dates from before No Ads was bought and holds Gold alone. Reading the newer file
    // would have given 2.
    EXPECT_EQ(service->UnconfirmedCount(), 1u);
    // The damaged file is moved aside under a new name and so remains available for inspection.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "store.json.corrupt"));
}

TEST_F(LocalPurchasingServiceTest, TheTemporaryFilesOfASaveCutShortGoAtTheNextStart) {
    {
        auto service = Make();
        Start(*service);
        service->InitiatePurchase("Gold");
        service->OnFrame();
    }
    const std::string guid = "0a1b2c3d-0000-4000-8000-00000000abcd";
    // Imitates what an interrupted save leaves behind, once for the store file and once for its
    // backup.
    for (const char* name : {".store.json.", ".store.json.backup."}) {
        std::ofstream(folder_ / (name + guid + ".tmp")) << "{";
    }
    auto service = Make();
    // The cleanup removes the leftovers only; the real store file is still read. All this happens
    // on construction, before Initialize.
    EXPECT_EQ(service->UnconfirmedCount(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
    }
}

}  // namespace
}  // namespace vr::purchasing
