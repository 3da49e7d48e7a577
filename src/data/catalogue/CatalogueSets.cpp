/*
 * Builds the list of game-data sets that CoreDataManager loads, with one add call per set in a
 * fixed order. Each call joins a holder field, a gateway getter and a SetPlace. Adder wraps the
 * getter in a callback of one common type, makes a list or config set around the holder, copies
 * the place into it, binds its completion event and hands it to the manager. No file is read and
 * no getter is called here; that waits for LoadCoreData. Folder, file, version field and event
 * steer the load, while the loader uses the name and log texts only in messages.
 */
#include "data/catalogue/CatalogueSets.h"

#include "data/catalogue/CoreDataManager.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"

#include <memory>
#include <string>

namespace vr {

namespace {

using DP = DataPathConstants;

// Turns a getter that yields a value into a Task<void>, so that getters of all result types fit
// one callback type. The value is dropped because OnLoaded judges a fetch by Present() alone: the
// getter must have filled the holder itself. Taking the task by value keeps it in the coroutine
// frame while it is awaited.
template <class R>
engine::Task<void> Discard(engine::Task<R> task) {
    co_await task;
}

// The getter of a set on the gateway; with no gateway the set stays empty.
template <class R>
std::function<engine::Task<void>(IDataSource*)> Getter(engine::Task<R> (IDataSource::*getter)()) {
    // The member pointer is captured by value because the callback is stored in the set and
    // outlives this call. The gateway is a parameter instead, so each Fetch uses whichever one is
    // current at that moment.
    return [getter](IDataSource* gateway) -> engine::Task<void> {
        if (!gateway) {
            // The finished task lets OnLoaded go straight on to its second Present() check, which
            // logs the set's error line and leaves the set unmarked.
            return engine::CompletedTask();
        }
        // The test must be made at compile time, since both branches are compiled for a given R
        // otherwise. A void task already has the callback's type and passes through without an
        // extra coroutine.
        if constexpr (std::is_void_v<R>) {
            return (gateway->*getter)();
        } else {
            return Discard((gateway->*getter)());
        }
    };
}

// Builds the four texts in the field order of CoreDataSetLines. The label opens or sits inside the
// first three and the error label ends the fourth: "drop config" and "DROP CONFIG" give "drop
// config LOADED" and "UNABLE TO LOAD DROP CONFIG".
CoreDataSetLines Lines(const std::string& label, const std::string& errorLabel) {
    return {"Loading " + label + " from streaming assets", label + " LOADED",
            label + " not in streaming assets, loading from firebase", "UNABLE TO LOAD " + errorLabel};
}

// The part of a set's description that does not depend on its holder or record type. It is filled
// by position in braces below, so reordering the fields would mix up Name, Folder and File without
// a compile error, all three being plain strings.
struct SetPlace {
    const char* Name;
    const char* Folder;
    const char* File;
    // Names a field, not a number: Load applies it to the versions record when the set is loaded,
    // so a record that arrives or changes after this setup is still honoured.
    int DataVersionsConfig::*Version;
    const char* Event;
    CoreDataSetLines Lines;
};

// Short-lived helper that keeps only references to the manager and the binder. The sets it makes
// belong to the manager and do not refer back to it.
class Adder {
public:
    Adder(CoreDataManager& manager, engine::AssetBinder& binder) : manager_(manager), binder_(binder) {}

    // The holder is taken as a reference to the pointer, and the set keeps that reference. The
    // pointer may thus be bound after this call, but it must be in place before a packaged read
    // ends, because the read's callback writes through it. Such a set counts as present only with
    // at least one entry.
    template <class Holder, class R>
    void List(Holder*& holder, engine::Task<R> (IDataSource::*getter)(), SetPlace place) {
        Finish(std::make_unique<ListCoreDataSet<Holder>>(holder, Getter(getter)), std::move(place));
    }

    // Accepts only getters returning Task<void>, unlike List. The set made here is present as soon
    // as its holder has a record, whatever the record contains.
    template <class Holder>
    void Config(Holder*& holder, engine::Task<void> (IDataSource::*getter)(), SetPlace place) {
        Finish(std::make_unique<ConfigCoreDataSet<Holder>>(holder, Getter(getter)), std::move(place));
    }

private:
    // Common end of List and Config. It works on the base class, so the template code stays
    // limited to creating the right set type.
    void Finish(std::unique_ptr<CoreDataSet> set, SetPlace place) {
        set->Name = place.Name;
        set->Folder = place.Folder;
        set->File = place.File;
        set->Version = place.Version;
        set->Lines = std::move(place.Lines);
        // The event pointer is the key under which the loader marks this set as done, so each set
        // needs an event of its own: with a shared one, the first set to finish would mark both.
        // The field lies in the heap object, so its address survives the move into the manager.
        binder_.Field(place.Event, set->CompletionEvent);
        // Has to come last, since set is null after the move.
        manager_.AddSet(std::move(set));
    }

    CoreDataManager& manager_;
    engine::AssetBinder& binder_;
};

using V = DataVersionsConfig;

}  // namespace

// The order of the calls is the order in which loads start and in which CoreDataDependencyEvents
// lists the events. AddSet appends without looking for duplicates, so this is meant to run once
// per manager, before LoadCoreData.
void AddCatalogueSets(CoreDataManager& manager, GameDataHolders& h, engine::AssetBinder& binder) {
    Adder add(manager, binder);
    // With player version 1.4 and a VersionConfig number of 7, this set is read from
    // "v/1.4/Conf/v/7/VersionConfig.json" below the assets root. Being first does not make the
    // others wait for it, and its own number comes from the manager's SO_DataVersionsConfig like
    // theirs.
    add.Config(h.SO_VersionConfig, &IDataSource::GetVersionConfig,
               {"VersionConfig", DP::PATH_VERSIONCONFIG, DP::FILE_VERSIONCONFIG, &V::VersionConfig,
                "SE_VersionConfigLoaded", Lines("version config", "VERSIONS CONFIG")});
    add.Config(h.SO_DropConfig, &IDataSource::GetDropConfig,
               {"DropConfig", DP::PATH_DROPCONFIG, DP::FILE_DROPCONFIG, &V::DropConfig, "SE_DropConfigLoaded",
                Lines("drop config", "DROP CONFIG")});
    add.Config(h.SO_CombatConfig, &IDataSource::GetCombatConfig,
               {"CombatConfig", DP::PATH_COMBATCONFIG, DP::FILE_COMBATCONFIG, &V::CombatComfig,
                "SE_CombatConfigLoaded", Lines("combat config", "COMBAT CONFIG")});
    add.Config(h.SO_ForgeConfig, &IDataSource::GetForgeConfig,
               {"ForgeConfig", DP::PATH_FORGECONFIG, DP::FILE_FORGECONFIG, &V::ForgeConfig,
                "SE_ForgeConfigLoaded", Lines("forge config", "FORGE CONFIG")});
    // The texts are written out because they use three different labels, "specials", "Special
    // Powers" and "special powers", where Lines repeats a single one.
    add.List(
        h.SO_SpecialPowers, &IDataSource::GetSpecialPowers,
        {"SpecialPowers",
         DP::PATH_SPECIALS,
         DP::FILE_SPECIALS,
         &V::SpecialPowers,
         "SE_SpecialPowersLoaded",
         {"Loading specials from streaming assets", "Special Powers LOADED",
          "special powers not in streaming assets, loading from firebase", "UNABLE TO LOAD SPecialPowers"}});
    add.List(h.SO_Races, &IDataSource::GetRaces,
             {"Races", DP::PATH_RACES, DP::FILE_RACES, &V::Races, "SE_RacesLoaded", Lines("races", "Races")});
    add.List(h.SO_CharacterClasses, &IDataSource::GetCharacterClasses,
             {"CharacterClasses", DP::PATH_CHARACTERCLASSES, DP::FILE_CHARACTERCLASSES, &V::CharacterClasses,
              "SE_CharacterClassesLoaded", Lines("character classes", "CharacterClasses")});
    // One set under several names: the holder and path constants say AbilityMoves, the set and
    // event CharacterClassMoves, and the version field ClassMoves. A search for one of them misses
    // the rest.
    add.List(h.SO_AbilityMoves, &IDataSource::GetAllCharacterClassMoves,
             {"CharacterClassMoves", DP::PATH_ABILITYMOVES, DP::FILE_ABILITYMOVES, &V::ClassMoves,
              "SE_CharacterClassMovesLoaded", Lines("character class moves", "CharacterClassMoves")});
    add.List(h.SO_HeroClasses, &IDataSource::GetHeroClasses,
             {"HeroClasses", DP::PATH_HEROCLASSES, DP::FILE_HEROCLASSES, &V::HeroClasses,
              "SE_HeroClassesLoaded", Lines("hero classes", "HeroClasses")});
    // These texts equal Lines("hero class moves", "HeroMoves"), but a change to the wording in
    // Lines does not reach them.
    add.List(
        h.SO_HeroMoves, &IDataSource::GetAllHeroClassMoves,
        {"HeroMoves",
         DP::PATH_HEROMOVES,
         DP::FILE_HEROMOVES,
         &V::HeroMoves,
         "SE_HeroMovesLoaded",
         {"Loading hero class moves from streaming assets", "hero class moves LOADED",
          "hero class moves not in streaming assets, loading from firebase", "UNABLE TO LOAD HeroMoves"}});
    // The set name BaseGear shows up in the missing-versions error, while the log lines say
    // "gear".
    add.List(
        h.SO_SlottedGear, &IDataSource::GetSlottedGear,
        {"BaseGear", DP::PATH_GEAR, DP::FILE_GEAR, &V::SlotGear, "SE_GearLoaded", Lines("gear", "gear")});
    add.List(h.SO_QuestBranches, &IDataSource::GetQuestBranches,
             {"QuestBranches", DP::PATH_QUESTBRANCHES, DP::FILE_QUESTBRANCHES, &V::QuestBranches,
              "SE_QuestBrancesLoaded", Lines("quest branches", "quest branches")});
    add.List(h.SO_NpcBaseDatas, &IDataSource::GetNpcBaseDatas,
             {"NpcBaseDatas", DP::PATH_NPCBASEDATA, DP::FILE_NPCBASEDATA, &V::NPCBaseData,
              "SE_NpcBaseDatasLoaded", Lines("npcbasedata", "npcbasedata")});
    add.List(h.SO_DropTables, &IDataSource::GetDropTables,
             {"DropTables", DP::PATH_DROPTABLES, DP::FILE_DROPTABLES, &V::DropTables, "SE_DropTablesLoaded",
              Lines("droptable", "droptable")});
    add.List(h.SO_QuestingAuthoredDrops, &IDataSource::GetQuestingAuthoredDrops,
             {"QuestingAuthoredDrops", DP::PATH_QUESTAUTHOREDDROPS, DP::FILE_QUESTAUTHOREDDROPS,
              &V::QuestingAuthoredDrops, "SE_QuestingAuthoredDropsLoaded",
              Lines("questing authored drop", "questing authored drop")});
    add.List(h.SO_PartyMoves, &IDataSource::GetAllPartyMoves,
             {"PartyMoves", DP::PATH_PARTYMOVES, DP::FILE_PARTYMOVES, &V::PartyMoves, "SE_PartyMovesLoaded",
              Lines("party move", "party move")});
    add.List(h.SO_NpcCategories, &IDataSource::GetNpcCategories,
             {"NpcCategories", DP::PATH_NPCCATS, DP::FILE_NPCCATS, &V::NPCCategories,
              "SE_NpcCategoriesLoaded", Lines("npc categories", "npc categories")});
    add.List(h.SO_BasePotions, &IDataSource::GetOrderedPotions,
             {"Potions", DP::PATH_POTIONS, DP::FILE_POTIONS, &V::Potions, "SE_PotionsLoaded",
              Lines("potions", "potions")});
    add.List(h.SO_BaseUpgrades, &IDataSource::GetOrderedUpgrades,
             {"Upgrades", DP::PATH_UPGRADES, DP::FILE_UPGRADES, &V::Upgrades, "SE_UpgradesLoaded",
              Lines("upgrades", "upgrades")});
    // This set and the collectibles and collectible sets below take their numbers from version
    // fields that begin with Hunt, unlike their set names.
    add.List(h.SO_BaseMilestones, &IDataSource::GetMilestones,
             {"Milestones", DP::PATH_MILESTONES, DP::FILE_MILESTONES, &V::HuntMilestones,
              "SE_MilestonesLoaded", Lines("milestones", "milestones")});
    add.List(h.SO_AvailableCollectibles, &IDataSource::GetCollectibles,
             {"Collectibles", DP::PATH_COLLECTIBLES, DP::FILE_COLLECTIBLES, &V::HuntCollectibles,
              "SE_CollectiblesLoaded", Lines("collectibles", "collectibles")});
    add.List(h.SO_MotivationCollectibles, &IDataSource::GetMotivationCollectibles,
             {"MotivationCollectibles", DP::PATH_MOTVCOLLECTIBLES, DP::FILE_MOTVCOLLECTIBLES,
              &V::MotivationCollectibles, "SE_MotivationCollectiblesLoaded",
              Lines("motivation collectibles", "motivation collectibles")});
    add.List(h.SO_CollectibleSets, &IDataSource::GetCollectibleSets,
             {"CollectibleSets", DP::PATH_COLLECTIBLESETS, DP::FILE_COLLECTIBLESETS, &V::HuntCollectibleSets,
              "SE_CollectibleSetsLoaded", Lines("collectiblesets", "collectiblesets")});
    add.List(h.SO_Hunts, &IDataSource::GetHunts,
             {"Hunts", DP::PATH_HUNTS, DP::FILE_HUNTS, &V::Hunts, "SE_HuntsLoaded", Lines("hunts", "hunts")});
    add.List(h.SO_RewardMilestones, &IDataSource::GetRewardMilestones,
             {"RewardMilestones", DP::PATH_REWARDMILESTONES, DP::FILE_REWARDMILESTONES, &V::RewardMilestones,
              "SE_RewardMilestonesLoaded", Lines("reward milestones", "reward milestones")});
    add.List(h.SO_TributeTables, &IDataSource::GetTributeTables,
             {"TributeTables", DP::PATH_TRIBUTETABLES, DP::FILE_TRIBUTETABLES, &V::TributeTables,
              "SE_TributeTablesLoaded", Lines("tribute tables", "tribute tables")});
    add.List(h.SO_TowerLandings, &IDataSource::GetTowerLandings,
             {"TowerLandings", DP::PATH_TOWERLANDINGS, DP::FILE_TOWERLANDINGS, &V::TowerLandings,
              "SE_TowerLandingsLoaded", Lines("tower landings", "tower landings")});
    add.List(h.SO_TowerDropTables, &IDataSource::GetTowerDropTables,
             {"TowerDropTables", DP::PATH_TOWERDROPTABLES, DP::FILE_TOWERDROPTABLES, &V::TowerDropTables,
              "SE_TowerDropTablesLoaded", Lines("tower drop tables", "tower drop tables")});
    add.List(h.SO_TowerTreasures, &IDataSource::GetAllTowerTreasure,
             {"TowerTreasure", DP::PATH_TOWERTREASURE, DP::FILE_TOWERTREASURE, &V::TowerTreasure,
              "SE_TowerTreasuresLoaded", Lines("tower treasures", "tower treasures")});
    add.List(h.SO_VrcMessages, &IDataSource::GetAllVrcMessages,
             {"VrcMessages", DP::PATH_VRCMESSAGES, DP::FILE_VRCMESSAGES, &V::VrcMessages,
              "SE_VrcMessagesLoaded", Lines("vrcmessagess", "vrcmessagess")});
    add.List(
        h.SO_Dungeonalities, &IDataSource::GetAllDungeonalities,
        {"Dungeonalities",
         DP::PATH_DUNGEONALITIES,
         DP::FILE_DUNGEONALITIES,
         &V::Dungeonalities,
         "SE_DungeonalitiesLoaded",
         {"Loading dungeonalities from streaming assets", "dugneonalities LOADED",
          "dungeonalities not in streaming assets, loading from firebase", "UNABLE TO LOAD dungeonalities"}});
    add.List(h.SO_AdPermBenefits, &IDataSource::GetAllAdPermBenefit,
             {"AdPermBenefits", DP::PATH_ADPERMBENEFIT, DP::FILE_ADPERMBENEFIT, &V::AdPermBenefit,
              "SE_AdPermBenefitsLoaded", Lines("adpermbenefits", "adpermbenefits")});
    add.List(h.SO_Tilesets, &IDataSource::GetTilesets,
             {"Tilesets", DP::PATH_TILESETS, DP::FILE_TILESETS, &V::Tilesets, "SE_TilesetsLoaded",
              Lines("Tilesets", "Tilesets")});
    // Versioned by the Dungeons field, so raising that number is what moves this set to a new
    // packaged folder.
    add.List(h.SO_DungeonSimpleInfo, &IDataSource::GetDungeonsSimpleInfo,
             {"DungeonSimpleInfo", DP::PATH_TMP_DUNGEONSIMPLE, DP::FILE_TMP_DUNGEONSIMPLE, &V::Dungeons,
              "SE_DungeonSimpleInfoLoaded", Lines("DungeonSimpleInfo", "DungeonSimpleInfo")});
    add.List(h.SO_DungeonChains, &IDataSource::GetDungeonChains,
             {"DungeonChains", DP::PATH_DUNGEONCHAINS, DP::FILE_DUNGEONCHAINS, &V::DungeonChains,
              "SE_DungeonChainsLoaded", Lines("DungeonChains", "DungeonChains")});
    add.List(h.SO_DungeonSets, &IDataSource::GetDungeonSets,
             {"DungeonSets", DP::PATH_DUNGEONSETS, DP::FILE_DUNGEONSETS, &V::DungeonSets,
              "SE_DungeonSetsLoaded", Lines("DungeonSets", "DungeonSets")});
    add.List(
        h.SO_DailyAchievements, &IDataSource::GetDailyAchievements,
        {"DailyAchievements", DP::PATH_DAILYACHIEVEMENTS, DP::FILE_DAILYACHIEVEMENTS, &V::DailyAchievements,
         "SE_DailyAchievementsLoaded", Lines("DailyAchievements", "DailyAchievements")});
    add.List(h.SO_Achievements, &IDataSource::GetAchievements,
             {"Achievements", DP::PATH_ACHIEVEMENTS, DP::FILE_ACHIEVEMENTS, &V::Achievements,
              "SE_AchievementsLoaded", Lines("Achievements", "Achievements")});
    add.List(h.SO_HistoryMetrics, &IDataSource::GetHistoryMetrics,
             {"HistoryMetrics", DP::PATH_HISTORYMETRICS, DP::FILE_HISTORYMETRICS, &V::HistoryMetrics,
              "SE_HistoryMetricsLoaded", Lines("HistoryMetrics", "HistoryMetrics")});
    add.List(h.SO_CharacterBoosts, &IDataSource::GetCharacterBoosts,
             {"CharacterBoosts", DP::PATH_CHARACTERBOOSTS, DP::FILE_CHARACTERBOOSTS, &V::CharacterBoosts,
              "SE_CharacterBoostsLoaded", Lines("CharacterBoosts", "CharacterBoosts")});
}

}  // namespace vr
