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
// data {"productId": catalogue id, "receipt": the store's receipt text}) and
// its record of what was paid for each transaction. It answers {"status": …}:
// - "accepted": the receipt is signed with the store's key and names a store
//   id of that catalogue product, and its goods are owed: either the
//   transaction was never recorded and the product's MaxPurchases (when
//   positive) is not reached, and in the same update a purchase is appended
//   under "Players/<uid>/IAPData/<id>/Purchases" and the transaction is kept
//   in "IAPTransactions/<transaction id>" as not granted yet; or it was
//   recorded so for this player and product and its grant never reported
//   (a kill or a lost answer before the device saved the goods). The one
//   answer that pays the goods;
// - "granted": the device reported the goods of that transaction saved
//   ("receiptGranted"), so they were paid then; nothing is written. A record
//   kept before grants were reported counts as granted;
// - "invalid" with "why": anything else; nothing is written.
// "receiptGranted" (the same data) marks an accepted transaction of this
// player and product granted and answers "granted"; it answers "invalid"
// for a receipt that does not hold up or was never accepted.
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
    engine::Task<nlohmann::json> RecordGrant(const CloudValue& data);

    std::vector<NodeChange> OnClientWrite(const std::string& uid, const std::vector<NodeChange>& changes,
                                          const NodeReader& read, std::int64_t serverMs) override;

private:
    enum class Ask { Validate, RecordGrant };
    engine::Task<nlohmann::json> Answer(const CloudValue& data, Ask ask);

    LocalContext& context_;
    LocalDatabase& database_;
    std::string key_;
};

}  // namespace vr::cloud::local
