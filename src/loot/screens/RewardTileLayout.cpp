#include "loot/screens/RewardTileLayout.h"

#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <unordered_set>

namespace vr {

RewardTileMaker RewardTileMakerFor(const engine::AssetBinder& binder, RewardTileOptions options) {
    return [binder, options = std::move(options)](engine::Node& cells) -> RewardHistoryItemWidget& {
        return BuildRewardTile(cells, binder, options);
    };
}

RewardTiles LayOutRewardGrid(engine::Node& grid, const std::vector<std::shared_ptr<RewardHistoryItem>>& records,
                             const RewardTileMaker& makeTile, bool unavailable) {
    RewardTiles tiles;
    if (records.empty() || !makeTile) {
        return tiles;
    }
    const auto blank = [&] { makeTile(grid).UpdateVisual(); };
    const auto drawn = [&](const std::shared_ptr<RewardHistoryItem>& record, bool marked) {
        RewardHistoryItemWidget& tile = makeTile(grid);
        tile.Item = record;
        tile.UnavailableOverride = marked;
        tile.UpdateVisual();
        tiles.emplace_back(tile);
    };
    if (records.size() == 1) {
        blank();
        drawn(records.front(), false);
        return tiles;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            blank();
        }
        drawn(records[i], unavailable);
    }
    return tiles;
}

void ClearUnavailableOverrides(const RewardTiles& tiles, RewardType type) {
    for (const auto& tile : tiles) {
        if (tile && tile->Item && tile->Item->RewardType == type) {
            tile->UnavailableOverride = false;
            tile->UpdateHighlight();
        }
    }
}

void SyncRewardStrip(engine::Node& container, const std::vector<std::shared_ptr<RewardHistoryItem>>& history,
                     const std::function<bool(const RewardHistoryItem&)>& shows, const RewardTileMaker& makeTile) {
    const auto accepted = [&shows](const std::shared_ptr<RewardHistoryItem>& record) {
        return record && (!shows || shows(*record));
    };
    // Sets, not searches: a strip over a long history stays linear.
    std::unordered_set<const RewardHistoryItem*> held;
    held.reserve(history.size());
    for (const auto& record : history) {
        held.insert(record.get());
    }
    std::vector<RewardHistoryItemWidget*> tiles;
    std::unordered_set<const RewardHistoryItem*> shown;
    for (const auto& child : container.Children()) {
        auto* tile = child->IsDestroyPending() ? nullptr : child->GetComponent<RewardHistoryItemWidget>();
        if (!tile) {
            continue;
        }
        if (held.contains(tile->Item.get()) && accepted(tile->Item)) {
            tiles.push_back(tile);
            shown.insert(tile->Item.get());
        } else {
            child->Destroy();
        }
    }
    if (makeTile) {
        for (const auto& record : history) {
            if (shown.contains(record.get()) || !accepted(record)) {
                continue;
            }
            RewardHistoryItemWidget& tile = makeTile(container);
            tile.Item = record;
            tile.UpdateVisual();
            tiles.push_back(&tile);
            shown.insert(record.get());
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

engine::Node& AddScrollingTileRow(engine::Node& area) {
    area.AddComponent<ui::Image>().color = {0.16f, 0.17f, 0.22f, 1.0f};
    area.AddComponent<ui::RectMask>();
    auto& scroller = area.AddComponent<ui::ScrollRect>();
    scroller.horizontal = true;
    scroller.vertical = false;
    scroller.inertia = false;
    engine::Node& content = area.AddChild("Content");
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
    return content;
}

ui::LocalizedText& BuildRefusedCollectionBanner(engine::Node& banner, ui::Color textColour) {
    banner.AddComponent<ui::Image>().color = {0.55f, 0.12f, 0.12f, 0.95f};
    engine::Node& node = banner.AddChild("Text");
    node.AddComponent<ui::RectTransform>().Stretch({10.0f, 4.0f}, {-10.0f, -4.0f});
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(18.0f);
    text.alignment = ui::TextAlign::MiddleCenter;
    text.color = textColour;
    text.raycastTarget = false;
    text.richText = false;
    auto& localized = node.AddComponent<ui::LocalizedText>();
    localized.SetTerm("REW/REW_InventoryFull");
    banner.SetActive(false);
    return localized;
}

}  // namespace vr
