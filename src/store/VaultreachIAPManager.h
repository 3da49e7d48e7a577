#pragma once

// The store: the app's only listener of the purchasing service. It decides
// which catalogue products are offered (the qualified list), links them to
// the store's products, starts purchases and grants what was paid for.
//
// Guarantees:
// - goods are granted only for a completed purchase whose receipt the
//   server accepted, which it does once per transaction; a receipt it had
//   accepted before pays again only when this device marked it as sent and
//   never saved its goods (a kill between the server's record and the save).
//   The ledger of granted transactions and the saves of the party (with any
//   hero the purchase created), the chest pools and the characters are
//   written as one group before the store is told the purchase is complete,
//   so a kill never loses paid goods and a delivery again never grants twice;
// - a product is asked of the store once at a time: a second request while
//   its purchase is in flight is refused;
// - a delivery of a product the catalogue does not hold yet is kept and
//   delivered once it does;
// - the offers are qualified again whenever one of their inputs changes
//   (purchase records, a grant, the events, the party, the day);
// - a failure never grants; an unreachable validator leaves the purchase
//   with the store, which delivers it again;
// - every purchase completed in a frame shows its results (queued);
// - callbacks and answers run on the main thread.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/purchasing/PurchasingService.h"
#include "store/LeaveRun.h"
#include "store/PurchaseLedger.h"
#include "store/records/StoreHolders.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vr {

enum class GrantEvent : int;
class CurrentDataSource;
class DungeonEventListVariable;
class FirebasePlayerDataVariable;
class IModalView;
class PlayerEventStatusVariable;
struct InstancedMessage;
struct PlayerCharacter;

// The server's answer to a receipt: Accepted pays the goods (once per
// transaction); AlreadyGranted means they were paid when it was first accepted.
enum class ReceiptVerdict { Accepted, AlreadyGranted, Invalid };

class VaultreachIAPManager : public engine::Component, public purchasing::IStoreListener {
public:
    std::string TypeName() const override { return "VaultreachIAPManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    IAPProductListVariable* SO_IAPProductsList = nullptr;
    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_NewInactiveCharacter = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    BuildNumberVariable* SO_BuildNumber = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    HeroClassListVariable* SO_HeroClasses = nullptr;
    RaceListVariable* SO_Races = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    BoolVariable* ProcessingPurchase = nullptr;

    GameEvent* SE_FirebaseIAPDataUpdated = nullptr;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEventOfListString* SE_RequestMakeIAPsAvailable = nullptr;
    GameEventString* SE_RequestIAPPurchase = nullptr;
    GameEventIAPProduct* SE_IAPPurchaseSuccess = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_SparksBalanceUpdated = nullptr;
    GameEvent* SE_InstancedPotionsUpdated = nullptr;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;
    GameEvent* SE_PurchasedAutoChestCountUpdated = nullptr;
    GameEventInstancedUpgrade* SE_InstancedUpgradeUpdated = nullptr;
    GameEvent* SE_AutoEnchantUpdated = nullptr;
    GameEvent* SE_NoAdsUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEventOfRaceAndHeroClass* SE_RequestCreateHero = nullptr;
    GameEventPlayerCharacter* SE_ActivatePlayerCharacter = nullptr;
    GameEvent* SE_CombatModeUpdated = nullptr;
    GameEventOfInstancedMessageList* SE_ForceRemoveInstancedMessages = nullptr;
    // Inputs of the qualification besides the purchase records.
    GameEvent* SE_DungeonEventsUpdated = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_PartyAndCharacterLoaded = nullptr;

    // Set by the installer.
    purchasing::IPurchasingService* Service = nullptr;
    std::function<engine::Task<ReceiptVerdict>(std::string productId, std::string receipt)> ValidateReceipt;
    std::function<IModalView*(const std::shared_ptr<IAPProduct>&)> MakeResultsModal;
    std::function<IModalView*(const std::shared_ptr<IAPProduct>&)> MakeErrorModal;
    // How each kind of run is left before a bought hero is activated.
    RunLeavers Leavers;
    // Remembered answers of deliveries that wait for their product (tests read it).
    std::size_t WaitingDeliveries() const { return waiting_.size(); }
    std::unique_ptr<PurchaseLedger> Ledger;

    bool IsInitialized() const { return initialized_; }

    void OnFirebasePlayerIAPDataUdpate();
    void ProcessIAPGates();
    void AddIAPProduct(const std::vector<std::shared_ptr<IAPProduct>>& products);
    void OnIAPProductsUpdated();
    void OnRequestMakeIAPsAvailable(const std::vector<std::string>& ids);
    void OnIAPPurchaseRequested(const std::string& productId);

    void OnInitialized() override;
    void OnInitializeFailed(purchasing::InitializationFailureReason reason) override;
    purchasing::PurchaseProcessingResult ProcessPurchase(const std::shared_ptr<purchasing::Product>& product) override;
    void OnPurchaseFailed(const std::shared_ptr<purchasing::Product>& product,
                          purchasing::PurchaseFailureReason reason) override;

    // Grants, saves with the ledger and queues the results; false (nothing
    // granted) when the transaction was granted before.
    bool GrantPaidPurchase(const std::shared_ptr<IAPProduct>& product, const std::string& transactionId);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<IAPProduct> ProductOf(const purchasing::Product* storeProduct) const;
    std::shared_ptr<PlayerCharacter> CreateHero(const std::string& raceId, const std::string& classId);
    void ShowError(const std::shared_ptr<IAPProduct>& product);
    void Validate(std::shared_ptr<IAPProduct> product, std::shared_ptr<purchasing::Product> storeProduct,
                  std::string transactionId, std::string receipt, bool sentBefore);
    void Settle(const std::shared_ptr<IAPProduct>& product, bool success);
    void Requalify();
    void DeliverWaiting();
    void QueueResults(std::shared_ptr<IAPProduct> product, struct GrantOutcome outcome);
    engine::Routine RunQueuedResults();
    void Announce(const std::shared_ptr<IAPProduct>& product, const struct GrantOutcome& outcome);
    GameEvent* EventOf(GrantEvent event) const;

    struct Queued;
    std::deque<std::shared_ptr<Queued>> queued_;
    bool resultsRunning_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    std::set<std::string> validating_;
    std::vector<std::shared_ptr<purchasing::Product>> waiting_;
    std::optional<std::int64_t> qualifiedDay_;
    float sinceDayCheck_ = 0.0f;
    ListenerTable listeners_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
