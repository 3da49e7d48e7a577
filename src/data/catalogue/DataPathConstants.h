/*
 * Holds the folder and file names from which game-data paths are put together, and the one
 * run-wide value for the player's data folder. AddCatalogueSets copies the PATH_ and FILE_
 * constants into its sets, and CoreDataManager joins them with the player and data versions. The
 * data folder is different in kind: it is mutable shared state, reached through one private
 * accessor by the read, set and reset functions, and RootDataVersionPath is worked out from it on
 * each call.
 */
#pragma once

#include "platform/engine/App.h"

#include <optional>
#include <string>

namespace vr {

// The folders of player state and of the versioned game-data cache, and the
// folder and file name of every game-data set (the packaged files use the
// same names). PersistentDataPath is taken from the app on first read and
// kept for the run unless set.
class DataPathConstants {
public:
    // Returns a copy, so a string obtained earlier does not follow a later set or reset. The first
    // read needs a current app unless SetPersistentDataPath has run before it.
    static std::string PersistentDataPath() {
        // Tests whether a value is kept, not whether it is empty: an empty string that was set
        // counts as set and the app is not asked.
        if (!persistentDataPath()) {
            persistentDataPath() = engine::App::Current().PersistentDataFolder().string();
        }
        return *persistentDataPath();
    }
    // Replaces a folder already kept as well. Paths built earlier from the old one are not
    // updated.
    static void SetPersistentDataPath(std::string path) { persistentDataPath() = std::move(path); }
    // Forgets the kept folder, so the next read takes the app's again.
    static void ResetPersistentDataPath() { persistentDataPath().reset(); }

    // "{0}/v": the root of the versioned local cache of game data.
    static std::string RootDataVersionPath() { return PersistentDataPath() + "/v"; }

    // The folders carry no slash at either end because GetPathForStreamingAssets adds the
    // separators. With player version 1.4 and data version 3, this pair gives
    // "v/1.4/Character/cls/3/CharacterClasses.json". A name that differs from the packaged folder
    // or file, even by one letter, makes the packaged read come up empty and sends the set to the
    // gateway.
    static constexpr const char* PATH_CHARACTERCLASSES = "Character/cls";
    static constexpr const char* FILE_CHARACTERCLASSES = "CharacterClasses.json";
    static constexpr const char* PATH_HEROCLASSES = "Character/hr";
    static constexpr const char* FILE_HEROCLASSES = "HeroClasses.json";
    static constexpr const char* PATH_HEROMOVES = "Character/hm";
    static constexpr const char* FILE_HEROMOVES = "HeroMoves.json";
    // Used by the set named CharacterClassMoves; the hero moves have their own folder and file
    // above.
    static constexpr const char* PATH_ABILITYMOVES = "Character/mov";
    static constexpr const char* FILE_ABILITYMOVES = "Moves.json";
    static constexpr const char* PATH_RACES = "Character/rcs";
    static constexpr const char* FILE_RACES = "Races.json";
    static constexpr const char* PATH_SPECIALS = "Character/spc";
    static constexpr const char* FILE_SPECIALS = "Specials.json";
    static constexpr const char* PATH_GEAR = "Gear/SlotGear";
    static constexpr const char* FILE_GEAR = "sltgr.json";
    static constexpr const char* PATH_POTIONS = "Potions/bse";
    static constexpr const char* FILE_POTIONS = "Potions.json";
    static constexpr const char* PATH_UPGRADES = "Upgrades/upg";
    static constexpr const char* FILE_UPGRADES = "Upgrades.json";
    // The closing "v" is this set's own folder and has nothing to do with the "v" that starts each
    // versioned path: "v/1.4/Conf/v/7/VersionConfig.json" contains both.
    static constexpr const char* PATH_VERSIONCONFIG = "Conf/v";
    static constexpr const char* FILE_VERSIONCONFIG = "VersionConfig.json";
    static constexpr const char* PATH_FORGECONFIG = "Conf/f";
    static constexpr const char* FILE_FORGECONFIG = "ForgeConfig.json";
    static constexpr const char* PATH_DROPCONFIG = "Conf/d";
    static constexpr const char* FILE_DROPCONFIG = "DropConfig.json";
    static constexpr const char* PATH_COMBATCONFIG = "Conf/c";
    static constexpr const char* FILE_COMBATCONFIG = "CombatConfig.json";
    static constexpr const char* PATH_DUNGEONALITIES = "Dungeons/ities";
    static constexpr const char* FILE_DUNGEONALITIES = "Dungeonalities.json";
    // Has no FILE_ constant beside it, so whoever builds a path from it must supply the file name.
    // The same holds for the other PATH_ constants that stand alone, such as PATH_DUNGEONBOSS and
    // PATH_ENHANCEDTABLES.
    static constexpr const char* PATH_DUNGEONS = "Dungeons/d";
    static constexpr const char* PATH_TILESETS = "Combat/ts";
    static constexpr const char* FILE_TILESETS = "tls.json";
    static constexpr const char* PATH_DUNGEONBASEDATA = "Dungeons/dbd";
    static constexpr const char* PATH_DUNGEONBOSS = "Dungeons/bss";
    static constexpr const char* PATH_NPCCATS = "NPC/cats";
    static constexpr const char* FILE_NPCCATS = "cts.json";
    static constexpr const char* PATH_QUESTBRANCHES = "Quest/brn";
    static constexpr const char* FILE_QUESTBRANCHES = "QuestBranches.json";
    static constexpr const char* PATH_QUESTAUTHOREDDROPS = "Quest/adrp";
    static constexpr const char* FILE_QUESTAUTHOREDDROPS = "AuthoredDrops.json";
    static constexpr const char* PATH_NPCBASEDATA = "NPC/bsd";
    static constexpr const char* FILE_NPCBASEDATA = "bsd.json";
    static constexpr const char* PATH_DROPTABLES = "Rewards/dt";
    static constexpr const char* FILE_DROPTABLES = "dt.json";
    // The "{0}" is ordinary text to GetPathForStreamingAssets, which only joins strings, so it has
    // to be filled in before this can serve as a folder.
    static constexpr const char* PATH_LEAGUEDROPTABLES = "Rewards/{0}";
    static constexpr const char* PATH_DUNGEONKEYS = "Dungeon/kys";
    static constexpr const char* PATH_IAPPRODUCTS = "Merch/iap";
    static constexpr const char* FILE_IAPPRODUCTS = "IAPProducts.json";
    static constexpr const char* PATH_ADPRODUCTS = "Merch/ad";
    static constexpr const char* FILE_ADPRODUCTS = "AdProducts.json";
    static constexpr const char* PATH_MILESTONES = "Hunt/mls";
    static constexpr const char* FILE_MILESTONES = "Milestones.json";
    // Ends in "cls" like the character classes' folder; the first part keeps the two apart. Folder
    // and file together must stay unique, since two sets can have the same version number.
    static constexpr const char* PATH_COLLECTIBLES = "Hunt/cls";
    static constexpr const char* FILE_COLLECTIBLES = "Collectibles.json";
    static constexpr const char* PATH_MOTVCOLLECTIBLES = "Hunt/mvcls";
    static constexpr const char* FILE_MOTVCOLLECTIBLES = "MotivationCollectibles.json";
    static constexpr const char* PATH_COLLECTIBLESETS = "Hunt/clst";
    static constexpr const char* FILE_COLLECTIBLESETS = "CollectibleSets.json";
    static constexpr const char* PATH_HUNTS = "Hunt/hnt";
    static constexpr const char* FILE_HUNTS = "ht.json";
    static constexpr const char* PATH_DAILYROLLDROPLVLS = "Daily/drplvl";
    static constexpr const char* FILE_DAILYROLLDROPLVLS = "DailyRollDropLevels.json";
    static constexpr const char* PATH_DAILYROLLDROPTABLE = "Daily/tbl";
    // Lies under "Config", whereas the version, forge, drop and combat configs lie under "Conf";
    // these are two separate folders.
    static constexpr const char* PATH_DAILYROLLCONFIG = "Config/dlyrll";
    static constexpr const char* FILE_DAILYROLLCONFIG = "DailyRollConfig.json";
    static constexpr const char* PATH_QMNOTETEMPLATES = "Notices/tmpl";
    static constexpr const char* PATH_REWARDMILESTONES = "RewardMls/mls";
    static constexpr const char* FILE_REWARDMILESTONES = "RewardMilestones.json";
    static constexpr const char* PATH_PARTYMOVES = "Dungeons/pmov";
    static constexpr const char* FILE_PARTYMOVES = "PartyMoves.json";
    static constexpr const char* PATH_DUNGEONREWARDTABLES = "Dungeons/drptbl";
    static constexpr const char* PATH_TOWERDROPTABLES = "Tpwer/TpwerDropTables/tdt";
    static constexpr const char* FILE_TOWERDROPTABLES = "TowerDropTables.json";
    static constexpr const char* PATH_TOWERLANDINGS = "Tpwer/TowerLandings/tls";
    static constexpr const char* FILE_TOWERLANDINGS = "TowerLandings.json";
    static constexpr const char* PATH_TRIBUTETABLES = "Tpwer/Tribute/tts";
    static constexpr const char* FILE_TRIBUTETABLES = "TributeTables.json";
    static constexpr const char* PATH_TOWERTREASURE = "Tpwer/Treasure/tsr";
    static constexpr const char* FILE_TOWERTREASURE = "Treasure.json";
    // The names differ from the set's: DungeonSimpleInfo is read from Vrcs.json, under the number
    // in the Dungeons version field.
    static constexpr const char* PATH_TMP_DUNGEONSIMPLE = "TmpData/ds";
    static constexpr const char* FILE_TMP_DUNGEONSIMPLE = "Vrcs.json";
    static constexpr const char* PATH_ADPERMBENEFIT = "Ads/p";
    static constexpr const char* FILE_ADPERMBENEFIT = "Perm.json";
    static constexpr const char* PATH_VRCMESSAGES = "Msgs/m";
    static constexpr const char* FILE_VRCMESSAGES = "Msg.json";
    static constexpr const char* PATH_ENHANCEDTABLES = "Rewards/edt";
    // The chains and sets lie under "Dungeon", while the party moves and dungeonalities lie under
    // "Dungeons".
    static constexpr const char* PATH_DUNGEONCHAINS = "Dungeon/chs";
    static constexpr const char* FILE_DUNGEONCHAINS = "Chns.json";
    static constexpr const char* PATH_DUNGEONSETS = "Dungeon/sts";
    static constexpr const char* FILE_DUNGEONSETS = "Sts.json";
    static constexpr const char* PATH_DAILYACHIEVEMENTS = "Ach/d";
    static constexpr const char* FILE_DAILYACHIEVEMENTS = "dach.json";
    static constexpr const char* PATH_HISTORYMETRICS = "Hst/m";
    static constexpr const char* FILE_HISTORYMETRICS = "mtr.json";
    static constexpr const char* PATH_ACHIEVEMENTS = "Ach/a";
    static constexpr const char* FILE_ACHIEVEMENTS = "ach.json";
    static constexpr const char* PATH_CHARACTERBOOSTS = "Bst/c";
    static constexpr const char* FILE_CHARACTERBOOSTS = "bst.json";

private:
    // The static inside the function is created on first use, so it is ready even when called
    // during the start-up of other static objects, and every source file shares the same one. It
    // is returned by reference because the set and reset functions write through it.
    static std::optional<std::string>& persistentDataPath() {
        static std::optional<std::string> path;
        return path;
    }
};

}  // namespace vr
