/*
 * Narrows the shared loot strip to one event dungeon run. HeldRunId names the run whose loot is
 * wanted, and IsLootOf, reached through ShowsLootOf, decides record by record whether it belongs.
 * Both sides compare the event dungeon's id key.
 */
#include "events/CurrentEventDungeonRewards.h"

#include "events/records/InstancedEventDungeon.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Asset.h"

namespace vr {

void CurrentEventDungeonRewards::Bind(engine::AssetBinder& b) {
    // The base binds its own fields first; without this call they would stay unbound.
    RunRewardsStrip::Bind(b);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
}

bool CurrentEventDungeonRewards::IsLootOf(const RewardHistoryItem& record, const std::string& eventDungeonId) {
    // Both parts are needed: the source rules out a record of another kind that carries the same
    // id, and the id rules out loot of other event dungeons.
    return (record.Source == DropSource::EventDungeon || record.Source == DropSource::EventDungeonChest) &&
           record.SourceId == eventDungeonId;
}

std::optional<std::string> CurrentEventDungeonRewards::HeldRunId() const {
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    // Without a holder or a held run there is no id at all, which differs from a run whose id is
    // an empty string.
    return run ? std::optional<std::string>(run->EventDungeonIdKey) : std::nullopt;
}

CurrentEventDungeonRewards& BuildCurrentEventDungeonRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                                            std::shared_ptr<const RewardDetailModals> detailModals,
                                                            float tileSize) {
    return BuildRewardStrip<CurrentEventDungeonRewards>(parent, "CurrentEventDungeonRewards", binder,
                                                        std::move(detailModals), tileSize);
}

}  // namespace vr
