/*
 * Feeds a loot strip with the drops of the held dungeon run and lays out the panel it sits in. The
 * base strip asks HeldRunId which run is on and filters the reward records through IsLootOf;
 * AddRunLootPanel returns the area meant as the parent for BuildCurrentDungeonRewards.
 */
#include "dungeons/screens/CurrentDungeonRewards.h"

#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void CurrentDungeonRewards::Bind(engine::AssetBinder& b) {
    RunRewardsStrip::Bind(b);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
}

// The id alone is not enough: a record with the same id but another source is refused.
bool CurrentDungeonRewards::IsLootOf(const RewardHistoryItem& record, const std::string& dungeonId) {
    return (record.Source == DropSource::Dungeon || record.Source == DropSource::DungeonChest) &&
           record.SourceId == dungeonId;
}

// No value means that no run is held, which differs from a run whose id is empty.
std::optional<std::string> CurrentDungeonRewards::HeldRunId() const {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    return run ? std::optional<std::string>(run->DungeonIdKey) : std::nullopt;
}

engine::Node& AddRunLootPanel(engine::Node& fight) {
    using namespace dungeon_widgets;
    engine::Node& loot = fight.AddChild("RunLoot");
    loot.AddComponent<ui::RectTransform>();
    // An area 120 wide and 90 high, hung from the top right corner.
    Place(loot, {1.0f, 1.0f}, {1.0f, 1.0f}, {-124.0f, -572.0f}, {-4.0f, -482.0f});
    ui::LocalizedText& lootTitle = Label(loot, "Title", 16.0f, ui::TextAlign::MiddleCenter, kDimColour);
    lootTitle.SetTerm("DGN/DGN_RunLoot");
    Place(lootTitle.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -22.0f}, {0.0f, 0.0f});
    engine::Node& strip = loot.AddChild("Strip");
    strip.AddComponent<ui::RectTransform>();
    // Ends 24 below the top, clear of the title's 22.
    Place(strip, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, -24.0f});
    return strip;
}

CurrentDungeonRewards& BuildCurrentDungeonRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                                  std::shared_ptr<const RewardDetailModals> detailModals,
                                                  float tileSize) {
    return BuildRewardStrip<CurrentDungeonRewards>(parent, "CurrentDungeonRewards", binder, std::move(detailModals),
                                                   tileSize);
}

}  // namespace vr
