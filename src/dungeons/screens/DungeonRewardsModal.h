#pragma once

// The rewards of a dungeon's last completion: a grid of reward tiles, a
// Collect button and a Sell button. One reward stands after a blank cell;
// several alternate with blank cells, all marked as finding no room when
// the gear or the enchants do not fit, until the inventory (for gear) or the
// enchant list (for enchants) makes room. Collect is interactable only when
// the inventory has room for the gear and the enchant list for the enchants
// the rewards hold (a kind that is absent is not tested); Sell is offered
// only for gear or enchants and redeems what cannot be sold. A tile opens
// its reward's detail on the Dungeons page; a reward collected there leaves
// the grid, and the last one closes the modal. From a Collect or Sell press
// both buttons stay locked until the modal closes; a refused collection
// shows why for a few seconds and then unlocks them. The modal leaves
// through its page's modal stack, which calls Close; Close tells the
// dungeon list to refresh and then calls Closed.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

struct PartyDungeonInfo;
struct PlayerCharacter;

class DungeonRewardsModal : public ModalView {
public:
    inline static const std::string CollectButtonBlue = "Blue Button 9 Patch 17x17";
    inline static const std::string CollectButtonDisabled = "UI/Button Disabled";
    // The page whose modal stack a tile's detail goes to.
    inline static const std::string TileScreen = "DungeonsScreen";
    // How long a refused collection's banner stays, in scaled game time.
    static constexpr double kRedeemFailedSeconds = 3.0;

    DungeonRewardsModal() : ModalView({false, false, CloseVariant::Always}) {}
    std::string TypeName() const override { return "DungeonRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    std::shared_ptr<PartyDungeonInfo> Dungeon;
    engine::Handle<ui::LocalizedText> Header;
    engine::Handle<engine::Node> RewardGrid;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<ui::Image> CollectButtonImage;
    engine::Handle<ui::Button> SellButton;
    engine::Handle<engine::Node> RedeemFailedView;
    engine::Handle<ui::LocalizedText> RedeemFailedText;
    // Makes one reward tile under the grid.
    RewardTileMaker rewardHistoryItemWidget;
    std::function<void()> Closed;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventOfPartyDungeonInfo* SE_RedeemDungeonRewards = nullptr;
    GameEventOfPartyDungeonInfo* SE_SellRewardsForGold = nullptr;
    GameEventRedeemRewardResponse* SE_RedeemPendingRewardsResponse = nullptr;
    GameEventBool* SE_SellDungeonRewardsSuccess = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEvent* SE_DungeonListUpdated = nullptr;
    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;
    GameEventListInstancedEnchantItem* SE_EnchantsUpdatedGameEvent = nullptr;
    GameEventOfPartyDungeonInfo* SE_PartyDungeonInfoUpdated = nullptr;

    // The tiles that carry a reward, in the record's order.
    const RewardTiles& RewardHistoryItemWidgets() const { return rewardHistoryItemWidgets_; }

    void SetHeaderText(const std::string& term);
    void UpdateVisual();
    void UpdateCollectButton();
    // Whether the held gear and enchants fit.
    bool CanCollect() const;
    void OnInventoryUpdated();
    void OnEnchantsUpdated();
    void OnPartyDungeonInfoUpdated(const std::shared_ptr<PartyDungeonInfo>& record);
    void OnCollectButtonSelected();
    void OnRedeemPendingRewardResponse(RedeemRewardResponse response);
    void OnSellButtonSelected();
    void OnSellRewardsSuccess(bool sold);
    void OnXButtonSelected();
    void Close() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Follows the capacity events of the kinds the rewards hold while enabled.
    void WatchRoom();
    void OnRoomChanged(RewardType type);
    // Collect follows the room rule; only an unlocked modal lets it be pressed.
    void ShowCollectState();
    void Lock();
    void Unlock();
    void RemoveSelf();
    engine::Routine ShowRedeemFailed();

    ListenerTable listeners_;
    ListenerTable inventoryListener_;
    ListenerTable enchantsListener_;
    ListenerTable redeemAnswer_;
    ListenerTable saleAnswer_;
    RewardTiles rewardHistoryItemWidgets_;
    engine::RoutineHandle redeemFailedRoutine_;
    bool watchInventory_ = false;
    bool watchEnchants_ = false;
    bool hearingRedeem_ = false;
    bool hearingSale_ = false;
    // Set from a Collect or Sell press until a refusal's banner has gone.
    bool locked_ = false;
    // The answer events are shared with other reward screens; only the
    // answer to this modal's own request is taken.
    bool awaitingRedeem_ = false;
    bool awaitingSale_ = false;
};

// The body every rewards modal with Collect and Sell shares, built under its
// container: the grid of five cells a row, the refused-collection banner
// over it, Collect on the right and Sell on the left (hidden until rewards
// that can be sold are shown).
struct RewardsModalBody {
    engine::Node* RewardGrid = nullptr;
    RewardTileMaker TileMaker;
    engine::Node* RedeemFailedView = nullptr;
    ui::LocalizedText* RedeemFailedText = nullptr;
    ui::Button* CollectButton = nullptr;
    ui::Image* CollectButtonImage = nullptr;
    ui::Button* SellButton = nullptr;
};
RewardsModalBody BuildRewardsModalBody(engine::Node& container, const engine::AssetBinder& binder,
                                       std::shared_ptr<const RewardDetailModals> detailModals,
                                       std::function<void()> onCollect, std::function<void()> onSell);

// The body built into a rewards modal: its buttons call the modal's
// OnCollectButtonSelected and OnSellButtonSelected, and its parts fill the
// modal's fields of the same names.
template <class Modal>
void BuildRewardsModalBodyInto(Modal& modal, engine::Node& container, const engine::AssetBinder& binder,
                               std::shared_ptr<const RewardDetailModals> detailModals) {
    const auto handle = engine::Handle<Modal>(modal);
    const RewardsModalBody body = BuildRewardsModalBody(
        container, binder, std::move(detailModals),
        [handle] {
            if (handle) {
                handle->OnCollectButtonSelected();
            }
        },
        [handle] {
            if (handle) {
                handle->OnSellButtonSelected();
            }
        });
    modal.RewardGrid = engine::Handle<engine::Node>(*body.RewardGrid);
    modal.rewardHistoryItemWidget = body.TileMaker;
    modal.RedeemFailedText = body.RedeemFailedText;
    modal.RedeemFailedView = engine::Handle<engine::Node>(*body.RedeemFailedView);
    modal.CollectButton = body.CollectButton;
    modal.CollectButtonImage = body.CollectButtonImage;
    modal.SellButton = body.SellButton;
}

// The modal's template; its tiles open the given detail modals on the
// Dungeons page's stack.
ModalTemplate<DungeonRewardsModal> MakeDungeonRewardsModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder,
    std::shared_ptr<const RewardDetailModals> detailModals = nullptr);

}  // namespace vr
