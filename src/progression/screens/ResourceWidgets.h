#pragma once

// Mana and stamina on screen: the small resource box (balance, cap and the
// progress towards the next point; a tap opens the resource modal), the
// gauge inside that modal, and the modal, which explains the resource (rate,
// time to the cap or why it is not growing) and offers reallocation for
// gold, more cap and gems.
//
// Guarantees: every fraction that reaches the layout is finite and within
// [0, 1] (a cap of 0 or below, or no time per point, shows empty); times to
// the cap of a day or more show their days; the reallocation price shown is
// the amount the purchase asks for.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "common/BigInteger.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "progression/records/ResourceInfo.h"
#include "store/records/PurchaseCurrency.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

class ResourceInfoVariable;
class ResourceInfoModal;
class VersionConfigVariable;
struct Purchase;

// Opens the insufficient-funds modal; unset while the store's modal is not in the game.
using InsufficientFundsOpener = std::function<void(const BigInteger& amountNeeded, PurchaseCurrency currency)>;

// The time to the cap as the modal shows it: "{d}d:{hh}h:{mm}m:{ss}s" from a
// day on, "{h}h:{mm}m:{ss}s" from an hour, "{m}m:{ss}s" from a minute, else
// the plain seconds.
std::string TimeToCapText(std::int64_t seconds);

// part / whole kept within [0, 1]; 0 when whole is 0 or below or either is not finite.
float SafeFraction(float part, float whole);

// The balance a box or gauge shows, never below 0: a pool can be spent past
// what it earned (a new character's first move is given more than the
// starting pool), and the saved counters keep that debt.
std::int32_t ShownBalance(std::int32_t available);

class MiniResourceBoxScript : public engine::Component {
public:
    engine::Handle<ui::Image> ResourceIcon;
    engine::Handle<ui::RectTransform> ResourceBG;
    engine::Handle<ui::LocalizedText> CapParams;
    engine::Handle<ui::RectTransform> ResourceImage;
    engine::Handle<ui::Text> ResourceBalanceText;
    vr::ResourceType Resource = vr::ResourceType::Mana;
    ResourceInfoVariable* SO_ResourceInfo = nullptr;
    FloatVariable* ResourceAchieveTime = nullptr;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    std::function<ResourceInfoModal*()> InfoModalPrefab;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    SubscreenName Screen = SubscreenName::NotSet;
    float progressToOneAccumTime = 0.0f;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "MiniResourceBoxScript"; }

    std::int32_t CurrentResourceBalance() const;
    void OnResourceUpdated(vr::ResourceType type);
    void OnInfoButtonTapped();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }
    void Start() override;
    void Update() override;

private:
    ListenerTable listeners_;
};

class ResourceGauge : public engine::Component {
public:
    engine::Handle<ui::RectTransform> GaugeContainer;
    engine::Handle<ui::RectTransform> Gauge;
    engine::Handle<ui::Text> AvailableAmountText;
    engine::Handle<ui::Text> EarnedTotalText;
    engine::Handle<ui::RectTransform> FillContainer;
    engine::Handle<ui::RectTransform> FillMaskRect;
    FloatVariable* ResourceAchieveTime = nullptr;
    ResourceInfoVariable* SO_ResourceInfo = nullptr;
    engine::Handle<ui::Image> FillImage;
    engine::Handle<ui::Image> EmptyImage;
    engine::Handle<ui::Image> GaugeImage;
    std::string ManaFillSprite;
    std::string StaminaFillSprite;
    std::string ManaEmptySprite;
    std::string StaminaEmptySprite;
    std::string ManaGaugeSprite;
    std::string StaminaGaugeSprite;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    float progressToOneAccumTime = 0.0f;
    std::int32_t lastStoredMax = 0;
    bool gaugeActivated = false;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ResourceGauge"; }

    vr::ResourceType Resource() const { return resource_; }
    void SetResourceType(ResourceInfoVariable* variable, vr::ResourceType type);
    void OnResourceUpdated(vr::ResourceType type);
    void OnInfoButtonTapped() {}
    void UpdateGauge();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Start() override;
    void Update() override;

private:
    vr::ResourceType resource_ = vr::ResourceType::Mana;
    ListenerTable listeners_;
};

class ResourceInfoModal : public ModalView {
public:
    ResourceInfoModal() : ModalView({false, true, CloseVariant::ActiveOnly}) {}

    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    engine::Handle<ui::LocalizedText> HeaderParamsManager;
    engine::Handle<ui::LocalizedText> PerSecParams;
    engine::Handle<ui::LocalizedText> CapParams;
    engine::Handle<ui::LocalizedText> TimeToCapParams;
    engine::Handle<ui::LocalizedText> GetMoreCapParams;
    engine::Handle<ui::LocalizedText> ReallocateParams;
    engine::Handle<ui::LocalizedText> ResourceNotGoingParams;
    engine::Handle<ui::LocalizedText> ResourcNotGoingLocalize;
    engine::Handle<ui::Text> GoldCostText;
    engine::Handle<vr::ResourceGauge> ResourceGauge;
    ResourceInfoVariable* SO_ManaResourceInfo = nullptr;
    ResourceInfoVariable* SO_StaminaResourceInfo = nullptr;
    FloatVariable* ManaAchieveTime = nullptr;
    FloatVariable* StaminaAchieveTime = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    vr::ResourceType ResourceType = vr::ResourceType::Mana;
    engine::Handle<ui::Button> ReallocateButton;
    engine::Handle<ui::Button> GetMoreMoreCapButton;
    engine::Handle<ui::Button> GetGemsButton;
    engine::Handle<engine::Node> ButtonContainer;
    engine::Handle<ui::Image> ReallocateButtonImage;
    std::string ManaReallocateButton = "Blue Button 9 Patch 17x17";
    std::string StaminaReallicateButton = "Green Button 9 Patch 17x17";
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    QMBigIntegerVariable* SO_GoldSpent = nullptr;
    GameEventPurchase* SE_PurchaseRequest = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    std::shared_ptr<Purchase> currentPurchase;
    InsufficientFundsOpener PurchaseConversionModalPrefab;
    GameEventResource* SE_RequestResourceReallocate = nullptr;
    GameEventBool* SE_ResourceReallocateSuccess = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    float updateInterval = 1.0f;
    float accumulatedTime = 0.0f;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ResourceInfoModal"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnPurchaseWithGold();
    void OnGetMoreCapSelected();
    void OnGetGetmsSelected();
    void OnCloseButtonSelected();
    void OnPurchaseComplete(const std::shared_ptr<Purchase>& purchase);
    void OnResourceReallocateSuccess(bool ok);

    // The price of a reallocation: the configured cost the purchase asks for.
    std::int32_t ReallocateCost() const;
    ResourceInfoVariable* Variable() const;
    std::string ResourceName() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    BigInteger GoldBalance() const;
    void OpenInsufficientFunds(const BigInteger& balance);
    void Leave(SubscreenName screen);

    ListenerTable listeners_;
};

ModalTemplate<ResourceInfoModal> MakeResourceInfoModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                               InsufficientFundsOpener insufficientFunds);

// A resource box under the parent, filling it, named "<Resource>Box".
MiniResourceBoxScript& BuildMiniResourceBox(engine::Node& parent, const engine::AssetBinder& binder,
                                            vr::ResourceType resource, SubscreenName screen,
                                            std::function<ResourceInfoModal*()> infoModal);

}  // namespace vr
