/*
 * Checks how the back end records purchases, seen from a client that sends signed receipts.
 * validateReceipt answers "accepted" while the goods are owed, "granted" once they were reported
 * as saved through receiptGranted, and "invalid" for anything it refuses. Two records work
 * together: the Purchases below the player's IAPData, and IAPTransactions, which ties a
 * transaction id to one player and one product. The later tests check that clients cannot write
 * these records themselves, apart from starting a timed offer and removing its record.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/Functions.h"
#include "platform/purchasing/ReceiptSignature.h"

#include <nlohmann/json.hpp>

namespace vr::cloud::testing {
namespace {

// Used both to sign the receipts here and, through receiptKey_, by the server to check them.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// Builds a receipt as the store would hand it out. The payload is turned into text first and that
// exact text is both signed and embedded as a string, so the receipt is JSON holding JSON and the
// signed bytes are not formatted anew.
std::string Receipt(const std::string& storeId, const std::string& transaction, const std::string& key = kKey,
                    bool tamper = false) {
    const std::string payload = nlohmann::json{{"productId", storeId}, {"transactionId", transaction}}.dump();
    std::string signature = purchasing::SignReceipt(payload, key);
    if (tamper) {
        // Picks a letter that differs from the present one in either case, so the signature is
        // changed for certain.
        signature[3] = signature[3] == 'a' ? 'b' : 'a';
    }
    return nlohmann::json{{"Store", "LocalStore"}, {"Payload", payload}, {"Signature", signature}}.dump();
}

// A catalogue of two products and a signed-in player.
class ReceiptValidationTest : public LocalCloudTest {
protected:
    void SetUp() override {
        LocalCloudTest::SetUp();
        // Set before SignIn first uses the cloud. A later change needs a restart to count, as in
        // the test without a key.
        receiptKey_ = kKey;
        // The version named here has to match the CoreData/v1 folder the catalogue is written to.
        WriteFile(SeedFolder() / "AppVersions.json", R"({"Android": {"DefaultDataVersion": "v1"}})");
        // Gold and Gems have no limit, Starter may be bought once, and Weekend, with its Duration,
        // is the timed offer that a client may make available. The tests rely on these
        // differences.
        WriteFile(SeedFolder() / "CoreData" / "v1" / "Monetization" / "IAPProductsV2.json",
                  R"({"Gold": {"storeProductIds": [{"StoreId": "com.t.gold", "StoreType": 1}]},
                      "Gems": {"storeProductIds": [{"StoreId": "com.t.gems", "StoreType": 1}]},
                      "Starter": {"MaxPurchases": 1, "storeProductIds": [{"StoreId": "com.t.starter", "StoreType": 1}]},
                      "Weekend": {"Duration": 3600, "storeProductIds": [{"StoreId": "com.t.weekend", "StoreType": 1}]}})");
        uid_ = SignIn();
        Write("Players/" + uid_ + "/LastLogin", 1);
    }

    // Sends the request and pumps until the answer is there. No player is passed along, so the
    // server goes by the signed-in user.
    std::string Call(const std::string& function, const std::string& product, const std::string& receipt) {
        CloudValue::Map data;
        data["productId"] = CloudValue(product);
        data["receipt"] = CloudValue(receipt);
        const DataSnapshot answer = Await(Cloud().GetFunctions().CallAsync(function, CloudValue(data)));
        return answer.Child("status").AsText();
    }
    std::string Validate(const std::string& product, const std::string& receipt) {
        return Call("validateReceipt", product, receipt);
    }
    // The device's word that the goods of the receipt are saved.
    std::string Granted(const std::string& product, const std::string& receipt) {
        return Call("receiptGranted", product, receipt);
    }

    // Counts the entries below the product's record; a record that does not exist counts as 0.
    std::size_t Purchases(const std::string& product) {
        return Read("Players/" + uid_ + "/IAPData/" + product + "/Purchases").ChildrenCount();
    }

    std::string uid_;
};

TEST_F(ReceiptValidationTest, AValidReceiptIsRecordedOnceUnderThePlayer) {
    EXPECT_EQ(Validate("Gold", Receipt("com.t.gold", "T1")), "accepted");
    EXPECT_EQ(Purchases("Gold"), 1u);
    // Kept by transaction id outside the player's node, so that the same id can be recognised when
    // it comes with another product or from another player.
    EXPECT_EQ(Read("IAPTransactions/T1/productId").AsText(), "Gold");
    EXPECT_EQ(Validate("Gold", Receipt("com.t.gold", "T2")), "accepted");
    EXPECT_EQ(Purchases("Gold"), 2u);
}

// Whether goods are paid rests on the server's record: owed from the first
// acceptance until the device reports them saved, then never again, whatever
// the device kept or lost and however often the receipt is sent.
TEST_F(ReceiptValidationTest, AReceiptIsOwedUntilItsGrantIsReportedAndIsNeverPaidAgainAfter) {
    const std::string receipt = Receipt("com.t.gold", "T1");
    EXPECT_EQ(Validate("Gold", receipt), "accepted");
    // The answer was lost, or the device was killed before it saved the goods.
    EXPECT_EQ(Validate("Gold", receipt), "accepted");
    // The repeated receipt is answered as owed again but adds no second entry.
    EXPECT_EQ(Purchases("Gold"), 1u);
    EXPECT_FALSE(Read("IAPTransactions/T1/granted").AsBool());
    EXPECT_EQ(Granted("Gold", receipt), "granted");
    EXPECT_TRUE(Read("IAPTransactions/T1/granted").AsBool());
    for (int replay = 0; replay < 3; ++replay) {
        EXPECT_EQ(Validate("Gold", receipt), "granted") << replay;
    }
    // Reported again (the device's restart before the store heard of it): still granted.
    EXPECT_EQ(Granted("Gold", receipt), "granted");
    // The record outlives the back end's restart.
    Restart();
    uid_ = SignIn();
    EXPECT_EQ(Validate("Gold", receipt), "granted");
    EXPECT_EQ(Purchases("Gold"), 1u);
}

TEST_F(ReceiptValidationTest, AGrantIsReportedOnlyForAnAcceptedTransactionOfThisPlayer) {
    // The receipt itself is good, but it was never validated, so there is no transaction to close.
    // The refused report must not create one either.
    EXPECT_EQ(Granted("Gold", Receipt("com.t.gold", "T1")), "invalid");
    EXPECT_FALSE(Read("IAPTransactions").Exists());
    EXPECT_EQ(Granted("Gold", Receipt("com.t.gold", "T1", kKey, true)), "invalid");
    EXPECT_EQ(Validate("Gold", Receipt("com.t.gold", "T2")), "accepted");
    // Signed correctly and fitting Gems, but T2 is on record for Gold.
    EXPECT_EQ(Granted("Gems", Receipt("com.t.gems", "T2")), "invalid");
    EXPECT_FALSE(Read("IAPTransactions/T2/granted").AsBool());
    // Another player may not close this one's owed purchase.
    Cloud().ForceSignOut(true);
    // After ForceSignOut(true) this is a new player, unlike after a plain ForceSignOut, which
    // gives the same uid back.
    SignIn();
    EXPECT_EQ(Granted("Gold", Receipt("com.t.gold", "T2")), "invalid");
    EXPECT_FALSE(Read("IAPTransactions/T2/granted").AsBool());
}

TEST_F(ReceiptValidationTest, ATransactionRecordedBeforeGrantsWereReportedCountsAsGranted) {
    // The server's record from before: the acceptance was the grant.
    auto written = Cloud().ServerWriteJson("IAPTransactions/T1", R"({"uid": ")" + uid_ + R"(", "productId": "Gold", "at": 5})");
    PumpFrames(Cloud(), 3);
    ASSERT_TRUE(written.IsCompletedSuccessfully()) << ErrorOf(written);
    // The record has no granted field, and that counts as paid. One made by validateReceipt stays
    // owed until its grant is reported, so the two must remain distinguishable.
    EXPECT_EQ(Validate("Gold", Receipt("com.t.gold", "T1")), "granted");
    // Only the transaction was written above, and an answer of "granted" adds no purchase to the
    // player.
    EXPECT_EQ(Purchases("Gold"), 0u);
}

TEST_F(ReceiptValidationTest, AReceiptThatDoesNotHoldUpIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* why;
        std::string product;
        std::string receipt;
    };
    // The third to the sixth receipt carry a correct signature, so they are refused for what they
    // say. The wrong key in the second is as long as the right one and fails by its content. Ids
    // with a slash would name a node other than a record directly below its parent.
    const Case cases[] = {
        {"tampered signature", "Gold", Receipt("com.t.gold", "T1", kKey, true)},
        {"another key", "Gold", Receipt("com.t.gold", "T1", "another key of the right length!")},
        {"another product's receipt", "Gold", Receipt("com.t.gems", "T1")},
        {"a product the catalogue lacks", "Silver", Receipt("com.t.gold", "T1")},
        {"a product id that is no key", "Gold/Purchases", Receipt("com.t.gold", "T1")},
        {"a transaction id that is no key", "Gold", Receipt("com.t.gold", "../T1")},
        {"no receipt", "Gold", "not a receipt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Validate(c.product, c.receipt), "invalid") << c.why;
    }
    EXPECT_EQ(Purchases("Gold"), 0u);
    EXPECT_FALSE(Read("IAPTransactions").Exists());
}

TEST_F(ReceiptValidationTest, ATransactionOfAnotherPurchaseIsRefused) {
    EXPECT_EQ(Validate("Gold", Receipt("com.t.gold", "T1")), "accepted");
    // The same transaction id presented for the other product.
    EXPECT_EQ(Validate("Gems", Receipt("com.t.gems", "T1")), "invalid");
    // The receipt is in order for Gems; only the record of T1 under Gold stands against it.
    EXPECT_EQ(Purchases("Gems"), 0u);
}

TEST_F(ReceiptValidationTest, APurchasePastMaxPurchasesIsRefused) {
    EXPECT_EQ(Validate("Starter", Receipt("com.t.starter", "T1")), "accepted");
    // MaxPurchases is 1 and T1 has used it up, so T2 would be the second purchase. It leaves no
    // transaction behind, while T1 can still be sent again, since a repeat is not counted as a new
    // purchase.
    EXPECT_EQ(Validate("Starter", Receipt("com.t.starter", "T2")), "invalid");
    EXPECT_EQ(Purchases("Starter"), 1u);
    EXPECT_FALSE(Read("IAPTransactions/T2").Exists());
    // The first one delivered again is still owed until its grant is reported, past the limit.
    EXPECT_EQ(Validate("Starter", Receipt("com.t.starter", "T1")), "accepted");
    EXPECT_EQ(Granted("Starter", Receipt("com.t.starter", "T1")), "granted");
    EXPECT_EQ(Validate("Starter", Receipt("com.t.starter", "T1")), "granted");
    EXPECT_EQ(Purchases("Starter"), 1u);
}

TEST_F(ReceiptValidationTest, AClientMakesAvailableOnlyATimedOfferAndWritesNothingElseInARecord) {
    const std::string records = "Players/" + uid_ + "/IAPData/";
    // Tries a client's write and tells whether it was denied. Another fault would also give false,
    // so a write that should pass is checked by reading it back.
    const auto refused = [&](const std::string& path, CloudValue value) {
        auto task = Ref(path).SetValueAsync(std::move(value));
        PumpFrames(Cloud());
        return FaultCode(task) == CloudErrorCode::PermissionDenied;
    };
    // A client-made "NoAds" record would pass for a bought one.
    EXPECT_TRUE(refused(records + "NoAds/FirstAvailable", CloudValue::ServerTimestamp()));
    EXPECT_TRUE(refused(records + "Gold/FirstAvailable", CloudValue::ServerTimestamp()));
    CloudValue::Map record;
    record["FirstAvailable"] = CloudValue(std::int64_t{5});
    // Writes the field as part of a whole record, one level up, where the rule has to hold as
    // well.
    EXPECT_TRUE(refused(records + "Gems", CloudValue(record)));
    EXPECT_TRUE(refused(records + "Weekend/Owned", CloudValue(true)));
    EXPECT_FALSE(Read(records + "NoAds").Exists());
    // The timed offer starts its countdown once.
    EXPECT_FALSE(refused(records + "Weekend/FirstAvailable", CloudValue::ServerTimestamp()));
    EXPECT_TRUE(Read(records + "Weekend/FirstAvailable").Exists());
    // The path that was open a moment ago is closed now that it has a value; otherwise a client
    // could restart the countdown at will.
    EXPECT_TRUE(refused(records + "Weekend/FirstAvailable", CloudValue(std::int64_t{1})));
}

TEST_F(ReceiptValidationTest, WithoutAKeyTheServerRefusesEveryReceipt) {
    receiptKey_.clear();
    // The restart makes the missing key count, and the player signs in again after it.
    Restart();
    uid_ = SignIn();
    // This receipt would be accepted with the key in place. Without one the server cannot check a
    // signature, so it refuses.
    EXPECT_EQ(Validate("Gold", Receipt("com.t.gold", "T1")), "invalid");
    EXPECT_EQ(Purchases("Gold"), 0u);
}

TEST_F(ReceiptValidationTest, ClientsCannotWritePurchasesTransactionsOrASecondFirstAvailability) {
    const std::string record = "Players/" + uid_ + "/IAPData/Gold";
    const auto refused = [&](const std::string& path, CloudValue value) {
        auto task = Ref(path).SetValueAsync(std::move(value));
        PumpFrames(Cloud());
        return FaultCode(task) == CloudErrorCode::PermissionDenied;
    };
    EXPECT_TRUE(refused(record + "/Purchases/k1", CloudValue(std::int64_t{5})));
    CloudValue::Map whole;
    CloudValue::Map purchases;
    purchases["k1"] = CloudValue(std::int64_t{5});
    whole["Purchases"] = CloudValue(purchases);
    // The same purchase wrapped in a whole record must be denied like the direct write above.
    EXPECT_TRUE(refused(record, CloudValue(whole)));
    EXPECT_TRUE(refused("IAPTransactions/T9", CloudValue("Gold")));
    // A client that could set this itself would close a purchase without receiptGranted and its
    // checks.
    EXPECT_TRUE(refused("IAPTransactions/T9/granted", CloudValue(true)));
    // A timed offer's first availability is written once.
    const std::string timed = "Players/" + uid_ + "/IAPData/Weekend";
    Write(timed + "/FirstAvailable", CloudValue::ServerTimestamp());
    EXPECT_TRUE(refused(timed + "/FirstAvailable", CloudValue(std::int64_t{1})));
    EXPECT_EQ(Purchases("Gold"), 0u);
    // The game's reset may still take the record away whole.
    auto removal = Ref(timed).RemoveValueAsync();
    PumpFrames(Cloud());
    // Removing the whole record is allowed although its FirstAvailable may not be overwritten.
    EXPECT_TRUE(removal.IsCompletedSuccessfully()) << ErrorOf(removal);
}

}  // namespace
}  // namespace vr::cloud::testing

namespace vr::cloud::testing {
namespace {

// Uses this fixture because its SetUp writes the deeper of the two seed files.
TEST_F(ReceiptValidationTest, ASeedFileBelowAnotherSeedFilesNodeAddsToIt) {
    // "CoreData/v1.json" and "CoreData/v1/Monetization/IAPProductsV2.json" both land.
    EXPECT_EQ(Read("CoreData/v1/DataVersions/Races").AsInt64(), 3);
    // Neither file may replace the other's part: DataVersions comes from the file for the node
    // itself, and the catalogue from the one further down.
    EXPECT_TRUE(Read("CoreData/v1/Monetization/IAPProductsV2/Gold").Exists());
}

}  // namespace
}  // namespace vr::cloud::testing
