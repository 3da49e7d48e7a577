// The operations whose areas are still to come, with the least behaviour
// their callers need now: getters answer none or empty, writes do nothing.
// Each group moves out into its own file when its area lands.

#include "data/gateway/JsonMixedSODataSource.h"

namespace vr {

// Game-data lookups by id: answered none until their area lands.

engine::Task<std::shared_ptr<Tileset>> JsonMixedSODataSource::GetTilesetById(std::string) {
    // The caller gets a task that carries an empty shared_ptr, so a lookup that finds nothing is
    // told by testing the pointer after the await, not by catching an error.
    return engine::Task<std::shared_ptr<Tileset>>::FromResult(std::shared_ptr<Tileset>());
}
engine::Task<std::shared_ptr<Dungeon>> JsonMixedSODataSource::GetDungeonById(std::string) {
    return engine::Task<std::shared_ptr<Dungeon>>::FromResult(std::shared_ptr<Dungeon>());
}
engine::Task<std::shared_ptr<DungeonRewardDropTable>> JsonMixedSODataSource::GetDungeonDropTableById(
    std::string) {
    // The id is left unnamed in the signature because nothing reads it: an unknown id, a blank one
    // and a real one get the same empty answer.
    return engine::Task<std::shared_ptr<DungeonRewardDropTable>>::FromResult(
        std::shared_ptr<DungeonRewardDropTable>());
}
engine::Task<std::shared_ptr<DungeonBoss>> JsonMixedSODataSource::GetDungeonBossByIdKey(std::string) {
    return engine::Task<std::shared_ptr<DungeonBoss>>::FromResult(std::shared_ptr<DungeonBoss>());
}
engine::Task<std::shared_ptr<DungeonBaseData>> JsonMixedSODataSource::GetDungeonBaseDataById(std::string) {
    return engine::Task<std::shared_ptr<DungeonBaseData>>::FromResult(std::shared_ptr<DungeonBaseData>());
}
engine::Task<std::shared_ptr<NpcCharacter>> JsonMixedSODataSource::GetNpcByCategoryAndId(std::string,
                                                                                         std::string) {
    // Category and id are both ignored here, so no pairing of the two can yield a character.
    return engine::Task<std::shared_ptr<NpcCharacter>>::FromResult(std::shared_ptr<NpcCharacter>());
}
engine::Task<std::shared_ptr<NpcCategory>> JsonMixedSODataSource::GetNpcCategoryById(std::string) {
    return engine::Task<std::shared_ptr<NpcCategory>>::FromResult(std::shared_ptr<NpcCategory>());
}
engine::Task<std::shared_ptr<NpcBaseData>> JsonMixedSODataSource::GetNpcBaseDataById(std::string) {
    return engine::Task<std::shared_ptr<NpcBaseData>>::FromResult(std::shared_ptr<NpcBaseData>());
}
engine::Task<std::shared_ptr<DropTable>> JsonMixedSODataSource::GetDropTableById(std::string) {
    return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>());
}
engine::Task<std::shared_ptr<DropTable>> JsonMixedSODataSource::GetCategoryDropTableById(std::string,
                                                                                         std::string) {
    // A null table is not the same as a table without entries: the caller must test the pointer
    // before it looks for drops.
    return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>());
}
engine::Task<std::shared_ptr<DungeonKey>> JsonMixedSODataSource::GetDungeonKeyById(std::string) {
    return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(std::shared_ptr<DungeonKey>());
}
// An int has no empty state, so 0 stands in for none here. A streak of 1 and a streak of 30 both
// give 0, and a caller cannot tell that 0 from a tier that is really numbered 0.
engine::Task<int> JsonMixedSODataSource::GetDailyRollTierByStreak(int, int) {
    return engine::Task<int>::FromResult(0);
}
engine::Task<std::shared_ptr<DailyRollDropTable>> JsonMixedSODataSource::GetDailyRollTableByStreak(int, int) {
    // This goes with the tier lookup above: whatever two numbers are passed, the tier is 0 and the
    // table is null, so a tier of 0 must not be taken as proof that a table exists.
    return engine::Task<std::shared_ptr<DailyRollDropTable>>::FromResult(
        std::shared_ptr<DailyRollDropTable>());
}
engine::Task<std::shared_ptr<DailyRollConfig>> JsonMixedSODataSource::LoadDailyRollConfig() {
    // The configuration is null rather than a default-built object, so a caller must not read
    // settings from it unchecked.
    return engine::Task<std::shared_ptr<DailyRollConfig>>::FromResult(std::shared_ptr<DailyRollConfig>());
}
engine::Task<std::shared_ptr<EnhancedDropTable>> JsonMixedSODataSource::GetEnhancedDropTableById(
    std::string) {
    return engine::Task<std::shared_ptr<EnhancedDropTable>>::FromResult(std::shared_ptr<EnhancedDropTable>());
}
engine::Task<std::shared_ptr<EventCollectibleSet>> JsonMixedSODataSource::GetEventCollectibleSetById(
    std::string) {
    return engine::Task<std::shared_ptr<EventCollectibleSet>>::FromResult(
        std::shared_ptr<EventCollectibleSet>());
}

}  // namespace vr
