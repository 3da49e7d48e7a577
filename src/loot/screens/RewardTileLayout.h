#pragma once

// How reward lists place their tiles: the grid of a rewards modal, where
// rewards stand apart with blank cells between them, and a strip that
// follows the reward history newest first. Both build their tiles through
// the caller's tile maker, so every list draws the same tile.

#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class LocalizedText;
}  // namespace vr::ui

namespace vr {

using RewardTileMaker = std::function<RewardHistoryItemWidget&(engine::Node& parent)>;
using RewardTiles = std::vector<engine::Handle<RewardHistoryItemWidget>>;

// A maker of tiles drawn as `options` says, bound through `binder`.
RewardTileMaker RewardTileMakerFor(const engine::AssetBinder& binder, RewardTileOptions options);

// Makes the grid's tiles under `grid`. One record stands after a blank cell
// and keeps its own room test (no override); several take the places 1, 3,
// 5 ... with blank cells between them, each with UnavailableOverride set to
// `unavailable`. Returns the tiles that carry a record, in record order.
RewardTiles LayOutRewardGrid(engine::Node& grid, const std::vector<std::shared_ptr<RewardHistoryItem>>& records,
                             const RewardTileMaker& makeTile, bool unavailable);

// Makes `banner` (already placed over a rewards grid) the banner that
// explains a refused collection: a red panel under its centred text, in
// `textColour`, hidden until a refusal shows it. Returns the text.
ui::LocalizedText& BuildRefusedCollectionBanner(engine::Node& banner, ui::Color textColour);

// Lifts the override from the tiles of one reward type and redraws their markers.
void ClearUnavailableOverrides(const RewardTiles& tiles, RewardType type);

using RewardRecords = std::vector<std::shared_ptr<RewardHistoryItem>>;
using RewardRecordFilter = std::function<bool(const RewardHistoryItem&)>;

// The order a strip shows: the records of `history` that `shows` accepts
// (every record when unset), each once, newest first; records of equal dates
// keep the order they stand in `before`, records new to it after them.
RewardRecords StripOrder(const RewardRecords& before, const RewardRecords& history, const RewardRecordFilter& shows);

// Keeps the tiles under `container` in step with the records of `history`
// that `shows` accepts, in StripOrder: tiles whose record left the history or
// is no longer accepted go at the end of the frame, records without a tile
// get one.
void SyncRewardStrip(engine::Node& container, const RewardRecords& history, const RewardRecordFilter& shows,
                     const RewardTileMaker& makeTile);

// Makes `area` (already placed) a masked row that scrolls sideways and
// returns the "Content" node the tiles go under, laid out left to right.
engine::Node& AddScrollingTileRow(engine::Node& area);

// A strip component `Strip` (with `RewardsContainer` and `RewardHistoryPrefab`) on a
// `name` node filling `parent`: a sideways scrolling row of `tileSize` tiles whose detail
// modals go to the app-wide stack, bound through `binder` and enabled with the parent.
template <class Strip>
Strip& BuildRewardStrip(engine::Node& parent, const std::string& name, const engine::AssetBinder& binder,
                        std::shared_ptr<const RewardDetailModals> detailModals, float tileSize) {
    engine::Node& root = parent.AddChild(name);
    const bool wasActive = root.activeSelf();
    root.SetActive(false);
    root.template AddComponent<ui::RectTransform>().Stretch();
    engine::Node& content = AddScrollingTileRow(root);
    auto& strip = root.template AddComponent<Strip>();
    strip.RewardsContainer = engine::Handle<engine::Node>(content);
    RewardTileOptions tiles;
    tiles.DetailModals = std::move(detailModals);
    tiles.Size = tileSize;
    strip.RewardHistoryPrefab = RewardTileMakerFor(binder, std::move(tiles));
    engine::AssetBinder own = binder.ForComponent(strip.TypeName());
    strip.Bind(own);
    root.SetActive(wasActive);
    return strip;
}

}  // namespace vr
