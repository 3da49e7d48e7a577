#include "dungeons/screens/DungeonRewardsModal.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "loot/RewardHoldings.h"
#include "loot/RewardRoom.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

using namespace dungeon_widgets;

namespace {

constexpr float kTileSize = 76.0f;
constexpr const char* kModalName = "MODAL_DungeonRewards";

}  // namespace

void DungeonRewardsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_RedeemDungeonRewards", SE_RedeemDungeonRewards);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_SellDungeonRewardsSuccess", SE_SellDungeonRewardsSuccess);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_DungeonListUpdated", SE_DungeonListUpdated);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
    b.Field("SE_EnchantsUpdatedGameEvent", SE_EnchantsUpdatedGameEvent);
    b.Field("SE_PartyDungeonInfoUpdated", SE_PartyDungeonInfoUpdated);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_PartyDungeonInfoUpdated,
                       [this](const std::shared_ptr<PartyDungeonInfo>& record) { OnPartyDungeonInfoUpdated(record); });
        redeemAnswer_.Add(&SE_RedeemPendingRewardsResponse,
                          [this](RedeemRewardResponse response) { OnRedeemPendingRewardResponse(response); });
        saleAnswer_.Add(&SE_SellDungeonRewardsSuccess, [this](bool sold) { OnSellRewardsSuccess(sold); });
        inventoryListener_.Add(&SE_InventoryUpdatedGameEvent, [this](const auto&) { OnInventoryUpdated(); });
        enchantsListener_.Add(&SE_EnchantsUpdatedGameEvent, [this](const auto&) { OnEnchantsUpdated(); });
    }
}

void DungeonRewardsModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
    WatchRoom();
}

void DungeonRewardsModal::OnDisable() {
    inventoryListener_.Disable();
    enchantsListener_.Disable();
    redeemAnswer_.Disable();
    saleAnswer_.Disable();
    hearingRedeem_ = false;
    hearingSale_ = false;
    listeners_.Disable();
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

void DungeonRewardsModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, kModalName);
}

void DungeonRewardsModal::WatchRoom() {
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

void DungeonRewardsModal::SetHeaderText(const std::string& term) {
    if (ui::LocalizedText* header = Header.Get()) {
        header->SetTerm(term);
    }
}

bool DungeonRewardsModal::CanCollect() const {
    if (!Dungeon) {
        return false;
    }
    std::int64_t gear = 0;
    std::int64_t enchants = 0;
    for (const auto& record : Dungeon->PendingRewards) {
        if (record && !record->Redeemed()) {
            gear += record->RewardType == RewardType::Gear ? 1 : 0;
            enchants += record->RewardType == RewardType::Enchant ? 1 : 0;
        }
    }
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const VersionConfig* config = SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
    if (!pc) {
        return gear == 0 && enchants == 0;
    }
    const bool gearFits =
        gear == 0 || static_cast<std::int64_t>(pc->inventory.size()) + gear <= RewardHoldings::InventoryMax(config);
    const bool enchantsFit =
        enchants == 0 || static_cast<std::int64_t>(pc->enchants.size()) + enchants <= RewardHoldings::EnchantsMax(config);
    return gearFits && enchantsFit;
}

void DungeonRewardsModal::UpdateVisual() {
    engine::Node* grid = RewardGrid.Get();
    if (grid) {
        for (const auto& child : grid->Children()) {
            child->Destroy();
        }
    }
    rewardHistoryItemWidgets_.clear();
    static const std::vector<std::shared_ptr<RewardHistoryItem>> kNone;
    const auto& pending = Dungeon ? Dungeon->PendingRewards : kNone;
    const bool gear = CountOfType(pending, RewardType::Gear) > 0;
    const bool enchants = CountOfType(pending, RewardType::Enchant) > 0;
    if (grid && !pending.empty()) {
        const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
        const RewardRoom room = RewardRoom::Of(pc, SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
        rewardHistoryItemWidgets_ =
            LayOutRewardGrid(*grid, pending, rewardHistoryItemWidget, pending.size() > 1 && !RewardsFit(pending, room));
        for (const auto& tile : rewardHistoryItemWidgets_) {
            if (tile) {
                tile->ScreenModal = TileScreen;
            }
        }
    }
    watchInventory_ = gear;
    watchEnchants_ = enchants;
    WatchRoom();
    if (ui::Button* sell = SellButton.Get()) {
        sell->GetNode().SetActive(gear || enchants);
        sell->SetInteractable(!locked_);
    }
    UpdateCollectButton();
}

void DungeonRewardsModal::UpdateCollectButton() {
    PlayTap();
    ShowCollectState();
}

void DungeonRewardsModal::ShowCollectState() {
    const bool fits = CanCollect();
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(!locked_ && fits);
    }
    if (ui::Image* face = CollectButtonImage.Get()) {
        face->SetSprite(fits ? CollectButtonBlue : CollectButtonDisabled);
    }
}

void DungeonRewardsModal::OnRoomChanged(RewardType type) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return;
    }
    const RewardRoom room = RewardRoom::Of(pc.get(), SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
    const std::int64_t free = type == RewardType::Gear ? room.FreeInventory : room.FreeEnchants;
    if (Dungeon && free >= CountOfType(Dungeon->PendingRewards, type)) {
        ClearUnavailableOverrides(rewardHistoryItemWidgets_, type);
    }
    UpdateCollectButton();
}

void DungeonRewardsModal::OnInventoryUpdated() {
    OnRoomChanged(RewardType::Gear);
}

void DungeonRewardsModal::OnEnchantsUpdated() {
    OnRoomChanged(RewardType::Enchant);
}

void DungeonRewardsModal::OnPartyDungeonInfoUpdated(const std::shared_ptr<PartyDungeonInfo>& record) {
    if (!record || !Dungeon || IsBlankText(record->DungeonIdKey) || record->DungeonIdKey != Dungeon->DungeonIdKey) {
        return;
    }
    if (!record->PendingRewards.empty()) {
        UpdateVisual();
    } else {
        RemoveSelf();
    }
}

void DungeonRewardsModal::Lock() {
    locked_ = true;
    if (ui::Button* sell = SellButton.Get()) {
        sell->SetInteractable(false);
    }
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(false);
    }
}

void DungeonRewardsModal::Unlock() {
    locked_ = false;
    if (ui::Button* sell = SellButton.Get()) {
        sell->SetInteractable(true);
    }
    ShowCollectState();
}

void DungeonRewardsModal::RemoveSelf() {
    RaiseIf(SE_RemoveTopModalInStack);
}

void DungeonRewardsModal::OnCollectButtonSelected() {
    if (locked_) {
        return;
    }
    PlayTap();
    Lock();
    if (!Dungeon) {
        RemoveSelf();
        return;
    }
    Debug::Log("COLLECTING DUNGEON REWARDS");
    if (!hearingRedeem_) {
        hearingRedeem_ = true;
        redeemAnswer_.Enable();
    }
    awaitingRedeem_ = true;
    RaiseIf(SE_RedeemDungeonRewards, Dungeon);
}

void DungeonRewardsModal::OnRedeemPendingRewardResponse(RedeemRewardResponse response) {
    if (!awaitingRedeem_) {
        return;
    }
    awaitingRedeem_ = false;
    if (response == RedeemRewardResponse::Success) {
        AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "DungeonRewards_Collect");
        Debug::Log("CLOSING AFTER SUCCESS");
        RemoveSelf();
        return;
    }
    if (ui::LocalizedText* text = RedeemFailedText.Get()) {
        text->SetTerm(RefusedCollectionTerm(response));
    }
    StopRoutine(redeemFailedRoutine_);
    if (!isActiveAndEnabled()) {
        Unlock();
        return;
    }
    redeemFailedRoutine_ = StartRoutine(ShowRedeemFailed());
}

engine::Routine DungeonRewardsModal::ShowRedeemFailed() {
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(true);
    }
    co_await engine::WaitForSeconds{kRedeemFailedSeconds};
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(false);
    }
    Unlock();
}

void DungeonRewardsModal::OnSellButtonSelected() {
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
    RaiseIf(SE_SellRewardsForGold, Dungeon);
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "DungeonRewards_Sell");
}

void DungeonRewardsModal::OnSellRewardsSuccess(bool) {
    if (!awaitingSale_) {
        return;
    }
    awaitingSale_ = false;
    RemoveSelf();
}

void DungeonRewardsModal::OnXButtonSelected() {
    PlayTap();
    LogClosedByButton(kModalName);
    RemoveSelf();
}

void DungeonRewardsModal::Close() {
    if (IsClosing()) {
        return;
    }
    Debug::Log("UPDATING DUNGEON LIST");
    RaiseIf(SE_DungeonListUpdated);
    ModalView::Close();
    if (Closed) {
        auto closed = std::move(Closed);
        Closed = nullptr;
        closed();
    }
}

RewardsModalBody BuildRewardsModalBody(engine::Node& container, const engine::AssetBinder& binder,
                                       std::shared_ptr<const RewardDetailModals> detailModals,
                                       std::function<void()> onCollect, std::function<void()> onSell) {
    RewardsModalBody body;
    // Five cells a row: three rewards read reward, gap, reward, gap, reward on one line.
    engine::Node& grid = container.AddChild("RewardGrid");
    grid.AddComponent<ui::RectTransform>();
    Place(grid, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 110.0f}, {-16.0f, -86.0f});
    auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
    layout.cellSize = {kTileSize, kTileSize};
    layout.spacing = {4.0f, 8.0f};
    layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 5;
    layout.childAlignment = ui::TextAlign::MiddleCenter;
    body.RewardGrid = &grid;
    RewardTileOptions tiles;
    tiles.DetailModals = std::move(detailModals);
    tiles.Size = kTileSize;
    body.TileMaker = RewardTileMakerFor(binder, std::move(tiles));

    // Covers the grid while a refused collection is explained.
    engine::Node& banner = container.AddChild("RedeemFailedView");
    banner.AddComponent<ui::RectTransform>();
    Place(banner, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 110.0f}, {-16.0f, -86.0f});
    body.RedeemFailedText = &BuildRefusedCollectionBanner(banner, kTextColour);
    body.RedeemFailedView = &banner;

    ui::Button& collect = AddButton(container, "CollectButton", "DGN/DGN_Collect", {0.53f, 0.0f}, {0.94f, 0.0f},
                                    {0.0f, 20.0f}, {0.0f, 80.0f});
    collect.onClick.AddListener(std::move(onCollect));
    body.CollectButton = &collect;
    body.CollectButtonImage = collect.GetNode().GetComponent<ui::Image>();
    body.CollectButtonImage->color = {1.0f, 1.0f, 1.0f, 1.0f};
    ui::Button& sell = AddButton(container, "SellButton", "DGN/DGN_Sell", {0.06f, 0.0f}, {0.47f, 0.0f},
                                 {0.0f, 20.0f}, {0.0f, 80.0f});
    sell.GetNode().GetComponent<ui::Image>()->color = {0.62f, 0.45f, 0.16f, 1.0f};
    sell.onClick.AddListener(std::move(onSell));
    body.SellButton = &sell;
    sell.GetNode().SetActive(false);
    return body;
}

ModalTemplate<DungeonRewardsModal> MakeDungeonRewardsModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder, std::shared_ptr<const RewardDetailModals> detailModals) {
    return {scene, "DungeonRewardsModal", [binder, detailModals](engine::Node& root) -> DungeonRewardsModal& {
                auto& modal = BuildModalFrame<DungeonRewardsModal>(root, binder);
                engine::Node& container = modal.Container->GetNode();
                modal.Container->SetAnchors({0.06f, 0.3f}, {0.94f, 0.7f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                header.SetTerm("DGN/DGN_Rewards");
                // Clear of the close button in the corner.
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {64.0f, -70.0f}, {-64.0f, -10.0f});
                modal.Header = &header;

                BuildRewardsModalBodyInto(modal, container, binder, detailModals);
                const auto handle = engine::Handle<DungeonRewardsModal>(modal);
                AddCornerCloseButton(container, [handle] {
                    if (handle) {
                        handle->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
