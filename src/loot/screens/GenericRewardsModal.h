#pragma once

// The rewards modal every source of a reward list opens: title, text, a
// grid of reward tiles and Collect and Sell for the whole list. Collect is
// usable only while the whole list finds room (the RewardsFit rule), and
// while Collect or Sell waits for its answer neither can be pressed again.
// The modal goes when the list is collected, sold, emptied elsewhere, or by X.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/ListenerTable.h"
#include "loot/RewardRoom.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "messages/records/MessageCategorizer.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace ui

struct InstancedEnchantItem;
struct InstancedItem;

class GenericRewardsModal : public ModalView {
public:
    static constexpr float kBannerSeconds = 3.0f;
    inline static const std::string CollectButtonBlue = "Blue Button 9 Patch 17x17";
    inline static const std::string CollectButtonDisabled = "UI/Button Disabled";

    GenericRewardsModal() : ModalView({false, false, CloseVariant::Always}) {}

    std::string TypeName() const override { return "GenericRewardsModal"; }
    std::string ModalId() const override { return "GenericRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEventIModalView* SE_RemoveModal = nullptr;
    GameEventRedeemRewardResponse* SE_RedeemPendingRewardsResponse = nullptr;
    GameEventOfRewardHistoryItemList* SE_RedeemRewards = nullptr;
    GameEventOfRewardHistoryItemList* SE_SellRewardsForGold = nullptr;
    GameEventBool* SE_SellRewardsSuccess = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventListInstancedEnchantItem* SE_EnchantsUpdatedGameEvent = nullptr;
    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;

    std::string HeaderTerm;
    std::vector<VrcParamValue> LocParams;
    std::string DescriptionTerm;
    std::vector<std::shared_ptr<RewardHistoryItem>> RewardHistoryItems;

    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> DescriptionLocalize;
    engine::Handle<ui::LocalizedText> SingleItemLocalize;
    engine::Handle<engine::Node> RewardGrid;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<ui::Image> CollectButtonImage;
    engine::Handle<ui::Button> SellButton;
    engine::Handle<engine::Node> RedeemFailedView;
    engine::Handle<ui::LocalizedText> RedeemFailedText;
    // How each reward tile is made; set by the template.
    std::function<RewardHistoryItemWidget&(engine::Node& grid)> RewardTilePrefab;

    const std::vector<engine::Handle<RewardHistoryItemWidget>>& Tiles() const { return tiles_; }

    void UpdateVisual();
    void UpdateCollectButton();
    bool ListFits() const;
    void OnCollectButtonSelected();
    void OnSellButtonSelected();
    void OnXButtonSelected();
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInventoryUpdated();
    void OnEnchantsUpdated();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RewardRoom Room() const;
    void SetButtonsUsable(bool usable);
    void RemoveSelf();
    void OnRedeemResponse(RedeemRewardResponse response);
    void OnSellAnswer();
    // Clears the markers of one kind once the room suffices.
    void ClearOverrides(RewardType type, std::int64_t free);

    std::vector<engine::Handle<RewardHistoryItemWidget>> tiles_;
    ListenerTable listeners_;
    ListenerTable roomListeners_;
    ListenerTable collectAnswer_;
    ListenerTable sellAnswer_;
    bool awaitingCollect_ = false;
    bool awaitingSell_ = false;
};

// The modal's template; its tiles open the given detail modals.
ModalTemplate<GenericRewardsModal> MakeGenericRewardsModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder,
    std::shared_ptr<const RewardDetailModals> detailModals);

}  // namespace vr
