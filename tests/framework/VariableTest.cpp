/*
 * Checks the shared value holders: plain, distinct and required lists, records, dictionaries,
 * simple values, the combat mode, and references that read either a constant or a variable. The
 * main differences lie in what a null write does: a plain holder makes a fresh object on the next
 * read, a distinct list keeps what it had, and a required list throws. Other cases settle whether
 * a write stores the given object or a copy, and which duplicate survives.
 */
#include "framework/CombatModeVariable.h"
#include "framework/FrameworkErrors.h"
#include "framework/References.h"
#include "framework/Variables.h"
#include "gear/records/GearLootTableItem.h"
#include "loot/records/RewardDrop.h"
#include "loot/records/RewardHistory.h"
#include "progress/records/DailyRollDropTable.h"
#include "progress/records/DropLevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vr {
namespace {

// Every call makes a new object, so two items with the same id are equal by IdKey but not by
// pointer. The distinct-list cases rely on this.
std::shared_ptr<GearLootTableItem> Gear(std::string id) {
    auto item = std::make_shared<GearLootTableItem>();
    item->IdKey = std::move(id);
    return item;
}

// Makes a new object each time, so two levels of 10 can only count as duplicates through
// MinTotalRolls.
std::shared_ptr<DropLevel> Level(int minTotalRolls) {
    auto level = std::make_shared<DropLevel>();
    level->MinTotalRolls = minTotalRolls;
    return level;
}

TEST(VariableTest, ListIsMadeOnFirstReadAndSharedWithEveryReader) {
    RewardDropsListVariable drops;
    ASSERT_NE(drops.Values(), nullptr);
    EXPECT_TRUE(drops.Values()->empty());
    auto drop = std::make_shared<RewardDrop>();
    // Added through one read and seen through the next, so Values() must hand out the held list
    // and not a copy.
    drops.Values()->push_back(drop);
    ASSERT_EQ(drops.Values()->size(), 1u);
    EXPECT_EQ(drops.Values()->front(), drop);
}

TEST(VariableTest, PlainListWriteStoresTheGivenListItself) {
    RewardDropsListVariable drops;
    auto list = std::make_shared<std::vector<std::shared_ptr<RewardDrop>>>();
    drops.SetValues(list);
    EXPECT_EQ(drops.Values(), list);
    drops.SetValues(nullptr);
    ASSERT_NE(drops.Values(), nullptr);
    // The old list is still held here, so its address cannot be reused and different pointers
    // really mean a new list.
    EXPECT_NE(drops.Values(), list);
}

TEST(VariableTest, RecordWriteOfNoneThenReadMakesAFreshRecord) {
    RewardHistoryVariable history;
    const std::shared_ptr<RewardHistory> first = history.Value();
    ASSERT_NE(first, nullptr);
    // A second read returns the same record; only the null write below makes the holder start
    // again.
    EXPECT_EQ(history.Value(), first);
    history.SetValue(nullptr);
    const std::shared_ptr<RewardHistory> second = history.Value();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST(VariableTest, InitializedFlagStartsFalseAndIsLeftToTheLoader) {
    PlayerHistoryVariable history;
    EXPECT_FALSE(history.Initialized);
    history.Initialized = true;
    history.SetValue(nullptr);
    // Writing the value, even with null, leaves the flag as it was.
    EXPECT_TRUE(history.Initialized);
}

TEST(VariableTest, DistinctWriteKeepsFirstOfEqualIdsAndCopiesTheList) {
    GearLootTableItemListVariable gear;
    auto a = Gear("a");
    auto b = Gear("b");
    auto list =
        std::make_shared<std::vector<std::shared_ptr<GearLootTableItem>>>(std::vector{a, b, Gear("a")});
    gear.SetValues(list);
    // From a, b and a second "a", the third is dropped. The comparison is by pointer, so the
    // survivor must be the first object itself.
    EXPECT_EQ(*gear.Values(), (std::vector{a, b}));

    // Changes to the caller's list after the write, first adding and then clearing, must not reach
    // the holder, which still has 2 items.
    list->push_back(Gear("c"));
    list->clear();
    EXPECT_EQ(gear.Values()->size(), 2u);
}

TEST(VariableTest, DistinctWriteOfNoneKeepsTheHeldList) {
    GearLootTableItemListVariable gear;
    auto a = Gear("a");
    gear.SetValues(std::make_shared<std::vector<std::shared_ptr<GearLootTableItem>>>(std::vector{a}));
    // Unlike the plain list, which gives a fresh list after a null write, this one ignores it.
    gear.SetValues(nullptr);
    EXPECT_EQ(*gear.Values(), (std::vector{a}));
}

TEST(VariableTest, DistinctListOfItemsWithoutEqualityComparesByIdentity) {
    // Both drops are default-made and alike, yet x and y are kept; only the repeated pointer x
    // counts as a duplicate.
    DistinctListTVariable<std::shared_ptr<RewardDrop>> drops;
    auto x = std::make_shared<RewardDrop>();
    auto y = std::make_shared<RewardDrop>();
    drops.SetValues(std::make_shared<std::vector<std::shared_ptr<RewardDrop>>>(std::vector{x, y, x}));
    EXPECT_EQ(*drops.Values(), (std::vector{x, y}));
}

TEST(VariableTest, DropLevelsWithSameMinTotalRollsKeepOnlyTheFirst) {
    DropLevelListVariable levels;
    auto first = Level(10);
    auto other = Level(20);
    levels.SetValues(
        std::make_shared<std::vector<std::shared_ptr<DropLevel>>>(std::vector{first, Level(10), other}));
    // Levels 10, 10 and 20 leave the first 10 and the 20, in the order given.
    EXPECT_EQ(*levels.Values(), (std::vector{first, other}));
}

TEST(VariableTest, RequiredListHoldersRejectNoneAndKeepTheirList) {
    DropLevelListVariable levels;
    auto first = Level(1);
    levels.SetValues(std::make_shared<std::vector<std::shared_ptr<DropLevel>>>(std::vector{first}));
    EXPECT_THROW(levels.SetValues(nullptr), ArgumentError);
    // The refusal must come before the held list is touched, so the earlier list survives the
    // exception.
    EXPECT_EQ(*levels.Values(), (std::vector{first}));

    DailyRollDropTableListVariable tables;
    EXPECT_THROW(tables.SetValues(nullptr), ArgumentError);
    // A refused write to a holder that was never written leaves it readable as an empty list.
    EXPECT_TRUE(tables.Values()->empty());
}

TEST(VariableTest, DailyRollTablesAreDistinctByIdKey) {
    DailyRollDropTableListVariable tables;
    auto t1 = std::make_shared<DailyRollDropTable>();
    t1->IdKey = "t1";
    auto t1Again = std::make_shared<DailyRollDropTable>();
    t1Again->IdKey = "t1";
    tables.SetValues(
        std::make_shared<std::vector<std::shared_ptr<DailyRollDropTable>>>(std::vector{t1, t1Again}));
    EXPECT_EQ(*tables.Values(), (std::vector{t1}));
}

TEST(VariableTest, PublicListFieldIsNoneUntilWritten) {
    PartyMemberListVariable members;
    // Values is a plain field here, not a call, so nothing is made on reading and users must check
    // for null before the first write.
    EXPECT_EQ(members.Values, nullptr);
}

TEST(VariableTest, ReadOnlyListIsChangedInPlace) {
    DailyRollCountdownItemListVariable countdown;
    const auto& list = countdown.Value();
    ASSERT_NE(list, nullptr);
    // The const reference fixes only the pointer, not the list behind it. A null entry will do,
    // since just the size is checked.
    list->push_back(nullptr);
    EXPECT_EQ(countdown.Value()->size(), 1u);
}

TEST(VariableTest, DictionaryIsMadeOnFirstRead) {
    TributeTableDictVariable tribute;
    ASSERT_NE(tribute.Values(), nullptr);
    (*tribute.Values())[3] = nullptr;
    EXPECT_EQ(tribute.Values()->count(3), 1u);
}

TEST(VariableTest, RunTimeValuesStartEmptyAndAuthoredOnesAtTheirAuthoredValue) {
    BoolVariable flag;
    LongVariable count;
    StringVariableNonSerialized text;
    CharacterPartyVariable party;
    EXPECT_FALSE(flag.Value);
    EXPECT_EQ(count.Value, 0);
    EXPECT_TRUE(text.Value.empty());
    EXPECT_EQ(party.Value, nullptr);

    IntVariable level(12);
    EXPECT_EQ(level.Value, 12);
    level.Value = 13;
    // Changing Value at run time leaves the authored 12 alone, so the two must be stored apart.
    EXPECT_EQ(level.AuthoredValue(), 12);

    StringVariable name;
    name.SetAuthoredValue("Vault");
    // Setting the authored value also shows in Value at once, with no separate reset step.
    EXPECT_EQ(name.Value, "Vault");
}

struct CombatModeCase {
    CombatMode mode;
    bool inRun;
};

class CombatModeTest : public ::testing::TestWithParam<CombatModeCase> {};

TEST_P(CombatModeTest, InDungeonTowerOrEventDungeonOnlyForRuns) {
    CombatModeVariable variable;
    variable.SetValue(GetParam().mode);
    EXPECT_EQ(variable.Value(), GetParam().mode);
    EXPECT_EQ(variable.InDungeonTowerOrEventDungeon(), GetParam().inRun);
}

// The last case casts the raw number 9: the holder stores and returns it unchanged, and it does
// not count as a run.
INSTANTIATE_TEST_SUITE_P(Modes, CombatModeTest,
                         ::testing::Values(CombatModeCase{CombatMode::NonCombat, false},
                                           CombatModeCase{CombatMode::Questing, false},
                                           CombatModeCase{CombatMode::Vaultreach, true},
                                           CombatModeCase{CombatMode::Tower, true},
                                           CombatModeCase{CombatMode::EventVaultreach, true},
                                           CombatModeCase{static_cast<CombatMode>(9), false}));

TEST(VariableTest, CombatModeStartsAtNonCombat) {
    CombatModeVariable variable;
    EXPECT_EQ(variable.Value(), CombatMode::NonCombat);
}

TEST(ReferenceTest, NewReferenceReadsItsConstantThenFollowsTheVariable) {
    IntReference reference;
    EXPECT_TRUE(reference.UseConstant);
    EXPECT_EQ(reference.Value(), 0);

    IntVariable variable(7);
    // Both fields are needed to follow a variable: the switch and the pointer. The pointer does
    // not own it, so the variable must outlive the reference. Each read takes the current value, 7
    // and then 8.
    reference.UseConstant = false;
    reference.Variable = &variable;
    EXPECT_EQ(reference.Value(), 7);
    variable.Value = 8;
    EXPECT_EQ(reference.Value(), 8);
}

TEST(ReferenceTest, ReferenceToMissingVariableIsMissingObjectError) {
    FloatReference reference;
    reference.UseConstant = false;
    // The missing variable is reported on reading, not when UseConstant is switched off.
    EXPECT_THROW(reference.Value(), MissingObjectError);
}

TEST(ReferenceTest, EveryReferenceKindDefaultsToItsConstant) {
    EXPECT_FALSE(BoolReference{}.Value());
    EXPECT_EQ(DoubleReference{}.Value(), 0.0);
    EXPECT_EQ(LongReference{}.Value(), 0);
    EXPECT_EQ(ShortReference{}.Value(), 0);
}

}  // namespace
}  // namespace vr
