#pragma once

// The rules a move's row on the moves screen carries out: it holds one move of
// the active character (by MoveIndex), unlocks free moves, allocates mana or
// stamina to it, and levels it over time while the row runs. The display (level
// text, progress bar, layers) comes with the moves screen, which overrides the
// Show… hooks.
//
// Public interface: MoveIndex (set on the row), OnMoveLoaded (heard on
// MoveLoadedGameEvent), Reset (heard on SE_RequestResetMoves),
// OnAddResourceClicked (the add button), GetIsUnlockled, CanPurchaseMove,
// OnPurchaseWithGold (the purchase button), OnPurchaseComplete (heard on
// SE_PurchaseRequestSuccess), Tick (the frame's scaled delta; Update calls it).
//
// Guarantees: a move gains at most one level per frame and the surplus time
// of that frame is dropped; nothing levels without a loaded move, an active
// character and its Dex record.

#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "store/records/PurchaseCurrency.h"

#include <functional>
#include <memory>

namespace vr {

class BigInteger;
class SelectedResourceEnum;
struct InstancedEventDungeon;
class VersionConfigVariable;
struct BaseStat;
struct InstancedMove;
struct PlayerCharacter;
struct Purchase;

class InstancedMoveWidget : public engine::Component {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    int MoveIndex = 0;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;
    SelectedResourceEnum* CurrentResourceAmount = nullptr;
    GameEventIntAndInstancedMove* MoveLoadedGameEvent = nullptr;
    GameEvent* SE_RequestResetMoves = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* MoveLeveledUpGameEvent = nullptr;
    GameEventOfInstancedMove* SE_MoveLeveled = nullptr;
    GameEventResource* ResourceUnlockedVent = nullptr;
    GameEventResource* SE_ResourceUpdated = nullptr;
    GameEvent* SE_LearnedMove = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_CombatModeUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    QMBigIntegerVariable* SO_GoldSpent = nullptr;
    GameEventPurchase* SE_PurchaseRequest = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    // Opens the insufficient-funds modal with the shortfall; the moves screen sets it.
    std::function<void(const BigInteger& amountNeeded, PurchaseCurrency currencyNeeded)>
        OpenInsufficientFunds;

    CueEventOfIntAndInstancedMove MoveLoadedEvent;
    CueEvent RequestResetMovesEvent;
    CueEventOfPurchase PurchaseRequestSuccessEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InstancedMoveWidget"; }

    void OnMoveLoaded(int index, std::shared_ptr<InstancedMove> move);
    void Reset();
    bool GetIsUnlockled();
    // The next frame fills the price button again (the row shows the move anew).
    void ClearPurchaseButtonInitialized() { purchaseButtonInitialized = false; }
    void UnlockResource();
    void OnAddResourceClicked();
    // Not bought yet and its prerequisite reached (or none); a prerequisite
    // reached posts the move-available notice on each call. A required move
    // the character lacks keeps the move from being bought.
    bool CanPurchaseMove();
    void OnPurchaseWithGold();
    void OnPurchaseComplete(std::shared_ptr<Purchase> purchase);
    void Tick(float deltaTime);

    const std::shared_ptr<InstancedMove>& Move() const { return instancedMove; }
    bool Loaded() const { return instanceMoveLoaded; }
    float AccumulatedTime() const { return accumulatedTime; }
    // The move's resource balance (earned - spent), 0 without a move.
    std::int32_t ResourceBalance() const;
    // Gold earned minus gold spent, 0 when negative.
    BigInteger GoldBalance() const;
    const std::shared_ptr<Purchase>& CurrentPurchase() const { return currentPurchase; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Display hooks of the moves screen.
    virtual void ShowLevel() {}
    virtual void ShowProgress(float /*fraction*/) {}
    virtual void ShowAllocated() {}
    virtual void ShowPurchaseButton() {}
    virtual void ShowUnlocked() {}
    // After a move was loaded into the row, and after the row forgot it.
    virtual void ShowMove() {}
    virtual void ShowReset() {}

private:
    const BaseStat* CurrentDexStat() const;
    void RaiseLevelGained();
    void OpenInsufficientFundsModal();

    std::shared_ptr<InstancedMove> instancedMove;
    bool instanceMoveLoaded = false;
    float accumulatedTime = 0.0f;
    bool purchaseButtonInitialized = false;
    std::shared_ptr<Purchase> currentPurchase;
    LazyListener<GameEventIntAndInstancedMoveListener> moveLoaded_;
    LazyListener<GameEventListener> resetMoves_;
    LazyListener<GameEventPurchaseListener> purchaseAnswered_;
};

}  // namespace vr
