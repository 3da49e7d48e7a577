/*
 * Feeds the active character's reward history into a scrolling row of tiles and builds the nodes
 * that hold it. Each history update, and each enabling, hands the whole record list to the strip,
 * and every late update lets the strip catch up with scrolling. The builder sets the container,
 * the tile maker and the bound fields before the component is allowed to run.
 */
#include "loot/screens/LastXDropsWidget.h"

#include "loot/records/RewardHistory.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Node.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

void LastXDropsWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_RewardHistory", SO_RewardHistory);
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
}

void LastXDropsWidget::OnEnable() {
    // Registered on the first enable only; later enables switch the same listener back on. Without
    // this check each one would add another handler.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RewardHistoryUpdated, [this] { OnRewardsHistoryUpdated(); });
    }
    listeners_.Enable();
    // Updates raised while the widget was disabled went unheard, so the list is read afresh.
    OnRewardsHistoryUpdated();
}

void LastXDropsWidget::OnDisable() {
    listeners_.Disable();
}

void LastXDropsWidget::OnRewardsHistoryUpdated() {
    engine::Node* container = RewardsContainer.Get();
    if (!container || !SO_RewardHistory) {
        return;
    }
    tiles_.Show(*container, SO_RewardHistory->Value()->historyItems, nullptr, RewardHistoryPrefab);
}

void LastXDropsWidget::LateUpdate() {
    if (engine::Node* container = RewardsContainer.Get()) {
        tiles_.FollowScrolling(*container, RewardHistoryPrefab);
    }
}

LastXDropsWidget& BuildLastXDrops(engine::Node& parent, const engine::AssetBinder& binder,
                                  std::shared_ptr<const RewardDetailModals> detailModals) {
    engine::Node& root = parent.AddChild("LastXDrops");
    const bool wasActive = root.activeSelf();
    // OnEnable reads the container, the tile maker and the bound fields, so the root stays off
    // until all are set and then gets its former state back.
    root.SetActive(false);
    auto& rect = root.AddComponent<ui::RectTransform>();
    // Below the character summary and above the balances and stats bar.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    // The anchors span the parent's width, so -40 is relative: a parent 400 wide gives a strip of
    // 360, 20 in from each side.
    rect.SetSizeDelta({-40.0f, 130.0f});
    rect.SetAnchoredPosition({0.0f, -452.0f});

    engine::Node& title = root.AddChild("Title");
    auto& titleRect = title.AddComponent<ui::RectTransform>();
    titleRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    titleRect.SetPivot({0.5f, 1.0f});
    titleRect.SetSizeDelta({0.0f, 26.0f});
    auto& titleText = title.AddComponent<ui::Text>();
    titleText.SetFontSize(18.0f);
    titleText.alignment = ui::TextAlign::MiddleLeft;
    titleText.color = {0.93f, 0.91f, 0.86f, 1.0f};
    title.AddComponent<ui::LocalizedText>().SetTerm("REW/REW_LatestDrops");

    engine::Node& scroll = root.AddChild("Scroll");
    // The 30 left free at the top clears the title, which is 26 high.
    scroll.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {0.0f, -30.0f});
    engine::Node& content = AddScrollingTileRow(scroll);

    RewardTileOptions tiles;
    tiles.DetailModals = std::move(detailModals);
    tiles.ScreenModal = "CharacterScreen";
    tiles.Size = 84.0f;
    // Slots and tiles share one size; it is read here, before the options are moved into the tile
    // maker.
    auto& strip = root.AddComponent<LastXDropsWidget>(tiles.Size);
    strip.RewardsContainer = engine::Handle<engine::Node>(content);
    strip.RewardHistoryPrefab = RewardTileMakerFor(binder, std::move(tiles));
    engine::AssetBinder forStrip = binder.ForComponent(strip.TypeName());
    strip.Bind(forStrip);
    root.SetActive(wasActive);
    return strip;
}

}  // namespace vr
