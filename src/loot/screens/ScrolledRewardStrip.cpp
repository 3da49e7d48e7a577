/*
 * Draws a long strip with few tiles. Show refreshes the records and FollowScrolling reacts to
 * movement; both take a band of slots from Near and pass it to Build, which keeps tiles already
 * showing a wanted record, switches off or destroys the others and fills the gaps through TileFor.
 * records_ must be current before Near and Build run, since the band indexes into it.
 */
#include "loot/screens/ScrolledRewardStrip.h"

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace vr {

void ScrolledRewardStrip::Show(engine::Node& content, const RewardRecords& history, const RewardRecordFilter& shows,
                               const RewardTileMaker& makeTile) {
    records_ = StripOrder(records_, history, shows);
    // Tiles of records that left go now, whatever the band: a spare keeps no record the list gave up.
    const std::unordered_set<const RewardHistoryItem*> held = Held();
    std::erase_if(spare_, [&held](const engine::Handle<RewardHistoryItemWidget>& spare) {
        RewardHistoryItemWidget* tile = spare.Get();
        if (tile && !held.contains(tile->Item.get())) {
            tile->GetNode().Destroy();
        }
        // Drops handles that are already dead as well as those just marked for destruction, so
        // neither is offered for reuse.
        return !tile || tile->GetNode().IsDestroyPending();
    });
    Build(content, Near(content), makeTile);
    // A change of the history can change a tile's marker (a reward collected), in view or not.
    for (const auto& tile : built_) {
        if (tile) {
            tile->UpdateHighlight();
        }
    }
}

void ScrolledRewardStrip::FollowScrolling(engine::Node& content, const RewardTileMaker& makeTile) {
    const Band band = Near(content);
    // bandBuilt_ lets the first build go ahead even when the band equals the default of first 0
    // and count 0.
    if (bandBuilt_ && band == band_) {
        return;
    }
    Build(content, band, makeTile);
}

std::unordered_set<const RewardHistoryItem*> ScrolledRewardStrip::Held() const {
    std::unordered_set<const RewardHistoryItem*> held;
    held.reserve(records_.size());
    for (const auto& record : records_) {
        held.insert(record.get());
    }
    return held;
}

ScrolledRewardStrip::Band ScrolledRewardStrip::Near(const engine::Node& content) const {
    if (records_.empty()) {
        return {};
    }
    const auto* rect = content.GetComponent<ui::RectTransform>();
    const auto* row = content.GetComponent<ui::HorizontalLayoutGroup>();
    const ui::RectTransform* view = rect ? rect->ParentRect() : nullptr;
    // The minimum of 1 keeps the divisions below from dividing by zero.
    const float pitch = std::max(1.0f, tileWidth_ + (row ? row->spacing : 0.0f));
    // The content hangs from the viewport's left edge: its x is how far back it is scrolled.
    const float scrolled = rect ? -rect->anchoredPosition().x : 0.0f;
    const float viewWidth = view ? view->rect().w : 0.0f;
    // Once Build has run, the row's padding also covers slots without tiles, so the remembered
    // padding is the one that locates slot 0.
    const float leading = paddingKnown_ ? padding_.left : (row ? row->padding.left : 0.0f);
    // From and to in the slots' own frame, where slot i spans [i * pitch, i * pitch + tileWidth_].
    const float from = scrolled - kBuiltMargin - leading;
    const float to = scrolled + viewWidth + kBuiltMargin - leading;
    const std::size_t lastSlot = records_.size() - 1;
    // With 50 records, tiles of 100, spacing 10, left padding 20, a scroll of 1000 and a view of
    // 500, from is 780 and to is 1680. last is floor(1680 / 110) = 15, and first is ceil(680 /
    // 110) = 7, as slot 6 already ends at 760. The band starts at 7 and counts 9.
    const std::size_t last =
        to <= 0.0f ? 0 : std::min(lastSlot, static_cast<std::size_t>(std::floor(to / pitch)));
    const std::size_t first =
        from <= tileWidth_ ? 0 : std::min(last, static_cast<std::size_t>(std::ceil((from - tileWidth_) / pitch)));
    return {first, last - first + 1};
}

RewardHistoryItemWidget* ScrolledRewardStrip::TileFor(engine::Node& content,
                                                       const std::shared_ptr<RewardHistoryItem>& record,
                                                       const RewardTileMaker& makeTile) {
    while (!spare_.empty()) {
        engine::Handle<RewardHistoryItemWidget> spare = spare_.back();
        spare_.pop_back();
        if (RewardHistoryItemWidget* tile = spare.Get(); tile && !tile->GetNode().IsDestroyPending()) {
            tile->GetNode().SetActive(true);
            tile->ShowRecord(record);
            return tile;
        }
    }
    if (!makeTile) {
        return nullptr;
    }
    RewardHistoryItemWidget& tile = makeTile(content);
    tile.Item = record;
    tile.UpdateVisual();
    return &tile;
}

void ScrolledRewardStrip::Build(engine::Node& content, Band band, const RewardTileMaker& makeTile) {
    auto* row = content.GetComponent<ui::HorizontalLayoutGroup>();
    if (row && !paddingKnown_) {
        padding_ = row->padding;
        paddingKnown_ = true;
    }
    std::unordered_set<const RewardHistoryItem*> wanted;
    wanted.reserve(band.count);
    for (std::size_t i = band.first; i < band.first + band.count; ++i) {
        wanted.insert(records_[i].get());
    }
    const std::unordered_set<const RewardHistoryItem*> held = Held();
    std::unordered_map<const RewardHistoryItem*, RewardHistoryItemWidget*> kept;
    for (const auto& handle : built_) {
        RewardHistoryItemWidget* tile = handle.Get();
        if (!tile || tile->GetNode().IsDestroyPending()) {
            continue;
        }
        const RewardHistoryItem* record = tile->Item.get();
        // emplace fails for a second tile of the same record, which then goes on to be spared or
        // destroyed.
        if (wanted.contains(record) && kept.emplace(record, tile).second) {
            continue;
        }
        // A tile drawn empty has given up its panel and its button: it is no spare for a reward.
        if (held.contains(record) && tile->Item->RewardItem()) {
            tile->GetNode().SetActive(false);
            spare_.push_back(handle);
        } else {
            tile->GetNode().Destroy();
        }
    }
    built_.clear();
    for (std::size_t i = band.first; i < band.first + band.count; ++i) {
        const auto found = kept.find(records_[i].get());
        RewardHistoryItemWidget* tile =
            found != kept.end() ? found->second : TileFor(content, records_[i], makeTile);
        // A slot stays without a tile when no spare is left and makeTile is empty; the sibling
        // index counts only the tiles placed.
        if (tile) {
            tile->GetNode().SetSiblingIndex(built_.size());
            built_.emplace_back(*tile);
        }
    }
    band_ = band;
    bandBuilt_ = true;
    if (!row) {
        return;
    }
    const float pitch = tileWidth_ + row->spacing;
    // For a band starting at 7 with count 9 out of 50 records, 34 slots follow. At a pitch of 110,
    // left grows by 770 and right by 3740, which keeps the row at its full length.
    const std::size_t after = records_.size() - std::min(records_.size(), band.first + band.count);
    ui::Padding padding = padding_;
    padding.left += static_cast<float>(band.first) * pitch;
    padding.right += static_cast<float>(after) * pitch;
    // An unchanged padding is not written again, so it asks for no new layout.
    if (padding.left != row->padding.left || padding.right != row->padding.right) {
        row->padding = padding;
        ui::RectTransform::InvalidateLayoutOf(*row);
    }
}

}  // namespace vr
