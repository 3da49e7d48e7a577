#pragma once

// What the game asks of an app store's purchasing service, so the real
// service and the local stand-in are interchangeable.
//
// - Every callback arrives on the main thread, in a later frame than the
//   call that caused it, never inside the call.
// - A purchase answered Pending stays with the service until it is
//   confirmed; the service delivers it again after the next start.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::purchasing {

enum class ProductType : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class InitializationFailureReason : int { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

enum class PurchaseFailureReason : int {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

enum class PurchaseProcessingResult : int { Complete = 0, Pending = 1 };

const char* NameOf(InitializationFailureReason reason);
const char* NameOf(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
    bool enabled = true;
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedDescription;
    std::string localizedPriceString;
};

// A product as the store knows it; the receipt and transaction id are set
// while a purchase of it is delivered.
class Product {
public:
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    std::string receipt;
    std::string transactionID;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const std::shared_ptr<Product>& product) = 0;
    virtual void OnPurchaseFailed(const std::shared_ptr<Product>& product, PurchaseFailureReason reason) = 0;
};

class IPurchasingService {
public:
    virtual ~IPurchasingService() = default;

    // The listener must outlive the service's use of it, or be cleared first.
    virtual void Initialize(IStoreListener* listener, std::vector<ProductDefinition> products) = 0;
    virtual bool Initialized() const = 0;
    virtual void ClearListener(IStoreListener* listener) = 0;
    // Every product the service knows, in the order they were defined.
    virtual std::vector<std::shared_ptr<Product>> All() const = 0;
    virtual std::shared_ptr<Product> WithStoreId(const std::string& storeSpecificId) const = 0;
    virtual std::shared_ptr<Product> WithId(const std::string& id) const = 0;
    virtual void FetchAdditionalProducts(std::vector<ProductDefinition> products, std::function<void()> done,
                                         std::function<void(InitializationFailureReason)> failed) = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual void ConfirmPendingPurchase(const std::shared_ptr<Product>& product) = 0;
    // Delivers again the purchases not confirmed yet and those of owned
    // non-consumables.
    virtual void RestoreTransactions() = 0;
};

}  // namespace vr::purchasing
