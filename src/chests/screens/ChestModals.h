#pragma once

// The modals of one opened chest: the rewards modal (a grid of the chest's
// rolled rewards with Collect and Sell, one class for the character, royal
// and gacha pools) and the detail modal of a chest reward, which puts the
// reward's chests into the pool of their kind.
//
// Rewards modal: one reward stands after a blank cell, several alternate
// with blank cells, all marked as finding no room when the gear or the
// enchants do not fit, until the inventory or enchant list makes room.
// Collect is interactable exactly when they fit; a refused collection shows
// why for three seconds and unlocks the buttons. Sell is shown only for gear
// or enchants. A reward taken elsewhere (from its detail, or sold or used as
// an item) leaves the grid; the last one takes the chest out of its pool and
// closes the modal. Every change of the pool raises its updated event, on
// which the pool is saved.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/screens/RewardTileLayout.h"
#include "loot/screens/RewardsModalBase.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

struct IReward;
struct InstancedEnchantItem;
struct InstancedItem;
struct PlayerCharacter;
struct PurchasedChest;
struct TreasureChestReward;

class ChestRewardsModal : public RewardsModalBase {
public:
    ChestRewardsModal() : RewardsModalBase({false, true, CloseVariant::ActiveOnly}) {}
    std::string TypeName() const override { return "ChestRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    // Only the character's chest modal leaves on a background tap.
    bool AllowFullScreenDismiss() const override { return Variant == ChestCategory::Character; }

    ChestCategory Variant = ChestCategory::Character;
    std::shared_ptr<PurchasedChest> Item;

    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    GameEventOfPurchasedChest* SE_SellPurchasedChestRewards = nullptr;
    GameEventOfPurchasedChest* SE_RedeemPurchasedChestRewards = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEvent* SE_PurchasedChestCountUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;

    void OnCloseButtonSelected();
    void OnRedeemChestRewardResponse(RedeemRewardResponse response) { OnRedeemPendingRewardResponse(response); }
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);

protected:
    void OnEnable() override;
    void OnDisable() override;
    const std::vector<std::shared_ptr<RewardHistoryItem>>* Rewards() const override;
    void DressTile(RewardHistoryItemWidget& tile, std::size_t index) override;
    void RequestCollect() override;
    void RequestSell() override;
    void AfterSold(bool sold) override;
    bool TapsOnCollectRefresh() const override { return false; }

private:
    std::vector<std::shared_ptr<PurchasedChest>>* Pool() const;
    GameEvent* PoolEvent() const;
    void RaisePoolEvent() const;
    void RemoveChestFromPool();
    void AfterTilesRemoved(std::size_t removed);

    ListenerTable listeners_;
};

// The detail of a chest reward: its chests' picture by category, and Collect
// while it is pending, else Go to the screen where such chests are opened.
class ChestRewardModal : public ModalView {
public:
    inline static const std::string RedSprite = "Chest Red";
    inline static const std::string PurpleSprite = "Chest Purple";
    inline static const std::string GreenSprite = "Chest Green";

    ChestRewardModal() : ModalView({false, true, CloseVariant::ActiveOnly}) {}
    std::string TypeName() const override { return "ChestRewardModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    std::shared_ptr<TreasureChestReward> Reward;
    engine::Handle<ui::Image> ItemImage;
    engine::Handle<ui::LocalizedText> HeaderTextLocalize;
    engine::Handle<ui::LocalizedText> DetailsParams;
    engine::Handle<engine::Node> CollectRect;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<engine::Node> GoRect;
    engine::Handle<ui::Button> GoButton;

    GameEventOfIReward* SE_CollectIReward = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RemoveModalStack = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    // The screen a collected chest of a category is opened on; none for gacha chests.
    static std::optional<SubscreenName> GoScreen(ChestCategory category);

    void UpdateVisual();
    void OnCollectButtonSelected();
    void OnGoButtonSelected();
    void OnXButtonSelected();
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

ModalTemplate<ChestRewardsModal> MakeChestRewardsModalTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder,
                                                               ChestCategory variant,
                                                               std::shared_ptr<const RewardDetailModals> detailModals);
ModalTemplate<ChestRewardModal> MakeChestRewardModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder);

}  // namespace vr
