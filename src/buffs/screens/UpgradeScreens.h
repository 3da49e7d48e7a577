#pragma once

// The XP and element upgrade pages: each a column of upgrade cards, rebuilt
// whenever the character's upgrade list changes. A card shows the upgrade's
// name, owned count and price, buys the next stack through the purchase
// request, and on success hands the stack to the tracker or, for the
// shop-like types, grants the goods itself (element, chests, auto-opening
// chests, event keys). Auto-enchant cards carry an on/off switch. The
// element balance widget counts up to the party's element balance.
//
// Guarantees:
// - a card acts only on answers to its own purchase;
// - a card whose currency purchase grants something the game cannot give
//   (anything but element) shows its buy button unavailable, logs a data
//   error and never charges;
// - an element card's buy button is pressable again after a refused purchase;
// - a count or balance animation stopped half-way (by a newer one or by the
//   page going away) still writes its final value, and its flag is cleared.

#include "app/navigation/SubMatrixScreen.h"
#include "buffs/BuffRules.h"
#include "buffs/screens/PotionScreenScript.h"
#include "common/BigDecimal.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"
#include "store/records/PurchaseCurrency.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui
class FirebasePlayerDataVariable;
struct InstancedUpgrade;
struct NavigationBuildOptions;
struct PlayerCharacter;
struct Purchase;
enum class UpgradeTypes : int;

// What both upgrade cards share: the display, the price, the purchase and
// the switch; the element and XP cards differ in their type rules.
class UpgradeCard : public engine::Component {
public:
    static constexpr float kCountSeconds = 1.0f;
    static constexpr float kSwitchSeconds = 0.3f;

    PurchaseCurrency sectionCurrency = PurchaseCurrency::XP;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    std::shared_ptr<InstancedUpgrade> Item;
    engine::Handle<ui::Text> PurchasedText;
    engine::Handle<ui::LocalizedText> PriceParams;
    engine::Handle<ui::Image> ItemIcon;
    engine::Handle<ui::Button> PurchaseButton;
    engine::Handle<ui::Image> QuantityContainerImage;
    // The picture of what the count counts, and the caption it replaces.
    engine::Handle<ui::Image> CountIcon;
    engine::Handle<engine::Node> CountCaption;
    engine::Handle<ui::Button> ChestsButton;
    engine::Handle<engine::Node> LockImage;
    engine::Handle<ui::Image> Toggle;
    engine::Handle<ui::Image> ToggleBackground;
    engine::Handle<ui::RectTransform> ToggleRect;
    engine::Handle<ui::Image> CharacterIconImage;
    engine::Handle<engine::Node> ToggleBackgroundRect;
    engine::Handle<ui::LocalizedText> DisplayNameLocalize;
    engine::Handle<ui::LocalizedText> DescriptionLocalize;
    engine::Handle<ui::LocalizedText> PurchaseButtonLocalize;
    GameEvent* SE_AutoEnchantUpdated = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventInstancedUpgrade* SE_InstancedUpgradeUpdated = nullptr;
    GameEventInstancedUpgrade* SE_AddUpgradeToCharacter = nullptr;
    std::shared_ptr<Purchase> currentPurchase;
    GameEventPurchase* SE_PurchaseRequest = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    OpenConversionModal PurchaseConversionModalPrefab;
    // The chest modal a chest card opens; unset, the chest button opens nothing.
    std::function<void()> ChestRedemptionModal;

    void Bind(engine::AssetBinder& binder) override;

    void UpdateVisual();
    void OnPurchase();
    void ToggleButtonSelected();
    virtual void OnChestButtonSelected() = 0;
    // The price of the next stack (cached per stack count).
    std::int32_t CurrentPrice();
    bool IsAnimating() const { return animating; }
    // Whether the card can sell at all: false for a currency purchase whose
    // goods the card cannot grant.
    bool Sellable() const;

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override;

    UpgradeTypes Type() const;
    std::int32_t Stacks() const;
    bool PartyOwnsAutoEnchant() const;
    void SetOwned(const std::string& text);
    void SetCountImage(const std::string& sprite, bool shown = true);
    // The owned text counts to `count`: at once for a change below 10 or a
    // text that is not a number, else over a second.
    void CountOwnedTo(std::int64_t count);
    void MoveSwitch(bool on);
    void AddStack();
    void LogPurchase() const;
    virtual BigInteger Balance() const = 0;
    virtual void ShowType() = 0;
    virtual void Complete(const std::shared_ptr<Purchase>& purchase) = 0;
    virtual bool DisablesWhileBuying() const { return false; }
    // The currencies a currency purchase of this card credits.
    virtual bool Grants(PurchaseCurrency currency) const { return currency == PurchaseCurrency::Element; }
    ListenerTable listeners_;

private:
    void OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase);
    engine::Routine CountRoutine(std::int64_t from, std::int64_t to);
    engine::Routine SwitchRoutine(bool on);
    void FinishCount();

    UpgradePrice price_;
    bool animating = false;
    std::optional<std::int64_t> countTarget_;
    bool dataErrorLogged_ = false;
};

class ElementUpgradeWidget : public UpgradeCard {
public:
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEvent* SE_RequestOpenAutoChestWidget = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_PurchasedAutoChestCountUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_PartyAndCharacterLoaded = nullptr;
    // The royal chest pool the royal chest card fills and counts.
    PartyChestsVariable* SO_PartyChests = nullptr;
    GameEvent* SE_FirebasePlayerDataUpdated = nullptr;
    // The gold a gold pack credits to the active character, and its announcement.
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    engine::Handle<ui::Button> AutoOpenChestsButton;
    // Adds event keys to the cloud record (pending when it cannot be stored).
    std::function<engine::Task<bool>(std::int32_t amount)> AddEventKeys;
    // The store product modal of the auto-enchant bundle; unset, nothing opens.
    std::function<void()> OpenEnchantedBundle;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ElementUpgradeWidget"; }
    void OnChestButtonSelected() override;
    void OnAutoChestButtonSelected();

protected:
    void Awake() override;
    BigInteger Balance() const override;
    void ShowType() override;
    void Complete(const std::shared_ptr<Purchase>& purchase) override;
    bool DisablesWhileBuying() const override { return true; }
    bool Grants(PurchaseCurrency currency) const override {
        return currency == PurchaseCurrency::Element || currency == PurchaseCurrency::Gold;
    }

private:
    engine::Task<void> CompleteAsync(std::shared_ptr<Purchase> purchase);
    void ShowRoyalChestCounter();
    std::int32_t EventKeyBalance() const;
};

class StoreUpgradeWidget : public UpgradeCard {
public:
    GameEvent* SE_PurchasedChestCountUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "StoreUpgradeWidget"; }
    void OnChestButtonSelected() override;

protected:
    void Awake() override;
    BigInteger Balance() const override;
    void ShowType() override;
    void Complete(const std::shared_ptr<Purchase>& purchase) override;
};

// The list of one currency's upgrade cards.
class UpgradeList : public SubMatrixScreen {
public:
    engine::Handle<engine::Node> UpgradesContainer;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_InstancedUpgradeListUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    std::function<UpgradeCard&(engine::Node& container)> UpgradeWidget;

    void Bind(engine::AssetBinder& binder) override;
    void Rebuild();

protected:
    virtual PurchaseCurrency ListCurrency() const = 0;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class ElementUpgradeList : public UpgradeList {
public:
    std::string TypeName() const override { return "ElementUpgradeList"; }

protected:
    PurchaseCurrency ListCurrency() const override { return PurchaseCurrency::Element; }
};

class XPUpgradesList : public UpgradeList {
public:
    std::string TypeName() const override { return "XPUpgradesList"; }

protected:
    PurchaseCurrency ListCurrency() const override { return PurchaseCurrency::XP; }
};

class ElementBalanceScript : public engine::Component {
public:
    static constexpr double kJumpLimit = 50.0;

    engine::Handle<ui::Text> ElementBalanceText;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    BigDecimal currentDisplayedValue{0};

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ElementBalanceScript"; }
    void OnElementBalanceUpdated();
    void OnButtonSelected();
    bool IsAnimating() const { return animating; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Shows `value` as settled, ending a running count.
    void Settle(const BigDecimal& value);
    // The party's element balance; none while there is no party.
    std::optional<BigDecimal> PartyBalance() const;
    ListenerTable listeners_;
    bool animating = false;
    BigDecimal target_{0};
};

struct UpgradeScreenOptions {
    OpenConversionModal OpenConversion;
    std::function<engine::Task<bool>(std::int32_t amount)> AddEventKeys;
    // The chest lists the chest cards open: the hero's chests, the party's royal chests.
    std::function<void()> OpenCharacterChests;
    std::function<void()> OpenRoyalChests;
    // The store product modal of the auto-enchant bundle, when it is on offer.
    std::function<void()> OpenEnchantedBundle;
};

UpgradeList& InstallUpgradeScreen(engine::Node& page, const engine::AssetBinder& binder, PurchaseCurrency currency,
                                  UpgradeScreenOptions options = {});
void AddUpgradeScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                            UpgradeScreenOptions options = {});
void AddUpgradeScreenAliases(engine::AssetAliases& aliases);

}  // namespace vr
