// Catalogue records keep their stored form through a write and a read, and
// reward rows come back as the class of their stored kind.

#include "data/catalogue/SampleCatalogueFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace vr::sample {
namespace {

// Writes the record, reads that text back, writes the result again and compares the two texts, so
// the record types need no equality operator. An empty string means they match. Otherwise the
// result holds both texts on separate lines, which makes a failed expectation show what changed.
template <class T>
std::string WriteReadWrite(const T& record) {
    const std::string first = engine::RecordJson::ToJson(record);
    const auto back = engine::RecordJson::FromJson<T>(first);
    // A text that can't be read back yields a non-empty marker, so the caller's comparison with ""
    // fails and the empty result is not dereferenced.
    if (!back) {
        return "<no record>";
    }
    const std::string second = engine::RecordJson::ToJson(*back);
    return first == second ? std::string() : "first:  " + first + "\nsecond: " + second;
}

// One record type's check. The std::function hides the template type of WriteReadWrite, so cases
// for different record classes fit in one parameter list. Both sources are passed in, and a lambda
// leaves the one it does not need unnamed.
struct RoundTripCase {
    const char* Name;
    std::function<std::string(const SampleCatalogue&, const CloudVersionNode&)> Check;
};

class RecordRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RecordRoundTripTest, WritesTheSameTextAfterReadingItsOwnText) {
    // The seed is read first because the sample catalogue is built from it.
    const CloudVersionNode seed = ReadCloudSeed();
    const SampleCatalogue catalogue = ReadSampleCatalogue(seed);
    // Comparing with "" rather than testing a bool puts the two differing texts into the failure
    // message.
    EXPECT_EQ(GetParam().Check(catalogue, seed), "");
}

// The last argument turns Name into the test's suffix, so names must be unique and hold just
// letters, digits and underscores. The records are fetched with at(), which throws when the sample
// lacks one, so a shrunken sample fails the case instead of checking a default record.
INSTANTIATE_TEST_SUITE_P(
    Representative, RecordRoundTripTest,
    ::testing::Values(RoundTripCase{"VersionConfig",
                                    [](const SampleCatalogue& c, const CloudVersionNode&) {
                                        return WriteReadWrite(c.Version);
                                    }},
                      RoundTripCase{"CharacterClass",
                                    [](const SampleCatalogue& c, const CloudVersionNode&) {
                                        return WriteReadWrite(c.Classes.at(0));
                                    }},
                      RoundTripCase{"GearLootTableLootSlot",
                                    [](const SampleCatalogue& c, const CloudVersionNode&) {
                                        // Index 6 needs at least seven gear entries in the sample.
                                        // Reordering that list changes which record this case
                                        // covers.
                                        return WriteReadWrite(c.Gear.at(6));
                                    }},
                      RoundTripCase{"VrcMessage2",
                                    [](const SampleCatalogue& c, const CloudVersionNode&) {
                                        return WriteReadWrite(c.Messages.at(0));
                                    }},
                      RoundTripCase{"TowerDropTable",
                                    [](const SampleCatalogue& c, const CloudVersionNode&) {
                                        return WriteReadWrite(c.TowerDropTables.at(0));
                                    }},
                      RoundTripCase{"Dungeon",
                                    [](const SampleCatalogue&, const CloudVersionNode& s) {
                                        return WriteReadWrite(s.Dungeon.Dungeons.at("DG_Spire"));
                                    }},
                      RoundTripCase{"DungeonRewardDropTable",
                                    [](const SampleCatalogue&, const CloudVersionNode& s) {
                                        return WriteReadWrite(s.Dungeon.DungeonRewardTables.at("DRT_Spire"));
                                    }},
                      RoundTripCase{"DungeonBoss",
                                    [](const SampleCatalogue&, const CloudVersionNode& s) {
                                        return WriteReadWrite(s.Dungeon.DungeonBosses.at("BOSS_Lich"));
                                    }},
                      RoundTripCase{"EnhancedDropTable",
                                    [](const SampleCatalogue&, const CloudVersionNode& s) {
                                        return WriteReadWrite(s.Rewards.EnhancedTables.at("GachaDrop"));
                                    }}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.Name); });

// A stored row with the kind and the concrete class it must produce. Class can be a reference
// because the objects typeid yields live until the program ends.
struct RowCase {
    const char* Json;
    DungeonRewardItemType Kind;
    const std::type_info& Class;
};

class DungeonRewardRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(DungeonRewardRowTest, ReadsAsTheClassOfItsStoredKind) {
    const auto row = engine::RecordJson::FromJson<DungeonRewardRow>(GetParam().Json);
    // Two things can be missing: the wrapper when the text does not parse, and the item inside it.
    // Both are checked before the item is dereferenced.
    ASSERT_TRUE(row && row->Row);
    // typeid gives the dynamic class just for an object reached through a polymorphic base.
    // Applied to the pointer, it would name the pointer type and the comparison would say nothing
    // about the row.
    const IDungeonRewardTableItem& read = *row->Row;
    EXPECT_EQ(typeid(read), GetParam().Class);
    EXPECT_EQ(read.RewardItemType(), GetParam().Kind);

    // The row goes through a second write and read, which shows that the written text still
    // carries enough to choose the same class, kind, weight and quantity.
    const auto again = engine::RecordJson::FromJson<DungeonRewardRow>(engine::RecordJson::ToJson(*row));
    ASSERT_TRUE(again && again->Row);
    const IDungeonRewardTableItem& reread = *again->Row;
    EXPECT_EQ(typeid(reread), GetParam().Class);
    EXPECT_EQ(reread.RewardItemType(), GetParam().Kind);
    EXPECT_EQ(reread.WeightRating(), read.WeightRating());
    EXPECT_EQ(reread.Quantity(), read.Quantity());
}

// The cases cover defaults and fallbacks as well as plain kinds. A row without rewardItemType must
// read as Gear. Kinds 10 and 3 both become TableItemGeneric yet keep their number, 3 being written
// as a cast. Kind 11 carries a nested list of rows. There is no name generator, so gtest numbers
// the cases by position.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DungeonRewardRowTest,
    ::testing::Values(
        RowCase{R"({"rewardItemType":0,"weightRating":4,"quantity":1,"Slot":7,"IdKey":"GR_IronSword"})",
                DungeonRewardItemType::Gear, typeid(TableItemGear)},
        RowCase{R"({"weightRating":2,"quantity":1})", DungeonRewardItemType::Gear, typeid(TableItemGear)},
        RowCase{R"({"rewardItemType":13,"weightRating":3,"quantity":500,"Currency":0})",
                DungeonRewardItemType::Gold, typeid(TableItemCurrency)},
        RowCase{R"({"rewardItemType":9,"weightRating":1,"quantity":1,"IdKey":"DG_Spire"})",
                DungeonRewardItemType::Key, typeid(TableItemKey)},
        RowCase{R"({"rewardItemType":22,"weightRating":1,"quantity":30})", DungeonRewardItemType::Renown,
                typeid(TableItemRenown)},
        RowCase{R"({"rewardItemType":20,"weightRating":1,"quantity":1,"CollectibleId":"EVC_Pumpkin"})",
                DungeonRewardItemType::EventCollectible, typeid(TableItemEventCollectible)},
        RowCase{R"({"rewardItemType":10,"weightRating":1,"quantity":1})",
                DungeonRewardItemType::DungeonDropTable, typeid(TableItemGeneric)},
        RowCase{R"({"rewardItemType":3,"weightRating":1,"quantity":1})",
                static_cast<DungeonRewardItemType>(3), typeid(TableItemGeneric)},
        RowCase{
            R"({"rewardItemType":11,"weightRating":1,"quantity":1,"rewardTypes":[{"rewardItemType":16,"weightRating":1,"quantity":2}]})",
            DungeonRewardItemType::SpecialDropTable, typeid(TableItemSpecialDropTable)}));

TEST(DungeonRewardRow, KeepsTheOwnFieldsOfItsClass) {
    const auto row = engine::RecordJson::FromJson<DungeonRewardRow>(
        R"({"rewardItemType":6,"weightRating":1,"quantity":15,"Stat":8,"Amount":3})");
    // This checks the wrapper alone. If it held no item, the cast below would give null and the
    // next assertion would stop the test.
    ASSERT_TRUE(row);
    // The cast succeeds just for the class that has Stat and Amount, so it checks the choice of
    // class for kind 6 and gives access to those fields.
    const auto* exact = dynamic_cast<const TableItemExactEnchant*>(row->Row.get());
    ASSERT_NE(exact, nullptr);
    // The stored number 8 must read as Stat::Dam.
    EXPECT_EQ(exact->Stat, Stat::Dam);
    EXPECT_EQ(exact->Amount, 3);
    EXPECT_EQ(exact->Quantity(), 15);
}

// Runs five kinds against three endings of the text, fifteen rows in all. The expected currency
// depends on the kind alone, and Amount must still come from the text.
TEST(DungeonRewardRow, CurrencyRowTakesItsCurrencyFromItsKind) {
    struct Case {
        int kind;
        PurchaseCurrency currency;
    };
    for (const Case c : {Case{12, PurchaseCurrency::XP}, Case{13, PurchaseCurrency::Gold},
                         Case{14, PurchaseCurrency::Element}, Case{15, PurchaseCurrency::Everlerium},
                         Case{16, PurchaseCurrency::EveBolts}}) {
        // Every text claims a currency of another kind (or none at all).
        for (const char* claimed : {R"(,"Currency":1)", R"(,"Currency":3)", ""}) {
            // For kind 12 and the first claim this builds
            // {"rewardItemType":12,"weightRating":1,"quantity":2,"Amount":40,"Currency":1}, which
            // must still read as XP.
            const std::string json = R"({"rewardItemType":)" + std::to_string(c.kind) +
                                     R"(,"weightRating":1,"quantity":2,"Amount":40)" + claimed + "}";
            const auto row = engine::RecordJson::FromJson<DungeonRewardRow>(json);
            // The loops share one test, so the text is streamed into the messages to tell which
            // combination failed.
            ASSERT_TRUE(row) << json;
            const auto* currency = dynamic_cast<const TableItemCurrency*>(row->Row.get());
            ASSERT_NE(currency, nullptr) << json;
            EXPECT_EQ(currency->Currency, c.currency) << json;
            EXPECT_EQ(currency->Amount, 40) << json;
        }
    }
}

// Setting another kind on a renown row has no effect on the kind it reports, so a stored or
// assigned value can't turn it into a gold row.
TEST(DungeonRewardRow, RenownIgnoresAWrittenKind) {
    TableItemRenown renown;
    renown.SetRewardItemType(DungeonRewardItemType::Gold);
    EXPECT_EQ(renown.RewardItemType(), DungeonRewardItemType::Renown);
}

TEST(QuestingAuthoredDrop, IdIsMadeFromItsThreeNumbers) {
    QuestingAuthoredDrop drop;
    drop.QuestNumber = 3;
    drop.QuestLineNumber = 2;
    drop.QuestLineTierNumber = 1;
    EXPECT_EQ(drop.IdKey(), "Q3_QL2_QLT1");
}

}  // namespace
}  // namespace vr::sample
