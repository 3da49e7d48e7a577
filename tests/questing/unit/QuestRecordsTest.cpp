/*
 * Checks the questing records on their own, without a fight: how the highest position follows the
 * current one, how a branch finds its lines and compares with another, and how an authored drop
 * forms its id. A progress holds two positions of four numbers each. The tests pack them into
 * arrays ordered from tier down to encounter, so a whole position can be written and compared as
 * one value.
 */
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/records/QuestingAuthoredDrop.h"

#include <gtest/gtest.h>

#include <array>

namespace vr {
namespace {

using Position = std::array<int, 4>;

// Sets both positions outright, so a case can start with the highest already ahead of the current
// one.
QuestBranchProgress At(Position highest, Position current) {
    QuestBranchProgress p;
    p.HighestCompletedQuestLineTier = highest[0];
    p.HighestCompletedQuestLineIndex = highest[1];
    p.HighestCompletedQuestIndex = highest[2];
    p.HighestCompletedEncounterIndex = highest[3];
    p.CurrentQuestLineTier = current[0];
    p.CurrentQuestLineIndex = current[1];
    p.CurrentQuestIndex = current[2];
    p.CurrentEncounterIndex = current[3];
    return p;
}

Position Highest(const QuestBranchProgress& p) {
    return {p.HighestCompletedQuestLineTier, p.HighestCompletedQuestLineIndex, p.HighestCompletedQuestIndex,
            p.HighestCompletedEncounterIndex};
}

TEST(QuestBranchProgress, ANewProgressStartsAtTierOneWithNothingReached) {
    QuestBranchProgress p = QuestBranchProgress::ForBranch("B1");
    EXPECT_EQ(p.BranchId, "B1");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((Position{p.CurrentQuestLineTier, p.CurrentQuestLineIndex, p.CurrentQuestIndex,
                        p.CurrentEncounterIndex}),
              (Position{1, 0, 0, 0}));
    EXPECT_EQ(Highest(p), (Position{0, 0, 0, 0}));
    p.IncrementHighestCompleted();
    // Only the tier differs from the start position, so only the tier rises.
    EXPECT_EQ(Highest(p), (Position{1, 0, 0, 0}));
}

TEST(QuestBranchProgress, TheHighestPositionRisesFieldByFieldAndIsNeverLowered) {
    struct Case {
        Position current;
        Position expected;
    };
    // The first number that differs, read from the tier down, decides. {2, 1, 4, 0} is ahead of
    // {2, 1, 3, 4} by its quest, so the encounter drops from 4 to 0 along with it. {1, 5, 5, 5} is
    // behind by its tier, whatever follows, and changes nothing.
    const Case cases[] = {
        {{2, 1, 3, 2}, {2, 1, 3, 4}}, {{2, 1, 4, 0}, {2, 1, 4, 0}}, {{2, 2, 0, 0}, {2, 2, 0, 0}},
        {{3, 0, 0, 0}, {3, 0, 0, 0}}, {{1, 5, 5, 5}, {2, 1, 3, 4}}, {{2, 1, 3, 6}, {2, 1, 3, 6}},
        {{2, 0, 9, 9}, {2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        QuestBranchProgress p = At({2, 1, 3, 4}, c.current);
        p.IncrementHighestCompleted();
        EXPECT_EQ(Highest(p), c.expected) << c.current[0] << c.current[1] << c.current[2] << c.current[3];
    }
}

TEST(QuestBranchProgress, ResetGoesBackToTheStartAndKeepsTheHighest) {
    QuestBranchProgress p = At({4, 2, 3, 1}, {4, 2, 3, 1});
    p.Reset();
    EXPECT_EQ(p.CurrentQuestLineTier, 1);
    EXPECT_EQ(p.CurrentQuestLineIndex + p.CurrentQuestIndex + p.CurrentEncounterIndex, 0);
    EXPECT_EQ(Highest(p), (Position{4, 2, 3, 1}));
}

QuestBranch ThreeLines() {
    QuestBranch b;
    b.IdKey = "B";
    for (int i = 0; i < 3; ++i) {
        QuestLineData line;
        // Authored indexes start at 10 so that they can't be confused with the list positions 0 to
        // 2.
        line.QuestLineIndex = 10 + i;
        line.DisplayNameKey = "L" + std::to_string(i);
        b.QuestLines.push_back(line);
    }
    return b;
}

TEST(QuestBranch, GetQuestLineContinuesFromTheStartPastTheEnd) {
    const QuestBranch b = ThreeLines();
    // Positions wrap by the number of lines: 5 mod 3 = 2 and 3 mod 3 = 0. An empty branch has
    // nothing to wrap by and gives null.
    EXPECT_EQ(b.GetQuestLine(5)->DisplayNameKey, "L2");
    EXPECT_EQ(b.GetQuestLine(3)->DisplayNameKey, "L0");
    EXPECT_EQ(QuestBranch().GetQuestLine(0), nullptr);
}

TEST(QuestBranch, TheLineIsFoundByItsAuthoredIndexElseByPosition) {
    const QuestBranch b = ThreeLines();
    EXPECT_EQ(b.QuestLineByIndex(11)->DisplayNameKey, "L1");
    EXPECT_EQ(b.QuestLineByIndex(1)->DisplayNameKey, "L1") << "no line authored with index 1: by position";
    // No line is authored with 4 either, so the position wraps: 4 mod 3 = 1.
    EXPECT_EQ(b.QuestLineByIndex(4)->DisplayNameKey, "L1");
}

TEST(QuestBranch, BranchesWithTheSameIdAreEqualAndABlankIdEqualsOnlyItself) {
    QuestBranch a;
    a.IdKey = "StrCon";
    QuestBranch b;
    b.IdKey = "StrCon";
    QuestBranch c;
    c.IdKey = "QB_Forest";
    QuestBranch blank1;
    QuestBranch blank2;
    // An id made of spaces counts as blank too. Two blank branches are not equal even when their
    // ids match; only the same object is.
    blank2.IdKey = "  ";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(blank1 == blank2);
    EXPECT_FALSE(blank1 == QuestBranch());
    EXPECT_TRUE(blank1 == blank1);
    // The pointer form accepts null: two nulls are the same, a null and a branch are not.
    EXPECT_FALSE(QuestBranch::Same(&a, nullptr));
    EXPECT_TRUE(QuestBranch::Same(nullptr, nullptr));
}

TEST(QuestingAuthoredDrop, TheIdNamesQuestLineAndTier) {
    QuestingAuthoredDrop d;
    d.QuestNumber = 0;
    d.QuestLineNumber = 2;
    d.QuestLineTierNumber = 1;
    // A zero is written out, which keeps the id of a line's drop distinct from that of a quest's
    // drop.
    EXPECT_EQ(d.IdKey(), "Q0_QL2_QLT1");
    d.QuestNumber = 3;
    EXPECT_EQ(d.IdKey(), "Q3_QL2_QLT1");
}

}  // namespace
}  // namespace vr
