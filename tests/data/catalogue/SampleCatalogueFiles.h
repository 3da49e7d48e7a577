/*
 * Reads JSON files under VR_ASSETS_DIR into typed records that tests can look through. The cloud
 * seed is read first, because the DataVersions map inside it decides which numbered folder each
 * packaged set is taken from. The loader then walks a static table of sets, builds one path per
 * row and calls the row's own reader, which fills one member of the catalogue. Both routes end in
 * the same parsing helper, which throws std::runtime_error when a file cannot be opened or gives
 * no record, so a failed read ends the whole load and leaves no silent gap.
 */
#pragma once

// The packaged sample catalogue and the records of the cloud seed, read
// straight from assets/ into the catalogue records.

#include "characters/records/CharacterClass.h"
#include "characters/records/Race.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/Potion.h"
#include "buffs/records/Upgrade.h"
#include "combat/records/CombatConfig.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "gear/records/GearLootTableItem.h"
#include "events/records/EventCollectible.h"
#include "forge/records/ForgeConfig.h"
#include "forge/records/SpecialPower.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/Hunt.h"
#include "loot/records/DropTable.h"
#include "loot/records/EnhancedDropTable.h"
#include "loot/records/RewardMilestone.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/RecordJson.h"
#include "progress/records/Achievement.h"
#include "progress/records/DailyRollDropTable.h"
#include "progress/records/DropLevel.h"
#include "progression/records/PartyMove.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "store/records/AdPermBenefit.h"
#include "tower/records/TowerCatalogue.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

namespace vr::sample {

// Also a path segment below "/v/". The same text is the seed's top-level key in CloudSeedRoot, so
// the two have to change together.
inline const std::string kDataVersion = "v1";

// Returns the whole file as one string and throws with the path when it cannot be opened.
inline std::string ReadText(const std::string& path) {
    // Binary mode keeps the bytes as stored, with no newline translation on platforms that do it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing file " + path);
    }
    std::ostringstream text;
    // For an empty file this inserts nothing and only sets the fail bit on the string stream, so
    // the function returns an empty string and leaves that case to its caller.
    text << in.rdbuf();
    return text.str();
}

// The shape of a list file: one JSON object with the records in an array under "Items". ReadList
// picks T from the catalogue member it fills.
template <class T>
struct ListFile {
    std::vector<T> Items;
    // Pairs each JSON key with its member for whatever visitor is passed in. The string has to
    // match the file, while the member could be renamed freely. The other Fields methods here work
    // the same way.
    template <class V>
    void Fields(V& v) {
        v("Items", Items);
    }
};

// Parses a file as one T and returns it by value, so callers never have to test for a null result.
template <class T>
T ReadRecord(const std::string& path) {
    auto record = engine::RecordJson::FromJson<T>(ReadText(path));
    // The parser's result can be empty as well as filled; dereferencing an empty one below would
    // be undefined, so it becomes an exception that names the file.
    if (!record) {
        throw std::runtime_error("blank file " + path);
    }
    return *record;
}

// The cloud seed's nodes under "CoreData" and the data version.
struct CloudColSet {
    std::string DisplayNameKey;
    std::map<std::string, EventCollectible> Items;
    template <class V>
    void Fields(V& v) {
        v("DisplayNameKey", DisplayNameKey);
        v("Items", Items);
    }
};
// Each map is keyed by id, and the reference test resolves dungeon, base data, boss and reward
// table ids against these keys.
struct CloudDungeonNode {
    std::map<std::string, Dungeon> Dungeons;
    // The type is qualified because the member has the same name. Without "vr::" the name would
    // change its meaning inside the class, which C++ does not allow.
    std::map<std::string, vr::DungeonBaseData> DungeonBaseData;
    std::map<std::string, DungeonBoss> DungeonBosses;
    std::map<std::string, DungeonRewardDropTable> DungeonRewardTables;
    template <class V>
    void Fields(V& v) {
        v("Dungeons", Dungeons);
        v("DungeonBaseData", DungeonBaseData);
        v("DungeonBosses", DungeonBosses);
        v("DungeonRewardTables", DungeonRewardTables);
    }
};
// The reference test resolves tileset ids against the packaged list in SampleCatalogue, not
// against this map.
struct CloudCombatNode {
    std::map<std::string, Tileset> Tilesets;
    template <class V>
    void Fields(V& v) {
        v("Tilesets", Tilesets);
    }
};
struct CloudRewardsNode {
    std::map<std::string, EnhancedDropTable> EnhancedTables;
    std::map<std::string, DropTable> LeagueTables;
    template <class V>
    void Fields(V& v) {
        v("EnhancedTables", EnhancedTables);
        v("LeagueTables", LeagueTables);
    }
};
struct CloudEventsNode {
    // These keys are what an enhanced drop table's event collectible row names in CatReferenceId.
    std::map<std::string, CloudColSet> ColSets;
    template <class V>
    void Fields(V& v) {
        v("ColSets", ColSets);
    }
};
// DropLevels is a list whose rows name tables by DropTableId; DropTables is keyed by those ids.
struct CloudDailyRollNode {
    std::vector<DropLevel> DropLevels;
    std::map<std::string, DailyRollDropTable> DropTables;
    template <class V>
    void Fields(V& v) {
        v("DropLevels", DropLevels);
        v("DropTables", DropTables);
    }
};
struct CloudVersionNode {
    // Maps a version field such as "Races" to the number of the folder that holds the set. Each
    // VersionField in SampleSets needs an entry here, or PackagedPath throws.
    std::map<std::string, int> DataVersions;
    CloudDungeonNode Dungeon;
    CloudCombatNode Combat;
    CloudRewardsNode Rewards;
    CloudEventsNode Events;
    CloudDailyRollNode DailyRoll;
    template <class V>
    void Fields(V& v) {
        v("DataVersions", DataVersions);
        v("Dungeon", Dungeon);
        v("Combat", Combat);
        v("Rewards", Rewards);
        v("Events", Events);
        v("DailyRoll", DailyRoll);
    }
};
// The seed's top level is keyed by data version.
struct CloudSeedRoot {
    CloudVersionNode v1;
    template <class V>
    void Fields(V& v) {
        v("v1", v1);
    }
};

// Opens and parses the seed again on each call, with no cache. The node is moved out of the
// temporary root, so the caller owns its result.
inline CloudVersionNode ReadCloudSeed() {
    return ReadRecord<CloudSeedRoot>(std::string(VR_ASSETS_DIR) + "/cloud-seed/CoreData.json").v1;
}

// Path of a packaged set, as the loader builds it.
inline std::string PackagedPath(const CloudVersionNode& seed, const std::string& folder,
                                const std::string& versionField, const std::string& file) {
    // With DataVersions holding "Races" as 3, folder "Character/rcs" and file "Races.json" give
    // VR_ASSETS_DIR followed by "/v/v1/Character/rcs/3/Races.json". Using find keeps an absent
    // field an error, where a default of 0 would point at a wrong folder.
    auto found = seed.DataVersions.find(versionField);
    if (found == seed.DataVersions.end()) {
        throw std::runtime_error("no data version field " + versionField);
    }
    return std::string(VR_ASSETS_DIR) + "/v/" + kDataVersion + "/" + folder + "/" +
           std::to_string(found->second) + "/" + file;
}

// Every packaged set, read into its records.
struct SampleCatalogue {
    // Each member is filled by one row of SampleSets. A member added here without a row would stay
    // default-constructed and raise no error, so the two lists have to grow together.
    VersionConfig Version;
    DropConfig Drop;
    CombatConfig Combat;
    ForgeConfig Forge;
    std::vector<SpecialPower> Specials;
    std::vector<Race> Races;
    std::vector<CharacterClass> Classes;
    std::vector<AbilityMove> ClassMoves;
    std::vector<HeroClass> HeroClasses;
    std::vector<AbilityMove> HeroMoves;
    std::vector<GearLootTableLootSlot> Gear;
    std::vector<QuestBranch> QuestBranches;
    std::vector<NpcBaseData> NpcBaseDatas;
    std::vector<DropTable> DropTables;
    std::vector<QuestingAuthoredDrop> AuthoredDrops;
    std::vector<PartyMove> PartyMoves;
    std::vector<NpcCategory> NpcCategories;
    std::vector<Potion> Potions;
    std::vector<Upgrade> Upgrades;
    std::vector<Milestone> Milestones;
    std::vector<Collectible> Collectibles;
    std::vector<MotivationCollectible> MotivationCollectibles;
    std::vector<CollectibleSet> CollectibleSets;
    std::vector<Hunt> Hunts;
    std::vector<RewardMilestone> RewardMilestones;
    // Shares its record type with TowerDropTables below, as ClassMoves does with HeroMoves.
    // Swapping such a pair in the SampleSets table would still compile.
    std::vector<TowerDropTable> TributeTables;
    std::vector<TowerLanding> TowerLandings;
    std::vector<TowerDropTable> TowerDropTables;
    std::vector<TowerTreasure> TowerTreasures;
    std::vector<VrcMessage2> Messages;
    std::vector<Dungeonality> Dungeonalities;
    std::vector<AdPermBenefit> AdPermBenefits;
    std::vector<Tileset> Tilesets;
    std::vector<vr::DungeonSimpleInfo> DungeonSimpleInfo;
    std::vector<DungeonChain> DungeonChains;
    std::vector<DungeonSet> DungeonSets;
    std::vector<DailyAchievement> DailyAchievements;
    std::vector<Achievement> Achievements;
    std::vector<HistoryMetric> HistoryMetrics;
    std::vector<CharacterBoost> CharacterBoosts;
};

// One packaged set: where it lies and how it is read into the catalogue.
struct SampleSet {
    // The three strings point at literals in the table, so a SampleSet owns nothing and is cheap
    // to copy as a test parameter.
    const char* Folder;
    // The key looked up in DataVersions. It also becomes the name of the row's test, so it must be
    // unique in the table and hold only letters, digits or underscores.
    const char* VersionField;
    const char* File;
    // Reads the text into the catalogue and returns how many records it gave.
    std::size_t (*Read)(const std::string& path, SampleCatalogue& into);
};

// Member is a pointer to a data member, so each instantiation is a plain function that fits
// SampleSet::Read. The record type follows from the member: &SampleCatalogue::Forge makes T
// ForgeConfig.
template <auto Member>
std::size_t ReadConfig(const std::string& path, SampleCatalogue& into) {
    using T = std::remove_reference_t<decltype(into.*Member)>;
    // The read finishes before the assignment starts, so a throw leaves the member as it was.
    into.*Member = ReadRecord<T>(path);
    // A config file is one record, so it passes the test for at least one record once it has been
    // read.
    return 1;
}

// The list form of ReadConfig. For &SampleCatalogue::Races, T is the vector's element type Race
// and the file is read as ListFile<Race>.
template <auto Member>
std::size_t ReadList(const std::string& path, SampleCatalogue& into) {
    using T = typename std::remove_reference_t<decltype(into.*Member)>::value_type;
    // Replaces the member's old content instead of appending, so reading a set twice gives no
    // duplicates.
    into.*Member = ReadRecord<ListFile<T>>(path).Items;
    // An empty list is no error here and returns 0; PackagedSetTest is what rejects it.
    return (into.*Member).size();
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Being local to the function, it does not depend on the order in which other statics
// are initialised.
inline const std::vector<SampleSet>& SampleSets() {
    // Each row gives folder, version field, file and reader. The names need not agree:
    // "HuntMilestones" reads Milestones.json into Milestones. Only the version field has to match
    // a key in the seed, and the folder and file have to match the disk.
    static const std::vector<SampleSet> sets = {
        {"Conf/v", "VersionConfig", "VersionConfig.json", ReadConfig<&SampleCatalogue::Version>},
        {"Conf/d", "DropConfig", "DropConfig.json", ReadConfig<&SampleCatalogue::Drop>},
        {"Conf/c", "CombatComfig", "CombatConfig.json", ReadConfig<&SampleCatalogue::Combat>},
        {"Conf/f", "ForgeConfig", "ForgeConfig.json", ReadConfig<&SampleCatalogue::Forge>},
        {"Character/spc", "SpecialPowers", "Specials.json", ReadList<&SampleCatalogue::Specials>},
        {"Character/rcs", "Races", "Races.json", ReadList<&SampleCatalogue::Races>},
        {"Character/cls", "CharacterClasses", "CharacterClasses.json", ReadList<&SampleCatalogue::Classes>},
        {"Character/mov", "ClassMoves", "Moves.json", ReadList<&SampleCatalogue::ClassMoves>},
        {"Character/hr", "HeroClasses", "HeroClasses.json", ReadList<&SampleCatalogue::HeroClasses>},
        {"Character/hm", "HeroMoves", "HeroMoves.json", ReadList<&SampleCatalogue::HeroMoves>},
        {"Gear/SlotGear", "SlotGear", "sltgr.json", ReadList<&SampleCatalogue::Gear>},
        {"Quest/brn", "QuestBranches", "QuestBranches.json", ReadList<&SampleCatalogue::QuestBranches>},
        {"NPC/bsd", "NPCBaseData", "bsd.json", ReadList<&SampleCatalogue::NpcBaseDatas>},
        {"Rewards/dt", "DropTables", "dt.json", ReadList<&SampleCatalogue::DropTables>},
        {"Quest/adrp", "QuestingAuthoredDrops", "AuthoredDrops.json",
         ReadList<&SampleCatalogue::AuthoredDrops>},
        {"Dungeons/pmov", "PartyMoves", "PartyMoves.json", ReadList<&SampleCatalogue::PartyMoves>},
        {"NPC/cats", "NPCCategories", "cts.json", ReadList<&SampleCatalogue::NpcCategories>},
        {"Potions/bse", "Potions", "Potions.json", ReadList<&SampleCatalogue::Potions>},
        {"Upgrades/upg", "Upgrades", "Upgrades.json", ReadList<&SampleCatalogue::Upgrades>},
        {"Hunt/mls", "HuntMilestones", "Milestones.json", ReadList<&SampleCatalogue::Milestones>},
        {"Hunt/cls", "HuntCollectibles", "Collectibles.json", ReadList<&SampleCatalogue::Collectibles>},
        {"Hunt/mvcls", "MotivationCollectibles", "MotivationCollectibles.json",
         ReadList<&SampleCatalogue::MotivationCollectibles>},
        {"Hunt/clst", "HuntCollectibleSets", "CollectibleSets.json",
         ReadList<&SampleCatalogue::CollectibleSets>},
        {"Hunt/hnt", "Hunts", "ht.json", ReadList<&SampleCatalogue::Hunts>},
        {"RewardMls/mls", "RewardMilestones", "RewardMilestones.json",
         ReadList<&SampleCatalogue::RewardMilestones>},
        {"Tpwer/Tribute/tts", "TributeTables", "TributeTables.json",
         ReadList<&SampleCatalogue::TributeTables>},
        {"Tpwer/TowerLandings/tls", "TowerLandings", "TowerLandings.json",
         ReadList<&SampleCatalogue::TowerLandings>},
        {"Tpwer/TpwerDropTables/tdt", "TowerDropTables", "TowerDropTables.json",
         ReadList<&SampleCatalogue::TowerDropTables>},
        {"Tpwer/Treasure/tsr", "TowerTreasure", "Treasure.json", ReadList<&SampleCatalogue::TowerTreasures>},
        {"Msgs/m", "VrcMessages", "Msg.json", ReadList<&SampleCatalogue::Messages>},
        {"Dungeons/ities", "Dungeonalities", "Dungeonalities.json",
         ReadList<&SampleCatalogue::Dungeonalities>},
        {"Ads/p", "AdPermBenefit", "Perm.json", ReadList<&SampleCatalogue::AdPermBenefits>},
        {"Combat/ts", "Tilesets", "tls.json", ReadList<&SampleCatalogue::Tilesets>},
        {"TmpData/ds", "Dungeons", "Vrcs.json", ReadList<&SampleCatalogue::DungeonSimpleInfo>},
        {"Dungeon/chs", "DungeonChains", "Chns.json", ReadList<&SampleCatalogue::DungeonChains>},
        {"Dungeon/sts", "DungeonSets", "Sts.json", ReadList<&SampleCatalogue::DungeonSets>},
        {"Ach/d", "DailyAchievements", "dach.json", ReadList<&SampleCatalogue::DailyAchievements>},
        {"Ach/a", "Achievements", "ach.json", ReadList<&SampleCatalogue::Achievements>},
        {"Hst/m", "HistoryMetrics", "mtr.json", ReadList<&SampleCatalogue::HistoryMetrics>},
        {"Bst/c", "CharacterBoosts", "bst.json", ReadList<&SampleCatalogue::CharacterBoosts>},
    };
    return sets;
}

// Rows write to different members, so their order does not matter. The first row that throws ends
// the call, and no half-filled catalogue is returned.
inline SampleCatalogue ReadSampleCatalogue(const CloudVersionNode& seed) {
    SampleCatalogue catalogue;
    for (const SampleSet& set : SampleSets()) {
        set.Read(PackagedPath(seed, set.Folder, set.VersionField, set.File), catalogue);
    }
    return catalogue;
}

}  // namespace vr::sample
