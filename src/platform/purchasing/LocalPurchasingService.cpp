/*
 * Simulates an app store in memory, with its state mirrored to a JSON file. A purchase runs from
 * InitiatePurchase through Buy, which either schedules a Fail or records a Transaction and
 * schedules a Deliver; the listener's answer, or a later confirmation, then leads to Settle.
 * Results reach the listener through the due_ queue, so nothing arrives until OnFrame is called.
 * Two lists carry the state: unconfirmed_ holds what is paid but not settled, owned_ holds settled
 * non-consumables, and both are saved whenever a purchase is paid or settled.
 */
#include "platform/purchasing/LocalPurchasingService.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/purchasing/ReceiptSignature.h"

#include <algorithm>

namespace vr::purchasing {

namespace {

using json = nlohmann::json;

// The spellings that OutcomeNamed accepts. Two are easily confused: "pending" is a purchase that
// succeeds late, while "existingPending" is a failure.
constexpr std::pair<const char*, PurchaseOutcome> kOutcomes[] = {
    {"success", PurchaseOutcome::Success},
    {"cancel", PurchaseOutcome::Cancel},
    {"declined", PurchaseOutcome::Declined},
    {"pending", PurchaseOutcome::PendingThenCompleted},
    {"existingPending", PurchaseOutcome::ExistingPending},
    {"duplicate", PurchaseOutcome::Duplicate},
    {"unavailable", PurchaseOutcome::Unavailable},
    {"signatureInvalid", PurchaseOutcome::SignatureInvalid},
    {"badSignature", PurchaseOutcome::BadSignature},
    {"unknown", PurchaseOutcome::Unknown},
    {"serviceUnavailable", PurchaseOutcome::ServiceUnavailable},
};

// Falls back from the wanted language to "en", then to the first entry in key order, then to an
// empty text. With only "de" and "fr" listed, asking for "es" gives the "de" text.
std::string TextIn(const std::map<std::string, std::string>& texts, const std::string& language) {
    if (const auto it = texts.find(language); it != texts.end()) {
        return it->second;
    }
    if (const auto it = texts.find("en"); it != texts.end()) {
        return it->second;
    }
    return texts.empty() ? std::string() : texts.begin()->second;
}

// A plain string counts as the "en" text, so a listing may skip the language object. Values that
// are not strings are left out, and any other kind of node gives an empty map.
std::map<std::string, std::string> Texts(const json& node) {
    std::map<std::string, std::string> out;
    if (node.is_string()) {
        out["en"] = node.get<std::string>();
    } else if (node.is_object()) {
        for (const auto& [language, text] : node.items()) {
            if (text.is_string()) {
                out[language] = text.get<std::string>();
            }
        }
    }
    return out;
}

}  // namespace

const char* NameOf(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "Unknown";
}

const char* NameOf(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

// The match is exact and case-sensitive: "cancel" is found, "Cancel" gives none.
std::optional<PurchaseOutcome> OutcomeNamed(const std::string& name) {
    for (const auto& [text, outcome] : kOutcomes) {
        if (name == text) {
            return outcome;
        }
    }
    return std::nullopt;
}

// A missing file, damaged JSON or an unusable key rejects the settings as a whole, while a bad
// product entry costs just that entry. Only the key and the listing are filled; the state file,
// language source and deferred frames are left for the caller to set.
std::optional<LocalPurchasingOptions> LoadLocalPurchasingSettings(const std::filesystem::path& file) {
    const std::optional<std::string> text = engine::Files::TryReadText(file);
    // With exceptions switched off, damaged text parses to a discarded value and a missing file
    // gives null. Neither is an object, so one check below covers both.
    const json settings = text ? json::parse(*text, nullptr, false) : json();
    if (!settings.is_object()) {
        engine::Log::Error("Purchasing: the store settings " + file.string() + " are missing or damaged");
        return std::nullopt;
    }
    LocalPurchasingOptions options;
    const json key = settings.value("ReceiptSigningKey", json());
    // The length is counted in bytes: a key of 15 is refused, one of 16 is accepted.
    if (!key.is_string() || key.get<std::string>().size() < 16) {
        engine::Log::Error("Purchasing: the store settings hold no usable receipt key");
        return std::nullopt;
    }
    options.signingKey = key.get<std::string>();
    const json products = settings.value("Products", json::object());
    for (const auto& [storeId, entry] : products.items()) {
        if (!entry.is_object()) {
            engine::Log::Warning("Purchasing: the listing of " + storeId + " is not an object; skipped");
            continue;
        }
        LocalListing listing;
        listing.title = Texts(entry.value("Title", json()));
        listing.description = Texts(entry.value("Description", json()));
        // The type is tested first because reading a number as a string would throw. A missing or
        // non-string price becomes an empty text.
        listing.price = entry.value("Price", json("")).is_string() ? entry.value("Price", std::string()) : "";
        options.listing[storeId] = std::move(listing);
    }
    return options;
}

// The saved state is read here, so purchases from an earlier run are already in unconfirmed_ when
// Initialize schedules its deliveries.
LocalPurchasingService::LocalPurchasingService(LocalPurchasingOptions options) : options_(std::move(options)) {
    Load();
}

void LocalPurchasingService::Note(std::string line) {
    ledger_.push_back(std::move(line));
}

// At least one frame passes even when 0 or less is asked for, so a caller gets its own call back
// before the result arrives. At frame 10, a delay of 0 is due at 11 and a delay of 30 at 40.
void LocalPurchasingService::Later(std::function<void()> work, int frames) {
    due_.push_back({frame_ + std::max(1, frames), std::move(work)});
}

void LocalPurchasingService::OnFrame() {
    ++frame_;
    // Work added while running waits for its own frame.
    std::deque<Due> now;
    // Due entries are moved out before any of them runs, because the work may call Later and a
    // push into due_ would invalidate this iterator. Entries due together keep the order in which
    // they were added.
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->frame <= frame_) {
            now.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    for (Due& due : now) {
        due.work();
    }
}

std::shared_ptr<Product> LocalPurchasingService::MakeProduct(const ProductDefinition& definition) const {
    auto product = std::make_shared<Product>();
    product->definition = definition;
    Localise(*product);
    return product;
}

void LocalPurchasingService::Localise(Product& product) const {
    const auto listed = options_.listing.find(product.definition.storeSpecificId);
    // A product that is unlisted or disabled is left untouched: it gets no texts here and is not
    // marked available.
    if (listed != options_.listing.end() && product.definition.enabled) {
        // The language is asked for at each call, so a change shows once OnLanguageChanged runs
        // this again. Without a language source the texts are the "en" ones.
        const std::string language = options_.language ? options_.language() : "en";
        product.metadata.localizedTitle = TextIn(listed->second.title, language);
        product.metadata.localizedDescription = TextIn(listed->second.description, language);
        product.metadata.localizedPriceString = listed->second.price;
        product.availableToPurchase = true;
    }
}

// The products are changed in place, so whoever holds one of the shared pointers sees the new
// texts without fetching the product again.
void LocalPurchasingService::OnLanguageChanged() {
    for (const auto& product : products_) {
        Localise(*product);
    }
}

void LocalPurchasingService::Initialize(IStoreListener* listener, std::vector<ProductDefinition> products) {
    Note("Initialize " + std::to_string(products.size()));
    listener_ = listener;
    // The listener is looked up when this work runs, not captured, so a ClearListener call in
    // between keeps a departed listener from being called. The failure switch is read at that
    // moment too.
    Later([this, products = std::move(products)] {
        if (failInitialization_) {
            initialized_ = false;
            if (listener_) {
                listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
            }
            return;
        }
        for (const ProductDefinition& definition : products) {
            // A known id keeps its existing Product, so pointers handed out earlier stay current
            // after a second Initialize. A repeated id in the list is also added once.
            if (!WithId(definition.id)) {
                products_.push_back(MakeProduct(definition));
            }
        }
        initialized_ = true;
        if (listener_) {
            listener_->OnInitialized();
        }
        // What was paid for and never confirmed comes again after a start.
        for (const Transaction& t : std::vector<Transaction>(unconfirmed_)) {
            // Scheduled after OnInitialized, so the listener has heard that the store is ready
            // before a purchase reaches it. Each delivery carries its own copy, and Deliver checks
            // again whether it is still wanted.
            Later([this, t] { Deliver(t); });
        }
    });
}

void LocalPurchasingService::ClearListener(IStoreListener* listener) {
    // Only the registered listener can clear itself; a late call from a previous one leaves its
    // successor in place.
    if (listener_ == listener) {
        listener_ = nullptr;
    }
}

std::shared_ptr<Product> LocalPurchasingService::WithStoreId(const std::string& storeSpecificId) const {
    for (const auto& p : products_) {
        if (p->definition.storeSpecificId == storeSpecificId) {
            return p;
        }
    }
    return nullptr;
}

std::shared_ptr<Product> LocalPurchasingService::WithId(const std::string& id) const {
    for (const auto& p : products_) {
        if (p->definition.id == id) {
            return p;
        }
    }
    return nullptr;
}

// Adds products under the same rules as Initialize, but reports through the two callbacks instead
// of the listener. Either callback may be empty.
void LocalPurchasingService::FetchAdditionalProducts(std::vector<ProductDefinition> products,
                                                     std::function<void()> done,
                                                     std::function<void(InitializationFailureReason)> failed) {
    Note("FetchAdditionalProducts " + std::to_string(products.size()));
    Later([this, products = std::move(products), done = std::move(done), failed = std::move(failed)] {
        if (failInitialization_) {
            if (failed) {
                failed(InitializationFailureReason::PurchasingUnavailable);
            }
            return;
        }
        std::vector<std::string> added;
        for (const ProductDefinition& definition : products) {
            if (!WithId(definition.id)) {
                products_.push_back(MakeProduct(definition));
                added.push_back(definition.id);
            }
        }
        // The caller hears of the new products first; deliveries of purchases kept for them follow
        // on a later frame.
        if (done) {
            done();
        }
        // A purchase kept for a product the game had not registered is delivered now.
        for (const Transaction& t : std::vector<Transaction>(unconfirmed_)) {
            // Limited to the ids added just now. Purchases of products that were registered before
            // are not delivered a second time by a fetch.
            if (std::find(added.begin(), added.end(), t.productId) != added.end()) {
                Later([this, t] { Deliver(t); });
            }
        }
    });
}

void LocalPurchasingService::InitiatePurchase(const std::string& productId) {
    Note("InitiatePurchase " + productId);
    const auto product = WithId(productId);
    if (!initialized_ || !product) {
        // An unknown id leaves product null here, which Fail accepts and passes on to the
        // listener.
        Later([this, product] {
            Fail(product, initialized_ ? PurchaseFailureReason::ProductUnavailable
                                       : PurchaseFailureReason::PurchasingUnavailable);
        });
        return;
    }
    // A queued outcome takes precedence over the dialog, which is asked only while the queue is
    // empty. Scripts can therefore steer single purchases even with a dialog set.
    if (ask_ && queued_.empty()) {
        ask_(*product, [this, productId](bool buy) {
            Buy(productId, buy ? PurchaseOutcome::Success : PurchaseOutcome::Cancel);
        });
        return;
    }
    PurchaseOutcome outcome = default_;
    // Each queued outcome serves one purchase. With Cancel queued and Success as the default, the
    // first attempt is cancelled and the next one succeeds.
    if (!queued_.empty()) {
        outcome = queued_.front();
        queued_.pop_front();
    }
    Buy(productId, outcome);
}

// Turns an outcome into a scheduled failure or a paid transaction. The forced failures return
// before the ownership and pending checks, so a chosen Cancel is reported as a cancel even for a
// product already owned.
void LocalPurchasingService::Buy(const std::string& productId, PurchaseOutcome outcome) {
    const auto product = WithId(productId);
    if (!product) {
        return;
    }
    const auto failLater = [this, product](PurchaseFailureReason reason) {
        Later([this, product, reason] { Fail(product, reason); });
    };
    switch (outcome) {
        case PurchaseOutcome::Cancel: return failLater(PurchaseFailureReason::UserCancelled);
        case PurchaseOutcome::Declined: return failLater(PurchaseFailureReason::PaymentDeclined);
        case PurchaseOutcome::ExistingPending: return failLater(PurchaseFailureReason::ExistingPurchasePending);
        case PurchaseOutcome::Duplicate: return failLater(PurchaseFailureReason::DuplicateTransaction);
        case PurchaseOutcome::Unavailable: return failLater(PurchaseFailureReason::ProductUnavailable);
        case PurchaseOutcome::SignatureInvalid: return failLater(PurchaseFailureReason::SignatureInvalid);
        case PurchaseOutcome::Unknown: return failLater(PurchaseFailureReason::Unknown);
        case PurchaseOutcome::ServiceUnavailable: return failLater(PurchaseFailureReason::PurchasingUnavailable);
        case PurchaseOutcome::Success:
        case PurchaseOutcome::PendingThenCompleted:
        case PurchaseOutcome::BadSignature: break;
    }
    // Ownership is tested before the pending check, so an owned non-consumable reports a
    // duplicate. Other product types may be bought again once the previous purchase has settled.
    if (product->definition.type == ProductType::NonConsumable && Owns(productId)) {
        return failLater(PurchaseFailureReason::DuplicateTransaction);
    }
    // As a store does: one purchase of a product at a time until it is confirmed.
    if (std::any_of(unconfirmed_.begin(), unconfirmed_.end(),
                    [&](const Transaction& u) { return u.productId == productId; })) {
        return failLater(PurchaseFailureReason::ExistingPurchasePending);
    }
    Transaction t = NewTransaction(*product, outcome == PurchaseOutcome::BadSignature);
    // Paid: kept before anything is answered, so a kill never loses it.
    unconfirmed_.push_back(t);
    // The same write stores the raised transaction counter, so an id already used is not given out
    // again after a restart.
    Save();
    Note("Paid " + productId + " " + t.transactionId);
    // The purchase counts as paid from this moment even when its delivery is deferred. Paid at
    // frame 100 with the default of 30 frames, it is delivered at frame 130; until it settles,
    // another attempt fails as already pending.
    Later([this, t] { Deliver(t); },
          outcome == PurchaseOutcome::PendingThenCompleted ? options_.deferredFrames : 1);
}

LocalPurchasingService::Transaction LocalPurchasingService::NewTransaction(const Product& product,
                                                                           bool badSignature) {
    Transaction t;
    t.productId = product.definition.id;
    t.storeId = product.definition.storeSpecificId;
    t.transactionId = "LT" + std::to_string(nextTransaction_++);
    // The payload is serialised once and embedded in the receipt as a string. The signature covers
    // exactly these bytes, so building the JSON anew for checking could break the match. Its
    // "productId" is the store-specific id, not the game's own.
    const std::string payload =
        json{{"productId", t.storeId}, {"transactionId", t.transactionId}}.dump();
    std::string signature = SignReceipt(payload, options_.signingKey);
    if (badSignature && !signature.empty()) {
        // The replacement always differs from the old character: '0' becomes '1' and anything else
        // becomes '0'. The rest of the receipt stays well formed.
        signature[0] = signature[0] == '0' ? '1' : '0';
    }
    t.receipt = json{{"Store", "LocalStore"}, {"Payload", payload}, {"Signature", signature}}.dump();
    return t;
}

// Takes a copy because ProcessPurchase may confirm at once, and Settle then erases the entry in
// unconfirmed_ while t is still used below. The transaction is looked up by id again since it may
// have settled after this delivery was scheduled.
void LocalPurchasingService::Deliver(Transaction t) {
    const auto held = std::find_if(unconfirmed_.begin(), unconfirmed_.end(),
                                   [&](const Transaction& u) { return u.transactionId == t.transactionId; });
    // Owned transactions pass as well, because RestoreTransactions sends them through here after
    // they have left unconfirmed_.
    const bool ownedOne = std::any_of(owned_.begin(), owned_.end(),
                                      [&](const Transaction& u) { return u.transactionId == t.transactionId; });
    if (held == unconfirmed_.end() && !ownedOne) {
        return;  // confirmed since
    }
    const auto product = WithId(t.productId);
    if (!product) {
        // Kept: delivered once the game registers the product (or after the next start).
        engine::Log::Warning("Purchasing: a purchase of " + t.productId + " (" + t.transactionId +
                             ") waits until the product is registered");
        Note("Waiting " + t.productId + " " + t.transactionId);
        return;
    }
    if (!listener_) {
        return;  // delivered again after the next start
    }
    // Set before the listener is called: it reads the receipt from the product, and
    // ConfirmPendingPurchase later finds the transaction through this id.
    product->receipt = t.receipt;
    product->transactionID = t.transactionId;
    Note("ProcessPurchase " + t.productId + " " + t.transactionId);
    const PurchaseProcessingResult result = listener_->ProcessPurchase(product);
    // Complete settles at once, even while confirmations are held. With any other answer the
    // purchase stays in unconfirmed_ until ConfirmPendingPurchase is called for it.
    if (result == PurchaseProcessingResult::Complete) {
        Note("Complete " + t.transactionId);
        Settle(t.transactionId);
    } else {
        Note("Pending " + t.transactionId);
    }
}

void LocalPurchasingService::Fail(const std::shared_ptr<Product>& product, PurchaseFailureReason reason) {
    // The ledger entry is written even when no listener is set, with "?" in place of the id for an
    // unknown product.
    Note(std::string("PurchaseFailed ") + (product ? product->definition.id : "?") + " " + NameOf(reason));
    if (listener_) {
        listener_->OnPurchaseFailed(product, reason);
    }
}

void LocalPurchasingService::ConfirmPendingPurchase(const std::shared_ptr<Product>& product) {
    if (!product) {
        return;
    }
    Note("ConfirmPendingPurchase " + product->definition.id + " " + product->transactionID);
    // A held confirmation is noted and then dropped, not stored. Releasing the hold does not
    // settle the purchase; it has to be confirmed again.
    if (holdConfirmations_) {
        return;
    }
    Settle(product->transactionID);
}

// Moves a transaction out of unconfirmed_ and saves. An id not found there is ignored, so
// confirming twice, or completing a restored purchase that is already owned, changes nothing.
void LocalPurchasingService::Settle(const std::string& transactionId) {
    const auto held = std::find_if(unconfirmed_.begin(), unconfirmed_.end(),
                                   [&](const Transaction& u) { return u.transactionId == transactionId; });
    if (held == unconfirmed_.end()) {
        return;
    }
    const auto product = WithId(held->productId);
    // A non-consumable is copied to owned_ before the erase, which would invalidate held. One
    // transaction per product is enough there, and consumables leave no record.
    if (product && product->definition.type == ProductType::NonConsumable && !Owns(held->productId)) {
        owned_.push_back(*held);
    }
    unconfirmed_.erase(held);
    Save();
}

// Only schedules, so both lists can be walked directly: Later touches nothing but due_. With one
// unconfirmed and two owned transactions, three deliveries run on the next frame, the unconfirmed
// one first.
void LocalPurchasingService::RestoreTransactions() {
    Note("RestoreTransactions");
    for (const Transaction& t : unconfirmed_) {
        Later([this, t] { Deliver(t); });
    }
    for (const Transaction& t : owned_) {
        Later([this, t] { Deliver(t); });
    }
}

bool LocalPurchasingService::Owns(const std::string& productId) const {
    return std::any_of(owned_.begin(), owned_.end(), [&](const Transaction& t) { return t.productId == productId; });
}

// The keys must match the ones Load reads, or saved transactions would be dropped at the next
// start.
json LocalPurchasingService::ToJson(const Transaction& t) {
    return json{{"productId", t.productId},
                {"storeId", t.storeId},
                {"transactionId", t.transactionId},
                {"receipt", t.receipt}};
}

// Without a state file the store lives in memory only and begins empty. Otherwise the file is
// read, then its backup if the file is damaged, and an empty state is the last resort.
void LocalPurchasingService::Load() {
    if (options_.stateFile.empty()) {
        return;
    }
    // The file is whole after a kill; a write cut short leaves only its temporaries.
    engine::Files::RemoveLeftoverTemporariesOf(options_.stateFile);
    std::optional<std::string> text = engine::Files::TryReadText(options_.stateFile);
    // A missing file is an ordinary first start and gives an empty object. Damaged text gives a
    // discarded value, which fails the check below.
    json state = text ? json::parse(*text, nullptr, false) : json::object();
    if (!state.is_object()) {
        engine::Log::Error("Purchasing: the store's file " + options_.stateFile.string() +
                           " is damaged; kept as .corrupt, its backup is read");
        std::error_code ignored;
        // The damaged file is copied aside now because the next Save replaces it. The error code
        // keeps a failed copy from throwing, so loading goes on to the backup.
        std::filesystem::copy_file(options_.stateFile, options_.stateFile.string() + ".corrupt",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        text = engine::Files::TryReadText(options_.stateFile.string() + ".backup");
        state = text ? json::parse(*text, nullptr, false) : json::object();
        if (!state.is_object()) {
            state = json::object();
        }
    }
    const auto read = [](const json& list, std::vector<Transaction>& into) {
        if (!list.is_array()) {
            return;
        }
        for (const json& entry : list) {
            if (!entry.is_object()) {
                continue;
            }
            Transaction t{entry.value("productId", ""), entry.value("storeId", ""),
                          entry.value("transactionId", ""), entry.value("receipt", "")};
            // Both ids are needed later: the product id to find the product, the transaction id to
            // match a delivery or confirmation. An entry lacking either is skipped and the rest
            // are still read.
            if (!t.productId.empty() && !t.transactionId.empty()) {
                into.push_back(std::move(t));
            }
        }
    };
    read(state.value("unconfirmed", json()), unconfirmed_);
    read(state.value("owned", json()), owned_);
    const json next = state.value("nextTransaction", json(1));
    // A missing, non-integer or too small counter starts again at 1, so a stored -5 gives "LT1" as
    // the next id.
    nextTransaction_ = next.is_number_integer() ? std::max<std::int64_t>(1, next.get<std::int64_t>()) : 1;
}

// Writes the whole state anew each time, so the two lists and the counter in the file belong to
// the same moment.
void LocalPurchasingService::Save() const {
    if (options_.stateFile.empty()) {
        return;
    }
    json state{{"unconfirmed", json::array()}, {"owned", json::array()}, {"nextTransaction", nextTransaction_}};
    for (const Transaction& t : unconfirmed_) {
        state["unconfirmed"].push_back(ToJson(t));
    }
    for (const Transaction& t : owned_) {
        state["owned"].push_back(ToJson(t));
    }
    // A failed write is logged and not passed on, so the purchase under way continues with the
    // state in memory.
    try {
        engine::Files::CreateFolders(options_.stateFile.parent_path());
        engine::Files::ReplaceWithBackup(options_.stateFile, state.dump(2));
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Purchasing: the store's file could not be written: ") + error.what());
    }
}

}  // namespace vr::purchasing
