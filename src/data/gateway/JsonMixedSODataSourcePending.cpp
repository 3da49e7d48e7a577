// The operations whose areas are still to come, with the least behaviour
// their callers need now: getters answer none or empty, writes do nothing.
// Each group moves out into its own file when its area lands.

#include "data/gateway/JsonMixedSODataSource.h"

namespace vr {

// Game-data getters: the holders stay as they are until the catalogue lands.

engine::Task<void> JsonMixedSODataSource::GetCharacterClasses() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetHeroClasses() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllHeroClassMoves() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetRaces() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllCharacterClassMoves() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetVersionConfig() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetForgeConfig() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetDropConfig() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetCombatConfig() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetOrderedPotions() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetOrderedUpgrades() {
    return engine::CompletedTask();
}
engine::Task<std::shared_ptr<Tileset>> JsonMixedSODataSource::GetTilesetById(std::string) {
    return engine::Task<std::shared_ptr<Tileset>>::FromResult(std::shared_ptr<Tileset>());
}
engine::Task<void> JsonMixedSODataSource::GetDungeonsSimpleInfo() {
    return engine::CompletedTask();
}
engine::Task<std::shared_ptr<Dungeon>> JsonMixedSODataSource::GetDungeonById(std::string) {
    return engine::Task<std::shared_ptr<Dungeon>>::FromResult(std::shared_ptr<Dungeon>());
}
engine::Task<std::shared_ptr<DungeonRewardDropTable>> JsonMixedSODataSource::GetDungeonDropTableById(
    std::string) {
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
    return engine::Task<std::shared_ptr<NpcCharacter>>::FromResult(std::shared_ptr<NpcCharacter>());
}
engine::Task<std::vector<std::shared_ptr<NpcCategory>>> JsonMixedSODataSource::GetNpcCategories() {
    return engine::Task<std::vector<std::shared_ptr<NpcCategory>>>::FromResult(
        std::vector<std::shared_ptr<NpcCategory>>{});
}
engine::Task<std::shared_ptr<NpcCategory>> JsonMixedSODataSource::GetNpcCategoryById(std::string) {
    return engine::Task<std::shared_ptr<NpcCategory>>::FromResult(std::shared_ptr<NpcCategory>());
}
engine::Task<std::vector<std::shared_ptr<QuestBranch>>> JsonMixedSODataSource::GetQuestBranches() {
    return engine::Task<std::vector<std::shared_ptr<QuestBranch>>>::FromResult(
        std::vector<std::shared_ptr<QuestBranch>>{});
}
engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>>
JsonMixedSODataSource::GetQuestingAuthoredDrops() {
    return engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>>::FromResult(
        std::vector<std::shared_ptr<QuestingAuthoredDrop>>{});
}
engine::Task<std::vector<std::shared_ptr<NpcBaseData>>> JsonMixedSODataSource::GetNpcBaseDatas() {
    return engine::Task<std::vector<std::shared_ptr<NpcBaseData>>>::FromResult(
        std::vector<std::shared_ptr<NpcBaseData>>{});
}
engine::Task<std::shared_ptr<NpcBaseData>> JsonMixedSODataSource::GetNpcBaseDataById(std::string) {
    return engine::Task<std::shared_ptr<NpcBaseData>>::FromResult(std::shared_ptr<NpcBaseData>());
}
engine::Task<std::shared_ptr<DropTable>> JsonMixedSODataSource::GetDropTableById(std::string) {
    return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>());
}
engine::Task<std::vector<std::shared_ptr<DropTable>>> JsonMixedSODataSource::GetDropTables() {
    return engine::Task<std::vector<std::shared_ptr<DropTable>>>::FromResult(
        std::vector<std::shared_ptr<DropTable>>{});
}
engine::Task<std::shared_ptr<DropTable>> JsonMixedSODataSource::GetCategoryDropTableById(std::string,
                                                                                         std::string) {
    return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>());
}
engine::Task<std::shared_ptr<DungeonKey>> JsonMixedSODataSource::GetDungeonKeyById(std::string) {
    return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(std::shared_ptr<DungeonKey>());
}
engine::Task<void> JsonMixedSODataSource::GetMilestones() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetCollectibles() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetMotivationCollectibles() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetCollectibleSets() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetHunts() {
    return engine::CompletedTask();
}
engine::Task<int> JsonMixedSODataSource::GetDailyRollTierByStreak(int, int) {
    return engine::Task<int>::FromResult(0);
}
engine::Task<std::shared_ptr<DailyRollDropTable>> JsonMixedSODataSource::GetDailyRollTableByStreak(int, int) {
    return engine::Task<std::shared_ptr<DailyRollDropTable>>::FromResult(
        std::shared_ptr<DailyRollDropTable>());
}
engine::Task<std::shared_ptr<DailyRollConfig>> JsonMixedSODataSource::LoadDailyRollConfig() {
    return engine::Task<std::shared_ptr<DailyRollConfig>>::FromResult(std::shared_ptr<DailyRollConfig>());
}
engine::Task<void> JsonMixedSODataSource::GetRewardMilestones() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetTilesets() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllPartyMoves() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetSpecialPowers() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetTowerDropTables() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetTributeTables() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetTowerLandings() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllTowerTreasure() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllAdPermBenefit() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllVrcMessages() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAllDungeonalities() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetSlottedGear() {
    return engine::CompletedTask();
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
engine::Task<void> JsonMixedSODataSource::GetDungeonSets() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetDungeonChains() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetDailyAchievements() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetAchievements() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetHistoryMetrics() {
    return engine::CompletedTask();
}
engine::Task<void> JsonMixedSODataSource::GetCharacterBoosts() {
    return engine::CompletedTask();
}

}  // namespace vr
