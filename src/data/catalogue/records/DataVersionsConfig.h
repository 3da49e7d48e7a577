/*
 * Lists the version numbers of the game-data sets and exposes them to generic code. Fields gives a
 * visitor a text key and a mutable reference per member, so one list serves both filling the
 * record and writing it out. DataVersionsConfigVariable then carries the record as a shared
 * pointer. In the cache, VersionFolder turns a set's number into decimal text and uses that as the
 * folder name.
 */
#pragma once

#include "platform/engine/Asset.h"

#include <cstdint>
#include <memory>

namespace vr {

// The version of every game-data set under one data version: each number
// names the set's version folder, in the packaged files and in the local
// cache, so a new number replaces only that set's cached copy.
struct DataVersionsConfig {
    std::int32_t MinimumBuildNumber = 0;
    // Zero is the default and also a usable version, as it names the folder "0". A key the visitor
    // leaves alone therefore looks the same as one stored as 0.
    std::int32_t VersionConfig = 0;
    std::int32_t DropConfig = 0;
    std::int32_t CombatComfig = 0;
    std::int32_t ForgeConfig = 0;
    // With a set at 7, the cache looks in its folder "7". Once the number is 8 and no folder "8"
    // exists, CheckVersionFolder deletes the set's whole folder, "7" included, and the load
    // misses.
    std::int32_t CharacterClasses = 0;
    std::int32_t HeroClasses = 0;
    std::int32_t HeroMoves = 0;
    std::int32_t Races = 0;
    std::int32_t ClassMoves = 0;
    std::int32_t SlotGear = 0;
    std::int32_t Potions = 0;
    std::int32_t Upgrades = 0;
    std::int32_t Dungeonalities = 0;
    std::int32_t Dungeons = 0;
    std::int32_t DungeonBaseData = 0;
    std::int32_t DungeonBosses = 0;
    std::int32_t DungeonRewardDropTables = 0;
    std::int32_t NPCCategories = 0;
    std::int32_t QuestBranches = 0;
    std::int32_t QuestingAuthoredDrops = 0;
    std::int32_t NPCBaseData = 0;
    std::int32_t DropTables = 0;
    std::int32_t LeagueDropTables = 0;
    std::int32_t IAPProducts = 0;
    std::int32_t AdProducts = 0;
    std::int32_t HuntMilestones = 0;
    std::int32_t HuntCollectibles = 0;
    std::int32_t MotivationCollectibles = 0;
    std::int32_t HuntCollectibleSets = 0;
    std::int32_t Hunts = 0;
    std::int32_t DailyRollDropLevels = 0;
    std::int32_t DailyRollDropTables = 0;
    std::int32_t DailyRollConfig = 0;
    std::int32_t QMNotificationTemplates = 0;
    std::int32_t RewardMilestones = 0;
    std::int32_t PartyMoves = 0;
    std::int32_t Tilesets = 0;
    std::int32_t SpecialPowers = 0;
    std::int32_t TowerDropTables = 0;
    std::int32_t TowerLandings = 0;
    std::int32_t TributeTables = 0;
    std::int32_t TowerTreasure = 0;
    std::int32_t AdPermBenefit = 0;
    std::int32_t VrcMessages = 0;
    std::int32_t DungeonChains = 0;
    std::int32_t DungeonSets = 0;
    std::int32_t DailyAchievements = 0;
    std::int32_t Achievements = 0;
    std::int32_t HistoryMetrics = 0;
    std::int32_t CharacterBoosts = 0;

    // Runs v over the members in the order they are declared. Since v gets references into this
    // record, the record must outlive a visitor that keeps them, and the method cannot be called
    // on a const record.
    template <class V>
    void Fields(V& v) {
        // A member and its line here belong together: a member without a line is never filled or
        // written out by a visitor, and its version stays 0.
        v("MinimumBuildNumber", MinimumBuildNumber);
        v("VersionConfig", VersionConfig);
        v("DropConfig", DropConfig);
        // The key is plain text with no tie to the member's name, so a rename of the member must
        // leave this string as it is for existing data to match.
        v("CombatComfig", CombatComfig);
        v("ForgeConfig", ForgeConfig);
        v("CharacterClasses", CharacterClasses);
        v("HeroClasses", HeroClasses);
        v("HeroMoves", HeroMoves);
        v("Races", Races);
        v("ClassMoves", ClassMoves);
        v("SlotGear", SlotGear);
        v("Potions", Potions);
        v("Upgrades", Upgrades);
        v("Dungeonalities", Dungeonalities);
        v("Dungeons", Dungeons);
        v("DungeonBaseData", DungeonBaseData);
        v("DungeonBosses", DungeonBosses);
        v("DungeonRewardDropTables", DungeonRewardDropTables);
        v("NPCCategories", NPCCategories);
        v("QuestBranches", QuestBranches);
        v("QuestingAuthoredDrops", QuestingAuthoredDrops);
        v("NPCBaseData", NPCBaseData);
        v("DropTables", DropTables);
        v("LeagueDropTables", LeagueDropTables);
        v("IAPProducts", IAPProducts);
        v("AdProducts", AdProducts);
        v("HuntMilestones", HuntMilestones);
        v("HuntCollectibles", HuntCollectibles);
        v("MotivationCollectibles", MotivationCollectibles);
        v("HuntCollectibleSets", HuntCollectibleSets);
        v("Hunts", Hunts);
        v("DailyRollDropLevels", DailyRollDropLevels);
        v("DailyRollDropTables", DailyRollDropTables);
        v("DailyRollConfig", DailyRollConfig);
        v("QMNotificationTemplates", QMNotificationTemplates);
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
    }
};

// The data-versions record of the player's data version; none until the
// gateway has read it.
class DataVersionsConfigVariable : public engine::Asset {
public:
    // Replacing the pointer leaves readers that copied the old one with the old record, still
    // alive, while a change made in the record itself shows through all copies. Readers must test
    // for none before use.
    std::shared_ptr<DataVersionsConfig> Value;
};

}  // namespace vr
