#pragma once

// The party's auto-open chests: a small panel that shows the charges and the
// time left, spends a charge for ten more minutes of auto-open time (while
// the time left is below 23 h 50 min), and buys charges with element through
// the "AutoOpenChests" upgrade. The time runs down in AutoChestCountdown; the
// panel shows each step it announces. Without the upgrade the buy
// button stays hidden; the count and the time still show.

#include "common/BigInteger.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace vr::ui {
class Button;
class LocalizedText;
}  // namespace vr::ui

namespace vr {

struct InstancedUpgrade;
struct PlayerCharacter;
struct Purchase;
enum class PurchaseCurrency : int;

// The timer's parameters for a time left in seconds: "h", "m" and "s".
struct AutoChestTimeText {
    std::string h, m, s;
};
AutoChestTimeText AutoChestTimeParams(float secondsRemaining);

class AutoChestWidget : public engine::Component {
public:
    static constexpr float MaxSecondsCanSpend = 85800.0f;
    static constexpr float AmountPerAutoChestSpend = 600.0f;
    inline static const std::string UpgradeId = "AutoOpenChests";

    std::string TypeName() const override { return "AutoChestWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<engine::Node> ContainerRect;
    engine::Handle<engine::Node> Details;
    engine::Handle<ui::Button> BuyButton;
    engine::Handle<ui::Button> SpendButton;
    engine::Handle<ui::LocalizedText> BalanceText;
    engine::Handle<ui::LocalizedText> TimerLocalize;
    // Opens the currency conversion modal for a missing amount.
    std::function<void(const BigInteger&, PurchaseCurrency)> PurchaseConversionModal;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    // The countdown (AutoChestCountdown) announces each step of the time left.
    GameEvent* SE_AutoChestTimeUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventPurchase* SE_PurchaseRequest = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    GameEvent* SE_PurchasedAutoChestCountUpdated = nullptr;
    GameEvent* SE_RequestOpenAutoChestWidget = nullptr;
    GameEvent* SE_InstancedUpgradeListUpdated = nullptr;

    bool isOpened = false;
    std::shared_ptr<Purchase> currentPurchase;
    std::int32_t curBalance = 0;

    std::shared_ptr<InstancedUpgrade> AutoChestUpgrade() const;
    void UpdateVisual();
    void OnOpenButtonSelected();
    void OnSpendButtonSelected();
    void OnBuyButtonSelected();
    void OnPurchaseComplete(const std::shared_ptr<Purchase>& purchase);
    void OnPurchasedAutoChestCountUpdated();
    void OnRequestOpenAutoChestWidget();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Expand(float collapseAfter);
    void RestartCollapse(float seconds);
    engine::Routine DelayCollapseClose(float seconds);
    void LaunchPurchaseConversionModal();
    void Tap();

    ListenerTable listeners_;
    engine::RoutineHandle collapse_;
};

}  // namespace vr
