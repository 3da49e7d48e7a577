#pragma once

// The rewards of a dungeon's last completion, on the shared rewards modal
// (RewardsModalBase: the grid, Collect and Sell with their locks and the
// refused-collection banner). Sell redeems what cannot be sold. A tile opens
// its reward's detail on the Dungeons page; a reward collected there leaves
// the grid, and the last one closes the modal. The modal leaves through its
// page's modal stack, which calls Close; Close tells the dungeon list to
// refresh and then calls Closed.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "loot/screens/RewardsModalBase.h"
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

class DungeonRewardsModal : public RewardsModalBase {
public:
    // The page whose modal stack a tile's detail goes to.
    inline static const std::string TileScreenName = "DungeonsScreen";

    DungeonRewardsModal() : RewardsModalBase({false, false, CloseVariant::Always}) {}
    std::string TypeName() const override { return "DungeonRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    std::shared_ptr<PartyDungeonInfo> Dungeon;
    engine::Handle<ui::LocalizedText> Header;
    std::function<void()> Closed;

    GameEventOfPartyDungeonInfo* SE_RedeemDungeonRewards = nullptr;
    GameEventOfPartyDungeonInfo* SE_SellRewardsForGold = nullptr;
    GameEventRedeemRewardResponse*& SE_RedeemPendingRewardsResponse = RedeemAnswer;
    GameEventBool*& SE_SellDungeonRewardsSuccess = SaleAnswer;
    GameEvent* SE_DungeonListUpdated = nullptr;
    GameEventOfPartyDungeonInfo* SE_PartyDungeonInfoUpdated = nullptr;

    void SetHeaderText(const std::string& term);
    void OnPartyDungeonInfoUpdated(const std::shared_ptr<PartyDungeonInfo>& record);
    void OnXButtonSelected();
    void CloseModal() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    const std::vector<std::shared_ptr<RewardHistoryItem>>* Rewards() const override;
    void DressTile(RewardHistoryItemWidget& tile, std::size_t index) override;
    void RequestCollect() override;
    void RequestSell() override;
    const char* CollectedName() const override { return "DungeonRewards_Collect"; }
    const char* SoldName() const override { return "DungeonRewards_Sell"; }
    const char* CollectingLine() const override { return "COLLECTING DUNGEON REWARDS"; }

private:
    ListenerTable listeners_;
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
