#pragma once

#include "platform/cloud/local/ServerTrigger.h"
#include "platform/engine/Task.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vr::cloud {
class CloudValue;
}

namespace vr::cloud::local {

class LocalContext;
class LocalDatabase;

// The server's check of a store receipt (the function "validateReceipt",
// data {"productId": catalogue id, "receipt": the store's receipt text}).
// It answers {"status": …}:
// - "accepted": the receipt is signed with the store's key, names a store
//   id of that catalogue product, its transaction was never recorded and the
//   product's MaxPurchases (when positive) is not reached; in the same update
//   a purchase is appended under "Players/<uid>/IAPData/<id>/Purchases" and
//   the transaction is kept in "IAPTransactions/<transaction id>". This is
//   the one answer that pays the goods;
// - "granted": the same transaction of the same player and product was
//   recorded before, so its goods were paid then; nothing is written;
// - "invalid" with "why": anything else; nothing is written.
// Clients may not write purchases themselves, nor the transactions, nor a
// "FirstAvailable" that is already set or of a product that is no timed
// offer, nor anything else in a purchase record.
class LocalReceiptValidation final : public ServerTrigger {
public:
    LocalReceiptValidation(LocalContext& context, LocalDatabase& database, std::string receiptKey);
    ~LocalReceiptValidation() override;
    LocalReceiptValidation(const LocalReceiptValidation&) = delete;
    LocalReceiptValidation& operator=(const LocalReceiptValidation&) = delete;

    engine::Task<nlohmann::json> Validate(const CloudValue& data);

    std::vector<NodeChange> OnClientWrite(const std::string& uid, const std::vector<NodeChange>& changes,
                                          const NodeReader& read, std::int64_t serverMs) override;

private:
    LocalContext& context_;
    LocalDatabase& database_;
    std::string key_;
};

}  // namespace vr::cloud::local
