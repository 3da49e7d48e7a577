// The cloud seed's copy of each list set holds the same records, under their
// ids as node keys, as the packaged file, so a set read from the cloud plays
// the same as its packaged file.

#include "data/catalogue/SampleCatalogueFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace vr::sample {
namespace {

// Mirrors one branch of the seed's JSON tree. Fields hands the visitor a node name together with
// the map that takes that node, so the quoted name has to match the JSON text; renaming the member
// alone changes nothing in what is read.
struct CloudCharacterNode {
    std::map<std::string, SpecialPower> SpecialPowers;
    std::map<std::string, Race> Races;
    std::map<std::string, CharacterClass> CharacterClasses;
    std::map<std::string, HeroClass> HeroClasses;
    // Two levels deep, class id first and move id second, while the neighbouring maps have one
    // level. The catalogue's ClassMoves is a flat list, so the test has to flatten this map before
    // it compares.
    std::map<std::string, std::map<std::string, AbilityMove>> ClassMoves;
    template <class V>
    void Fields(V& v) {
        v("SpecialPowers", SpecialPowers);
        v("Races", Races);
        v("CharacterClasses", CharacterClasses);
        v("HeroClasses", HeroClasses);
        v("ClassMoves", ClassMoves);
    }
};
struct CloudHuntNode {
    std::map<std::string, Hunt> Hunts;
    std::map<std::string, Collectible> Collectibles;
    template <class V>
    void Fields(V& v) {
        v("Hunts", Hunts);
        v("Collectibles", Collectibles);
    }
};
struct MessagingNode {
    std::map<std::string, VrcMessage2> VrcMessages2;
    template <class V>
    void Fields(V& v) {
        v("VrcMessages2", VrcMessages2);
    }
};
struct CloudListsNode {
    CloudCharacterNode Character;
    CloudHuntNode TheHunt;
    MessagingNode Messaging;
    template <class V>
    void Fields(V& v) {
        v("Character", Character);
        v("TheHunt", TheHunt);
        v("Messaging", Messaging);
    }
};
// The file's top level. With the nested nodes it gives paths such as v1, Character, Races and then
// the race's id.
struct CloudListsRoot {
    CloudListsNode v1;
    template <class V>
    void Fields(V& v) {
        v("v1", v1);
    }
};
// TmpData.json has the same v1 level above a tree of its own, in which the dungeon rows lie under
// Dungeon and TMP_VRCs, keyed by id.
struct TmpDataRoot {
    struct Version {
        struct DungeonNode {
            std::map<std::string, vr::DungeonSimpleInfo> TMP_VRCs;
            template <class V>
            void Fields(V& v) {
                v("TMP_VRCs", TMP_VRCs);
            }
        } Dungeon;
        template <class V>
        void Fields(V& v) {
            v("Dungeon", Dungeon);
        }
    } v1;
    template <class V>
    void Fields(V& v) {
        v("v1", v1);
    }
};

// Drops the values and returns a sorted set, so a comparison with Ids does not depend on the order
// of the records on either side.
template <class Map>
std::set<std::string> Keys(const Map& map) {
    std::set<std::string> keys;
    for (const auto& [key, value] : map)
        keys.insert(key);
    return keys;
}

// The id reader is an argument because the record types spell their id differently: IdKey, KeyId,
// keyId or DungeonIdKey. Records that share an id collapse into one entry.
template <class List, class Id>
std::set<std::string> Ids(const List& list, Id id) {
    std::set<std::string> ids;
    for (const auto& record : list)
        ids.insert(id(record));
    return ids;
}

class SampleCloudSetsTest : public ::testing::Test {
protected:
    // Runs before each test, so both sides are read anew: catalogue holds the flat lists, cloud
    // the keyed nodes below v1.
    void SetUp() override {
        catalogue = ReadSampleCatalogue(ReadCloudSeed());
        cloud = ReadRecord<CloudListsRoot>(std::string(VR_ASSETS_DIR) + "/cloud-seed/CoreData.json").v1;
    }
    SampleCatalogue catalogue;
    CloudListsNode cloud;
};

// Set equality works in both directions: a record without a node fails the test, and so does a
// node without a record.
TEST_F(SampleCloudSetsTest, ListNodesAreKeyedByTheIdsOfThePackagedRecords) {
    EXPECT_EQ(Keys(cloud.Character.SpecialPowers),
              Ids(catalogue.Specials, [](const auto& r) { return r.IdKey; }));
    EXPECT_EQ(Keys(cloud.Character.Races), Ids(catalogue.Races, [](const auto& r) { return r.KeyId; }));
    EXPECT_EQ(Keys(cloud.Character.CharacterClasses),
              Ids(catalogue.Classes, [](const auto& r) { return r.KeyId; }));
    EXPECT_EQ(Keys(cloud.Character.HeroClasses),
              Ids(catalogue.HeroClasses, [](const auto& r) { return r.KeyId; }));
    EXPECT_EQ(Keys(cloud.TheHunt.Hunts), Ids(catalogue.Hunts, [](const auto& r) { return r.KeyId; }));
    EXPECT_EQ(Keys(cloud.TheHunt.Collectibles),
              Ids(catalogue.Collectibles, [](const auto& r) { return r.keyId; }));
}

TEST_F(SampleCloudSetsTest, ClassMovesSitUnderTheirClassKeyedByMoveId) {
    std::set<std::string> cloudMoves;
    for (const auto& [classId, moves] : cloud.Character.ClassMoves) {
        for (const auto& [moveId, move] : moves) {
            // The class id is stored twice, as the outer key and inside the move, and the two must
            // agree.
            EXPECT_EQ(move.AssociatedClassId, classId) << moveId;
            cloudMoves.insert(moveId);
        }
    }
    EXPECT_EQ(cloudMoves, Ids(catalogue.ClassMoves, [](const auto& r) { return r.KeyId; }));
}

TEST_F(SampleCloudSetsTest, MessagesLieUnderTheDataVersionAndDungeonRowsInTheirOwnSeedFile) {
    // A database key cannot hold "/", which a template named by a term key does: its node is
    // keyed by the id with "_" for each "/".
    std::set<std::string> cloudIds;
    for (const auto& [key, message] : cloud.Messaging.VrcMessages2) {
        // For an id "a/b" the expected key is "a_b". The replacement works on a copy, so
        // message.IdKey keeps its slash.
        std::string expected = message.IdKey;
        std::replace(expected.begin(), expected.end(), '/', '_');
        EXPECT_EQ(key, expected);
        // The id from inside the record is collected, not the node key, because the catalogue's
        // ids still contain the slashes.
        cloudIds.insert(message.IdKey);
    }
    EXPECT_EQ(cloudIds, Ids(catalogue.Messages, [](const auto& r) { return r.IdKey; }));
    const auto tmp = ReadRecord<TmpDataRoot>(std::string(VR_ASSETS_DIR) + "/cloud-seed/TmpData.json");
    EXPECT_EQ(Keys(tmp.v1.Dungeon.TMP_VRCs),
              Ids(catalogue.DungeonSimpleInfo, [](const auto& r) { return r.DungeonIdKey; }));
}

}  // namespace
}  // namespace vr::sample
