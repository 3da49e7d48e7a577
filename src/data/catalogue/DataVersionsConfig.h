/*
 * Keeps a flat record of whole numbers and pairs each with a text key, so generic code can walk
 * the record without knowing its members. Fields is the path through it: a visitor is handed the
 * key and a mutable reference for each member in turn, which lets the same walk fill the record or
 * read it out. The alias at the end holds the record by shared pointer, so copies of that pointer
 * refer to one and the same object.
 */
#pragma once

#include "framework/ValueVariable.h"

#include <memory>

namespace vr {

// The per-set data versions of one data version ("CoreData"/<data version>/
// "DataVersions"). A set's local cache is valid only for its version number.
struct DataVersionsConfig {
    // Zero is the starting value of all the numbers here, so a key the visitor does not write
    // leaves 0 behind, which cannot be told apart from a stored 0.
    int MinimumBuildNumber = 0;
    int CharacterClasses = 0;
    int HeroClasses = 0;
    int HeroMoves = 0;
    int Races = 0;
    int ClassMoves = 0;
    int SlotGear = 0;
    int Potions = 0;
    int Upgrades = 0;
    int VersionConfig = 0;
    int ForgeConfig = 0;
    int DropConfig = 0;
    int CombatComfig = 0;
    int Dungeonalities = 0;
    int Dungeons = 0;
    int NPCCategories = 0;
    int QuestBranches = 0;
    int QuestingAuthoredDrops = 0;
    int NPCBaseData = 0;
    int DropTables = 0;
    int HuntMilestones = 0;
    int HuntCollectibles = 0;
    int MotivationCollectibles = 0;
    int HuntCollectibleSets = 0;
    int Hunts = 0;
    int DailyRollDropLevels = 0;
    int RewardMilestones = 0;
    int PartyMoves = 0;
    int Tilesets = 0;
    int SpecialPowers = 0;
    int TowerDropTables = 0;
    int TowerLandings = 0;
    int TributeTables = 0;
    int TowerTreasure = 0;
    int AdPermBenefit = 0;
    int VrcMessages = 0;
    int DungeonChains = 0;
    int DungeonSets = 0;
    int DailyAchievements = 0;
    int Achievements = 0;
    int HistoryMetrics = 0;
    int CharacterBoosts = 0;
    // Versions of the records fetched by id.
    int DungeonBaseData = 0;
    int DungeonBosses = 0;
    int DungeonRewardDropTables = 0;
    int LeagueDropTables = 0;
    int IAPProducts = 0;
    int AdProducts = 0;
    int DailyRollDropTables = 0;
    int DailyRollConfig = 0;
    int QMNotificationTemplates = 0;

    // Calls v once per member, in declaration order. The visitor is taken by non-const reference,
    // so it must be a named object and can gather state across the calls; the method is not const,
    // so a const record cannot be walked.
    template <class V>
    void Fields(V& v) {
        // A new member needs its own line here as well: without it the code still compiles, but no
        // visitor reaches the member and it keeps its 0.
        v("MinimumBuildNumber", MinimumBuildNumber);
        v("CharacterClasses", CharacterClasses);
        v("HeroClasses", HeroClasses);
        v("HeroMoves", HeroMoves);
        v("Races", Races);
        v("ClassMoves", ClassMoves);
        v("SlotGear", SlotGear);
        v("Potions", Potions);
        v("Upgrades", Upgrades);
        v("VersionConfig", VersionConfig);
        v("ForgeConfig", ForgeConfig);
        v("DropConfig", DropConfig);
        // The text is what the visitor gets, so changing it changes the key, while renaming only
        // the member does not.
        v("CombatComfig", CombatComfig);
        v("Dungeonalities", Dungeonalities);
        v("Dungeons", Dungeons);
        v("NPCCategories", NPCCategories);
        v("QuestBranches", QuestBranches);
        v("QuestingAuthoredDrops", QuestingAuthoredDrops);
        v("NPCBaseData", NPCBaseData);
        v("DropTables", DropTables);
        v("HuntMilestones", HuntMilestones);
        v("HuntCollectibles", HuntCollectibles);
        v("MotivationCollectibles", MotivationCollectibles);
        v("HuntCollectibleSets", HuntCollectibleSets);
        v("Hunts", Hunts);
        v("DailyRollDropLevels", DailyRollDropLevels);
        v("RewardMilestones", RewardMilestones);
        v("PartyMoves", PartyMoves);
        v("Tilesets", Tilesets);
        v("SpecialPowers", SpecialPowers);
        v("TowerDropTables", TowerDropTables);
        v("TowerLandings", TowerLandings);
        v("TributeTables", TributeTables);
        v("TowerTreasure", TowerTreasure);
        v("AdPermBenefit", AdPermBenefit);
        v("VrcMessages", VrcMessages);
        v("DungeonChains", DungeonChains);
        v("DungeonSets", DungeonSets);
        v("DailyAchievements", DailyAchievements);
        v("Achievements", Achievements);
        v("HistoryMetrics", HistoryMetrics);
        v("CharacterBoosts", CharacterBoosts);
        v("DungeonBaseData", DungeonBaseData);
        v("DungeonBosses", DungeonBosses);
        v("DungeonRewardDropTables", DungeonRewardDropTables);
        v("LeagueDropTables", LeagueDropTables);
        v("IAPProducts", IAPProducts);
        v("AdProducts", AdProducts);
        v("DailyRollDropTables", DailyRollDropTables);
        v("DailyRollConfig", DailyRollConfig);
        v("QMNotificationTemplates", QMNotificationTemplates);
    }
};

using DataVersionsConfigVariable = ValueVariable<std::shared_ptr<DataVersionsConfig>>;

}  // namespace vr
