/*
 * Checks when a party as a whole qualifies for a party move, and how the move is recorded once it
 * does. Requirements are tested in their listed order against the members of the current party,
 * and the test stops at the first one nobody meets, reporting how many were met before it. Give
 * adds moves to a member and Test runs the check, returning the answer and the count together. The
 * last test covers the equality and hashing of the record itself.
 */
#include "ProgressionFixture.h"
#include "progression/records/PartyMove.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vr::test {
namespace {

class PartyMoveTest : public ProgressionFixture {
protected:
    PartyMoveTest() {
        partyMove.IdKey = "PM_Storm";
        partyMove.MinMoveLevel = 5;
        // The order matters, because the reported count depends on which requirement fails first.
        partyMove.RequiredMoveIds = {"A", "B"};
        party->members = {character};
    }

    // A member of the current party holding one move at that highest level.
    std::shared_ptr<InstancedMove> Give(const std::shared_ptr<PlayerCharacter>& pc, const std::string& id,
                                        std::int64_t highest, std::vector<std::string> equivalents = {}) {
        auto move = std::make_shared<InstancedMove>();
        move->MoveId = id;
        // Only the highest level is set here; a test that cares about the current level sets it on
        // the returned move.
        move->HighestLevel = highest;
        auto definition = MoveDefinition(id, 10);
        definition->HeroMoveEqs = std::move(equivalents);
        move->BaseAbility = definition;
        pc->moves.push_back(move);
        return move;
    }

    std::pair<bool, int> Test() const {
        // Starts at a value no real count can have, so a check that forgot to write it would show
        // up.
        int count = -1;
        const bool available = partyMove.IsAvailableToParty(*party, count);
        return {available, count};
    }

    PartyMove partyMove;
};

TEST_F(PartyMoveTest, RequirementsCountInOrderUpToTheFirstUnmetOne) {
    Give(character, "A", 5);
    Give(character, "B", 4);
    // A is met at exactly 5, and B at 4 falls one short, so the count stops at 1.
    EXPECT_EQ(Test(), std::make_pair(false, 1));
    partyMove.RequiredMoveIds = {"B", "A"};
    EXPECT_EQ(Test(), std::make_pair(false, 0)) << "a met requirement after an unmet one is not counted";
    character->moves[1]->HighestLevel = 9;
    EXPECT_EQ(Test(), std::make_pair(true, 2));
    EXPECT_TRUE(partyMove.IsAvailableToParty(*party));
}

TEST_F(PartyMoveTest, TheHighestLevelCountsNotTheCurrentOne) {
    auto a = Give(character, "A", 5);
    // Below the minimum of 5, yet A still counts because it once reached that level.
    a->CurrentLevel = 2;
    auto other = NewCharacter("PlayerCharacter2");
    party->members.push_back(other);
    Give(other, "B", 5);
    EXPECT_EQ(Test(), std::make_pair(true, 2)) << "requirements may be met by different members";
}

TEST_F(PartyMoveTest, AMemberOutsideTheCurrentPartyDoesNotCount) {
    Give(character, "A", 9);
    for (int i = 0; i < 5; ++i) {
        auto pc = NewCharacter("PlayerCharacter" + std::to_string(i + 2));
        // Dates 100 to 104 make these five the most recently activated, which leaves no place for
        // the original character.
        pc->LastActivatedDate = 100 + i;
        party->members.push_back(pc);
    }
    character->LastActivatedDate = 1;  // the sixth most recent: out of the current party
    auto holder = party->members.back();
    Give(holder, "B", 9);
    // B is held within the party, but A comes first and its only holder is outside, so the count
    // is 0.
    EXPECT_EQ(Test(), std::make_pair(false, 0));
}

TEST_F(PartyMoveTest, ARequiredMoveNoMemberHoldsIsUnmetEvenAtLevelZero) {
    partyMove.MinMoveLevel = 0;
    Give(character, "A", 0);
    // Level 0 would satisfy the minimum, but B still needs a holder: an absent move isn't treated
    // as one at level 0.
    EXPECT_EQ(Test(), std::make_pair(false, 1));
    partyMove.RequiredMoveIds.clear();
    EXPECT_EQ(Test(), std::make_pair(true, 0)) << "no requirement: always available";
}

TEST_F(PartyMoveTest, AHeroMoveStandsForTheMovesItsDefinitionNames) {
    Give(character, "A", 5);
    // HeroStrike lists B as an equivalent, so it meets that requirement without any move called B.
    Give(character, "HeroStrike", 5, {"B"});
    EXPECT_EQ(Test(), std::make_pair(true, 2));
    // A definition naming only itself stands for nothing else.
    character->moves.pop_back();
    Give(character, "HeroStrike", 5, {"HeroStrike"});
    EXPECT_EQ(Test(), std::make_pair(false, 1));
    // The level test holds for an equivalent too.
    character->moves.pop_back();
    Give(character, "HeroStrike", 4, {"B"});
    EXPECT_EQ(Test(), std::make_pair(false, 1));
}

TEST_F(PartyMoveTest, AnAvailableMoveIsAcquiredOnce) {
    Give(character, "A", 5);
    int count = 0;
    EXPECT_FALSE(partyMove.AcquireIfAvailable(*party, count));
    EXPECT_TRUE(party->acquiredPartyMoves.empty());
    Give(character, "B", 5);
    EXPECT_TRUE(partyMove.AcquireIfAvailable(*party, count));
    // The second call succeeds again but adds no second entry to the list.
    EXPECT_TRUE(partyMove.AcquireIfAvailable(*party, count));
    EXPECT_EQ(party->acquiredPartyMoves, std::vector<std::string>{"PM_Storm"});
    // Once acquired it stays, even when the party no longer qualifies.
    character->moves.clear();
    // The result tells whether the party qualifies now, not whether the move was acquired earlier.
    EXPECT_FALSE(partyMove.AcquireIfAvailable(*party, count));
    EXPECT_EQ(party->acquiredPartyMoves.size(), 1u);
}

TEST(PartyMoveRecord, EqualByANonBlankId) {
    PartyMove a;
    a.IdKey = "PM_Storm";
    PartyMove b = a;
    PartyMove blank;
    PartyMove spaces;
    spaces.IdKey = "  ";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(blank == blank) << "the same object";
    // Two blank ids don't make records equal, so unfilled records are never mistaken for one
    // another.
    EXPECT_FALSE(blank == PartyMove{});
    // An id of spaces counts as blank, so even a copy differs from its source.
    EXPECT_FALSE(spaces == PartyMove(spaces));
    EXPECT_FALSE(a == blank);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    // Equal records must also hash alike, or the set would keep both.
    std::unordered_set<PartyMove> set{a, b};
    EXPECT_EQ(set.size(), 1u);
}

}  // namespace
}  // namespace vr::test
