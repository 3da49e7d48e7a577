#include "loot/screens/LastXDropsWidget.h"

#include "loot/records/RewardHistory.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

namespace vr {

void LastXDropsWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_RewardHistory", SO_RewardHistory);
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
}

void LastXDropsWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RewardHistoryUpdated, [this] { OnRewardsHistoryUpdated(); });
    }
    listeners_.Enable();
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
    const auto& history = SO_RewardHistory->Value()->historyItems;
    std::vector<RewardHistoryItemWidget*> tiles;
    for (const auto& child : container->Children()) {
        auto* tile = child->IsDestroyPending() ? nullptr : child->GetComponent<RewardHistoryItemWidget>();
        if (!tile) {
            continue;
        }
        const bool held = std::find(history.begin(), history.end(), tile->Item) != history.end();
        if (!held) {
            child->Destroy();
        } else {
            tiles.push_back(tile);
        }
    }
    if (RewardHistoryPrefab) {
        for (const auto& record : history) {
            const bool shown = std::any_of(tiles.begin(), tiles.end(),
                                           [&record](const RewardHistoryItemWidget* t) { return t->Item == record; });
            if (!record || shown) {
                continue;
            }
            RewardHistoryItemWidget& tile = RewardHistoryPrefab(*container);
            tile.Item = record;
            tile.UpdateVisual();
            tiles.push_back(&tile);
        }
    }
    std::stable_sort(tiles.begin(), tiles.end(), [](const RewardHistoryItemWidget* a, const RewardHistoryItemWidget* b) {
        return a->Item->CreatedDate > b->Item->CreatedDate;
    });
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->GetNode().SetSiblingIndex(i);
        tiles[i]->UpdateHighlight();
    }
}

LastXDropsWidget& BuildLastXDrops(engine::Node& parent, const engine::AssetBinder& binder,
                                  std::shared_ptr<const RewardDetailModals> detailModals) {
    engine::Node& root = parent.AddChild("LastXDrops");
    const bool wasActive = root.activeSelf();
    root.SetActive(false);
    auto& rect = root.AddComponent<ui::RectTransform>();
    // Below the character summary and above the balances and stats bar.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({-40.0f, 130.0f});
    rect.SetAnchoredPosition({0.0f, -420.0f});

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
    auto& scrollRect = scroll.AddComponent<ui::RectTransform>();
    scrollRect.Stretch({0.0f, 0.0f}, {0.0f, -30.0f});
    scroll.AddComponent<ui::Image>().color = {0.16f, 0.17f, 0.22f, 1.0f};
    scroll.AddComponent<ui::RectMask>();
    auto& scroller = scroll.AddComponent<ui::ScrollRect>();
    scroller.horizontal = true;
    scroller.vertical = false;
    scroller.inertia = false;
    engine::Node& content = scroll.AddChild("Content");
    auto& contentRect = content.AddComponent<ui::RectTransform>();
    contentRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    contentRect.SetPivot({0.0f, 0.5f});
    contentRect.SetSizeDelta({0.0f, 0.0f});
    auto& row = content.AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = 6.0f;
    row.padding = {6.0f, 6.0f, 6.0f, 6.0f};
    row.childControlWidth = false;
    row.childControlHeight = false;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;
    row.childAlignment = ui::TextAlign::MiddleLeft;
    content.AddComponent<ui::ContentSizeFitter>().horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scroller.content = contentRect;

    auto& strip = root.AddComponent<LastXDropsWidget>();
    strip.RewardsContainer = engine::Handle<engine::Node>(content);
    RewardTileOptions tiles;
    tiles.DetailModals = std::move(detailModals);
    tiles.ScreenModal = "CharacterScreen";
    tiles.Size = 84.0f;
    strip.RewardHistoryPrefab = [binder, tiles](engine::Node& cells) -> RewardHistoryItemWidget& {
        return BuildRewardTile(cells, binder, tiles);
    };
    engine::AssetBinder forStrip = binder.ForComponent(strip.TypeName());
    strip.Bind(forStrip);
    root.SetActive(wasActive);
    return strip;
}

}  // namespace vr
