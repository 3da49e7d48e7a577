/*
 * Decides whether a signed store receipt pays for goods, and keeps clients from writing the
 * records this decision rests on. Validate and RecordGrant both run Answer, which checks the
 * request and the signature first and then decides inside one ServerWrite, where the catalogue,
 * the transaction record and the purchase count are read. The answer reaches the caller once that
 * write has completed. OnClientWrite guards the same nodes, IAPTransactions and the writing
 * player's IAPData. The object is registered with the database as a trigger for its whole
 * lifetime, so the database must outlive it.
 */
#include "platform/cloud/local/LocalReceiptValidation.h"

#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudJson.h"
#include "platform/cloud/CloudValue.h"
#include "platform/cloud/local/LocalContext.h"
#include "platform/cloud/local/LocalDatabase.h"
#include "platform/engine/Log.h"
#include "platform/purchasing/ReceiptSignature.h"

#include <memory>

namespace vr::cloud::local {

namespace {

using json = nlohmann::json;

constexpr const char* kTransactions = "IAPTransactions";
constexpr const char* kGranted = "granted";

// A refusal is an ordinary answer and not an exception: the caller's task completes with the
// status, and the reason goes both to the log and into the answer.
json Invalid(const std::string& why) {
    engine::Log::Warning("Local cloud: a receipt was refused: " + why);
    return json{{"status", "invalid"}, {"why", why}};
}

// Keys name database nodes: no separators or other characters a path
// could be built from.
bool SafeKey(const std::string& key) {
    // The length limit is inclusive: 128 characters pass, 129 do not. A dot is refused too, so
    // "gems_100" is usable and "shop.gems" is not; store ids are only compared, never used as a
    // path, and skip this check.
    if (key.empty() || key.size() > 128) {
        return false;
    }
    for (const char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The list of store ids may be stored as an array or as a map, and both are searched. An entry
// without "StoreId" yields null, which equals no string, not even an empty one.
bool NamesStoreId(const json& product, const std::string& storeId) {
    const json ids = product.is_object() ? product.value("storeProductIds", json()) : json();
    const auto matches = [&](const json& entry) {
        return entry.is_object() && entry.value("StoreId", json()) == json(storeId);
    };
    if (ids.is_array()) {
        for (const json& entry : ids) {
            if (matches(entry)) {
                return true;
            }
        }
    } else if (ids.is_object()) {
        for (const auto& [k, entry] : ids.items()) {
            if (matches(entry)) {
                return true;
            }
        }
    }
    return false;
}

// The product is looked up in the data version that is the current default, so a change of that
// version changes which products and limits apply. Without a version the result is null, which
// callers must treat as "no such product".
json CatalogueProduct(const NodeReader& read, const std::string& productId) {
    const json version = read({"AppVersions", "Android", "DefaultDataVersion"});
    return version.is_string()
               ? read({"CoreData", version.get<std::string>(), "Monetization", "IAPProductsV2", productId})
               : json();
}

// Only a timed offer is made available by the client (its countdown starts then).
bool IsTimedOffer(const NodeReader& read, const std::string& productId) {
    const json product = CatalogueProduct(read, productId);
    const json duration = product.is_object() ? product.value("Duration", json()) : json();
    return duration.is_number() && duration.get<double>() > 0;
}

}  // namespace

LocalReceiptValidation::LocalReceiptValidation(LocalContext& context, LocalDatabase& database,
                                               std::string receiptKey)
    : context_(context), database_(database), key_(std::move(receiptKey)) {
    database_.AddTrigger(this);
}

LocalReceiptValidation::~LocalReceiptValidation() {
    database_.RemoveTrigger(this);
}

engine::Task<json> LocalReceiptValidation::Validate(const CloudValue& data) {
    return Answer(data, Ask::Validate);
}

engine::Task<json> LocalReceiptValidation::RecordGrant(const CloudValue& data) {
    return Answer(data, Ask::RecordGrant);
}

// A missing sign-in throws at once, while other bad requests complete the returned task with
// "invalid". The database callback uses this object, so it must still exist when that callback
// runs.
engine::Task<json> LocalReceiptValidation::Answer(const CloudValue& data, Ask ask) {
    const std::string uid = context_.SignedInUserId();
    if (uid.empty()) {
        throw CloudError(CloudService::Functions, CloudErrorCode::PermissionDenied, "not signed in");
    }
    const json request = cloudjson::ToJson(data);
    const std::string productId =
        request.is_object() && request.value("productId", json()).is_string() ? request["productId"].get<std::string>()
                                                                               : "";
    const std::string receiptText =
        request.is_object() && request.value("receipt", json()).is_string() ? request["receipt"].get<std::string>() : "";
    auto answer = std::make_shared<json>();
    engine::TaskCompletionSource<json> source;
    // Parsing with exceptions turned off gives a discarded value for malformed text; it is no
    // object, so the checks below refuse it like any other wrong shape.
    const json receipt = json::parse(receiptText, nullptr, false);
    std::string payloadText;
    json payload;
    if (!SafeKey(productId)) {
        *answer = Invalid("the product id is not a usable key");
    } else if (key_.empty()) {
        *answer = Invalid("the server has no receipt key");
    } else if (!receipt.is_object() || !receipt.value("Payload", json()).is_string() ||
               !receipt.value("Signature", json()).is_string()) {
        *answer = Invalid("the receipt is not a signed store receipt");
    } else {
        payloadText = receipt["Payload"].get<std::string>();
        payload = json::parse(payloadText, nullptr, false);
        // The signature is checked over the payload text exactly as received, because writing the
        // parsed JSON out again could change spacing or key order. The parsed fields are used only
        // after this check has passed.
        if (!purchasing::VerifyReceipt(payloadText, receipt["Signature"].get<std::string>(), key_)) {
            *answer = Invalid("the receipt's signature does not match");
        } else if (!payload.is_object() || !payload.value("transactionId", json()).is_string() ||
                   !payload.value("productId", json()).is_string() ||
                   !SafeKey(payload["transactionId"].get<std::string>())) {
            *answer = Invalid("the receipt names no usable transaction");
        }
    }
    // Null means nothing has been decided yet. A request refused above is answered here without
    // any database write.
    if (!answer->is_null()) {
        source.SetResult(*answer);
        return source.GetTask();
    }
    const std::string transaction = payload["transactionId"].get<std::string>();
    const std::string storeId = payload["productId"].get<std::string>();
    // The decision is made inside the update, so the record and the count it reads belong to the
    // write that depends on them. Each path through the callback must set the answer before it
    // returns; returning no changes is how a refusal writes nothing.
    database_
        .ServerWrite([this, ask, uid, productId, transaction, storeId, answer](const NodeReader& read,
                                                                             std::int64_t serverMs) {
            std::vector<NodeChange> out;
            const json product = CatalogueProduct(read, productId);
            if (!product.is_object()) {
                *answer = Invalid("no product " + productId + " in the catalogue");
                return out;
            }
            if (!NamesStoreId(product, storeId)) {
                *answer = Invalid("the receipt is for " + storeId + ", not for " + productId);
                return out;
            }
            const json before = read({kTransactions, transaction});
            if (!before.is_null()) {
                // A recorded transaction counts only for the same player and the same product. The
                // same receipt sent by a second account, or for another product that shares the
                // store id, is refused here.
                const bool same = before.is_object() && before.value("uid", json()) == json(uid) &&
                                  before.value("productId", json()) == json(productId);
                if (!same) {
                    *answer = Invalid("the transaction belongs to another purchase");
                    return out;
                }
                // The goods rest on this record, whatever the device kept (a reinstall,
                // cleared data, a replayed receipt): once reported granted, never paid again.
                const bool owed = before.value(kGranted, json(true)) == json(false);
                // A transaction already granted gets the same answer from both requests and no
                // changes, so a repeated report of a grant does no harm and keeps the first
                // "grantedAt".
                if (!owed) {
                    *answer = json{{"status", "granted"}};
                } else if (ask == Ask::RecordGrant) {
                    // Only the two leaves are written, so the uid, product and time of the
                    // acceptance stay in the record.
                    out.push_back({{kTransactions, transaction, kGranted}, json(true)});
                    out.push_back({{kTransactions, transaction, "grantedAt"}, json(serverMs)});
                    *answer = json{{"status", "granted"}};
                } else {
                    // Accepted before and its goods never reported saved: still owed.
                    engine::Log::Info("Local cloud: " + transaction + " was accepted before and never reported granted");
                    *answer = json{{"status", "accepted"}};
                }
                return out;
            }
            if (ask == Ask::RecordGrant) {
                *answer = Invalid("the transaction " + transaction + " was never accepted");
                return out;
            }
            // The limit is tested only for a transaction not seen before, so asking again about an
            // owed purchase is not refused because that purchase itself filled the limit. With a
            // limit of 3, a count of 2 passes and 3 is refused; a limit that is missing, zero,
            // negative or not an integer means no limit.
            const json limit = product.value("MaxPurchases", json());
            if (limit.is_number_integer() && limit.get<std::int64_t>() > 0) {
                const json bought = read({"Players", uid, "IAPData", productId, "Purchases"});
                const auto count = static_cast<std::int64_t>(bought.is_object() ? bought.size() : 0);
                if (count >= limit.get<std::int64_t>()) {
                    *answer = Invalid(productId + " was bought as often as it may be");
                    return out;
                }
            }
            // Each purchase gets its own push key, since the limit above counts the children of
            // this node. Both changes go out in one list, so the purchase and its transaction are
            // handed to the database together.
            out.push_back({{"Players", uid, "IAPData", productId, "Purchases", database_.NewPushKey()}, json(serverMs)});
            // The "granted" field must be written as false here: a record without it is read as
            // already granted, and its goods would not be paid on a second request.
            out.push_back({{kTransactions, transaction},
                           json{{"uid", uid}, {"productId", productId}, {"at", serverMs}, {kGranted, false}}});
            *answer = json{{"status", "accepted"}};
            return out;
        })
        .ContinueWith([source, answer](const engine::Task<void>& written) mutable {
            // The answer is released only after the write has succeeded. If the write fails the
            // task is faulted instead, so "accepted" is not reported for a transaction that was
            // not recorded.
            if (written.IsCompletedSuccessfully()) {
                source.SetResult(*answer);
            } else {
                source.SetException(written.Exception());
            }
        });
    return source.GetTask();
}

// Each change is compared with the stored records, at whatever depth it was written, and the first
// breach throws. This trigger adds no changes of its own.
std::vector<NodeChange> LocalReceiptValidation::OnClientWrite(const std::string& uid,
                                                              const std::vector<NodeChange>& changes,
                                                              const NodeReader& read, std::int64_t) {
    for (const NodeChange& change : changes) {
        const auto& path = change.path;
        // Comparing the first path element alone covers the node itself and everything below it,
        // deletions included.
        if (!path.empty() && path[0] == kTransactions) {
            throw CloudError(CloudService::Database, CloudErrorCode::PermissionDenied,
                             "the store's transactions are kept by the server");
        }
        if (path.size() < 2 || path[0] != "Players" || path[1] != uid) {
            continue;
        }
        const json stored = read({"Players", uid, "IAPData"});
        const auto purchasesOf = [](const json& record) {
            return record.is_object() ? record.value("Purchases", json()) : json();
        };
        const auto firstOf = [](const json& record) {
            return record.is_object() ? record.value("FirstAvailable", json()) : json();
        };
        const auto refuse = [](const std::string& why) {
            throw CloudError(CloudService::Database, CloudErrorCode::PermissionDenied, why);
        };
        // A client may set only a timed offer's first availability, once.
        const auto checkFirst = [&](const std::string& id, const json& now, const json& after) {
            // Writing back the stored value is allowed, so a client may send a whole record it has
            // read. Any other value for one already set, null included, is refused by the next
            // test.
            if (firstOf(now) == after) {
                return;
            }
            if (!firstOf(now).is_null()) {
                refuse("the first availability of " + id + " is written once");
            }
            if (!IsTimedOffer(read, id)) {
                refuse(id + " is no timed offer; its record is the server's");
            }
        };
        // Whatever the write's depth, the purchases it leaves must be the stored ones.
        const auto check = [&](const std::string& id, const json& after) {
            const json now = stored.is_object() ? stored.value(id, json()) : json();
            // A write replaces the whole record, so leaving purchases out would delete them. With
            // one purchase stored, a record of just {"FirstAvailable": t} therefore fails here,
            // while for a product with no purchases both sides are null and it goes on.
            if (purchasesOf(now) != purchasesOf(after)) {
                refuse("purchases of " + id + " are recorded by the server");
            }
            if (after.is_object()) {
                for (const auto& [key, value] : after.items()) {
                    if (key != "Purchases" && key != "FirstAvailable") {
                        refuse("a purchase record of " + id + " holds no " + key);
                    }
                }
            } else if (!after.is_null()) {
                refuse("a purchase record of " + id + " is a map");
            }
            checkFirst(id, now, firstOf(after));
        };
        // A record removed whole (the game's reset) takes its purchases with it.
        const auto checkAll = [&](const json& afterAll) {
            const json all = stored.is_object() ? stored : json::object();
            const json after = afterAll.is_object() ? afterAll : json::object();
            for (const auto& [id, record] : all.items()) {
                if (after.contains(id)) {
                    check(id, after.at(id));
                }
            }
            // This also reaches ids with no stored record. They are compared with null, so a new
            // record may bring a "FirstAvailable" of a timed offer but no purchases.
            for (const auto& [id, record] : after.items()) {
                check(id, record);
            }
        };
        if (path.size() == 2) {
            // A whole player record without "IAPData" removes the purchase records along with the
            // rest and passes, like the reset described above.
            if (change.value.is_object() && change.value.contains("IAPData")) {
                checkAll(change.value.at("IAPData"));
            }
            continue;
        }
        if (path[2] != "IAPData") {
            continue;
        }
        // The path length tells how much is replaced: 3 elements for all records, 4 for one
        // product's record, more for something inside a record. Null at the first two depths is a
        // removal and needs no check.
        if (path.size() == 3) {
            if (!change.value.is_null()) {
                checkAll(change.value);
            }
        } else if (path.size() == 4) {
            if (!change.value.is_null()) {
                check(path[3], change.value);
            }
        } else if (path[4] == "Purchases") {
            throw CloudError(CloudService::Database, CloudErrorCode::PermissionDenied,
                             "purchases of " + path[3] + " are recorded by the server");
        } else if (path[4] == "FirstAvailable" && path.size() == 5) {
            checkFirst(path[3], stored.is_object() ? stored.value(path[3], json()) : json(), change.value);
        } else if (!change.value.is_null()) {
            refuse("a purchase record of " + path[3] + " holds no " + path[4]);
        }
    }
    return {};
}

}  // namespace vr::cloud::local
