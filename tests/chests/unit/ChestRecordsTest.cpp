// The chest records' saved form and the gacha pool's count of chests earned
// per event.

#include "ChestFixture.h"

#include "loot/RewardHoldings.h"
#include "platform/engine/RecordJson.h"

namespace vr::test {
namespace {

// An unrolled chest is told by its empty reward list, so a file that lacks the key has to load
// just like one with an empty array. The chest itself must survive in both cases, with its table
// id and category intact.
TEST(ChestRecordsTest, ARoyalPoolFileLoadsItsChestUnrolledWithOrWithoutTheRewardsKey) {
    for (const char* text :
         {R"({"purchasedChests":[{"DropTableId":"RoyalChestPurchaseDrop","Quantity":0,"Category":1,"rewards":[]}]})",
          R"({"purchasedChests":[{"DropTableId":"RoyalChestPurchaseDrop","Quantity":0,"Category":1}]})"}) {
        const auto pool = engine::RecordJson::FromJson<PartyChests>(text);
        ASSERT_TRUE(pool) << text;
        ASSERT_EQ(pool->RoyalChests().size(), 1u);
        const auto& chest = *pool->RoyalChests().front();
        EXPECT_EQ(chest.DropTableId, "RoyalChestPurchaseDrop");
        EXPECT_EQ(chest.Category, ChestCategory::Party);
        EXPECT_TRUE(chest.Rewards().empty());
    }
}

// The quoted names matter: searching for DropTable with its closing quote does not match
// DropTableId, so the last check looks for the resolved table alone. A missing key gives npos, the
// largest size, so a lost DropTableId, Quantity or Category fails an order check.
TEST(ChestRecordsTest, AChestIsWrittenWithItsKeysInOrderAndWithoutItsResolvedTable) {
    PurchasedChest chest;
    chest.DropTableId = "DT_CharacterChest";
    chest.Category = ChestCategory::Character;
    chest.DropTable = std::make_shared<DropTable>();
    const std::string json = engine::RecordJson::ToJson(chest);
    EXPECT_LT(json.find("\"DropTableId\""), json.find("\"Quantity\""));
    EXPECT_LT(json.find("\"Quantity\""), json.find("\"Category\""));
    EXPECT_LT(json.find("\"Category\""), json.find("\"rewards\""));
    EXPECT_EQ(json.find("\"DropTable\""), std::string::npos) << json;
}

// The count goes 2, then 2 + 1 = 3 for event E, in the same entry. An empty list for F still
// creates an entry, with a count of 0, and leaves E's entry in front of it.
TEST(ChestRecordsTest, GachaChestsCountWhatEachEventGaveAndNeverLower) {
    GachaChests pool;
    RewardHoldings::AddGachaChests(pool, "E", {Chest(ChestCategory::Gacha, "t"), Chest(ChestCategory::Gacha, "t")});
    ASSERT_EQ(pool.eventEarnedChests.size(), 1u);
    EXPECT_EQ(pool.eventEarnedChests[0].NumChests, 2);
    RewardHoldings::AddGachaChests(pool, "E", {Chest(ChestCategory::Gacha, "t")});
    EXPECT_EQ(pool.Chests().size(), 3u);
    EXPECT_EQ(pool.eventEarnedChests[0].NumChests, 3);
    RewardHoldings::AddGachaChests(pool, "F", {});
    ASSERT_EQ(pool.eventEarnedChests.size(), 2u);
    EXPECT_EQ(pool.eventEarnedChests[1].EventId, "F");
    EXPECT_EQ(pool.eventEarnedChests[1].NumChests, 0);
}

}  // namespace
}  // namespace vr::test
