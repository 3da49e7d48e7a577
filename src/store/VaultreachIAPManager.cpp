/*
 * Takes the in-app store from the catalogue to the delivered goods. A qualification pass edits the
 * shared list of offers, and the first pass also registers the catalogue with the purchasing
 * service. A paid purchase goes from ProcessPurchase through Validate to GrantPaidPurchase, which
 * saves the goods and queues the outcome for Announce at the end of a frame. ProcessPurchase
 * answers Pending unless the ledger already holds the transaction; for the others the confirmation
 * is sent later, once the receipt has a verdict. The ledger, validating_ and waiting_ carry the
 * state that keeps repeated deliveries of one transaction apart from new ones.
 */
#include "store/VaultreachIAPManager.h"

#include "app/modals/IModalView.h"
#include "buffs/records/BoostType.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/InstancedUpgrade.h"
#include "buffs/records/Potion.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/Race.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "events/records/EventHolders.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "progression/records/ResourceInfo.h"
#include "store/IAPGrant.h"
#include "store/SettledMessages.h"
#include "store/StoreQualification.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace p = purchasing;

// A grant whose goods are already applied and which now waits to be announced. It shares ownership
// of the product and holds the outcome itself, so nothing in it depends on the call that granted
// it.
struct VaultreachIAPManager::Queued {
    std::shared_ptr<IAPProduct> product;
    GrantOutcome outcome;
};

void VaultreachIAPManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_IAPProductsList", SO_IAPProductsList);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_NewInactiveCharacter", SO_NewInactiveCharacter);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_BuildNumber", SO_BuildNumber);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_HeroClasses", SO_HeroClasses);
    b.Field("SO_Races", SO_Races);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("ProcessingPurchase", ProcessingPurchase);
    b.Field("SE_FirebaseIAPDataUpdated", SE_FirebaseIAPDataUpdated);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_RequestMakeIAPsAvailable", SE_RequestMakeIAPsAvailable);
    b.Field("SE_RequestIAPPurchase", SE_RequestIAPPurchase);
    b.Field("SE_IAPPurchaseSuccess", SE_IAPPurchaseSuccess);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_SparksBalanceUpdated", SE_SparksBalanceUpdated);
    b.Field("SE_InstancedPotionsUpdated", SE_InstancedPotionsUpdated);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
    b.Field("SE_PurchasedAutoChestCountUpdated", SE_PurchasedAutoChestCountUpdated);
    b.Field("SE_InstancedUpgradeUpdated", SE_InstancedUpgradeUpdated);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
    b.Field("SE_NoAdsUpdated", SE_NoAdsUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_RequestCreateHero", SE_RequestCreateHero);
    b.Field("SE_ActivatePlayerCharacter", SE_ActivatePlayerCharacter);
    b.Field("SE_CombatModeUpdated", SE_CombatModeUpdated);
    b.Field("SE_ForceRemoveInstancedMessages", SE_ForceRemoveInstancedMessages);
    b.Field("SE_DungeonEventsUpdated", SE_DungeonEventsUpdated);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_PartyAndCharacterLoaded", SE_PartyAndCharacterLoaded);
    // A second Bind must not subscribe again, or one event would run its handler twice. The
    // listeners are given the address of the event field, not the event it points to at this
    // moment.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_FirebaseIAPDataUpdated, [this] { OnFirebasePlayerIAPDataUdpate(); });
        listeners_.Add(&SE_DungeonEventsUpdated, [this] { Requalify(); });
        listeners_.Add(&SE_RenownUpdated, [this] { Requalify(); });
        listeners_.Add(&SE_PartyAndCharacterLoaded, [this] { Requalify(); });
        listeners_.Add(&SE_AutoEnchantUpdated, [this] { Requalify(); });
        listeners_.Add(&SE_RequestIAPPurchase, [this](const std::string& id) { OnIAPPurchaseRequested(id); });
        listeners_.Add(&SE_RequestMakeIAPsAvailable, [this](const ListRef<std::string>& ids) {
            // A raise without a list is ignored, because the handler takes the ids by reference.
            if (ids) {
                OnRequestMakeIAPsAvailable(*ids);
            }
        });
    }
}

// Clearing initialized_ sends the next qualification pass down the path that starts the store,
// instead of the path that links products to a running one.
void VaultreachIAPManager::OnEnable() {
    initialized_ = false;
    listeners_.Enable();
}

// Clearing initializing_ lets a later pass call Initialize again even if the last start never
// answered. Clearing resultsRunning_ lets the next QueueResults start a routine. The queued
// results and the waiting purchases are not cleared here.
void VaultreachIAPManager::OnDisable() {
    initialized_ = false;
    initializing_ = false;
    listeners_.Disable();
    resultsRunning_ = false;
}

// The pass hands the party to the rules, so nothing is qualified until one is loaded. Requalify
// and the day check come through here as well and so share this condition.
void VaultreachIAPManager::OnFirebasePlayerIAPDataUdpate() {
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        ProcessIAPGates();
    }
}

// qualifiedDay_ has a value after any pass that got as far as building its context, even one made
// while the server time was unknown, so having a value means "a pass has run", not "the day is
// known".
void VaultreachIAPManager::Requalify() {
    // Before the first purchase records arrive there is nothing to qualify against yet.
    if (qualifiedDay_ || initialized_) {
        OnFirebasePlayerIAPDataUdpate();
    }
}

void VaultreachIAPManager::Update() {
    // Unscaled time keeps the check at about once a second of real time, whatever timescale the
    // game runs at.
    sinceDayCheck_ += GetEngine().GetTime().unscaledDeltaTime();
    if (sinceDayCheck_ < 1.0f) {
        return;
    }
    sinceDayCheck_ = 0.0f;
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    // Days are whole multiples of 86400 Unix seconds, so they turn at midnight UTC: 1700000000
    // gives day 19675, and day 19676 begins at 1700006400. A stored -1 differs from any present
    // day, so the first known server time also brings a new pass.
    if (!now.IsMinValue() && qualifiedDay_ && *qualifiedDay_ != now.ToUnixTimeSeconds() / 86400) {
        engine::Log::Info("Store: a new day; the offers are qualified again");
        OnFirebasePlayerIAPDataUdpate();
    }
}

// Gathers the inputs, runs the pure rules on the shared list, then ends in one of three ways: a
// running store links the new offers, a missing service is logged, and otherwise the store is
// started unless a start is already under way.
void VaultreachIAPManager::ProcessIAPGates() {
    if (!SO_IAPProductsList || !SO_QualifiedIAPs) {
        return;
    }
    QualificationContext c;
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    if (!now.IsMinValue()) {
        c.nowSeconds = now.ToUnixTimeSeconds();
    }
    // With the time unknown, -1 is stored rather than nothing, so that Requalify sees that a pass
    // has run and Update sees a different day as soon as the time arrives.
    qualifiedDay_ = now.IsMinValue() ? std::int64_t{-1} : now.ToUnixTimeSeconds() / 86400;
    c.buildVersion = SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildVersion() : "";
    c.records = SO_PlayerIAPData ? SO_PlayerIAPData->Value().get() : nullptr;
    c.party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    c.secondsSinceFirstLaunch = SO_FirebasePlayerData ? SO_FirebasePlayerData->SecondsSinceFirstLaunch() : -1;
    c.hasCurrentEvent = SO_DungeonEvents && SO_DungeonEvents->CurrentEvent() != nullptr;
    c.itemExists = [this](const IAPItem& item) {
        // A hero needs both records: OptionId names the race and ItemId the class. A list that is
        // not set counts as lacking the record, so the hero is then reported as missing.
        if (item.ItemType == IAPItemType::Hero) {
            const auto has = [](const auto* list, const std::string& id) {
                return list && std::any_of(list->Values()->begin(), list->Values()->end(),
                                           [&](const auto& r) { return r && r->KeyId == id; });
            };
            return has(SO_Races, item.OptionId) && has(SO_HeroClasses, item.ItemId);
        }
        // Potions are looked up only when their list has entries. With a missing or empty list the
        // test falls through to true, the opposite of the hero case, so potion products are not
        // dropped merely because there is nothing to compare with.
        if (item.ItemType == IAPItemType::Potion && SO_Potions && !SO_Potions->Values()->empty()) {
            return std::any_of(SO_Potions->Values()->begin(), SO_Potions->Values()->end(),
                               [&](const auto& p) { return p && p->Item && p->Item->IdKey == item.ItemId; });
        }
        return true;
    };
    // This is a reference to the shared list itself, so the pass and the linking below change what
    // other holders of SO_QualifiedIAPs see.
    auto& qualified = *SO_QualifiedIAPs->Values();
    // The vr:: is needed because inside the class the plain name finds the member function, which
    // hides the free one.
    vr::ProcessIAPGates(*SO_IAPProductsList->Values(), qualified, c);
    // The store is running, so only offers without a store product need work. If there are none,
    // the update event is raised here; otherwise AddIAPProduct leads to OnIAPProductsUpdated,
    // which raises it once the links are made.
    if (initialized_ && Service) {
        std::vector<std::shared_ptr<IAPProduct>> unlinked;
        for (const auto& product : qualified) {
            if (!product->CueProduct) {
                unlinked.push_back(product);
            }
        }
        if (!unlinked.empty()) {
            AddIAPProduct(unlinked);
        } else if (SE_IAPProductsUpdated) {
            SE_IAPProductsUpdated->Raise();
        }
        // The pass may run after the catalogue has changed, so purchases that matched no product
        // earlier are tried again.
        DeliverWaiting();
        return;
    }
    if (!Service) {
        engine::Log::Error("Store: no purchasing service; nothing can be bought");
        return;
    }
    engine::Log::Info(fmt::format("Store: {} products in the catalogue, {} qualified",
                                  SO_IAPProductsList->Values()->size(), qualified.size()));
    // Asked once until it answers: every start of the store delivers each
    // unconfirmed purchase again, so a second start would deliver it twice.
    if (initializing_) {
        return;
    }
    // Set before Initialize because both answers, OnInitialized and OnInitializeFailed, clear it.
    // Set afterwards, an answer given inside the call would be overwritten and no further start
    // could be asked for.
    initializing_ = true;
    // Every product the game sells is registered, not only those offered now:
    // a purchase paid for and never confirmed (killed before its goods were
    // saved, a once-only bundle the server already counts) is delivered again
    // only for a registered product, and what the player is shown stays the
    // qualified list.
    std::vector<p::ProductDefinition> definitions;
    for (const auto& product : *SO_IAPProductsList->Values()) {
        const std::string storeId = product ? product->StoreIdOf(IAPStoreType::GooglePlay) : "";
        // A null entry or a product without a Google Play id has nothing to register under and is
        // left out.
        if (!storeId.empty()) {
            // The definition's id is the catalogue's IdKey, and later matching in
            // OnIAPProductsUpdated and ProductOf relies on that. The cast carries the number over
            // unchanged, so the two product type enums must keep the same values.
            definitions.push_back({product->IdKey, storeId, static_cast<p::ProductType>(product->ProductType), true});
        }
    }
    engine::Log::Info(fmt::format("products count: {}", definitions.size()));
    for (const auto& d : definitions) {
        engine::Log::Info(fmt::format("SOmething: {}, {}", d.id, d.storeSpecificId));
    }
    Service->Initialize(this, std::move(definitions));
}

// Gives store products to offers that have none yet: those the service already knows are linked on
// the spot, the rest are fetched. The caller must have checked Service and must pass no null
// products.
void VaultreachIAPManager::AddIAPProduct(const std::vector<std::shared_ptr<IAPProduct>>& products) {
    std::vector<p::ProductDefinition> fetch;
    for (const auto& product : products) {
        const std::string storeId = product->StoreIdOf(IAPStoreType::GooglePlay);
        if (storeId.empty()) {
            // Without a store id the offer stays unlinked, and OnIAPProductsUpdated then takes it
            // off the qualified list.
            continue;
        }
        if (auto known = Service->WithStoreId(storeId)) {
            product->CueProduct = known;
        } else {
            fetch.push_back({product->IdKey, storeId, static_cast<p::ProductType>(product->ProductType), true});
        }
    }
    // The callbacks hold a raw this, so they first ask whether alive_ still exists. The weak
    // pointer does not prolong the manager's life; it only shows that the manager is gone.
    std::weak_ptr<bool> alive = alive_;
    // The call is made even when fetch is empty, because the success callback is what drops
    // unlinked offers, raises the update event and delivers waiting purchases.
    Service->FetchAdditionalProducts(
        std::move(fetch),
        [this, alive] {
            if (!alive.expired()) {
                OnIAPProductsUpdated();
            }
        },
        [this, alive](p::InitializationFailureReason reason) {
            if (!alive.expired()) {
                // A failed fetch shares the handler of a failed start. That handler leaves
                // initialized_ alone, so a store that was running still counts as running.
                OnInitializeFailed(reason);
            }
        });
}

void VaultreachIAPManager::OnInitialized() {
    // Set before the products are announced: a listener that asks for a purchase during that event
    // would otherwise be turned away as too early.
    initialized_ = true;
    initializing_ = false;
    engine::Log::Info("IAP INITIALIZED");
    OnIAPProductsUpdated();
}

void VaultreachIAPManager::OnInitializeFailed(p::InitializationFailureReason reason) {
    // Nothing is retried here, but with the flag cleared the next qualification pass may call
    // Initialize again.
    initializing_ = false;
    engine::Log::Error(fmt::format("IAP Failed to load: {}", p::NameOf(reason)));
}

// Runs after a start and after a fetch. It links offers to store products by id, drops those that
// cannot be bought, and only then raises the event, so listeners see the finished list.
void VaultreachIAPManager::OnIAPProductsUpdated() {
    if (!Service || !SO_QualifiedIAPs) {
        return;
    }
    const auto all = Service->All();
    engine::Log::Info(fmt::format("OnIAPProductsUpdated {}", all.size()));
    auto& qualified = *SO_QualifiedIAPs->Values();
    for (const auto& storeProduct : all) {
        for (const auto& product : qualified) {
            if (product->IdKey == storeProduct->definition.id) {
                product->CueProduct = storeProduct;
            }
        }
    }
    // Only the list of offers shrinks. The catalogue keeps the product, so ProductOf can still
    // find it for a purchase that was already paid.
    qualified.erase(std::remove_if(qualified.begin(), qualified.end(),
                                   [](const auto& product) {
                                       return !product->CueProduct || !product->CueProduct->availableToPurchase;
                                   }),
                    qualified.end());
    if (SE_IAPProductsUpdated) {
        SE_IAPProductsUpdated->Raise();
    }
    DeliverWaiting();
}

void VaultreachIAPManager::OnRequestMakeIAPsAvailable(const std::vector<std::string>& ids) {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (gateway) {
        gateway->MakeIAPsAvailable(ids);
    }
}

// The product may be null when the purchase could not be matched or was refused before any lookup;
// it is passed on to MakeErrorModal as it is.
void VaultreachIAPManager::ShowError(const std::shared_ptr<IAPProduct>& product) {
    IModalView* modal = MakeErrorModal ? MakeErrorModal(product) : nullptr;
    if (modal && SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(modal, true);
    }
}

void VaultreachIAPManager::OnIAPPurchaseRequested(const std::string& productId) {
    if (!initialized_ || !Service) {
        engine::Log::Error("Store: a purchase of " + productId + " was asked for before the store was ready");
        ShowError(nullptr);
        // The refusal is still reported as a failed result, with no product, so whoever waits on
        // this event gets an answer.
        if (SE_IAPPurchaseSuccess) {
            SE_IAPPurchaseSuccess->Raise(nullptr, false);
        }
        return;
    }
    const auto product = SO_IAPProductsList ? SO_IAPProductsList->WithId(productId) : nullptr;
    // A repeated request ends quietly, with no result event of its own, because the purchase under
    // way reports for this product.
    if (product && product->PurchaseInFlight) {
        engine::Log::Warning("Store: a purchase of " + productId + " is under way; a second one is not asked for");
        return;
    }
    // The flag goes up before the service is called: if the failure came back inside
    // InitiatePurchase, Settle would clear it, and setting it afterwards would block the product.
    // An id the catalogue lacks is still passed on, just without a flag.
    if (product) {
        product->PurchaseInFlight = true;
    }
    Service->InitiatePurchase(productId);
}

// Closes a purchase for the interface. The flag is cleared before the events, so a listener may
// ask for the same product again at once. With a null product the result is still raised but the
// cards are not told to redraw.
void VaultreachIAPManager::Settle(const std::shared_ptr<IAPProduct>& product, bool success) {
    if (product) {
        product->PurchaseInFlight = false;
    }
    if (SE_IAPPurchaseSuccess) {
        SE_IAPPurchaseSuccess->Raise(product, success);
    }
    // The cards draw their buttons again.
    if (product && SE_IAPProductsUpdated) {
        SE_IAPProductsUpdated->Raise();
    }
}

void VaultreachIAPManager::DeliverWaiting() {
    // The list is moved out first because ProcessPurchase appends to waiting_ when there is still
    // no match. Looping over the member itself would then walk a vector that grows underneath the
    // loop.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& storeProduct : waiting) {
        // On a normal delivery the returned answer goes back to the service. Here nobody receives
        // it, so Complete has to be turned into an explicit confirmation. A Pending purchase is
        // either waiting again or in validation, which confirms it itself.
        if (ProcessPurchase(storeProduct) == p::PurchaseProcessingResult::Complete && Service) {
            Service->ConfirmPendingPurchase(storeProduct);
        }
    }
}

// Looks for a linked product first and then for the plain IdKey. Both compare the same id, since
// products are registered under their IdKey. Returns null without a store product or a catalogue.
std::shared_ptr<IAPProduct> VaultreachIAPManager::ProductOf(const p::Product* storeProduct) const {
    if (!storeProduct || !SO_IAPProductsList) {
        return nullptr;
    }
    for (const auto& product : *SO_IAPProductsList->Values()) {
        if (product && product->CueProduct && product->CueProduct->definition.id == storeProduct->definition.id) {
            return product;
        }
    }
    // Paid for before this run linked it (an offer not qualified yet, such as an
    // event bundle before the events load): its goods are still owed.
    return SO_IAPProductsList->WithId(storeProduct->definition.id);
}

p::PurchaseProcessingResult VaultreachIAPManager::ProcessPurchase(const std::shared_ptr<p::Product>& storeProduct) {
    // The value is true only while this call runs. It goes back to false before the return, even
    // if the receipt is still being checked.
    if (ProcessingPurchase) {
        ProcessingPurchase->Value = true;
    }
    const auto product = ProductOf(storeProduct.get());
    const std::string id = storeProduct ? storeProduct->definition.id : "";
    engine::Log::Info("looked for iap: " + id);
    p::PurchaseProcessingResult answer = p::PurchaseProcessingResult::Pending;
    if (!product) {
        engine::Log::Info("iap is null");
        engine::Log::Error("ERROR IAP: Process IAP purchase was success, but no iap matching " + id +
                           "; it is kept and delivered once the catalogue holds it");
        if (storeProduct) {
            // The same transaction may be delivered again while it waits, so its id is compared
            // first and one entry is kept per transaction.
            const bool known = std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& w) {
                return w->transactionID == storeProduct->transactionID;
            });
            if (!known) {
                waiting_.push_back(std::make_shared<p::Product>(*storeProduct));
            }
        }
    } else {
        engine::Log::Info("iap is not null");
        // The store reuses its product object for the next delivery: this one keeps its own copy.
        const auto delivered = std::make_shared<p::Product>(*storeProduct);
        // There are three cases for this id. If the ledger holds it, the answer is Complete. If
        // validating_ takes it as new, its receipt is sent. If validating_ already has it, a check
        // is running, and this delivery just answers Pending without a second request.
        const std::string transaction = delivered->transactionID;
        if (Ledger && Ledger->Holds(transaction)) {
            // Granted and saved before the store heard of it (a kill, a slow store).
            engine::Log::Info("Store: " + transaction + " was granted before; the store is told it is complete");
            answer = p::PurchaseProcessingResult::Complete;
        } else if (validating_.insert(transaction).second) {
            // Sent before and never granted: a kill or a lost answer came between.
            const bool sentBefore = Ledger && Ledger->WasAsked(transaction);
            // The order matters: WasAsked is read before Ask records this attempt, or sentBefore
            // would be true on the very first delivery. Ask in turn comes before Validate, so an
            // attempt cut short is remembered at the next delivery.
            if (Ledger) {
                Ledger->Ask(transaction);
            }
            Validate(product, delivered, transaction, delivered->receipt, sentBefore);
        }
    }
    if (ProcessingPurchase) {
        ProcessingPurchase->Value = false;
    }
    return answer;
}

// The arguments are taken by value because the continuation may run long after the caller has
// returned. Of its outcomes, an unfinished check leaves the purchase unconfirmed, while a refusal,
// an earlier grant and a new grant all confirm it.
void VaultreachIAPManager::Validate(std::shared_ptr<IAPProduct> product, std::shared_ptr<p::Product> storeProduct,
                                    std::string transactionId, std::string receipt, bool sentBefore) {
    if (!ValidateReceipt) {
        engine::Log::Error("Store: no receipt validation; the purchase stays with the store");
        // The id has to leave validating_, or later deliveries of this transaction would be taken
        // for a check still running.
        validating_.erase(transactionId);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    ValidateReceipt(product->IdKey, std::move(receipt))
        .ContinueWith([this, alive, product, storeProduct, transactionId,
                       sentBefore](const engine::Task<ReceiptVerdict>& t) {
            if (alive.expired()) {
                return;
            }
            // Removed before the result is looked at, so each way out below leaves the transaction
            // free to be delivered again. If it was granted by then, the ledger answers for it.
            validating_.erase(transactionId);
            if (!t.IsCompletedSuccessfully()) {
                // Still in flight: the store delivers it again.
                engine::Log::Warning("Store: the receipt of " + transactionId +
                                     " could not be checked; the purchase stays with the store");
                return;
            }
            const ReceiptVerdict verdict = t.Result();
            if (verdict == ReceiptVerdict::Invalid) {
                engine::Log::Error("Store: the receipt of " + product->IdKey + " (" + transactionId +
                                   ") was refused; nothing is granted");
                // Stored before ShowError so that the reason is already on the product when the
                // modal is made from it.
                product->PurchaseFailureReason = static_cast<int>(p::PurchaseFailureReason::SignatureInvalid);
                ShowError(product);
                Settle(product, false);
                // A refused receipt is finished, or it would come back at every start.
                if (Service) {
                    Service->ConfirmPendingPurchase(storeProduct);
                }
                return;
            }
            // AlreadyGranted alone does not say whether this device saved the goods; sentBefore
            // decides. On a first delivery it is false and nothing is paid. If the game was killed
            // after the server accepted the receipt, the next delivery has it true and the goods
            // are granted below.
            if (verdict == ReceiptVerdict::AlreadyGranted && !sentBefore) {
                // Paid when the server first accepted it, on this device or one whose data is gone.
                engine::Log::Warning("Store: the server granted " + product->IdKey + " (" + transactionId +
                                     ") before; nothing is paid again");
                // Recorded although nothing was granted, so another delivery is answered Complete
                // from the ledger without asking the server again.
                if (Ledger) {
                    Ledger->Add(transactionId);
                }
                Settle(product, false);
            } else {
                if (verdict == ReceiptVerdict::AlreadyGranted) {
                    engine::Log::Info("Store: " + transactionId +
                                      " was accepted by the server but its goods never saved here; granted now");
                }
                // The result is not needed: false means the ledger already holds the transaction,
                // and the purchase is confirmed in either case.
                GrantPaidPurchase(product, transactionId);
            }
            // Confirmed only after the grant and its ledger entry. If the game stops between the
            // two, the store delivers again and ProcessPurchase finds the transaction in the
            // ledger; the other order could lose paid goods.
            if (Service) {
                Service->ConfirmPendingPurchase(storeProduct);
            }
        });
}

// Applies the goods, saves them with the ledger entry, sends the further updates and queues the
// announcement. Returns false, with nothing changed, only when the ledger already holds the
// transaction.
bool VaultreachIAPManager::GrantPaidPurchase(const std::shared_ptr<IAPProduct>& product,
                                             const std::string& transactionId) {
    if (Ledger && Ledger->Holds(transactionId)) {
        return false;
    }
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    // The targets are mostly raw pointers borrowed from the shared records for the length of this
    // call. Those whose record is missing are null.
    GrantTargets targets;
    targets.party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    targets.active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    targets.player = SO_FirebasePlayerData ? SO_FirebasePlayerData->Value().get() : nullptr;
    targets.royal = SO_PartyChests ? SO_PartyChests->Value().get() : nullptr;
    targets.gacha = SO_GachaChests ? SO_GachaChests->Value().get() : nullptr;
    std::shared_ptr<DungeonEvent> current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
    targets.hasCurrentEvent = current != nullptr;
    // The chest table comes from the running event or, between events, from the previous one. The
    // player's event record below has no such fallback: it is set only while an event is running.
    const auto tableEvent = current ? current : (SO_DungeonEvents ? SO_DungeonEvents->PreviousEvent() : nullptr);
    targets.gachaTableId = tableEvent ? tableEvent->GachaTableId : "";
    targets.playerEvent = current && SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent.get() : nullptr;
    targets.potions = SO_Potions ? SO_Potions->Values().get() : nullptr;
    GrantOutcome outcome;
    targets.heroExists = [this](const std::string& race, const std::string& heroClass) {
        const auto has = [](const auto* list, const std::string& id) {
            return list && std::any_of(list->Values()->begin(), list->Values()->end(),
                                       [&](const auto& r) { return r && r->KeyId == id; });
        };
        return has(SO_Races, race) && has(SO_HeroClasses, heroClass);
    };
    {
        // The goods, any hero they create and the ledger land together or not at all.
        const std::shared_ptr<void> group = gateway ? gateway->GroupSaves() : nullptr;
        // Calls back into CreateHero while the save group is open, so the hero's own saves fall
        // inside that group.
        targets.createHero = [this](const std::string& raceId, const std::string& classId) {
            return CreateHero(raceId, classId);
        };
        outcome = AddIAPProductToAccount(*product, targets);
        if (Ledger) {
            Ledger->Add(transactionId);
        }
        // Saving needs both a gateway and a party. The party is saved in any case, the other
        // records only when the outcome says the grant touched them.
        if (gateway && targets.party) {
            gateway->SaveCharacterParty(SO_CharacterParty->Value, false);
            if (outcome.royalChests) {
                gateway->SavePartyChests();
            }
            if (outcome.gachaChests) {
                gateway->SaveGachaChests();
            }
            // The flag does not say which character received a potion, so all characters of the
            // party are saved.
            if (outcome.potions) {
                for (const auto& pc : targets.party->AllCharacters()) {
                    gateway->SavePlayerCharacter(pc);
                }
            }
        }
    }
    // The block above has closed and let go of its hold on the save group, so these updates are
    // not part of it. They are sent on their own, and the returned writes are not waited for.
    if (gateway) {
        if (outcome.rollBank && SO_FirebasePlayerData) {
            [[maybe_unused]] auto write = gateway->UpdateRollBankBonus(SO_FirebasePlayerData->Value());
        }
        if (outcome.eventKeys) {
            [[maybe_unused]] auto write = gateway->UpdateEventKeyBalance(0, false);
        }
        if (outcome.eventBoosts && SO_PlayerEventStatus && SO_PlayerEventStatus->PlayerEvent) {
            gateway->UpdatePlayerEventBoosts(SO_PlayerEventStatus->PlayerEvent);
        }
    }
    engine::Log::Info("Store: granted " + product->IdKey + " (" + transactionId + ")");
    // The outcome is moved away here, so this must remain its last use.
    QueueResults(product, std::move(outcome));
    return true;
}

// Finds the two records and asks for the hero through an event, reading the result back from
// SO_NewInactiveCharacter. An id that is not found leaves a null pointer, which is passed on with
// the event.
std::shared_ptr<PlayerCharacter> VaultreachIAPManager::CreateHero(const std::string& raceId,
                                                                  const std::string& classId) {
    std::shared_ptr<Race> race;
    std::shared_ptr<HeroClass> heroClass;
    // The conditional yields a temporary vector, a copy of the list or an empty one, which the
    // loop keeps alive. The search does not stop at a match, so with duplicate ids the last one
    // wins.
    for (const auto& r : SO_Races ? *SO_Races->Values() : std::vector<std::shared_ptr<Race>>{}) {
        if (r && r->KeyId == raceId) {
            race = r;
        }
    }
    for (const auto& h : SO_HeroClasses ? *SO_HeroClasses->Values() : std::vector<std::shared_ptr<HeroClass>>{}) {
        if (h && h->KeyId == classId) {
            heroClass = h;
        }
    }
    if (!SE_RequestCreateHero || !SO_NewInactiveCharacter) {
        return nullptr;
    }
    // The tracker creates the hero at once, in the save group that is open now.
    SO_NewInactiveCharacter->Value = nullptr;
    // The slot was emptied just before, so if no hero is made the result is null rather than a
    // hero left from an earlier request.
    SE_RequestCreateHero->Raise(race, heroClass);
    return SO_NewInactiveCharacter->Value;
}

// Reports a failed purchase. Whatever the reason, the player sees the error modal and the purchase
// is settled as unsuccessful; a duplicate transaction additionally asks the store to deliver
// again.
void VaultreachIAPManager::OnPurchaseFailed(const std::shared_ptr<p::Product>& storeProduct,
                                            p::PurchaseFailureReason reason) {
    const auto product = ProductOf(storeProduct.get());
    if (!product) {
        engine::Log::Error(fmt::format("Store: a purchase failed ({}) for a product the catalogue lacks",
                                       p::NameOf(reason)));
        ShowError(nullptr);
        Settle(nullptr, false);
        return;
    }
    product->PurchaseFailureReason = static_cast<int>(reason);
    if (reason == p::PurchaseFailureReason::DuplicateTransaction) {
        // Paid before: the store delivers that transaction again, which grants
        // only when its receipt is valid and this device never granted it.
        engine::Log::Info("DUPLICATE TRANSACTION " + product->IdKey);
        if (Service) {
            Service->RestoreTransactions();
        }
    } else if (reason == p::PurchaseFailureReason::ExistingPurchasePending) {
        // The earlier purchase is still with the store, which delivers it once it is paid
        // and refuses another until then.
        engine::Log::Info("EXISTING PURCHASE PENDING " + product->IdKey);
    }
    ShowError(product);
    Settle(product, false);
}

// Starts a routine only if none is running, so several grants in one frame share it. While the
// component is inactive the result just stays in the queue, and the next grant made while it is
// active starts a routine that announces both.
void VaultreachIAPManager::QueueResults(std::shared_ptr<IAPProduct> product, GrantOutcome outcome) {
    auto queued = std::make_shared<Queued>();
    queued->product = std::move(product);
    queued->outcome = std::move(outcome);
    queued_.push_back(std::move(queued));
    if (!resultsRunning_ && isActiveAndEnabled()) {
        resultsRunning_ = true;
        StartRoutine(RunQueuedResults());
    }
}

engine::Routine VaultreachIAPManager::RunQueuedResults() {
    co_await engine::EndOfFrame{};
    while (!queued_.empty()) {
        // The entry is copied and popped before it is announced, because the events raised there
        // may queue further results. The loop tests the queue anew each time and picks those up
        // too.
        const auto next = queued_.front();
        queued_.pop_front();
        Announce(next->product, next->outcome);
    }
    resultsRunning_ = false;
}

// Returns null for None, for a value without a case and for an event that was not bound, so the
// caller has to check before raising.
GameEvent* VaultreachIAPManager::EventOf(GrantEvent event) const {
    switch (event) {
        case GrantEvent::ElementBalance: return SE_ElementBalanceUpdated;
        case GrantEvent::SparksBalance: return SE_SparksBalanceUpdated;
        case GrantEvent::Timescale: return SE_RequestUpdateCurrentTimescale;
        case GrantEvent::AutoChests: return SE_PurchasedAutoChestCountUpdated;
        case GrantEvent::AutoEnchant: return SE_AutoEnchantUpdated;
        case GrantEvent::NoAds: return SE_NoAdsUpdated;
        case GrantEvent::RoyalChests: return SE_PartyPurchasedChestsUpdated;
        case GrantEvent::EventChests: return SE_GachaChestsUpdated;
        case GrantEvent::Potions: return SE_InstancedPotionsUpdated;
        case GrantEvent::None: break;
    }
    return nullptr;
}

// Tells the rest of the game about a grant that is already saved. The purchase is settled first,
// then the changes are raised, any new heroes are activated, messages are cleared and the offers
// are qualified again.
void VaultreachIAPManager::Announce(const std::shared_ptr<IAPProduct>& product, const GrantOutcome& outcome) {
    Settle(product, true);
    const auto showResults = [&] {
        // This one product gets no results modal; its purchase is still settled and its notices
        // are still raised.
        if (product->IdKey == kNoAdsProductId) {
            return;
        }
        IModalView* modal = MakeResultsModal ? MakeResultsModal(product) : nullptr;
        if (modal && SE_AddModalViewStack) {
            SE_AddModalViewStack->Raise(modal, true);
        }
    };
    // A hero's row names the hero just made, so its modal waits for the hero.
    if (outcome.heroes.empty()) {
        showResults();
    }
    const auto raise = [](GameEvent* e) {
        if (e) {
            e->Raise();
        }
    };
    if (outcome.autoEnchantUpgrade && SE_InstancedUpgradeUpdated) {
        SE_InstancedUpgradeUpdated->Raise(outcome.autoEnchantUpgrade);
    }
    // One notice may carry an event, a resource and a boost at once; each part is raised on its
    // own if it is present.
    for (const GrantNotice& notice : outcome.notices) {
        raise(EventOf(notice.event));
        if (notice.resource && ResourceUpdatedGameEvent) {
            ResourceUpdatedGameEvent->Raise(*notice.resource);
        }
        if (notice.boost && SE_BoostOfTypeUpdated) {
            SE_BoostOfTypeUpdated->Raise(*notice.boost);
        }
    }
    for (const std::shared_ptr<PlayerCharacter>& created : outcome.heroes) {
        // A creation that produced no hero leaves a null entry, which is skipped.
        if (!created) {
            continue;
        }
        // The current run is left before the new hero becomes active. The mode is then NonCombat,
        // so with two heroes in one purchase the run is left once, for the first. LeaveCurrentRun
        // needs the old mode and therefore comes before SetValue.
        if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::NonCombat) {
            LeaveCurrentRun(SO_CurrentCombatMode->Value(), Leavers);
            SO_CurrentCombatMode->SetValue(CombatMode::NonCombat);
            raise(SE_CombatModeUpdated);
        }
        if (SE_ActivatePlayerCharacter) {
            SE_ActivatePlayerCharacter->Raise(created);
        }
    }
    // Tests the same list as the earlier check, so showResults runs once per purchase. A list
    // holding only null entries still counts as non-empty and shows the modal here.
    if (!outcome.heroes.empty()) {
        showResults();
    }
    auto settled = vr::MessagesSettledBy(SO_MessageHistory, product->IdKey);
    if (!settled.empty() && SE_ForceRemoveInstancedMessages) {
        // The settled messages are moved into a shared list, which the listeners receive by
        // pointer; settled is not used after this.
        SE_ForceRemoveInstancedMessages->Raise(
            std::make_shared<std::vector<std::shared_ptr<InstancedMessage>>>(std::move(settled)));
    }
    // The goods are inputs of the offers (auto-enchant, a limit reached): qualified again now.
    Requalify();
}

}  // namespace vr
