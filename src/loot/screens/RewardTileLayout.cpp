/*
 * Places reward tiles in grids and strips through a tile maker supplied by the caller.
 * LayOutRewardGrid fills a grid once, while SyncRewardStrip can run again and again on one
 * container: it reads the records back from the tiles already there, asks StripOrder for the new
 * sequence, reuses or makes tiles to match, and destroys the rest. The remaining functions build
 * the scrolling row and the banner around those tiles.
 */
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
#include <unordered_map>
#include <unordered_set>

namespace vr {

// The closure owns copies of the binder and options, so it can outlive the caller's arguments and
// make any number of equal tiles.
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
    // A new tile's default Item has no typed reward, so UpdateVisual draws it as a gap. It is left
    // out of the returned tiles.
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
    // Three records give five cells: record, blank, record, blank, record.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            blank();
        }
        drawn(records[i], unavailable);
    }
    return tiles;
}

// With the override gone, the marker falls back to the tile's own test, so it stays on if there is
// still no room.
void ClearUnavailableOverrides(const RewardTiles& tiles, RewardType type) {
    for (const auto& tile : tiles) {
        if (tile && tile->Item && tile->Item->RewardType == type) {
            tile->UnavailableOverride = false;
            tile->UpdateHighlight();
        }
    }
}

// Takes the kept records first, then the new ones, then sorts by date. With before A, B and
// history C, B, A, equal dates give A, B, C; if C is newer the result is C, A, B.
RewardRecords StripOrder(const RewardRecords& before, const RewardRecords& history, const RewardRecordFilter& shows) {
    const auto accepted = [&shows](const std::shared_ptr<RewardHistoryItem>& record) {
        return record && (!shows || shows(*record));
    };
    // Sets, not searches: a strip over a long history stays linear.
    std::unordered_set<const RewardHistoryItem*> held;
    held.reserve(history.size());
    for (const auto& record : history) {
        held.insert(record.get());
    }
    RewardRecords order;
    order.reserve(history.size());
    std::unordered_set<const RewardHistoryItem*> placed;
    placed.reserve(history.size());
    for (const auto& record : before) {
        // The insert stands last so that only a record that passed the other tests is marked as
        // placed. It fails for a repeat, which keeps each record to one entry.
        if (held.contains(record.get()) && accepted(record) && placed.insert(record.get()).second) {
            order.push_back(record);
        }
    }
    for (const auto& record : history) {
        if (accepted(record) && placed.insert(record.get()).second) {
            order.push_back(record);
        }
    }
    // The sort must be stable, or records of equal date could swap places between two syncs.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a->CreatedDate > b->CreatedDate;
    });
    return order;
}

void SyncRewardStrip(engine::Node& container, const RewardRecords& history, const RewardRecordFilter& shows,
                     const RewardTileMaker& makeTile) {
    RewardRecords before;
    std::unordered_map<const RewardHistoryItem*, RewardHistoryItemWidget*> tiles;
    for (const auto& child : container.Children()) {
        // A destroyed tile stays among the children until the frame ends; skipping it keeps a
        // second sync in the same frame from reusing it.
        auto* tile = child->IsDestroyPending() ? nullptr : child->GetComponent<RewardHistoryItemWidget>();
        // emplace fails when an earlier tile already shows this record, and the extra tile is then
        // destroyed.
        if (tile && tiles.emplace(tile->Item.get(), tile).second) {
            before.push_back(tile->Item);
        } else if (tile) {
            child->Destroy();
        }
    }
    const RewardRecords order = StripOrder(before, history, shows);
    std::vector<RewardHistoryItemWidget*> shown;
    shown.reserve(order.size());
    for (const auto& record : order) {
        const auto found = tiles.find(record.get());
        if (found != tiles.end()) {
            shown.push_back(found->second);
            // Taking reused tiles out of the map leaves only the unwanted ones for the loop that
            // destroys them.
            tiles.erase(found);
        } else if (makeTile) {
            RewardHistoryItemWidget& tile = makeTile(container);
            tile.Item = record;
            tile.UpdateVisual();
            shown.push_back(&tile);
        }
    }
    for (const auto& [record, tile] : tiles) {
        tile->GetNode().Destroy();
    }
    // Indices run from 0 over the shown tiles, moving those awaiting destruction behind them.
    // Reused tiles were not redrawn, so their markers are refreshed here.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->GetNode().SetSiblingIndex(i);
        shown[i]->UpdateHighlight();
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
    // Anchored to the left edge with its pivot there, the content grows to the right as the fitter
    // widens it for more tiles.
    contentRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    contentRect.SetPivot({0.0f, 0.5f});
    contentRect.SetSizeDelta({0.0f, 0.0f});
    auto& row = content.AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = 6.0f;
    row.padding = {6.0f, 6.0f, 6.0f, 6.0f};
    // The group neither sizes nor stretches its children, so tiles keep the size BuildRewardTile
    // gave them.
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
    // Hidden only after its parts exist; the caller activates the banner node to show it.
    banner.SetActive(false);
    return localized;
}

}  // namespace vr
