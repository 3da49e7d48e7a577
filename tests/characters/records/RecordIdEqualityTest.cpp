// Catalogue records compare by their text id: a blank id matches nothing but
// the very same record, while the catalogue lists still keep one blank entry.

#include "characters/records/CharacterClass.h"
#include "characters/records/Race.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/Dungeonality.h"
#include "framework/ListVariable.h"
#include "messages/records/VrcMessage2.h"
#include "tower/records/TowerCatalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vr::test {
namespace {

// Pairs a record type with a pointer to its id member, because the records name that member
// differently (KeyId, IdKey, DungeonIdKey) and a typed test takes only types. Make writes the id
// through that pointer and leaves the other members as T sets them.
template <class T, auto Id>
struct Keyed {
    using Record = T;
    static T Make(const std::string& id) {
        T record;
        record.*Id = id;
        return record;
    }
};

template <class K>
class RecordIdEqualityTest : public ::testing::Test {};

using Records = ::testing::Types<Keyed<CharacterClass, &CharacterClass::KeyId>, Keyed<HeroClass, &HeroClass::KeyId>,
                                 Keyed<Race, &Race::KeyId>, Keyed<Dungeonality, &Dungeonality::IdKey>,
                                 Keyed<DungeonBaseData, &DungeonBaseData::IdKey>,
                                 Keyed<DungeonBoss, &DungeonBoss::IdKey>,
                                 Keyed<DungeonSimpleInfo, &DungeonSimpleInfo::DungeonIdKey>,
                                 Keyed<VrcMessage2, &VrcMessage2::IdKey>,
                                 Keyed<TowerDropTable, &TowerDropTable::IdKey>,
                                 Keyed<TowerTreasure, &TowerTreasure::KeyId>>;
TYPED_TEST_SUITE(RecordIdEqualityTest, Records);

TYPED_TEST(RecordIdEqualityTest, ABlankIdMatchesOnlyTheSameRecord) {
    const auto a = TypeParam::Make("Same");
    const auto b = TypeParam::Make("Same");
    const auto other = TypeParam::Make("Other");
    const auto lower = TypeParam::Make("same");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(a == lower) << "ids compare by their exact characters";
    // Text made only of spaces, tabs or line breaks counts as blank, just as the empty string
    // does. x and y hold equal text yet must differ, while x equals itself because it is the same
    // object.
    for (const char* blank : {"", " ", "\t\n"}) {
        const auto x = TypeParam::Make(blank);
        const auto y = TypeParam::Make(blank);
        EXPECT_FALSE(x == y) << "\"" << blank << "\"";
        EXPECT_TRUE(x != y);
        EXPECT_TRUE(x == x);
    }
}

TYPED_TEST(RecordIdEqualityTest, TheCatalogueListStillKeepsOneRecordPerIdBlankOnesIncluded) {
    using Record = typename TypeParam::Record;
    DistinctListTVariable<std::shared_ptr<Record>> list;
    auto values = std::make_shared<std::vector<std::shared_ptr<Record>>>();
    // Five records carry three different ids, so the second A and the second blank are dropped,
    // and A, one blank and B remain. A list that judged duplicates with the records' own == would
    // keep both blanks and end with four, so its test for a duplicate must differ from ==.
    for (const char* id : {"A", "", "A", "", "B"}) {
        values->push_back(std::make_shared<Record>(TypeParam::Make(id)));
    }
    list.SetValues(values);
    ASSERT_EQ(list.Values()->size(), 3u);
    EXPECT_TRUE(*(*list.Values())[0] == TypeParam::Make("A"));
}

}  // namespace
}  // namespace vr::test
