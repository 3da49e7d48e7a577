// The sample catalogue: every packaged set reads into its records, and every
// id one record names exists in the set it points into.

#include "data/catalogue/SampleCatalogueFiles.h"
#include "messages/records/MessageKeys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vr::sample {
namespace {

// Loads the seed and catalogue once for all the tests of the suite, since parsing every file per
// test would be repeated work. The tests share these objects and must only read them, or one
// test's result would depend on another.
class SampleCatalogueTest : public ::testing::Test {
protected:
    // GoogleTest runs this before the suite's first test. It is static, so what it loads has to be
    // kept in static members.
    static void SetUpTestSuite() {
        // The seed must come first, as its version numbers are needed to find the catalogue's
        // files.
        seed_ = new CloudVersionNode(ReadCloudSeed());
        catalogue_ = new SampleCatalogue(ReadSampleCatalogue(*seed_));
    }
    // Runs after the suite's last test, when no test body still holds a reference into either
    // object.
    static void TearDownTestSuite() {
        delete catalogue_;
        delete seed_;
    }

    static CloudVersionNode* seed_;
    static SampleCatalogue* catalogue_;
};

// Both stay null until SetUpTestSuite has run, so nothing may use them during static
// initialisation.
CloudVersionNode* SampleCatalogueTest::seed_ = nullptr;
SampleCatalogue* SampleCatalogueTest::catalogue_ = nullptr;

// Takes one table row per test and does not use the shared catalogue, so a file that fails to read
// is reported under its own set's name.
class PackagedSetTest : public ::testing::TestWithParam<SampleSet> {};

TEST_P(PackagedSetTest, ReadsIntoItsRecordsWithAtLeastOneRecord) {
    // Read outside the assertion below, so trouble with the seed itself is not blamed on the set
    // under test.
    const CloudVersionNode seed = ReadCloudSeed();
    const SampleSet& set = GetParam();
    // A new catalogue for each row; only the member this row's reader fills will change.
    SampleCatalogue into;
    // Declared outside the assertion because the statement inside it assigns the count.
    std::size_t count = 0;
    // The path is built inside the assertion too, so an absent version field is reported with the
    // set's folder and file. ASSERT ends the test on a throw, which keeps the count check from
    // adding a second, misleading failure.
    ASSERT_NO_THROW(count = set.Read(PackagedPath(seed, set.Folder, set.VersionField, set.File), into))
        << set.Folder << "/" << set.File;
    EXPECT_GE(count, 1u) << set.File << " holds no records";
}

INSTANTIATE_TEST_SUITE_P(FortySets, PackagedSetTest, ::testing::ValuesIn(SampleSets()),
                         [](const ::testing::TestParamInfo<SampleSet>& info) {
                             // The version field serves as the test name because it is unique in
                             // the table and made of letters only. The folder could not: it
                             // contains slashes, which GoogleTest does not accept in a parameter
                             // name.
                             return std::string(info.param.VersionField);
                         });

// The set drops duplicates, so two rows naming the same folder and file would leave 39 paths and
// fail. Adding or removing a set means changing the 40 here.
TEST(SampleSetTable, NamesFortyDistinctFiles) {
    std::set<std::string> paths;
    for (const SampleSet& set : SampleSets()) {
        paths.insert(std::string(set.Folder) + "/" + set.File);
    }
    EXPECT_EQ(paths.size(), 40u);
}

// Collects the references that name nothing, so one failure lists them all.
class References {
public:
    // An empty id counts as "no reference" and passes, so a field that must be filled needs a
    // Require as well. Checking id "Fire" from "Race Elf" against a set without it records "Race
    // Elf names missing special power 'Fire'".
    template <class Ids>
    void Check(const std::string& from, const std::string& id, const Ids& ids, const char* into) {
        if (!id.empty() && ids.count(id) == 0) {
            missing_.push_back(from + " names missing " + into + " '" + id + "'");
        }
    }
    // For rules that are not id lookups. The caller builds the text even when the rule holds, so
    // it may only use values that can be read in either case.
    void Require(bool holds, const std::string& what) {
        if (!holds) {
            missing_.push_back(what);
        }
    }
    const std::vector<std::string>& Missing() const { return missing_; }

private:
    std::vector<std::string> missing_;
};

// Key is a function that takes a record and returns its id. Equal ids collapse into one, so
// duplicates go unreported and the size is not a record count.
template <class List, class Key>
std::set<std::string> IdsOf(const List& list, Key key) {
    std::set<std::string> ids;
    for (const auto& record : list) {
        ids.insert(key(record));
    }
    return ids;
}

// Takes the map's keys, not the ids stored inside its values. Where the two have to agree, the
// reference test compares them separately.
template <class Map>
std::set<std::string> KeysOf(const Map& map) {
    std::set<std::string> ids;
    for (const auto& [key, value] : map) {
        ids.insert(key);
    }
    return ids;
}

// Each entry starts with a line break and an indent, so the list begins below GoogleTest's own
// message. No entries give an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "\n  " + line;
    }
    return text;
}

// The sets that references are resolved against. Most hold plain ids; gearWithSlot holds the slot
// number and the id joined by a colon.
struct Ids {
    std::set<std::string> specials, races, classes, heroClasses, moves, gear, npcBases, npcCategories,
        dropTables, tilesets, collectibles, collectibleSets, dungeons, dungeonalities, partyMoves,
        towerTables, treasures, baseData, bosses, rewardTables, rollTables, eventSets, gearWithSlot;
};

// Gathers ids from both sources: the packaged catalogue, and the seed for dungeons, base data,
// bosses, reward tables, daily-roll tables and event sets.
Ids CollectIds(const SampleCatalogue& c, const CloudVersionNode& seed) {
    Ids ids;
    ids.specials = IdsOf(c.Specials, [](const auto& r) { return r.IdKey; });
    ids.races = IdsOf(c.Races, [](const auto& r) { return r.KeyId; });
    ids.classes = IdsOf(c.Classes, [](const auto& r) { return r.KeyId; });
    ids.heroClasses = IdsOf(c.HeroClasses, [](const auto& r) { return r.KeyId; });
    // Class and hero moves go into one pool, so a reference to a move may name one from either
    // list. Looping over pointers avoids copying the two vectors.
    for (const auto* list : {&c.ClassMoves, &c.HeroMoves}) {
        for (const AbilityMove& m : *list) {
            ids.moves.insert(m.KeyId);
        }
    }
    for (const auto& group : c.Gear) {
        for (const auto& item : group.items) {
            ids.gear.insert(item->IdKey);
            // A "Sword" in slot 3 is stored as "3:Sword". A reference with the right id but the
            // wrong slot, such as "4:Sword", is then reported as missing.
            ids.gearWithSlot.insert(std::to_string(static_cast<int>(group.Slot)) + ":" + item->IdKey);
        }
    }
    ids.npcBases = IdsOf(c.NpcBaseDatas, [](const auto& r) { return r.IdKey; });
    ids.npcCategories = IdsOf(c.NpcCategories, [](const auto& r) { return r.IdKey; });
    ids.dropTables = IdsOf(c.DropTables, [](const auto& r) { return r.IdKey; });
    ids.tilesets = IdsOf(c.Tilesets, [](const auto& r) { return r.IdKey; });
    ids.collectibles = IdsOf(c.Collectibles, [](const auto& r) { return r.keyId; });
    ids.collectibleSets = IdsOf(c.CollectibleSets, [](const auto& r) { return r.KeyId; });
    // Dungeon ids come from the seed's map. The packaged DungeonSimpleInfo rows are not a source,
    // as they are themselves checked against these ids.
    ids.dungeons = KeysOf(seed.Dungeon.Dungeons);
    ids.dungeonalities = IdsOf(c.Dungeonalities, [](const auto& r) { return r.IdKey; });
    ids.partyMoves = IdsOf(c.PartyMoves, [](const auto& r) { return r.IdKey; });
    ids.towerTables = IdsOf(c.TowerDropTables, [](const auto& r) { return r.IdKey; });
    ids.treasures = IdsOf(c.TowerTreasures, [](const auto& r) { return r.KeyId; });
    ids.baseData = KeysOf(seed.Dungeon.DungeonBaseData);
    ids.bosses = KeysOf(seed.Dungeon.DungeonBosses);
    // Not to be mixed with dropTables above: a dungeon's reward tables live in the seed, while
    // dropTables holds the packaged ones.
    ids.rewardTables = KeysOf(seed.Dungeon.DungeonRewardTables);
    ids.rollTables = KeysOf(seed.DailyRoll.DropTables);
    ids.eventSets = KeysOf(seed.Events.ColSets);
    return ids;
}

// Finds out by dynamic_cast which kind of reward a row holds and checks the id that kind carries.
// A kind with no branch here passes without a check. The from text grows with the nesting, as in
// "Dungeon d1.Reward2.rewardTypes[0]".
void CheckRow(References& refs, const Ids& ids, const std::string& from, const DungeonRewardRow& row) {
    // Needed before the casts: a null pointer would fail each of them and the row would pass
    // without a word.
    if (!row.Row) {
        refs.Require(false, from + " has no row");
        return;
    }
    // A key row carries the id of a dungeon.
    if (auto* key = dynamic_cast<const TableItemKey*>(row.Row.get())) {
        refs.Check(from, key->IdKey, ids.dungeons, "dungeon");
    } else if (auto* gear = dynamic_cast<const TableItemGear*>(row.Row.get())) {
        // The guard belongs here because Check skips only empty text. With slot 3 and no id the
        // joined text would be "3:", which is not empty and would be reported as missing.
        if (!gear->IdKey.empty()) {
            refs.Check(from, std::to_string(static_cast<int>(gear->Slot)) + ":" + gear->IdKey,
                       ids.gearWithSlot, "slot:gear");
        }
    } else if (auto* treasure = dynamic_cast<const TableItemTowerTreasure*>(row.Row.get())) {
        refs.Check(from, treasure->TreasureId, ids.treasures, "treasure");
    } else if (auto* collectible = dynamic_cast<const TableItemExactCollectible*>(row.Row.get());
               collectible && !dynamic_cast<const TableItemEventCollectible*>(row.Row.get())) {
        // The condition above leaves out rows that are also TableItemEventCollectible, so the id
        // of such a row is not looked up among the hunt collectibles.
        refs.Check(from, collectible->CollectibleId, ids.collectibles, "collectible");
    } else if (auto* special = dynamic_cast<const TableItemSpecialDropTable*>(row.Row.get())) {
        // The loop below checks nothing when the list is empty, so an empty table has to be
        // reported here.
        refs.Require(!special->rewardTypes.empty(), from + " is an empty special table");
        for (std::size_t i = 0; i < special->rewardTypes.size(); ++i) {
            const DungeonRewardRow& nested = special->rewardTypes[i];
            // A nested row without content is treated as Gear only to get past the nesting rule.
            // The recursive call then reports it as having no row, which gives one message instead
            // of two.
            const auto kind = nested.Row ? nested.Row->RewardItemType() : DungeonRewardItemType::Gear;
            // A table inside a table may hold only plain rewards. Breaking the rule is recorded
            // but does not stop the walk, so the rows further down are still checked.
            refs.Require(kind != DungeonRewardItemType::SpecialDropTable &&
                             kind != DungeonRewardItemType::DungeonDropTable,
                         from + " nests a table");
            CheckRow(refs, ids, from + ".rewardTypes[" + std::to_string(i) + "]", nested);
        }
    }
}

// Walks every kind of record that names another, first the packaged sets and then the seed.
// Problems are collected and asserted once at the end, so one run shows them all.
TEST_F(SampleCatalogueTest, EveryReferenceNamesARecordThatExists) {
    const SampleCatalogue& c = *catalogue_;
    const CloudVersionNode& seed = *seed_;
    const Ids ids = CollectIds(c, seed);
    References refs;

    // A generic lambda, because the character classes and hero classes are different types that
    // share the field names used here.
    auto checkClass = [&](const std::string& from, const auto& cls) {
        refs.Check(from, cls.InnateSpecialId, ids.specials, "special power");
        for (const auto& gear : cls.ClassDefaultGear) {
            // Unlike the gear checks in CheckRow and the authored drops, this one has no guard for
            // an empty id. A default gear entry without a GearId becomes text such as "3:" and is
            // looked up like any other.
            refs.Check(from + ".ClassDefaultGear",
                       std::to_string(static_cast<int>(gear.Slot)) + ":" + gear.GearId, ids.gearWithSlot,
                       "slot:gear");
        }
        for (const auto& m : cls.Moves) {
            refs.Check(from + "." + m->KeyId, m->SpecialPowerId, ids.specials, "special power");
            refs.Check(from + "." + m->KeyId, m->RequiresMoveId, ids.moves, "move");
            // The class holds its moves, and each move names its class; the two directions have to
            // agree. This is a plain comparison, so an empty AssociatedClassId is not skipped as
            // it would be in Check.
            refs.Require(m->AssociatedClassId == cls.KeyId,
                         from + "." + m->KeyId + " belongs to another class");
        }
    };
    for (const auto& r : c.Races)
        refs.Check("Race " + r.KeyId, r.InnateSpecialId, ids.specials, "special power");
    for (const auto& r : c.Classes)
        checkClass("Class " + r.KeyId, r);
    for (const auto& r : c.HeroClasses)
        checkClass("HeroClass " + r.KeyId, r);
    // The packaged move list is separate from the Moves held inside each class, so its class ids
    // need a check of their own.
    for (const auto& m : c.ClassMoves)
        refs.Check("ClassMove " + m.KeyId, m.AssociatedClassId, ids.classes, "class");
    for (const auto& m : c.HeroMoves) {
        // Hero moves are resolved against the hero classes, not the character classes.
        refs.Check("HeroMove " + m.KeyId, m.AssociatedClassId, ids.heroClasses, "hero class");
        for (const auto& eq : m.HeroMoveEqs)
            refs.Check("HeroMove " + m.KeyId, eq, ids.moves, "move");
    }
    for (const auto& group : c.Gear) {
        for (const auto& item : group.items) {
            refs.Check("Gear " + item->IdKey, item->SpecialPowerId, ids.specials, "special power");
            refs.Require(!item->LevelInfo.empty(), "Gear " + item->IdKey + " has no level info");
        }
    }
    // The npc and drop ids may be blank, but a branch must have at least one quest line, since the
    // tileset loop would pass over an empty list unnoticed.
    for (const auto& b : c.QuestBranches) {
        const std::string from = "QuestBranch " + b.IdKey;
        refs.Check(from, b.NpcDataIdKey, ids.npcBases, "npc base data");
        refs.Check(from, b.QuestCompleteDropIdKey, ids.dropTables, "drop table");
        refs.Check(from, b.QuestLineCompleteDropIdKey, ids.dropTables, "drop table");
        refs.Require(!b.QuestLines.empty(), from + " has no quest lines");
        for (const auto& line : b.QuestLines)
            refs.Check(from, line.TilesetId, ids.tilesets, "tileset");
    }
    for (const auto& a : c.AuthoredDrops) {
        const std::string from = "AuthoredDrop " + a.IdKey();
        for (const auto& key : a.Drop.Keys)
            refs.Check(from, key, ids.dungeons, "dungeon");
        for (const auto& chest : a.Drop.Chests)
            refs.Check(from, chest.DropTableId, ids.dropTables, "drop table");
        for (const auto& col : a.Drop.CollectibleIds)
            refs.Check(from, col, ids.collectibles, "collectible");
        for (const auto& gear : a.Drop.SlotIdKeys) {
            // The same guard as in CheckRow: an empty id joined to its slot would no longer look
            // empty.
            if (!gear.IdKey.empty()) {
                refs.Check(from, std::to_string(static_cast<int>(gear.Slot)) + ":" + gear.IdKey,
                           ids.gearWithSlot, "slot:gear");
            }
        }
    }
    for (const auto& p : c.PartyMoves) {
        for (const auto& m : p.RequiredMoveIds)
            refs.Check("PartyMove " + p.IdKey, m, ids.moves, "move");
    }
    for (const auto& u : c.Upgrades)
        refs.Check("Upgrade " + u.IdKey, u.DropTableId, ids.dropTables, "drop table");
    for (const auto& col : c.Collectibles) {
        refs.Check("Collectible " + col.keyId, col.SetId, ids.collectibleSets, "collectible set");
        // This restriction is the id of a dungeon; a blank one passes as no restriction to
        // resolve.
        refs.Check("Collectible " + col.keyId, col.RestrictionIdKey, ids.dungeons, "dungeon");
        for (const auto& reward : col.rewards) {
            // What the reward's IdKey refers to depends on its type. Only for a dungeon key is it
            // looked up as a dungeon id; other types are left alone.
            if (reward.RewardType == CollectibleRewardType::DungeonKey) {
                refs.Check("Collectible " + col.keyId, reward.IdKey, ids.dungeons, "dungeon");
            }
        }
    }
    for (const auto& set : c.CollectibleSets) {
        for (const auto& reward : set.rewards) {
            if (reward.RewardType == CollectibleSetRewardType::DungeonKey) {
                refs.Check("CollectibleSet " + set.KeyId, reward.IdKey, ids.dungeons, "dungeon");
            }
        }
    }
    // Hunt rewards name a motivation by its enum value, not by a record id, so the values in use
    // are gathered as integers and tested for membership.
    std::set<int> motivations;
    for (const auto& m : c.MotivationCollectibles)
        motivations.insert(static_cast<int>(m.Motivation));
    for (const auto& h : c.Hunts) {
        for (const auto& need : h.Collectibles)
            refs.Check("Hunt " + h.KeyId, need.CollectibleId, ids.collectibles, "collectible");
        for (const auto& prize : h.Rewards) {
            // Without a motivation collectible of the same motivation, the hunt's reward would
            // have nothing to refer to.
            refs.Require(motivations.count(static_cast<int>(prize.CollectibleMotivation)) == 1,
                         "Hunt " + h.KeyId + " pays a motivation no motivation collectible has");
        }
    }
    // The reward id of every milestone is looked up as a dungeon, with no test of a reward type
    // first.
    for (const auto& m : c.RewardMilestones)
        refs.Check("RewardMilestone " + m.KeyId, m.RewardId, ids.dungeons, "dungeon");
    for (const auto& l : c.TowerLandings) {
        refs.Check("TowerLanding", l.TilesetId, ids.tilesets, "tileset");
        // Each of the three rewards names a tower drop table. All are reported simply as
        // "TowerLanding", followed by the id that was not found.
        for (const auto& t : {l.Reward1DropTable, l.Reward2DropTable, l.Reward3DropTable}) {
            refs.Check("TowerLanding", t, ids.towerTables, "tower drop table");
        }
    }
    // Both lists have the same record type and get the same checks. A nested table, though, is
    // looked up only among TowerDropTables, so a row may not name a tribute table unless that id
    // exists there too.
    for (const auto* tables : {&c.TowerDropTables, &c.TributeTables}) {
        for (const auto& t : *tables) {
            for (const auto& r : t.weightedRewards) {
                // The reward type decides which field holds the reference: TowerRewardsTable for a
                // nested table, ItemKey for a dungeon key.
                if (r->RewardType == TowerDropRewardType::TowerRewardTable) {
                    refs.Check("TowerDropTable " + t.IdKey, r->TowerRewardsTable, ids.towerTables,
                               "tower drop table");
                }
                if (r->RewardType == TowerDropRewardType::DungeonKey) {
                    refs.Check("TowerDropTable " + t.IdKey, r->ItemKey, ids.dungeons, "dungeon");
                }
            }
        }
    }
    for (const auto& t : c.TowerTreasures)
        refs.Check("TowerTreasure " + t.KeyId, t.RestrictionIdKey, ids.dungeons, "dungeon");
    // The tower's settings are part of the packaged VersionConfig. Its two chest ids point at the
    // general drop tables, not at the tower drop tables.
    const TowerConfig& tower = c.Version.TowerConfig;
    refs.Check("TowerConfig", tower.EliteChestDropId, ids.dropTables, "drop table");
    refs.Check("TowerConfig", tower.MinionChestDropId, ids.dropTables, "drop table");
    refs.Check("TowerConfig", tower.NpcBaseDataId, ids.npcBases, "npc base data");
    refs.Check("TowerConfig", tower.NpcBossDataId, ids.npcBases, "npc base data");
    for (const auto& d : c.Dungeonalities) {
        refs.Check("Dungeonality " + d.IdKey, d.NeededClassId, ids.classes, "class");
        refs.Check("Dungeonality " + d.IdKey, d.NeededRaceId, ids.races, "race");
        // The bonus can be absent, so it is tested before its collectible id is read.
        if (d.CollectibleBonus) {
            refs.Check("Dungeonality " + d.IdKey, d.CollectibleBonus->CollectibleId, ids.collectibles,
                       "collectible");
        }
    }
    for (const auto& row : c.DungeonSimpleInfo) {
        refs.Check("DungeonSimpleInfo", row.DungeonIdKey, ids.dungeons, "dungeon");
        // The fields dly1 and dly2 each name a dungeonality; a blank one is skipped by Check.
        refs.Check("DungeonSimpleInfo " + row.DungeonIdKey, row.dly1, ids.dungeonalities, "dungeonality");
        refs.Check("DungeonSimpleInfo " + row.DungeonIdKey, row.dly2, ids.dungeonalities, "dungeonality");
    }
    for (const auto& g : c.DungeonChains) {
        for (const auto& id : g.dungeonIds)
            refs.Check("DungeonChain " + g.idKey, id, ids.dungeons, "dungeon");
    }
    for (const auto& g : c.DungeonSets) {
        for (const auto& id : g.dungeonIds)
            refs.Check("DungeonSet " + g.idKey, id, ids.dungeons, "dungeon");
    }
    for (const auto& b : c.AdPermBenefits) {
        // RewardId is a dungeon id only when the benefit is an access key.
        if (b.RewardType == RewardType::AccessKey)
            refs.Check("AdPermBenefit " + b.IdKey, b.RewardId, ids.dungeons, "dungeon");
    }

    for (const auto& [id, d] : seed.Dungeon.Dungeons) {
        const std::string from = "Dungeon " + id;
        // Three copies of the id must agree: the map key, the record's IdKey and the dungeon its
        // key belongs to. References are resolved by map key alone, so a record filed under
        // another's id would otherwise go unnoticed.
        refs.Require(d.IdKey == id && d.KeyRequired.DungeonId == id, from + " is not keyed by its own id");
        refs.Check(from, d.DungeonBaseDataIdKey, ids.baseData, "dungeon base data");
        refs.Check(from, d.BossIdKey, ids.bosses, "boss");
        refs.Check(from, d.TilesetId, ids.tilesets, "tileset");
        refs.Check(from, d.Dungeonality1Id, ids.dungeonalities, "dungeonality");
        refs.Check(from, d.Dungeonality2Id, ids.dungeonalities, "dungeonality");
        for (const auto& cat : d.NpcCategoryIdKeys)
            refs.Check(from, cat, ids.npcCategories, "npc category");
        int n = 0;
        // Pointers let the loop run over three separate members without copying them. The counter
        // goes up before use, so the messages say Reward1 to Reward3.
        for (const DungeonReward* reward : {&d.Reward1, &d.Reward2, &d.Reward3}) {
            const std::string slot = from + ".Reward" + std::to_string(++n);
            // A reward either names a shared table or carries its own row. Only the part its type
            // selects is checked, so the other may be left blank.
            if (reward->RewardType == DungeonRewardType::DropTable) {
                refs.Check(slot, reward->DungeonDropTableId, ids.rewardTables, "dungeon reward table");
            } else {
                CheckRow(refs, ids, slot, reward->Item);
            }
        }
    }
    for (const auto& [id, table] : seed.Dungeon.DungeonRewardTables) {
        refs.Require(table.KeyId == id, "DungeonRewardTable " + id + " is not keyed by its own id");
        for (std::size_t i = 0; i < table.rewardTypes.size(); ++i) {
            // The index in the message counts from 0, matching the position in the JSON array.
            CheckRow(refs, ids, "DungeonRewardTable " + id + "[" + std::to_string(i) + "]",
                     table.rewardTypes[i]);
        }
    }
    // Both npc ids resolve against the packaged npc base data and both drop ids against the
    // packaged drop tables, so the seed and the packaged files have to be changed together.
    for (const auto& [id, base] : seed.Dungeon.DungeonBaseData) {
        refs.Check("DungeonBaseData " + id, base.NpcDataIdKey, ids.npcBases, "npc base data");
        refs.Check("DungeonBaseData " + id, base.NpcBossDataIdKey, ids.npcBases, "npc base data");
        refs.Check("DungeonBaseData " + id, base.RandomDropIdKey, ids.dropTables, "drop table");
        refs.Check("DungeonBaseData " + id, base.EliteDropIdKey, ids.dropTables, "drop table");
    }
    for (const auto& [id, boss] : seed.Dungeon.DungeonBosses) {
        refs.Check("DungeonBoss " + id, boss.BossCategoryId, ids.npcCategories, "npc category");
        refs.Check("DungeonBoss " + id, boss.PartyMoveId, ids.partyMoves, "party move");
    }
    for (const auto& [id, table] : seed.Rewards.EnhancedTables) {
        for (const auto& item : table.tableItems) {
            // CatReferenceId changes meaning with the category: a tower treasure's id here, the
            // key of an event collectible set below. Other categories are not checked.
            if (item.Category == DropItemCategory::TowerTreasure) {
                refs.Check("EnhancedDropTable " + id, item.CatReferenceId, ids.treasures, "treasure");
            }
            if (item.Category == DropItemCategory::EventCollectible) {
                refs.Check("EnhancedDropTable " + id, item.CatReferenceId, ids.eventSets,
                           "event collectible set");
            }
        }
    }
    for (const auto& level : seed.DailyRoll.DropLevels) {
        for (const auto& row : level.Tables) {
            // A drop level has no id, so the message names it by its MinTotalRolls.
            refs.Check("DropLevel " + std::to_string(level.MinTotalRolls), row.DropTableId, ids.rollTables,
                       "daily-roll table");
        }
    }

    // The list is printed only on failure, one problem to a line.
    EXPECT_TRUE(refs.Missing().empty()) << Joined(refs.Missing());
}

// Looks for ids that are written out in code instead of in a record, which the reference test
// above therefore cannot reach.
TEST_F(SampleCatalogueTest, HoldsTheRecordsTheGameAsksForByName) {
    const SampleCatalogue& c = *catalogue_;
    const CloudVersionNode& seed = *seed_;
    const Ids ids = CollectIds(c, seed);
    References refs;
    refs.Check("start-up", "Human", ids.races, "race");
    refs.Check("start-up", "Warrior", ids.classes, "class");
    // Looked up in the seed's league tables only. A packaged drop table with the same id would not
    // satisfy this check.
    refs.Check("while away", "WywaLeague1", KeysOf(seed.Rewards.LeagueTables), "league table");
    refs.Check("royal chest", "RoyalDrop", KeysOf(seed.Rewards.EnhancedTables), "enhanced table");
    refs.Check("gacha chest", "GachaDrop", KeysOf(seed.Rewards.EnhancedTables), "enhanced table");
    const auto messages = IdsOf(c.Messages, [](const auto& m) { return m.IdKey; });
    // Each tutorial message id has to be the IdKey of a packaged message, so adding an id to the
    // list needs a template as well.
    for (const char* id : message_keys::kTutorialMessageIds) {
        refs.Check("tutorial", id, messages, "message template");
    }
    EXPECT_TRUE(refs.Missing().empty()) << Joined(refs.Missing());
}

// The event dungeons of the packaged schedule, by their display-name keys: their run notices name
// their templates by them.
std::set<std::string> EventDungeonNameKeys() {
    // Parsed as plain JSON instead of into records, because the walk looks for "dungeons" objects
    // at whatever depth they are nested.
    const auto events = nlohmann::json::parse(ReadText(std::string(VR_ASSETS_DIR) + "/cloud-seed/EventData.json"));
    std::set<std::string> keys;
    // A lambda cannot call itself by name, so it receives itself as the second argument.
    const auto walk = [&keys](const nlohmann::json& node, const auto& self) -> void {
        // Only objects are entered. A "dungeons" object lying inside an array would not be found.
        if (!node.is_object()) {
            return;
        }
        for (const auto& [name, child] : node.items()) {
            if (name == "dungeons" && child.is_object()) {
                for (const auto& [id, dungeon] : child.items()) {
                    // A dungeon without a DisplayNameKey is listed under its own id: {"e1":
                    // {"DisplayNameKey": "Ev/One"}, "e2": {}} gives "Ev/One" and "e2". The walk
                    // does not go deeper into a dungeon once it is listed.
                    keys.insert(dungeon.value("DisplayNameKey", id));
                }
            } else {
                self(child, self);
            }
        }
    };
    walk(events, walk);
    return keys;
}

// Every kind the game's features post (the code's own list) has its template: one of its key, or one
// per dungeon, event dungeon or first step it is named by; a kind without one is dropped without a
// word, and with it any reward it carries. Every template shows its terms in every language.
TEST_F(SampleCatalogueTest, EveryMessageTheGamePostsHasATemplateWithItsTerms) {
    const SampleCatalogue& c = *catalogue_;
    References refs;
    // The pointers lead into the shared catalogue's vector and stay valid because no test changes
    // it. If two messages had the same id, the later one would be kept.
    std::map<std::string, const VrcMessage2*> byId;
    for (const VrcMessage2& m : c.Messages) {
        byId[m.IdKey] = &m;
    }
    std::set<std::string> dungeonNames;
    for (const auto& [id, dungeon] : seed_->Dungeon.Dungeons) {
        dungeonNames.insert(dungeon.DisplayNameKey);
    }
    const std::set<std::string> eventDungeonNames = EventDungeonNameKeys();
    // An empty set would make the loop over event dungeon names check nothing and still pass, so
    // the test stops here instead.
    ASSERT_FALSE(eventDungeonNames.empty());
    const std::set<std::string> tutorialIds(message_keys::kTutorialMessageIds.begin(),
                                            message_keys::kTutorialMessageIds.end());
    for (const PostedMessageKind& kind : kPostedMessageKinds) {
        // Labels the kind by who posts it and its three enum values, for example "Hunts (2-5-1)"
        // for category 2, sub-category 5 and trigger 1.
        const std::string what = std::string(kind.PostedBy) + " (" +
                                 std::to_string(static_cast<int>(kind.Key.Category)) + "-" +
                                 std::to_string(static_cast<int>(kind.Key.SubCategory)) + "-" +
                                 std::to_string(static_cast<int>(kind.Key.Trigger)) + ")";
        // Picks the set of ids that must each have a template. A null pointer stands for the
        // remaining case, where the template is found by its key.
        const std::set<std::string>* ids = kind.Lookup == TemplateLookup::ByDungeonName        ? &dungeonNames
                                           : kind.Lookup == TemplateLookup::ByEventDungeonName ? &eventDungeonNames
                                           : kind.Lookup == TemplateLookup::ByTutorialId      ? &tutorialIds
                                                                                               : nullptr;
        if (!ids) {
            // Here all three parts of the key must match, and exactly one message may do so: none
            // leaves the kind without a template, and two leave the choice open.
            const auto matching = std::count_if(c.Messages.begin(), c.Messages.end(), [&](const VrcMessage2& m) {
                return m.Category == kind.Key.Category && m.SubCategory == kind.Key.SubCategory &&
                       m.Trigger == kind.Key.Trigger;
            });
            refs.Require(matching == 1, what + " has " + std::to_string(matching) + " templates, not one");
            continue;
        }
        for (const std::string& id : *ids) {
            const auto found = byId.find(id);
            // Require only records the problem and carries on, so the iterator has to be tested
            // again before it is used.
            refs.Require(found != byId.end(), what + ": no template " + id);
            if (found != byId.end()) {
                // Found by its id, it must still be of the kind's category and sub-category.
                refs.Require(found->second->Category == kind.Key.Category &&
                                 found->second->SubCategory == kind.Key.SubCategory,
                             what + ": template " + id + " is of another kind");
            }
        }
    }
    for (const auto& language : {"English", "French", "German", "Portuguese", "Spanish"}) {
        // The lookup below sees only top-level keys, so each language file has to be one flat
        // object with the terms as its keys.
        const auto table =
            nlohmann::json::parse(ReadText(std::string(VR_ASSETS_DIR) + "/i18n/" + language + ".json"));
        for (const VrcMessage2& m : c.Messages) {
            for (const std::string* term : {&m.TitleKey, &m.MessageKey, &m.ButtonTextKey}) {
                // A blank term is a failure here, whereas Check would skip a blank id: title,
                // message and button text must all be filled. With five languages, one absent term
                // can be reported up to five times.
                refs.Require(!term->empty() && table.contains(*term),
                             "Message " + m.IdKey + " shows the missing " + language + " term '" + *term + "'");
            }
        }
    }
    EXPECT_TRUE(refs.Missing().empty()) << Joined(refs.Missing());
}

TEST_F(SampleCatalogueTest, OffersGearForEverySlotAndStatsForEveryRarity) {
    std::set<int> slots;
    for (const auto& group : catalogue_->Gear) {
        // A group without items offers no gear, so its slot does not count.
        if (!group.items.empty())
            slots.insert(static_cast<int>(group.Slot));
    }
    // Comparing whole sets catches both a slot with no gear and a slot number outside 1 to 10. The
    // order of the groups in the file does not matter.
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::set<int> rarities;
    for (const auto& row : catalogue_->Drop.GearRarity.rarityStatModifiers)
        rarities.insert(static_cast<int>(row.Rarity));
    // The rarities run from 0 to 5, and each needs at least one row of stat modifiers. A repeated
    // row would not be noticed, because the set keeps one of each.
    EXPECT_EQ(rarities, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SampleCatalogueTest, ThreeDungeonsFormAChainWhoseKeysUnlockTheNext) {
    // These two checks use ASSERT because the code below indexes the first chain and relies on its
    // length.
    ASSERT_EQ(catalogue_->DungeonChains.size(), 1u);
    const auto& chain = catalogue_->DungeonChains[0].dungeonIds;
    ASSERT_EQ(chain.size(), 3u);
    // Stops one short of the end, since the last dungeon has no next one. With three ids the pairs
    // checked are 0 to 1 and 1 to 2.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const Dungeon& d = seed_->Dungeon.Dungeons.at(chain[i]);
        // The key to the next dungeon has to be the third reward and sit directly in its row. The
        // cast gives null for any other kind of row, and the assertion then stops before it is
        // dereferenced.
        const auto* key = dynamic_cast<const TableItemKey*>(d.Reward3.Item.Row.get());
        ASSERT_NE(key, nullptr) << chain[i];
        EXPECT_EQ(key->IdKey, chain[i + 1]);
    }
}

TEST_F(SampleCatalogueTest, TablesWeighTheirAuthoredTotals) {
    // Daily-roll tables judge their own weights through Validate; the total is printed to help
    // find the row that is off.
    for (const auto& [id, table] : seed_->DailyRoll.DropTables) {
        EXPECT_TRUE(table.Validate()) << id << " weighs " << table.TotalWeight();
    }
    for (const auto& [id, table] : seed_->Dungeon.DungeonRewardTables) {
        int total = 0;
        for (const auto& row : table.rewardTypes)
            total += row.Row->WeightRating();
        // The weights of each dungeon reward table must add up to 20, for example 12, 5 and 3.
        // Changing one row's weight means adjusting another in the same table.
        EXPECT_EQ(total, 20) << id;
    }
}

}  // namespace
}  // namespace vr::sample
