/*
 * Fills a modal with one dungeon's pending rewards and builds the node tree for the grid, banner
 * and buttons. The opener sets Dungeon before asking for a redraw, since the reward list is read
 * from that record and there is none without it. Collect and Sell only raise events carrying the
 * record; a later party dungeon update with the same key makes the modal redraw while rewards
 * remain, or remove itself once none do. Closing announces a list refresh and then runs the
 * opener's callback. The template function joins frame, header, body and close button, whose
 * callbacks hold handles to the modal.
 */
#include "dungeons/screens/DungeonRewardsModal.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "loot/screens/RewardHistoryItemWidget.h"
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
    BindBase(b);
    b.Field("SE_RedeemDungeonRewards", SE_RedeemDungeonRewards);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    // This asset name and the next fill inherited fields. The SE_ members of those names in the
    // header are references to the same pointers, so either spelling sees the bound event.
    b.Field("SE_RedeemPendingRewardsResponse", RedeemAnswer);
    b.Field("SE_SellDungeonRewardsSuccess", SaleAnswer);
    b.Field("SE_DungeonListUpdated", SE_DungeonListUpdated);
    b.Field("SE_PartyDungeonInfoUpdated", SE_PartyDungeonInfoUpdated);
    // A second Bind on the same modal would otherwise add the listener again, and one update would
    // be handled twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_PartyDungeonInfoUpdated,
                       [this](const std::shared_ptr<PartyDungeonInfo>& record) { OnPartyDungeonInfoUpdated(record); });
    }
}

void DungeonRewardsModal::OnEnable() {
    RewardsModalBase::OnEnable();
    listeners_.Enable();
}

void DungeonRewardsModal::OnDisable() {
    listeners_.Disable();
    RewardsModalBase::OnDisable();
}

void DungeonRewardsModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, kModalName);
}

// The pointer leads into the record Dungeon holds, so it must not be kept after Dungeon is
// replaced. Null means no record is set, which differs from an empty list.
const std::vector<std::shared_ptr<RewardHistoryItem>>* DungeonRewardsModal::Rewards() const {
    return Dungeon ? &Dungeon->PendingRewards : nullptr;
}

void DungeonRewardsModal::SetHeaderText(const std::string& term) {
    if (ui::LocalizedText* header = Header.Get()) {
        header->SetTerm(term);
    }
}

void DungeonRewardsModal::OnPartyDungeonInfoUpdated(const std::shared_ptr<PartyDungeonInfo>& record) {
    // The key must be non-blank as well as equal, because two records without a key would
    // otherwise match each other.
    if (!record || !Dungeon || IsBlankText(record->DungeonIdKey) || record->DungeonIdKey != Dungeon->DungeonIdKey) {
        return;
    }
    if (!record->PendingRewards.empty()) {
        UpdateVisual();
    } else {
        RemoveSelf();
    }
}

void DungeonRewardsModal::DressTile(RewardHistoryItemWidget& tile, std::size_t) {
    tile.ScreenModal = TileScreenName;
}

void DungeonRewardsModal::RequestCollect() {
    RaiseIf(SE_RedeemDungeonRewards, Dungeon);
}

void DungeonRewardsModal::RequestSell() {
    RaiseIf(SE_SellRewardsForGold, Dungeon);
}

void DungeonRewardsModal::OnXButtonSelected() {
    PlayTap();
    // Logged here rather than in CloseModal, so that the removal after the last reward is
    // collected is not reported as a press of the button.
    LogClosedByButton(kModalName);
    RemoveSelf();
}

void DungeonRewardsModal::CloseModal() {
    // A repeated call while the modal is closing stops here, so the list refresh is not raised a
    // second time.
    if (IsClosing()) {
        return;
    }
    Debug::Log("UPDATING DUNGEON LIST");
    RaiseIf(SE_DungeonListUpdated);
    ModalView::CloseModal();
    if (Closed) {
        // Moved to a local and cleared before the call: the function object stays alive while it
        // runs, and a Closed assigned from inside it is not wiped afterwards.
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
    // Stretched over the container, inset 16 at the sides, 110 at the bottom and 86 at the top.
    // The buttons end 80 above the bottom edge, which leaves a gap of 30. Five cells of 76 with
    // four gaps of 4 need a width of 396.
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
    // The same rectangle as the grid's; change both together or the banner will no longer cover
    // the tiles.
    Place(banner, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 110.0f}, {-16.0f, -86.0f});
    body.RedeemFailedText = &BuildRefusedCollectionBanner(banner, kTextColour);
    body.RedeemFailedView = &banner;

    ui::Button& collect = AddButton(container, "CollectButton", "DGN/DGN_Collect", {0.53f, 0.0f}, {0.94f, 0.0f},
                                    {0.0f, 20.0f}, {0.0f, 80.0f});
    collect.onClick.AddListener(std::move(onCollect));
    body.CollectButton = &collect;
    // The result is used unchecked on the next line, so AddButton has to put an Image on the
    // button's own node.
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
    // The binder and the detail modals are captured by value, so the builder does not depend on
    // this function's arguments still existing when it runs.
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
