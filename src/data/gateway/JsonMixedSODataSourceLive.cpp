/*
 * Connects the signed-in player's live cloud data (daily-roll slots, roll total, purchases) and
 * the product catalogue to in-memory holders, and sends roll, roll-bank, consent and purchase
 * changes back. Cloud listeners feed handlers that check the data, update a holder where there is
 * one and then raise an event for the rest of the game. Player nodes are reached through
 * PlayerInfoRef, which must run before the roll references derived from it are used. Marks still
 * waiting in CloudMarks are sent before slots are read or a slot or the roll bank is written
 * directly. Listener callbacks test alive_ first, since they can outlive this object.
 */
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/catalogue/records/JsonHelper.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IConsentClients.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/cloud/CloudClient.h"
#include "progress/records/DailyRollCountdownItem.h"
#include "progress/records/MetricCategory.h"
#include "store/records/StoreHolders.h"

#include <algorithm>
#include <limits>

namespace vr {

namespace {

// The slot as stored, or none (logged) when its value is not Unix milliseconds.
std::shared_ptr<DailyRollCountdownItem> SlotOf(const cloud::DataSnapshot& snapshot) {
    // The type is tested before AsInt64 so that text or an object in the slot is logged and
    // skipped instead of being read as a time.
    if (snapshot.Type() != cloud::ValueType::Integer) {
        Debug::LogError("The roll slot " + snapshot.Key() + " holds no time: " + snapshot.RawJson());
        return nullptr;
    }
    auto item = std::make_shared<DailyRollCountdownItem>();
    // The node's key becomes KeyId, from which RemoveDailyRollCountdownItem later rebuilds the
    // slot's path.
    item->KeyId = snapshot.Key();
    item->AvailableDate = DateTimeOffset::FromUnixTimeMilliseconds(snapshot.AsInt64());
    return item;
}

}  // namespace

// The user id is the key of the player's node, so comparing Key() with it detects a change of
// account. The roll-times and total-rolls references are rebuilt in the same step, which keeps all
// three on one player. The result is empty until somebody has signed in, so callers have to test
// it.
std::optional<cloud::DatabaseReference> JsonMixedSODataSource::PlayerInfoRef() {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    if (!auth || !auth->User) {
        return _playerInfoRef;
    }
    // Follows the signed-in user, so a second account never reads or writes
    // the first one's nodes.
    if (!_playerInfoRef || _playerInfoRef->Key() != auth->User->UserId()) {
        _playerInfoRef = auth->Client().GetDatabase().GetReference("Players").Child(auth->User->UserId());
        _rollTimesRef = _playerInfoRef->Child("RollTimes");
        _totalRollCountRef = _playerInfoRef->Child("TotalRolls");
    }
    return _playerInfoRef;
}

// Gives CoreData/<version>, built once and then kept, so a version changed after the first success
// does not move the reference. A missing database or a blank version is not remembered, and the
// next call tries again.
std::optional<cloud::DatabaseReference> JsonMixedSODataSource::PlayerVersionRef() {
    if (!playerVersionRef) {
        cloud::Database* database = GetDatabase();
        const std::string version = SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : std::string();
        if (!database || version.find_first_not_of(" \t\r\n") == std::string::npos) {
            return std::nullopt;
        }
        playerVersionRef = database->GetReference("CoreData").Child(version);
    }
    return playerVersionRef;
}

void JsonMixedSODataSource::LoadDailyRollTimes() {
    if (!PlayerInfoRef()) {
        Debug::LogError("Nobody is signed in; the daily-roll slots cannot be loaded.");
        return;
    }
    // Detached at once, before the marks are sent, so the old listeners do not report slots while
    // the cloud is still being brought up to date.
    DetachRollHandlers();
    // The slots are read once the cloud no longer holds those the player files
    // hold as spent (a roll cut short after its save); a slot still pending is
    // refused when rolled.
    std::weak_ptr<bool> alive = alive_;
    // Detaching again inside the continuation covers two overlapping loads: if the other call
    // attached its listeners while this one waited, attaching on top would report each slot twice.
    // The task's result is not examined here.
    CloudMarks::Of(PlayerFiles()).Send().ContinueWith([this, alive](const engine::Task<bool>&) {
        if (IsAlive(alive)) {
            DetachRollHandlers();
            AttachRollHandlers();
        }
    });
}

// An id of 0 stands for no listener. The loop goes through pointers to the members so that each id
// is zeroed after removal, which makes a second call harmless. Without a database nothing changes
// and the ids are kept for a later call.
void JsonMixedSODataSource::DetachRollHandlers() {
    if (cloud::Database* database = GetDatabase()) {
        for (std::uint64_t* id :
             {&rollAddedListener_, &rollChangedListener_, &rollRemovedListener_, &totalRollsListener_}) {
            if (*id != 0) {
                database->RemoveListener(*id);
            }
            *id = 0;
        }
    }
}

void JsonMixedSODataSource::AttachRollHandlers() {
    // Called for its side effect too: it fills _rollTimesRef and _totalRollCountRef, which are
    // dereferenced below without a test of their own.
    if (!PlayerInfoRef()) {
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Wraps a member handler in a callback that first checks whether this object still exists. The
    // weak pointer is copied into each callback, so the check works even after the object and its
    // members are gone.
    auto bind = [this, alive](void (JsonMixedSODataSource::*handler)(const cloud::DatabaseEvent&)) {
        return [this, alive, handler](const cloud::DatabaseEvent& e) {
            if (IsAlive(alive)) {
                (this->*handler)(e);
            }
        };
    };
    // Attaching is also how the slots are loaded: in the Firebase Realtime Database a child-added
    // listener first reports the children that already exist, then new ones. The ids are stored
    // because DetachRollHandlers needs them.
    rollAddedListener_ =
        _rollTimesRef->AddChildAddedListener(bind(&JsonMixedSODataSource::HandleRollTimeAdded));
    rollChangedListener_ =
        _rollTimesRef->AddChildChangedListener(bind(&JsonMixedSODataSource::HandleRollTimeChanged));
    rollRemovedListener_ =
        _rollTimesRef->AddChildRemovedListener(bind(&JsonMixedSODataSource::HandleRollTimeRemoved));
    totalRollsListener_ =
        _totalRollCountRef->AddValueListener(bind(&JsonMixedSODataSource::HandleTotalRollCountChanged));
}

// Added and changed slots raise the same event, so a receiver has to treat it as "insert or update
// by KeyId" and cannot tell the two apart.
void JsonMixedSODataSource::HandleRollTimeAdded(const cloud::DatabaseEvent& e) {
    Debug::Log("HandleRollTimeAdded");
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    if (auto item = SlotOf(e.Snapshot); item && SE_DailyRollCountdownItemUpdated) {
        SE_DailyRollCountdownItemUpdated->Raise(item);
    }
}

void JsonMixedSODataSource::HandleRollTimeChanged(const cloud::DatabaseEvent& e) {
    Debug::Log("HandleRollTimeChanged");
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    if (auto item = SlotOf(e.Snapshot); item && SE_DailyRollCountdownItemUpdated) {
        SE_DailyRollCountdownItemUpdated->Raise(item);
    }
}

// The snapshot of a removed child carries its last value, so SlotOf can still build the item. A
// slot whose last value was not an integer raises nothing, just as it raised nothing when it was
// added.
void JsonMixedSODataSource::HandleRollTimeRemoved(const cloud::DatabaseEvent& e) {
    Debug::Log("HandleRollTimeRemoved");
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    if (auto item = SlotOf(e.Snapshot); item && SE_DailyRollCountdownItemRemoved) {
        SE_DailyRollCountdownItemRemoved->Raise(item);
    }
}

void JsonMixedSODataSource::HandleTotalRollCountChanged(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    // A missing node means no rolls yet and counts as 0; a value that cannot be used is refused
    // and leaves the old total in place.
    int total = 0;
    if (e.Snapshot.Exists()) {
        const bool integer = e.Snapshot.Type() == cloud::ValueType::Integer;
        const std::int64_t value = integer ? e.Snapshot.AsInt64() : 0;
        // The stored number has 64 bits and the total is an int, so the range is checked before
        // the cast. With a 32-bit int, 3000000000 exceeds the maximum of 2147483647 and is refused
        // instead of wrapping to a negative total.
        if (!integer || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            Debug::LogError("TotalRolls is not a whole number: " + e.Snapshot.RawJson());
            return;
        }
        total = static_cast<int>(value);
    }
    // Stored before the events below are raised, so a receiver that looks up the total finds the
    // new one.
    if (SO_FirebasePlayerData) {
        SO_FirebasePlayerData->Value()->TotalRolls = total;
    }
    Debug::LogFormat("TOTAL ROLLS UPDATED TO {0}", total);
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::DailyRoll, 0);
    }
    if (SE_DailyRollTotalRollsUpdate) {
        SE_DailyRollTotalRollsUpdate->Raise();
    }
}

// Spends a roll slot. True means the removal was carried out or, inside a group, recorded as a
// mark; false means the slot must not be treated as spent by this call, because it is already
// spent, the input is missing or the removal failed.
engine::Task<bool> JsonMixedSODataSource::RemoveDailyRollCountdownItem(
    std::shared_ptr<DailyRollCountdownItem> item) {
    // This is a copy of the reference, so the removal after the await still goes to the account
    // the call started with, even if the sign-in changes meanwhile.
    const auto player = PlayerInfoRef();
    if (!item || !player) {
        Debug::LogError("Failed to remove countdown item: no slot or nobody signed in.");
        co_return false;
    }
    CloudMarks& marks = CloudMarks::Of(PlayerFiles());
    const std::string slot = player->Child("RollTimes").Child(item->KeyId).Path();
    // A slot spent before a restart whose removal the cloud does not hold yet.
    if (marks.HoldsBelow(slot)) {
        Debug::LogErrorFormat("The countdown item {0} is already spent", item->KeyId);
        co_return false;
    }
    // Inside the group that saves the roll's prize the removal goes with it.
    if (marks.InGroup()) {
        // The mark's value is written as JSON text, and "null" stands for removal. True is
        // returned although the cloud may still hold the slot; until the mark is sent, the
        // HoldsBelow test above refuses the same slot.
        marks.Mark(slot, "null");
        co_return true;
    }
    co_await marks.Send();
    try {
        co_await player->Child("RollTimes").Child(item->KeyId).RemoveValueAsync();
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Failed to remove countdown item {0}", item->KeyId);
        Debug::LogError(error.what());
        co_return false;
    }
    co_return true;
}

engine::Task<void> JsonMixedSODataSource::UpdateDailyRollStatus() {
    const auto player = PlayerInfoRef();
    if (!player) {
        Debug::LogError("Nobody is signed in; the daily roll was not stored.");
        co_return;
    }
    // The server fills in the time, so the device clock has no influence on the stored date. An
    // exception from the write is not caught here and reaches whoever awaits the task.
    co_await player->Child("LastDateOfDailyRoll").SetValueAsync(cloud::CloudValue::ServerTimestamp());
}

engine::Task<bool> JsonMixedSODataSource::UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData> data) {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    if (!auth) {
        Debug::LogError("Not initialised; the roll bank was not stored.");
        co_return false;
    }
    // Inside a group (an ad benefit that fills the bank) the balance goes with
    // the group's files as their cloud mark, sent once they are written, so
    // the cloud never holds a bank whose benefit the files do not record.
    CloudMarks& marks = CloudMarks::Of(PlayerFiles());
    const auto player = PlayerInfoRef();
    // All three conditions are needed to build the mark: without a player or data the call goes on
    // to the direct path even inside a group. The balance is stored as text, so a bank of 3
    // becomes "3".
    if (marks.InGroup() && player && data) {
        marks.Mark(player->Child("BonusRollBank").Path(), std::to_string(data->BonusRollBank));
        co_return true;
    }
    // Alone: the marks not sent yet first, or one would land over this write.
    co_await marks.Send();
    co_return co_await auth->UpdateRollBankBonus(std::move(data));
}

// Clears the record in memory first, then the purchases in the cloud, then the rest of the
// player's information.
engine::Task<void> JsonMixedSODataSource::ResetFirebasePlayerData() {
    std::weak_ptr<bool> alive = alive_;
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    if (!auth || !SO_FirebasePlayerData) {
        Debug::LogError("Not initialised; the player's cloud data were not reset.");
        co_return;
    }
    const auto& record = SO_FirebasePlayerData->Value();
    record->BonusRollBank = 0;
    record->LastDateOfDailyRoll = DateTimeOffset::MinValue();
    record->CurrentRollStreak = 0;
    record->TotalRolls = 0;
    // The roll listeners stay off during the cloud reset, so its intermediate states are not
    // reported as slot or total changes. They are attached again at the end and then deliver what
    // is left.
    DetachRollHandlers();
    co_await RemoveNonNoAdPurchase();
    if (!IsAlive(alive)) {
        co_return;
    }
    co_await auth->ResetPlayerInfo();
    if (IsAlive(alive)) {
        AttachRollHandlers();
    }
}

// Removes the player's purchases except the no-ads product, first in the cloud and then in memory.
// Without a player or a purchase holder it does nothing, and the listener is left as it was.
engine::Task<void> JsonMixedSODataSource::RemoveNonNoAdPurchase() {
    std::weak_ptr<bool> alive = alive_;
    const auto player = PlayerInfoRef();
    if (!player || !SO_PlayerIAPData) {
        co_return;
    }
    // With the listener still attached, each removal would deliver the remaining records and merge
    // them back into the list while this method is working through it.
    DetachPlayerIAPHandler();
    // Deliberately a copy: each await lets other code run, and a change to the live list would
    // invalidate the iterators of this loop.
    const auto purchases = SO_PlayerIAPData->Value()->Purchases();
    for (const auto& purchase : purchases) {
        if (purchase && purchase->IdKey != kNoAdsProductId) {
            Debug::LogFormat("REMOVING IAP INFO: {0}", purchase->IdKey);
            co_await player->Child("IAPData").Child(purchase->IdKey).RemoveValueAsync();
            if (!IsAlive(alive)) {
                co_return;
            }
        }
    }
    auto& list = SO_PlayerIAPData->Value()->Purchases();
    // Null entries go as well. A list of the no-ads product, two other purchases and a null ends
    // with the no-ads product alone.
    std::erase_if(list, [](const auto& purchase) { return !purchase || purchase->IdKey != kNoAdsProductId; });
    // Attaching again makes the listener deliver the node as it now stands, so receivers get an
    // update after the removals.
    AttachPlayerIAPHandler();
}

// Consent. Progress is moved aside, never deleted, so a mistaken tap can be
// undone by hand; analytics follow the choice by value.
void JsonMixedSODataSource::UpdateTermsAcceptance(bool accept) {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    // Read before the writes below, because analytics depend on both choices and this call changes
    // only one of them. A missing player record counts as not opted out.
    const bool optedOut = SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasOptedOut;
    if (accept) {
        if (consentClients_) {
            consentClients_->SetAdConsent(true);
            consentClients_->SetAdMetaData("do_not_sell", "false");
        }
        // Only acceptance moves the folders; a refusal leaves the player files where they are.
        MovePlayerFoldersAside();
    }
    SetAnalyticsCollection(accept, optedOut);
    if (auth) {
        // The second argument marks the resetting variant; UpdateTermsAcceptanceNoReset passes
        // false.
        auth->UpdateTermsAcceptance(accept, true);
    } else {
        Debug::LogError("Not initialised; the terms acceptance was not written.");
    }
}

// Changes the choice without side effects on progress: no folder is moved and the ad clients are
// not told. Analytics and the cloud record are updated as in the resetting variant.
void JsonMixedSODataSource::UpdateTermsAcceptanceNoReset(bool accept) {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    const bool optedOut = SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasOptedOut;
    SetAnalyticsCollection(accept, optedOut);
    if (auth) {
        auth->UpdateTermsAcceptance(accept, false);
    } else {
        Debug::LogError("Not initialised; the terms acceptance was not written.");
    }
}

void JsonMixedSODataSource::UpdateOptOut(bool optOut) {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    // The counterpart of the opt-out flag read in the terms methods: here acceptance is the choice
    // that stays, and without a player record it counts as not given.
    const bool accepted = SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasAcceptedTerms;
    if (optOut) {
        // This variant informs the ad clients only when the player opts out, whereas
        // UpdateOptOutNoReset informs them in both directions.
        if (consentClients_) {
            consentClients_->SetAdConsent(false);
            consentClients_->SetAdMetaData("do_not_sell", "true");
            consentClients_->SetSharingFilterForAllPartners();
        }
        MovePlayerFoldersAside();
    }
    SetAnalyticsCollection(accepted, optOut);
    if (auth) {
        auth->UpdateOptOut(optOut, true);
    } else {
        Debug::LogError("Not initialised; the opt-out was not written.");
    }
}

// Applies the choice in either direction and leaves the progress folders alone.
void JsonMixedSODataSource::UpdateOptOutNoReset(bool optOut) {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    const bool accepted = SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasAcceptedTerms;
    if (consentClients_) {
        // Consent is the inverse of the opt-out, while do_not_sell follows it: opting out gives
        // consent false and "true", opting back in gives consent true and "false". The sharing
        // filter is set only on the way out.
        consentClients_->SetAdConsent(!optOut);
        consentClients_->SetAdMetaData("do_not_sell", optOut ? "true" : "false");
        if (optOut) {
            consentClients_->SetSharingFilterForAllPartners();
        }
    }
    SetAnalyticsCollection(accepted, optOut);
    if (auth) {
        auth->UpdateOptOut(optOut, false);
    } else {
        Debug::LogError("Not initialised; the opt-out was not written.");
    }
}

// Can be called again: the catalogue reference is built once and the previous listener is removed
// before the new one is added, so a catalogue change is handled once. Without a data version
// nothing is attached, and a later call starts afresh.
void JsonMixedSODataSource::LoadIAPProducts() {
    if (!_iapProductsRef) {
        const auto version = PlayerVersionRef();
        if (!version) {
            Debug::LogError("No data version; the product catalogue cannot be loaded.");
            return;
        }
        _iapProductsRef = version->Child("Monetization").Child("IAPProductsV2");
    }
    if (iapProductsListener_ != 0) {
        _iapProductsRef->RemoveListener(iapProductsListener_);
    }
    std::weak_ptr<bool> alive = alive_;
    iapProductsListener_ = _iapProductsRef->AddValueListener([this, alive](const cloud::DatabaseEvent& e) {
        if (IsAlive(alive)) {
            OnIAPProductsUpdated(e);
        }
    });
}

// Merges the delivered catalogue into the product list by id. An error or an empty catalogue
// leaves the list as it is, and products absent from the snapshot stay. A product that cannot be
// parsed is logged and skipped, so its older entry survives.
void JsonMixedSODataSource::OnIAPProductsUpdated(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    if (!e.Snapshot.Exists() || !e.Snapshot.HasChildren() || !SO_IAPProductsList) {
        return;
    }
    auto& products = *SO_IAPProductsList->Values();
    for (const cloud::DataSnapshot& child : e.Snapshot.Children()) {
        std::shared_ptr<IAPProduct> product;
        try {
            product = JsonHelper<IAPProduct>::ParseJsonToT(child.RawJson());
        } catch (const std::exception& error) {
            Debug::LogError("The product " + child.Key() + " is damaged: " + error.what());
            continue;
        }
        if (!product) {
            continue;
        }
        product->IdKey = child.Key();
        const auto old = std::find_if(products.begin(), products.end(),
                                      [&](const auto& p) { return p && p->IdKey == product->IdKey; });
        if (old != products.end()) {
            // The parsed product is a new object, so a CueProduct held by the old entry has to be
            // carried over before that entry is erased.
            if ((*old)->CueProduct) {
                product->CueProduct = (*old)->CueProduct;
            }
            products.erase(old);
        }
        // A replaced product moves to the end: with A and B listed, a snapshot holding only A
        // leaves the order B, A.
        products.push_back(std::move(product));
    }
    // Purchases are requested after the products are in place, so their receivers can find the
    // products. This runs after each catalogue update, and the attach inside it delivers the
    // purchases again.
    GetPlayerIAPInfo();
}

// Detaching first keeps a single purchase listener however often this runs, and moves it to the
// present account if the sign-in has changed.
void JsonMixedSODataSource::GetPlayerIAPInfo() {
    DetachPlayerIAPHandler();
    AttachPlayerIAPHandler();
}

// The listener is removed through the reference it was attached with, not through PlayerInfoRef,
// which may already point to another account. Zeroing the id makes repeated calls harmless.
void JsonMixedSODataSource::DetachPlayerIAPHandler() {
    if (playerIAPListenerRef_ && playerIAPListener_ != 0) {
        playerIAPListenerRef_->RemoveListener(playerIAPListener_);
    }
    playerIAPListener_ = 0;
}

// Expects that no listener is attached, since the stored reference and id are overwritten; callers
// run DetachPlayerIAPHandler first.
void JsonMixedSODataSource::AttachPlayerIAPHandler() {
    const auto player = PlayerInfoRef();
    if (!player) {
        Debug::LogError("Nobody is signed in; the purchase records cannot be loaded.");
        return;
    }
    playerIAPListenerRef_ = player->Child("IAPData");
    std::weak_ptr<bool> alive = alive_;
    playerIAPListener_ =
        playerIAPListenerRef_->AddValueListener([this, alive](const cloud::DatabaseEvent& e) {
            if (IsAlive(alive)) {
                HandlePlayerIAPDataChanged(e);
            }
        });
}

void JsonMixedSODataSource::HandlePlayerIAPDataChanged(const cloud::DatabaseEvent& e) {
    Debug::Log("HANDLE PLAYER IAP DATA");
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    // A missing node means the player has no purchase records. The event is still raised, so a
    // receiver waiting for the load learns that it is over; after an error nothing is raised.
    if (!e.Snapshot.Exists()) {
        Debug::Log("SNAPSHOT IS NULL");
        if (SE_FirebaseIAPDataUpdated) {
            SE_FirebaseIAPDataUpdated->Raise();
        }
        return;
    }
    Debug::Log("IAPDATA UPDATED");
    ProcessFirebaseIAPData(e.Snapshot);
}

// Merges the delivered records into the known purchases by product id. Known purchases that the
// snapshot lacks are kept, so removing one from memory is left to RemoveNonNoAdPurchase.
void JsonMixedSODataSource::ProcessFirebaseIAPData(const cloud::DataSnapshot& snapshot) {
    if (!SO_PlayerIAPData) {
        return;
    }
    auto& known = SO_PlayerIAPData->Value()->Purchases();
    for (const cloud::DataSnapshot& child : snapshot.Children()) {
        std::shared_ptr<IAPPurchase> purchase;
        try {
            purchase = JsonHelper<IAPPurchase>::ParseJsonToT(child.RawJson());
            if (!purchase) {
                continue;
            }
            purchase->IdKey = child.Key();
            // The times are stored as Unix milliseconds, so they are converted here from the
            // snapshot. The try covers these conversions too, and a damaged record is skipped
            // before it can touch the known one.
            if (child.HasChild("FirstAvailable")) {
                purchase->FirstAvailable =
                    DateTimeOffset::FromUnixTimeMilliseconds(child.Child("FirstAvailable").AsInt64());
            }
            for (const cloud::DataSnapshot& at : child.Child("Purchases").Children()) {
                purchase->PurchasedDates().push_back(DateTimeOffset::FromUnixTimeMilliseconds(at.AsInt64()));
            }
        } catch (const std::exception& error) {
            Debug::LogError("The purchase record " + child.Key() + " is damaged: " + error.what());
            continue;
        }
        // For a known product the date list is replaced as a whole, because each delivery carries
        // the full list. Two known dates followed by a delivery of three give three; appending
        // would give five.
        const auto old = std::find_if(known.begin(), known.end(),
                                      [&](const auto& p) { return p && p->IdKey == purchase->IdKey; });
        if (old == known.end()) {
            Debug::LogFormat("ADDING PURCHASE {0}", purchase->IdKey);
            known.push_back(std::move(purchase));
        } else {
            (*old)->PurchasedDates() = std::move(purchase->PurchasedDates());
            // The first availability is kept once known; a record first seen
            // without one (a purchase before the offer's time was written)
            // takes it when it arrives.
            if ((*old)->FirstAvailable.IsMinValue()) {
                (*old)->FirstAvailable = purchase->FirstAvailable;
            }
        }
    }
    // Raised once after the whole snapshot is merged, so receivers do not see a half-updated list.
    // It is raised even when records were skipped.
    if (SE_FirebaseIAPDataUpdated) {
        SE_FirebaseIAPDataUpdated->Raise();
    }
}

// Returns as soon as the coroutine first suspends, so the purchase may not be stored yet when the
// caller goes on. RecordPurchase takes its own copy of the id, which therefore outlives the
// caller's string.
void JsonMixedSODataSource::AddIAPPurchaseRecordToAccount(const std::string& iapId) {
    RecordPurchase(iapId);
}

// Awaited so a lost purchase record is logged and reported, not silent.
engine::FireAndForget JsonMixedSODataSource::RecordPurchase(std::string iapId) {
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    if (!auth) {
        Debug::LogErrorFormat("Not initialised; the purchase of {0} was not recorded.", iapId);
        co_return;
    }
    co_await auth->AddIAPPurchaseRecordToAccount(std::move(iapId));
}

// Hands the ids on to the authentication object and does nothing, without a log entry, when there
// is none.
void JsonMixedSODataSource::MakeIAPsAvailable(const std::vector<std::string>& iapIds) {
    if (FirebaseAuth* auth = currentFirebaseAuth.Get()) {
        auth->MakeIAPsAvailable(iapIds);
    }
}

}  // namespace vr
