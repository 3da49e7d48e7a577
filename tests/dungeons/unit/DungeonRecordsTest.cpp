// The saved forms of the party's dungeon records and of the saved run, the
// records' own operations, and the reward tables with their row kinds.

#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonRewardTable.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace vr {
namespace {

using engine::RecordJson;

// Saves dungeon records to JSON text, parses that text to pin key names and values, and reads it
// back into fresh objects to see what survives. The key lists are compared in order, which works
// because ordered_json keeps the order in which the writer put them. Other tests build records in
// memory and call their operations directly: identity, gathering of pending rewards, reset, room
// count and party survival. The reward table tests give each row its list position as its
// quantity, so a picked row can be recognised. Row kinds are checked by reading stored rows
// through their owning reward and looking at the class or kind that results.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// Saves one record with every counter set to a different value, so two swapped fields would show
// up in the comparison. The text is then read into a new object that shares nothing with the
// first.
TEST(DungeonRecordsTest, TheRecordsFileRoundTripsUnderItsExactKeys) {
    PartyDungeons records;
    auto info = std::make_shared<PartyDungeonInfo>();
    info->DungeonIdKey = "DG_Cellar";
    // Needs a 64-bit field: the value is far above 2147483647, the largest 32-bit signed integer.
    info->LastCompletedTime = 638400000000000000;
    info->TimesCompleted = 2;
    info->TimesFled = 1;
    info->TimesFailed = 3;
    info->LastRoomFailedIn = 4;
    info->HighestRoomReached = 5;
    // The link is filled in on purpose: its absence from the saved keys then shows that it is
    // never written, not that it happened to be null.
    info->Info = std::make_shared<DungeonSimpleInfo>();
    auto gold = std::make_shared<GoldReward>();
    gold->Amount = 500;
    auto pending = std::make_shared<RewardHistoryItem>();
    pending->RewardType = RewardType::Gold;
    pending->Source = DropSource::Dungeon;
    pending->SourceId = "DG_Cellar";
    pending->SetRewardItem(gold);
    info->PendingRewards.push_back(pending);
    records.dungeonInfo.push_back(info);

    const auto json = nlohmann::ordered_json::parse(RecordJson::ToJson(records, false));
    EXPECT_EQ(KeysOf(json), std::vector<std::string>{"dungeonInfo"});
    // An exact list comparison, so a renamed, missing, extra or reordered key fails. Info is not
    // in the list although it was set above.
    EXPECT_EQ(KeysOf(json["dungeonInfo"][0]),
              (std::vector<std::string>{"DungeonIdKey", "LastCompletedTime", "TimesCompleted", "TimesFled",
                                        "TimesFailed", "LastRoomFailedIn", "HighestRoomReached", "PendingRewards"}));
    EXPECT_EQ(json["dungeonInfo"][0]["LastCompletedTime"], 638400000000000000);
    // Enums are saved as numbers, so DropSource::Dungeon has to keep the value 2 for stored
    // records to stay readable.
    EXPECT_EQ(json["dungeonInfo"][0]["PendingRewards"][0]["Source"], 2);

    const auto back = RecordJson::FromJson<PartyDungeons>(json.dump());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->dungeonInfo.size(), 1u);
    const PartyDungeonInfo& read = *back->dungeonInfo[0];
    EXPECT_EQ(read.TimesCompleted, 2);
    EXPECT_EQ(read.HighestRoomReached, 5);
    // The link comes back null, so whoever loads the records has to set it again before using it.
    EXPECT_EQ(read.Info, nullptr);
    ASSERT_EQ(read.PendingRewards.size(), 1u);
    // The cast succeeds only if the reader rebuilt the concrete reward class. A base object with
    // the right type number would give null here.
    const auto readGold = std::dynamic_pointer_cast<GoldReward>(read.PendingRewards[0]->RewardItem());
    ASSERT_NE(readGold, nullptr);
    EXPECT_EQ(readGold->Amount, 500);
}

// Fills both the saved fields and the links to the dungeon and the party's record. The links must
// be missing from the text and null after reading, while the rest of the run comes back.
TEST(DungeonRecordsTest, TheSavedRunRoundTripsUnderItsExactKeysWithoutItsLinks) {
    InstancedDungeon run;
    run.DungeonIdKey = "DG_Cellar";
    run.Item = std::make_shared<Dungeon>();
    run.PartyInfo = std::make_shared<PartyDungeonInfo>();
    run.CurrentRoomIndex = 2;
    run.usedRoomKeys = {"Hall"};
    run.NextEliteEncounter = 3;
    run.opponentTurn = true;
    run.CurrentRoomNumberMod = 1.25f;
    auto member = std::make_shared<DungeonPartyMember>();
    member->IdKey = "PlayerCharacter1";
    member->isLeader = true;
    // The last argument is the combat value. It differs from the two 100s, so the check for 37
    // after reading cannot pass on one of the other numbers.
    member->stats = {BaseStat(Stat::HP, 100, 100, 37)};
    run.dungeonPartyMembers.push_back(member);
    run.currentEncounter = std::make_shared<DungeonEncounter>();
    run.currentEncounter->ChosenEnemy = std::make_shared<InstancedNpcCharacter>();
    run.currentEncounter->ChosenEnemy->ChosenNpcId = "Rat";
    run.currentEncounter->ChosenEnemy->NpcCategoryId = "NC_Vermin";

    const auto json = nlohmann::ordered_json::parse(RecordJson::ToJson(run, false));
    // Boss and LastEliteEncountered appear although the test never sets them, so the writer does
    // not drop untouched fields. Item and PartyInfo are set and still do not appear.
    EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"DungeonIdKey", "Boss", "CurrentRoomIndex", "usedRoomKeys",
                                                      "LastEliteEncountered", "NextEliteEncounter",
                                                      "dungeonPartyMembers", "currentEncounter", "opponentTurn",
                                                      "CurrentRoomNumberMod"}));
    const auto back = RecordJson::FromJson<InstancedDungeon>(json.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Item, nullptr);
    EXPECT_EQ(back->PartyInfo, nullptr);
    EXPECT_EQ(back->CurrentRoomIndex, 2);
    EXPECT_TRUE(back->opponentTurn);
    EXPECT_FLOAT_EQ(back->CurrentRoomNumberMod, 1.25f);
    ASSERT_EQ(back->dungeonPartyMembers.size(), 1u);
    EXPECT_EQ(back->dungeonPartyMembers[0]->stats[0].combatValue, 37);
    ASSERT_TRUE(back->currentEncounter && back->currentEncounter->ChosenEnemy);
    EXPECT_EQ(back->currentEncounter->ChosenEnemy->ChosenNpcId, "Rat");
    // Only the id of the enemy is restored. The pointer to its definition stays null until
    // something looks it up by ChosenNpcId.
    EXPECT_EQ(back->currentEncounter->ChosenEnemy->ChosenNpc, nullptr);
}

// Two records are the same if they are one object or share an id that is not blank. Ids are
// compared with case, so "A" and "a" differ, and null equals only null.
TEST(DungeonRecordsTest, RecordsAreTheSameByANonBlankId) {
    const auto make = [](const std::string& id) {
        auto record = std::make_shared<PartyDungeonInfo>();
        record->DungeonIdKey = id;
        return record;
    };
    const auto a1 = make("A");
    const auto a2 = make("A");
    const auto lower = make("a");
    const auto blank1 = make(" ");
    const auto blank2 = make("");
    EXPECT_TRUE(SameDungeon(a1.get(), a2.get()));
    EXPECT_FALSE(SameDungeon(a1.get(), lower.get()));
    EXPECT_FALSE(SameDungeon(blank1.get(), blank2.get()));
    // One object equals itself even with a blank id, so identity is enough without a usable id.
    EXPECT_TRUE(SameDungeon(blank1.get(), blank1.get()));
    EXPECT_FALSE(SameDungeon(a1.get(), nullptr));
    EXPECT_TRUE(SameDungeon(nullptr, nullptr));

    PartyDungeons records;
    records.SetDungeonInfo({a1, lower, a2, blank1, blank2});
    // Five records go in and four stay. The second "A" is dropped as a repeat of the first, while
    // " " and "" both stay because blank ids never match each other.
    ASSERT_EQ(records.dungeonInfo.size(), 4u);
    EXPECT_EQ(records.dungeonInfo[0], a1);
    EXPECT_EQ(records.Find("A"), a1) << "the first match";
}

TEST(DungeonRecordsTest, PendingRewardsAreGatheredAsACopyAndAttemptsAreSeen) {
    PartyDungeons records;
    EXPECT_TRUE(records.AllPendingDungeonRewards().empty());
    EXPECT_FALSE(records.AnyDungeonsAttempted());
    for (int i = 0; i < 2; ++i) {
        auto record = std::make_shared<PartyDungeonInfo>();
        record->DungeonIdKey = "D" + std::to_string(i);
        record->PendingRewards.push_back(std::make_shared<RewardHistoryItem>());
        records.dungeonInfo.push_back(record);
    }
    auto all = records.AllPendingDungeonRewards();
    ASSERT_EQ(all.size(), 2u);
    // Emptying the returned list must not touch the records, which the next line confirms: the
    // first one still holds its single reward.
    all.clear();
    EXPECT_EQ(records.dungeonInfo[0]->PendingRewards.size(), 1u);
    // Only the flight counter is raised, so running from a dungeon counts as an attempt even when
    // nothing was completed.
    records.dungeonInfo[1]->TimesFled = 1;
    EXPECT_TRUE(records.AnyDungeonsAttempted());
}

// Reset clears the progress of a run but keeps what ties it to its dungeon. First the interval is
// fixed, so the drawn value is exact; then a range is added and the spread of many draws is
// checked.
TEST(DungeonRecordsTest, ResetDrawsTheEliteTimingFromTheDungeonAndKeepsTheRunsLinks) {
    InstancedDungeon run;
    auto dungeon = std::make_shared<Dungeon>();
    dungeon->EliteInterval = 5;
    run.Item = dungeon;
    run.PartyInfo = std::make_shared<PartyDungeonInfo>();
    run.DungeonIdKey = "DG";
    run.CurrentRoomNumberMod = 1.5f;
    run.CurrentRoomIndex = 4;
    run.usedRoomKeys = {"Hall"};
    run.dungeonPartyMembers.push_back(std::make_shared<DungeonPartyMember>());
    engine::Random random(3);
    run.Reset(random);
    // No range has been set yet, so the draw can only give the interval itself, 5.
    EXPECT_EQ(run.NextEliteEncounter, 5);
    // Progress goes back to -1, not 0, because 0 is already a valid index.
    EXPECT_EQ(run.CurrentRoomIndex, -1);
    EXPECT_EQ(run.LastEliteEncountered, -1);
    EXPECT_TRUE(run.usedRoomKeys.empty());
    EXPECT_TRUE(run.dungeonPartyMembers.empty());
    // The id, the party's record and the room modifier survive, so a caller need not set them
    // again after a reset.
    EXPECT_EQ(run.DungeonIdKey, "DG");
    EXPECT_NE(run.PartyInfo, nullptr);
    EXPECT_FLOAT_EQ(run.CurrentRoomNumberMod, 1.5f);

    // The run still points at this same dungeon after the reset, so changing it here is enough for
    // the following draws.
    dungeon->EliteIntervalRange = 2;
    std::set<int> seen;
    // With five equally likely values, the chance that 300 draws miss one of them is negligible,
    // and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 300; ++i) {
        run.Reset(random);
        seen.insert(run.NextEliteEncounter);
    }
    // Both ends are included: 5 - 2 = 3 up to 5 + 2 = 7. An exclusive upper bound would lose the
    // 7.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
}

TEST(DungeonRecordsTest, TheRoomCountRoundsTheFactorUpAndAnEmptyPartyIsNotAlive) {
    InstancedDungeon run;
    // Without a dungeon there is nothing to multiply, and the count is 0 instead of a null access.
    EXPECT_EQ(run.CalculatedRoomCount(), 0);
    auto dungeon = std::make_shared<Dungeon>();
    dungeon->RoomCount = 10;
    run.Item = dungeon;
    run.CurrentRoomNumberMod = 1.25f;
    // 10 rooms times 1.25 is 12.5, which becomes 13. Cutting off the fraction would give 12.
    EXPECT_EQ(run.CalculatedRoomCount(), 13);
    EXPECT_FALSE(run.AnyMembersAlive());
    auto member = std::make_shared<DungeonPartyMember>();
    // The other two values are 10 while the combat value is 0, so it is the combat value that
    // decides whether a member lives.
    member->stats = {BaseStat(Stat::HP, 10, 10, 0)};
    run.dungeonPartyMembers.push_back(member);
    EXPECT_FALSE(run.AnyMembersAlive());
    // The run holds the same member object, so this edit reaches it without adding the member
    // again.
    member->stats[0].combatValue = 1;
    EXPECT_TRUE(run.AnyMembersAlive());
}

// Builds gold rows with the given weights, in order. The quantity is taken before the row is
// appended, so the first row gets 0, the second 1, and so on.
std::vector<DungeonRewardRow> Weighted(std::initializer_list<int> weights) {
    std::vector<DungeonRewardRow> rows;
    for (int weight : weights) {
        auto row = MakeDungeonRewardRow(DungeonRewardItemType::Gold);
        row->SetWeightRating(weight);
        row->SetQuantity(static_cast<int>(rows.size()));
        rows.push_back({row});
    }
    return rows;
}

// One pick: the weights of the rows in order, the index to look up, and the position of the row
// expected to own it.
struct PickCase {
    std::vector<int> weights;
    int index;
    int row;  // -1: none
};

class WeightedPickTest : public ::testing::TestWithParam<PickCase> {};

// Gives each row its position as quantity, then asks the table for the row at the index. The rows
// are of one kind, so the quantity is what tells them apart.
TEST_P(WeightedPickTest, ARowOwnsTheIndexesOfItsWeight) {
    DungeonRewardDropTable table;
    std::vector<DungeonRewardRow> rows;
    for (int weight : GetParam().weights) {
        auto row = MakeDungeonRewardRow(DungeonRewardItemType::Gold);
        row->SetWeightRating(weight);
        row->SetQuantity(static_cast<int>(rows.size()));
        rows.push_back({row});
    }
    table.rewardTypes = rows;
    const auto picked = table.RewardAtWeightedIndex(GetParam().index);
    if (GetParam().row < 0) {
        EXPECT_EQ(picked, nullptr);
    } else {
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->Quantity(), GetParam().row);
    }
}

// The expected row is the first whose running weight total exceeds the index. Weights 5, 10, 5
// give totals 5, 15, 20: index 4 is row 0, index 5 is row 1, index 15 is row 2, and 20 is past the
// end. A row of weight 0 owns no index from 0 up, so {0, 3} gives row 1 at index 0, but index -1
// lies below its total of 0 and lands on row 0.
INSTANTIATE_TEST_SUITE_P(
    Tables, WeightedPickTest,
    ::testing::Values(PickCase{{5, 10, 5}, 0, 0}, PickCase{{5, 10, 5}, 4, 0}, PickCase{{5, 10, 5}, 5, 1},
                      PickCase{{5, 10, 5}, 14, 1}, PickCase{{5, 10, 5}, 15, 2}, PickCase{{5, 10, 5}, 19, 2},
                      PickCase{{5, 10, 5}, 20, -1}, PickCase{{0, 3}, 0, 1}, PickCase{{0, 3}, 2, 1},
                      PickCase{{0, 3}, -1, 0}, PickCase{{}, 0, -1}, PickCase{{0, 0}, 0, -1}));

// An empty table weighs 0. The authoring check accepts the rows that add up to 20 and refuses
// those that add up to 15.
TEST(RewardTableTest, TotalsAndTheAuthoringCheck) {
    DungeonRewardDropTable table;
    EXPECT_EQ(table.TotalWeight(), 0);
    table.rewardTypes = Weighted({5, 10, 5});
    EXPECT_EQ(table.TotalWeight(), 20);
    EXPECT_TRUE(table.ValidateWeigts());
    table.rewardTypes = Weighted({5, 10});
    EXPECT_FALSE(table.ValidateWeigts());
}

TEST(RewardTableTest, ASpecialTableMustHoldRowsAndNoTables) {
    TableItemSpecialDropTable special;
    // An empty special table is refused, so the check also catches one that was never filled.
    EXPECT_FALSE(special.ValidateContents());
    special.rewardTypes = Weighted({1, 2});
    EXPECT_TRUE(special.ValidateContents());
    for (auto kind : {DungeonRewardItemType::SpecialDropTable, DungeonRewardItemType::DungeonDropTable}) {
        // A fresh table for each kind, so each kind of nested table has to cause the refusal by
        // itself.
        TableItemSpecialDropTable nested;
        nested.rewardTypes = Weighted({1});
        // The ordinary row before it would pass alone, so a single nested table spoils the whole
        // list.
        nested.rewardTypes.push_back({MakeDungeonRewardRow(kind)});
        EXPECT_FALSE(nested.ValidateContents());
    }
}

// The text is only the row object. The test puts the surrounding reward around it, so it has to be
// complete JSON by itself.
struct KindCase {
    const char* json;
    DungeonRewardItemType kind;
};

class RowKindTest : public ::testing::TestWithParam<KindCase> {};

// Each stored row reads back as its kind's class with its own fields.
TEST_P(RowKindTest, ARowReadsAsTheClassOfItsKind) {
    const auto read = RecordJson::FromJson<DungeonReward>(std::string(R"({"RewardType":0,"Item":)") +
                                                          GetParam().json + R"(,"DungeonDropTableId":""})");
    ASSERT_TRUE(read);
    ASSERT_NE(read->Item.Row, nullptr);
    EXPECT_EQ(read->Item.Row->RewardItemType(), GetParam().kind);
    // Writes what was just read and reads it once more, so the writer has to keep the kind as
    // well. A reader that guessed right once would not be enough.
    const auto again = RecordJson::FromJson<DungeonReward>(RecordJson::ToJson(*read, false));
    ASSERT_TRUE(again && again->Item.Row);
    EXPECT_EQ(again->Item.Row->RewardItemType(), GetParam().kind);
    EXPECT_EQ(again->Item.Row->Quantity(), read->Item.Row->Quantity());
}

// The number in rewardItemType selects the class, for example 0 for Gear, 13 for Gold and 22 for
// Renown, so these numbers are fixed by stored data. The SpecialDropTable case also carries a
// nested row list.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RowKindTest,
    ::testing::Values(
        KindCase{R"({"rewardItemType":0,"weightRating":4,"quantity":1,"Slot":7,"UseRarity":false,"Rarity":0,"IdKey":""})",
                 DungeonRewardItemType::Gear},
        KindCase{R"({"rewardItemType":6,"weightRating":1,"quantity":5,"Stat":8,"Amount":0})",
                 DungeonRewardItemType::ExactEnchant},
        KindCase{R"({"rewardItemType":9,"weightRating":0,"quantity":1,"IdKey":"DG_Catacombs"})",
                 DungeonRewardItemType::Key},
        KindCase{R"({"rewardItemType":13,"weightRating":0,"quantity":500,"Currency":0,"Amount":0})",
                 DungeonRewardItemType::Gold},
        KindCase{R"({"rewardItemType":11,"weightRating":1,"quantity":1,"rewardTypes":[{"rewardItemType":18,"weightRating":1,"quantity":1}]})",
                 DungeonRewardItemType::SpecialDropTable},
        KindCase{R"({"rewardItemType":22,"weightRating":2,"quantity":40})", DungeonRewardItemType::Renown}));

// The setter cannot change what this row reports: Gold is stored and Renown still comes back.
TEST(RewardTableTest, ARenownRowAlwaysReportsRenown) {
    TableItemRenown row;
    row.SetRewardItemType(DungeonRewardItemType::Gold);
    EXPECT_EQ(row.RewardItemType(), DungeonRewardItemType::Renown);
}

// Stat, Amount and Quantity are 5, 7 and 3, all different, so a field read from the wrong key
// would be noticed. The text leaves out DungeonDropTableId, and the read still succeeds.
TEST(RewardTableTest, ExactRowFieldsSurviveTheReader) {
    const auto read = RecordJson::FromJson<DungeonReward>(
        R"({"RewardType":0,"Item":{"rewardItemType":6,"weightRating":1,"quantity":3,"Stat":5,"Amount":7}})");
    ASSERT_TRUE(read);
    // A plain pointer into the reward just read, valid only as long as read keeps the row alive.
    const auto* exact = dynamic_cast<const TableItemExactEnchant*>(read->Item.Row.get());
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->Stat, Stat::Dex);
    EXPECT_EQ(exact->Amount, 7);
    EXPECT_EQ(exact->Quantity(), 3);
}

}  // namespace
}  // namespace vr
