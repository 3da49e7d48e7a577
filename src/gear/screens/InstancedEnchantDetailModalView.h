#pragma once

// The detail of one owned enchant: its stat with the stat's description,
// its amount, its selling price and the way to the enchant screen. It asks
// to be removed as soon as its enchant leaves the character (sold, applied
// or combined), so it never offers to sell an enchant that is gone.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class Text;
}  // namespace ui

struct InstancedEnchantItem;
struct PlayerCharacter;

class InstancedEnchantDetailModalView : public ModalView {
public:
    using Enchant = std::shared_ptr<InstancedEnchantItem>;

    InstancedEnchantDetailModalView() : ModalView({false, true, CloseVariant::ActiveOnly}) {}

    Enchant item;
    bool DisableGoldPurchase = false;
    // Opened on the enchant screen itself: no way there to offer.
    bool OpenedOnEnchantScreen = false;
    engine::Handle<ui::LocalizedText> HeaderTextLocalize;
    engine::Handle<ui::LocalizedText> DetailsText;
    engine::Handle<ui::Text> EnchantText;
    engine::Handle<ui::LocalizedText> GoldPriceParams;
    engine::Handle<engine::Node> SellButtonContainer;
    engine::Handle<ui::Button> SellButton;
    engine::Handle<engine::Node> ViewInInventoryRect;
    engine::Handle<ui::LocalizedText> ViewInInventoryLocalize;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventInstancedEnchantItem* SE_SellEnchantForGold = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InstancedEnchantDetailModalView"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnViewInInventory();
    void OnClose();
    void OnSell();

    // The stat's name and description terms; empty for a stat without them.
    static std::pair<std::string, std::string> StatTerms(Stat stat);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CharacterHolds() const;

    ListenerTable listeners_;
    bool removalAsked_ = false;
};

// The modal's template: header, amount, description, sell, view and close.
ModalTemplate<InstancedEnchantDetailModalView> MakeEnchantDetailModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder);

}  // namespace vr
