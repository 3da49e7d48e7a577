#pragma once

// The store's three modals: the product detail (picture, store texts, the
// items, a hero preview, the remaining time of a timed offer, and Buy), the
// purchase results (what was bought, with the purchase sound) and the
// purchase error (titled "Canceled" or "Failed" by the failure reason).

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "store/records/StoreHolders.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace ui

class FirebasePlayerDataVariable;

// One item line of the detail and results modals.
class IAPBundleItem : public engine::Component {
public:
    std::string TypeName() const override { return "IAPBundleItem"; }
    IAPItem item;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> ItemLocalize;
    void UpdateVisual();
};

class IAPPurchaseModal : public ModalView {
public:
    IAPPurchaseModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}
    std::string TypeName() const override { return "IAPPurchaseModal"; }
    std::string ModalId() const override { return "IAPPurchaseModal"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<IAPProduct> product;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Image> Portrait;
    engine::Handle<engine::Node> PortraitHighlight;
    engine::Handle<ui::Image> Gamepiece;
    engine::Handle<ui::Text> TitleText;
    engine::Handle<ui::Text> DescText;
    engine::Handle<ui::Text> PriceText;
    engine::Handle<ui::Button> PurchaseButton;
    engine::Handle<engine::Node> ItemVert;
    engine::Handle<engine::Node> DurationContainer;
    engine::Handle<ui::LocalizedText> TimeParams;
    std::function<void(engine::Node& column, const IAPItem& item)> BundleItemPrefab;
    std::function<void(engine::Node& column, const IAPItem& item)> CharacterBundleItemPrefab;

    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEvent* SE_FirebaseIAPDataUpdated = nullptr;
    GameEventString* SE_RequestIAPPurchase = nullptr;
    GameEventIAPProduct* SE_IAPPurchaseSuccess = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;

    void UpdateVisual();
    void OnPurchaseButtonSelected();
    void OnXButtonSelected();
    void OnIAPPurchaseSuccess(const std::shared_ptr<IAPProduct>& product, bool success);
    void CalculateRemainingTime();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ListenerTable listeners_;
    float t = 0.0f;
    bool leaving_ = false;
};

class IAPPurchaseResultsModal : public ModalView {
public:
    IAPPurchaseResultsModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}
    std::string TypeName() const override { return "IAPPurchaseResultsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<IAPProduct> product;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Image> Portrait;
    engine::Handle<engine::Node> PortraitHighlight;
    engine::Handle<ui::Image> Gamepiece;
    engine::Handle<engine::Node> ItemVert;
    std::function<void(engine::Node& column, const IAPItem& item)> BundleItemPrefab;
    std::function<void(engine::Node& column, const IAPItem& item)> CharacterBundleItemPrefab;
    std::function<void()> PurchaseAudio;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;

    void UpdateVisual();
    void OnXButtonSelected();
    void RenderContents(engine::Node* parent) override;
};

class PurchaseErrorModal : public ModalView {
public:
    PurchaseErrorModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}
    std::string TypeName() const override { return "PurchaseErrorModal"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<IAPProduct> product;
    engine::Handle<ui::LocalizedText> TitleParams;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;
    GameEvent* SE_RemoveModalStack = nullptr;

    void UpdateVisual();
    void OnOkButtonSelected();
    void CloseModal() override;

private:
    bool closing_ = false;
};

// The term of an error modal's title for a failure reason: "Canceled" for
// a cancel and an existing pending purchase, "Failed" for the others; none
// outside 0 to 7.
std::optional<std::string> ErrorTitleTerm(int reason);

struct StoreModalOptions {
    // The purchase sound at the player's effects volume (nothing when effects are off).
    std::function<void()> PurchaseAudio;
};

ModalTemplate<IAPPurchaseModal> MakeIAPPurchaseModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder);
ModalTemplate<IAPPurchaseResultsModal> MakeIAPPurchaseResultsModalTemplate(engine::Scene& scene,
                                                                           const engine::AssetBinder& binder,
                                                                           StoreModalOptions options);
ModalTemplate<PurchaseErrorModal> MakePurchaseErrorModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

}  // namespace vr
