#pragma once

// The detail of one owned gear item: title, tier and level, rarity and stat
// modifier, its stats with their caps, party bonus, special power and
// ultimate progress (Inconceivable) or forge progress (other rarities), and
// its prices. From it the player sells the item, toggles its forge lock,
// opens its catalogue entry or goes to the inventory; opened for a pending
// gear reward it offers to collect it instead, unless the inventory is full.
// It asks to be removed as soon as its item leaves the character, so it
// never offers to sell an item that is gone; a sale hides both sell buttons
// at once, so a second tap cannot sell twice.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/screens/GearDisplayTables.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class Text;
}  // namespace ui

struct InstancedItem;
struct GearReward;
struct PlayerCharacter;
class BaseItemDetailsModal;

class InstancedItemDetailView : public ModalView {
public:
    InstancedItemDetailView() : ModalView({false, true, CloseVariant::ActiveOnly}) {}

    std::shared_ptr<InstancedItem> Item;
    std::shared_ptr<GearReward> Reward;

    engine::Handle<ui::LocalizedText> ItemTitleTextLocalize;
    engine::Handle<ui::LocalizedText> RarityTextLocalize;
    engine::Handle<ui::LocalizedText> TierLevelParams;
    engine::Handle<engine::Node> PartyBonusHeader;
    engine::Handle<ui::LocalizedText> PartyBonusParams;
    engine::Handle<ui::LocalizedText> SpecialLocalize;
    engine::Handle<ui::LocalizedText> SpecialInfoLocalize;
    engine::Handle<ui::LocalizedText> UltimateTierLocalize;
    engine::Handle<ui::LocalizedText> UltimateInfoLocalize;
    engine::Handle<engine::Node> Vert;
    engine::Handle<ui::LocalizedText> GoldPriceParams;
    engine::Handle<engine::Node> SellButton;
    engine::Handle<engine::Node> SellForRenownRect;
    engine::Handle<ui::LocalizedText> SellForRenownParams;
    engine::Handle<engine::Node> SellForRenownButton;
    engine::Handle<engine::Node> CollectRect;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<engine::Node> ForgeLockRect;
    engine::Handle<engine::Node> ForgeLockCheck;
    engine::Handle<engine::Node> WarningTextRect;
    engine::Handle<engine::Node> ViewInInventoryRect;
    engine::Handle<ui::LocalizedText> ViewInInventoryLocalize;
    // Makes the catalogue entry's modal.
    std::function<BaseItemDetailsModal*()> BaseItemModalPrefab;
    StatDisplay Stats;
    // The sub-screen shown now; unset, none is known.
    std::function<SubscreenName()> CurrentSubscreen;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    ForgeConfigVariable* SO_ForgeConfig = nullptr;
    GameEventInstancedItem* SellItemGameEvent = nullptr;
    GameEventInstancedItem* SE_SellItemForRenown = nullptr;
    GameEventOfIReward* SE_CollectIReward = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedItem* SE_InstancedItemUpdated = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InstancedItemDetailView"; }

    // The reward's item when a reward with an item is set, else Item.
    std::shared_ptr<InstancedItem> Shown() const;
    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();

    void OnSellForButtonSelected();
    void OnSellForRenown();
    void OnCollectButtonSelected();
    void OnForgeLockButtonSelected();
    void OnBaseItemButtonSelected();
    void OnViewInventoryButtonSelected();
    void CloseButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AskRemoval();
    void LogSale(bool renown) const;

    ListenerTable listeners_;
    bool removalAsked_ = false;
};

ModalTemplate<InstancedItemDetailView> MakeGearDetailModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder,
                                                                   StatDisplay stats);

}  // namespace vr
