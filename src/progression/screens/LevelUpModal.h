#pragma once

// The level-up flow: the level-up button (PrestigeInfoScript) opens the
// level-up modal, which shows what the next level brings, its XP price and
// what to do when XP is short (convert element, or the store); its info
// button opens the prestige info modal with the reward's parts. The modals
// only request and display: the price, the reward, the doubler's offer and
// the element a conversion needs all come from the rules the purchase runs.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "progression/PrestigeMath.h"
#include "progression/screens/BalanceWidgets.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace ui

class VersionConfigVariable;
struct CurrencyConversionRequest;
struct PlayerCharacter;
class PrestigeModalView;

// What the tracker answers for the level-up screens; each unset hook reads as
// nothing offered.
struct PrestigeHooks {
    std::function<bool()> PPDoublerOffered;
    std::function<bool()> BuyPPDoubler;
    std::function<PrestigeRewardBreakdown()> RewardBreakdown;
    BoostPurchaseMaker BoostPurchase;
};

class LevelUpModal : public ModalView {
public:
    LevelUpModal() : ModalView({false, false, CloseVariant::DestroyInactive}) {}

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;

    engine::Handle<ui::Image> CharacterIcon;
    engine::Handle<ui::Image> CharacterBG;
    engine::Handle<ui::LocalizedText> CharacterDescParams;
    engine::Handle<ui::LocalizedText> PPtextParams;
    engine::Handle<ui::LocalizedText> PPDoublerParams;
    engine::Handle<ui::Button> PPDoublerButton;
    engine::Handle<ui::LocalizedText> HPTextParams;
    engine::Handle<ui::LocalizedText> Stat2TextParams;
    engine::Handle<ui::Image> ClassSpecialIcon;
    engine::Handle<ui::LocalizedText> ClassSpecialParams;
    engine::Handle<ui::Image> RaceSpecialIcon;
    engine::Handle<ui::LocalizedText> RaceSpecialParams;
    engine::Handle<ui::LocalizedText> GearTierParams;
    engine::Handle<ui::LocalizedText> GierMaxLevelParams;
    engine::Handle<ui::LocalizedText> XPCostParams;
    engine::Handle<ui::Button> LevelUpButton;
    engine::Handle<ui::LocalizedText> LevelUpLocalize;
    engine::Handle<engine::Node> InsufficientXPRect;
    engine::Handle<ui::LocalizedText> InsufXPLocalize;
    engine::Handle<engine::Node> InvalidCombatModeRect;
    engine::Handle<ui::LocalizedText> InvalidCombatModeParams;

    std::function<PrestigeModalView*()> PrestigeModalPrefab;
    PrestigeHooks Hooks;
    // The screen whose stack the info modal joins; none: the app-wide stack.
    SubscreenName Screen = SubscreenName::NotSet;

    GameEvent* SE_RequestCurrentPPReward = nullptr;
    GameEventOfLong* SE_CurrentPPRewardUpdated = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewToStack = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventCurrencyConversionRequest* SE_RequestCurrencyConversion = nullptr;
    GameEventCurrencyConversionRequest* SE_CurrencyConversionResponse = nullptr;
    GameEvent* SE_XPBalanceUpdated = nullptr;
    GameEvent* SE_RequestPrestige = nullptr;
    GameEventBool* SE_PrestigeSuccess = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "LevelUpModal"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnXPBalanceUpdated();
    void OnCurrentPPRewardUpdated(std::int64_t reward);
    void OnLevelUpButtonSelected();
    void OnPPDoublerButonSelected();
    void OnInfoButtonSelected();
    void OnCloseButtonSelected();
    void OnPrestigeSuccess(bool success);

    // The XP still needed for the next level (0 when it is covered) and the
    // element that covers it (-1: element cannot cover it).
    BigInteger XPShortfall() const;
    std::int32_t ElementNeeded() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnConversionResponse(const std::shared_ptr<CurrencyConversionRequest>& request);
    const PrestigeConfig* Prestige() const;
    BigInteger ElementBalance() const;

    std::shared_ptr<CurrencyConversionRequest> _currentConversionRequest;
    bool awaitingConversion_ = false;
    ListenerTable listeners_;
};

// The prestige-point reward broken into its parts.
class PrestigeModalView : public ModalView {
public:
    PrestigeModalView() : ModalView({false, true, CloseVariant::DestroyInactive}) {}

    engine::Handle<ui::Text> GoldAmount;
    engine::Handle<ui::Text> RenownAmount;
    engine::Handle<ui::Text> TwoXAmount;
    engine::Handle<ui::Text> TotalLabel;
    engine::Handle<engine::Node> TwoXRect;
    engine::Handle<ui::LocalizedText> CurrentBoostParams;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    std::function<PrestigeRewardBreakdown()> RewardBreakdown;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PrestigeModalView"; }

    void UpdateVisual();
    void OnCloseButtonSelected();
};

// Opens the level-up modal.
class PrestigeInfoScript : public engine::Component {
public:
    std::function<LevelUpModal*()> PrestigeModalPrefab;
    SubscreenName Screen = SubscreenName::NotSet;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PrestigeInfoScript"; }

    void OnPrestigeButtonSelected();
};

ModalTemplate<PrestigeModalView> MakePrestigeModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           PrestigeHooks hooks);
ModalTemplate<LevelUpModal> MakeLevelUpModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                     PrestigeHooks hooks);

// The level-up button under the parent, filling it; its modals join the
// named screen's stack (none: the app-wide one).
PrestigeInfoScript& BuildLevelUpButton(engine::Node& parent, const engine::AssetBinder& binder,
                                       const PrestigeHooks& hooks, SubscreenName screen);

}  // namespace vr
