/*
 * Takes a modal from drawing its rewards to closing it. UpdateVisual rebuilds the tiles and notes
 * which kinds are present; WatchRoom then follows the matching capacity events, which lead through
 * OnRoomChanged back to the Collect button. A press locks the modal, enables the answer listener,
 * sets an awaiting flag and raises the request through a derived method. The answer handlers
 * ignore an answer without that flag, then close the modal or, for a refused collection, run the
 * banner routine that unlocks it.
 */
#include "loot/screens/RewardsModalBase.h"

#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "loot/RewardHoldings.h"
#include "loot/RewardRoom.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/cloud/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

void RewardsModalBase::BindBase(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
    b.Field("SE_EnchantsUpdatedGameEvent", SE_EnchantsUpdatedGameEvent);
    // The four tables are filled together, so one being empty stands for all, and a repeated bind
    // adds no second handler. They take the addresses of the event fields because the derived Bind
    // sets RedeemAnswer and SaleAnswer only after this has run.
    if (inventoryListener_.Empty()) {
        redeemAnswer_.Add(&RedeemAnswer, [this](RedeemRewardResponse response) { OnRedeemPendingRewardResponse(response); });
        saleAnswer_.Add(&SaleAnswer, [this](bool sold) { OnSellRewardsSuccess(sold); });
        inventoryListener_.Add(&SE_InventoryUpdatedGameEvent, [this](const auto&) { OnInventoryUpdated(); });
        enchantsListener_.Add(&SE_EnchantsUpdatedGameEvent, [this](const auto&) { OnEnchantsUpdated(); });
    }
}

void RewardsModalBase::OnEnable() {
    ModalView::OnEnable();
    WatchRoom();
}

void RewardsModalBase::OnDisable() {
    inventoryListener_.Disable();
    enchantsListener_.Disable();
    redeemAnswer_.Disable();
    saleAnswer_.Disable();
    // These flags mirror whether the answer tables are enabled. Left true, the next press after a
    // re-enable would skip Enable and never hear its answer.
    hearingRedeem_ = false;
    hearingSale_ = false;
    // The banner's routine ends with the modal's activity; the refusal it
    // showed must not leave the buttons locked for good.
    if (redeemFailedRoutine_.IsRunning()) {
        redeemFailedRoutine_ = {};
        if (engine::Node* banner = RedeemFailedView.Get()) {
            banner->SetActive(false);
        }
        Unlock();
    }
    ModalView::OnDisable();
}

void RewardsModalBase::WatchRoom() {
    // Starting from both off drops the listener of a kind that is no longer shown. While the modal
    // is inactive the watch flags just wait for OnEnable.
    inventoryListener_.Disable();
    enchantsListener_.Disable();
    if (!isActiveAndEnabled()) {
        return;
    }
    if (watchInventory_) {
        inventoryListener_.Enable();
    }
    if (watchEnchants_) {
        enchantsListener_.Enable();
    }
}

bool RewardsModalBase::CanCollect() const {
    const auto* rewards = Rewards();
    if (!rewards) {
        return false;
    }
    // Only records not yet redeemed need room. With 48 items held, three waiting gear and a limit
    // of 50, 48 + 3 = 51 does not fit; with two gear, 50 still does.
    std::int64_t gear = 0;
    std::int64_t enchants = 0;
    for (const auto& record : *rewards) {
        if (record && !record->Redeemed()) {
            gear += record->RewardType == RewardType::Gear ? 1 : 0;
            enchants += record->RewardType == RewardType::Enchant ? 1 : 0;
        }
    }
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const VersionConfig* config = SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
    // Without a character there is no room to measure, so only rewards that need no slot pass.
    if (!pc) {
        return gear == 0 && enchants == 0;
    }
    const bool gearFits =
        gear == 0 || static_cast<std::int64_t>(pc->inventory.size()) + gear <= RewardHoldings::InventoryMax(config);
    const bool enchantsFit =
        enchants == 0 || static_cast<std::int64_t>(pc->enchants.size()) + enchants <= RewardHoldings::EnchantsMax(config);
    return gearFits && enchantsFit;
}

void RewardsModalBase::UpdateVisual() {
    engine::Node* grid = RewardGrid.Get();
    if (grid) {
        for (const auto& child : grid->Children()) {
            child->Destroy();
        }
    }
    rewardHistoryItemWidgets_.clear();
    static const std::vector<std::shared_ptr<RewardHistoryItem>> kNone;
    const auto* held = Rewards();
    const auto& pending = held ? *held : kNone;
    const bool gear = CountOfType(pending, RewardType::Gear) > 0;
    const bool enchants = CountOfType(pending, RewardType::Enchant) > 0;
    if (grid && !pending.empty()) {
        const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
        const RewardRoom room = RewardRoom::Of(pc, SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
        rewardHistoryItemWidgets_ =
            LayOutRewardGrid(*grid, pending, rewardHistoryItemWidget, pending.size() > 1 && !RewardsFit(pending, room));
        std::size_t index = 0;
        for (const auto& tile : rewardHistoryItemWidgets_) {
            if (tile && tile->Item) {
                DressTile(*tile, index++);
            }
        }
    }
    // Stored before WatchRoom, which reads them to choose its listeners.
    watchInventory_ = gear;
    watchEnchants_ = enchants;
    WatchRoom();
    if (ui::Button* sell = SellButton.Get()) {
        sell->GetNode().SetActive(gear || enchants);
        sell->SetInteractable(!locked_);
    }
    UpdateCollectButton();
}

// The sound belongs to this refresh path alone: Unlock calls ShowCollectState directly, so the
// buttons come back silently.
void RewardsModalBase::UpdateCollectButton() {
    if (TapsOnCollectRefresh()) {
        PlayTap();
    }
    ShowCollectState();
}

void RewardsModalBase::ShowCollectState() {
    const bool fits = CanCollect();
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(!locked_ && fits);
    }
    // The face follows the fit alone, so a locked Collect with enough room keeps its blue sprite.
    if (ui::Image* face = CollectButtonImage.Get()) {
        face->SetSprite(fits ? CollectButtonBlue : CollectButtonDisabled);
    }
}

void RewardsModalBase::OnRoomChanged(RewardType type) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return;
    }
    const RewardRoom room = RewardRoom::Of(pc.get(), SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
    const std::int64_t free = type == RewardType::Gear ? room.FreeInventory : room.FreeEnchants;
    // Marks come off only when the whole kind fits: two free slots for three gear leave all the
    // gear tiles as they are. Nothing here puts marks back when room shrinks; only the Collect
    // button follows that.
    if (const auto* rewards = Rewards(); rewards && free >= CountOfType(*rewards, type)) {
        ClearUnavailableOverrides(rewardHistoryItemWidgets_, type);
    }
    UpdateCollectButton();
}

void RewardsModalBase::OnInventoryUpdated() {
    OnRoomChanged(RewardType::Gear);
}

void RewardsModalBase::OnEnchantsUpdated() {
    OnRoomChanged(RewardType::Enchant);
}

void RewardsModalBase::Lock() {
    locked_ = true;
    if (ui::Button* sell = SellButton.Get()) {
        sell->SetInteractable(false);
    }
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(false);
    }
}

void RewardsModalBase::Unlock() {
    locked_ = false;
    if (ui::Button* sell = SellButton.Get()) {
        // Sell comes back unconditionally, while Collect must pass CanCollect again, since the
        // room may have changed during the lock.
        sell->SetInteractable(true);
    }
    ShowCollectState();
}

void RewardsModalBase::RemoveSelf() {
    RaiseIf(SE_RemoveTopModalInStack);
}

void RewardsModalBase::OnCollectButtonSelected() {
    if (locked_) {
        return;
    }
    PlayTap();
    Lock();
    if (!Rewards()) {
        RemoveSelf();
        return;
    }
    if (const char* line = CollectingLine()) {
        Debug::Log(line);
    }
    if (!hearingRedeem_) {
        hearingRedeem_ = true;
        redeemAnswer_.Enable();
    }
    // Set before the request, so an answer raised while RequestCollect is still running is
    // accepted.
    awaitingRedeem_ = true;
    RequestCollect();
}

void RewardsModalBase::OnRedeemPendingRewardResponse(RedeemRewardResponse response) {
    if (!awaitingRedeem_) {
        return;
    }
    // Cleared first, so one press takes one answer and later ones on the shared event are ignored.
    awaitingRedeem_ = false;
    if (response == RedeemRewardResponse::Success) {
        if (const char* name = CollectedName()) {
            AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, name);
            Debug::Log("CLOSING AFTER SUCCESS");
        }
        RemoveSelf();
        return;
    }
    if (ui::LocalizedText* text = RedeemFailedText.Get()) {
        text->SetTerm(RefusedCollectionTerm(response));
    }
    StopRoutine(redeemFailedRoutine_);
    // The routine that would unlock the buttons needs an active modal, so an inactive one unlocks
    // at once and shows no banner.
    if (!isActiveAndEnabled()) {
        Unlock();
        return;
    }
    redeemFailedRoutine_ = StartRoutine(ShowRedeemFailed());
}

engine::Routine RewardsModalBase::ShowRedeemFailed() {
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(true);
    }
    co_await engine::WaitForSeconds{kRedeemFailedSeconds};
    // Fetched again because the node can be destroyed during the wait, and a pointer kept across
    // it would dangle.
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(false);
    }
    Unlock();
}

void RewardsModalBase::OnSellButtonSelected() {
    if (locked_) {
        return;
    }
    PlayTap();
    Lock();
    if (!hearingSale_) {
        hearingSale_ = true;
        saleAnswer_.Enable();
    }
    awaitingSale_ = true;
    RequestSell();
    // A sale is logged at the press, whatever the answer, while a collection is logged only on
    // success.
    if (const char* name = SoldName()) {
        AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, name);
    }
}

void RewardsModalBase::OnSellRewardsSuccess(bool sold) {
    if (!awaitingSale_) {
        return;
    }
    awaitingSale_ = false;
    // A false answer closes the modal too; AfterSold is where a derived modal can tell the two
    // apart.
    AfterSold(sold);
    RemoveSelf();
}

}  // namespace vr
