#pragma once

// What every modal of waiting rewards with Collect and Sell shares: a grid
// of reward tiles (one reward after a blank cell; several all marked as
// finding no room when the gear or the enchants do not fit, until the
// inventory or the enchant list makes room), Collect interactable only when
// the held gear and enchants fit (a kind that is absent is not tested), Sell
// shown only for gear or enchants. From a Collect or Sell press both buttons
// stay locked until the answer; a refused collection shows why for a few
// seconds of game time and then unlocks them; a success or a sale closes the
// modal through its stack. Only the answer to this modal's own request is
// taken, as the answer events are shared with other reward screens.
//
// A derived modal says which rewards it shows, on which page a tile opens
// its detail, how it asks for the collection and the sale, and binds the two
// answer events (RedeemAnswer, SaleAnswer) under its own names.

#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

struct PlayerCharacter;
struct RewardHistoryItem;

class RewardsModalBase : public ModalView {
public:
    inline static const std::string CollectButtonBlue = "Blue Button 9 Patch 17x17";
    inline static const std::string CollectButtonDisabled = "UI/Button Disabled";
    // How long a refused collection's banner stays, in scaled game time.
    static constexpr double kRedeemFailedSeconds = 3.0;

    using ModalView::ModalView;

    engine::Handle<engine::Node> RewardGrid;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<ui::Image> CollectButtonImage;
    engine::Handle<ui::Button> SellButton;
    engine::Handle<engine::Node> RedeemFailedView;
    engine::Handle<ui::LocalizedText> RedeemFailedText;
    // Makes one reward tile under the grid.
    RewardTileMaker rewardHistoryItemWidget;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;
    GameEventListInstancedEnchantItem* SE_EnchantsUpdatedGameEvent = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    // The tiles that carry a reward, in the rewards' order.
    const RewardTiles& RewardHistoryItemWidgets() const { return rewardHistoryItemWidgets_; }

    void UpdateVisual();
    void UpdateCollectButton();
    // Whether the held gear and enchants fit.
    bool CanCollect() const;
    void OnInventoryUpdated();
    void OnEnchantsUpdated();
    void OnCollectButtonSelected();
    void OnSellButtonSelected();
    void OnRedeemPendingRewardResponse(RedeemRewardResponse response);
    void OnSellRewardsSuccess(bool sold);

protected:
    // Binds the shared fields; the derived Bind binds its own after it.
    void BindBase(engine::AssetBinder& binder);
    void OnEnable() override;
    void OnDisable() override;

    // The rewards shown; none when the modal has no record.
    virtual const std::vector<std::shared_ptr<RewardHistoryItem>>* Rewards() const = 0;
    // Sets up the n-th tile that shows a reward (where its detail opens).
    virtual void DressTile(RewardHistoryItemWidget& tile, std::size_t index) = 0;
    // Raise the collection and the sale of the shown record.
    virtual void RequestCollect() = 0;
    virtual void RequestSell() = 0;
    // The analytics names of a successful collection and of a sale; none logs nothing.
    virtual const char* CollectedName() const { return nullptr; }
    virtual const char* SoldName() const { return nullptr; }
    // The log line of a Collect press; none writes nothing.
    virtual const char* CollectingLine() const { return nullptr; }
    // After the answer to this modal's sale, before it closes.
    virtual void AfterSold(bool /*sold*/) {}
    // Whether a refresh of Collect plays the button sound.
    virtual bool TapsOnCollectRefresh() const { return true; }

    void RemoveSelf();
    RewardTiles& Tiles() { return rewardHistoryItemWidgets_; }

    // The answers of the collection and of the sale, bound by the derived modal.
    GameEventRedeemRewardResponse* RedeemAnswer = nullptr;
    GameEventBool* SaleAnswer = nullptr;

private:
    // Follows the capacity events of the kinds the rewards hold while enabled.
    void WatchRoom();
    void OnRoomChanged(RewardType type);
    // Collect follows the room rule; only an unlocked modal lets it be pressed.
    void ShowCollectState();
    void Lock();
    void Unlock();
    engine::Routine ShowRedeemFailed();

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
    bool awaitingRedeem_ = false;
    bool awaitingSale_ = false;
};

}  // namespace vr
