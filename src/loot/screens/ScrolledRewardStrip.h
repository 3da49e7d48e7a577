#pragma once

// The tiles of a sideways scrolling strip over a long list of records (a row
// made by AddScrollingTileRow): every record has a slot of the strip, so the
// strip is as long as all of them and scrolls to the same end, but only the
// slots in and near the viewport have a tile. The row's padding stands for
// the slots before and after the built ones. Tiles scrolled away are
// switched off and drawn again for the slots scrolled to; a tile whose record
// left the list goes at the end of the frame.

#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Handle.h"
#include "platform/ui/LayoutGroup.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace vr {

class ScrolledRewardStrip {
public:
    // How far beyond the viewport, left and right, slots have their tile.
    static constexpr float kBuiltMargin = 200.0f;

    explicit ScrolledRewardStrip(float tileWidth) : tileWidth_(tileWidth) {}

    // Follows the records of `history` that `shows` accepts, in StripOrder.
    void Show(engine::Node& content, const RewardRecords& history, const RewardRecordFilter& shows,
              const RewardTileMaker& makeTile);
    // Gives tiles to the slots that came near the viewport and takes them
    // from those that left; nothing when the strip has not moved.
    void FollowScrolling(engine::Node& content, const RewardTileMaker& makeTile);

    // The records with a slot, first to last.
    const RewardRecords& Records() const { return records_; }

private:
    struct Band {
        std::size_t first = 0;
        std::size_t count = 0;
        bool operator==(const Band&) const = default;
    };
    // The slots under or within the margin of the viewport.
    Band Near(const engine::Node& content) const;
    void Build(engine::Node& content, Band band, const RewardTileMaker& makeTile);
    std::unordered_set<const RewardHistoryItem*> Held() const;
    RewardHistoryItemWidget* TileFor(engine::Node& content, const std::shared_ptr<RewardHistoryItem>& record,
                                     const RewardTileMaker& makeTile);

    float tileWidth_;
    RewardRecords records_;
    std::vector<engine::Handle<RewardHistoryItemWidget>> built_;  // the band's tiles, in slot order
    std::vector<engine::Handle<RewardHistoryItemWidget>> spare_;  // switched off, for slots scrolled to
    Band band_;
    bool bandBuilt_ = false;  // whether built_ follows band_
    // The row's own padding, found at the first build: the padding it is
    // given stands for the slots without a tile as well.
    ui::Padding padding_;
    bool paddingKnown_ = false;
};

}  // namespace vr
