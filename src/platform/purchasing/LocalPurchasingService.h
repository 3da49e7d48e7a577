#pragma once

#include "platform/purchasing/PurchasingService.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr::purchasing {

// What the next purchase of the local store does. Headless runs choose it
// (scripts, tests); a window asks the player in a small dialog, where Buy is
// Success and Cancel is Cancel.
enum class PurchaseOutcome {
    Success,
    Cancel,                // failure 4
    Declined,              // failure 5
    PendingThenCompleted,  // answers nothing now, completes some frames later
    ExistingPending,       // failure 1
    Duplicate,             // failure 6
    Unavailable,           // failure 2
    SignatureInvalid,      // failure 3
    BadSignature,          // completes with a receipt whose signature does not match
    Unknown,               // failure 7
    ServiceUnavailable,    // failure 0
};

std::optional<PurchaseOutcome> OutcomeNamed(const std::string& name);

// The store's own listing of a product: texts per language code ("en",
// "fr", …; "en" is the fallback) and the price text.
struct LocalListing {
    std::map<std::string, std::string> title;
    std::map<std::string, std::string> description;
    std::string price;
};

struct LocalPurchasingOptions {
    // The store's own file: purchases not confirmed yet and the transactions
    // of owned non-consumables.
    std::filesystem::path stateFile;
    // The store's receipt key, shared with the receipt validator.
    std::string signingKey;
    // By store-specific id.
    std::map<std::string, LocalListing> listing;
    std::function<std::string()> language;
    // Frames a deferred purchase waits before it completes.
    int deferredFrames = 30;
};

// Reads the listing and key from a settings file ({"ReceiptSigningKey": …,
// "Products": {storeId: {"Title": {lang: text}, "Description": {…},
// "Price": text}}}); none, logged, when it cannot be used.
std::optional<LocalPurchasingOptions> LoadLocalPurchasingSettings(const std::filesystem::path& file);

// The app store's purchasing service as a local stand-in. Answers come on a
// later OnFrame (the game calls it once per frame, on the main thread).
// Every purchase delivered complete is kept in its file until the game
// answers Complete or confirms it, and is delivered again after the next
// Initialize. A non-consumable bought and confirmed is owned: buying it again
// fails with a duplicate transaction; a product whose purchase is not
// confirmed yet fails with "existing purchase pending". A delivery of a
// product the game has not registered is kept and delivered once it is.
// Every call is written to a ledger that tests and scripts read.
class LocalPurchasingService final : public IPurchasingService {
public:
    explicit LocalPurchasingService(LocalPurchasingOptions options);

    void Initialize(IStoreListener* listener, std::vector<ProductDefinition> products) override;
    bool Initialized() const override { return initialized_; }
    void ClearListener(IStoreListener* listener) override;
    std::vector<std::shared_ptr<Product>> All() const override { return products_; }
    std::shared_ptr<Product> WithStoreId(const std::string& storeSpecificId) const override;
    std::shared_ptr<Product> WithId(const std::string& id) const override;
    void FetchAdditionalProducts(std::vector<ProductDefinition> products, std::function<void()> done,
                                 std::function<void(InitializationFailureReason)> failed) override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::shared_ptr<Product>& product) override;
    // Delivers again every purchase not confirmed yet and the transaction of
    // every owned non-consumable (a store's restore).
    void RestoreTransactions() override;

    void OnFrame();
    // The listing's texts in the language now chosen, as a store lists them in the device's language.
    void OnLanguageChanged();

    // Choosing the outcomes: queued ones go first, then the default.
    void QueueOutcome(PurchaseOutcome outcome) { queued_.push_back(outcome); }
    void SetDefaultOutcome(PurchaseOutcome outcome) { default_ = outcome; }
    void FailInitialization(bool fail) { failInitialization_ = fail; }
    // Confirmations are noted but not applied while held, as a slow store does.
    void HoldConfirmations(bool hold) { holdConfirmations_ = hold; }
    // Asked instead of the queue when set: the window's dialog. It answers
    // through the callback, on the main thread.
    using Ask = std::function<void(const Product& product, std::function<void(bool buy)> answer)>;
    void SetAsk(Ask ask) { ask_ = std::move(ask); }

    const std::vector<std::string>& Ledger() const { return ledger_; }
    std::size_t UnconfirmedCount() const { return unconfirmed_.size(); }

private:
    struct Transaction {
        std::string productId;
        std::string storeId;
        std::string transactionId;
        std::string receipt;
    };

    std::shared_ptr<Product> MakeProduct(const ProductDefinition& definition) const;
    void Localise(Product& product) const;
    void Later(std::function<void()> work, int frames = 1);
    void Note(std::string line);
    void Buy(const std::string& productId, PurchaseOutcome outcome);
    void Deliver(Transaction transaction);
    void Fail(const std::shared_ptr<Product>& product, PurchaseFailureReason reason);
    Transaction NewTransaction(const Product& product, bool badSignature);
    void Settle(const std::string& transactionId);
    bool Owns(const std::string& productId) const;
    void Load();
    void Save() const;
    static nlohmann::json ToJson(const Transaction& t);

    LocalPurchasingOptions options_;
    IStoreListener* listener_ = nullptr;
    bool initialized_ = false;
    bool failInitialization_ = false;
    bool holdConfirmations_ = false;
    std::vector<std::shared_ptr<Product>> products_;
    std::deque<PurchaseOutcome> queued_;
    PurchaseOutcome default_ = PurchaseOutcome::Success;
    Ask ask_;
    std::vector<std::string> ledger_;
    std::vector<Transaction> unconfirmed_;
    std::vector<Transaction> owned_;
    struct Due {
        std::int64_t frame;
        std::function<void()> work;
    };
    std::deque<Due> due_;
    std::int64_t frame_ = 0;
    std::int64_t nextTransaction_ = 1;
};

}  // namespace vr::purchasing
