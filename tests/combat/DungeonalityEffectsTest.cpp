/*
 * Checks how dungeon traits change a run: hit points, attack and defence buffs between rooms, and
 * the room count at the start. Each test builds a policy on a sample dungeon, hands it a trait
 * with a flag saying whether the trait's need was met, then reads the result back from the run's
 * members or from the policy. A met need picks IfHasEffect with HasAmount, a failed one picks
 * IfNotHasEffect with NotHasAmount.
 */
#include "combat/DungeonCombatPolicy.h"
#include "combat/demo/SampleDungeon.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/Dungeonality.h"
#include "dungeons/records/DungeonRunState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vr {
namespace {

// Returns a reference into the member's own stats, so a test can set hit points through it as well
// as read them. Throws when the member has no HP entry, since there is nothing to refer to.
BaseStat& Hp(DungeonPartyMember& member) {
    for (BaseStat& s : member.stats) {
        if (s.Stat == Stat::HP) {
            return s;
        }
    }
    throw std::logic_error("no HP");
}

// Fills only the branch for a met need. The other branch is Nothing, so a test that passes false
// must first set IfNotHasEffect and NotHasAmount itself.
Dungeonality Trait(DungeonEffect effect, float amount) {
    Dungeonality d;
    d.IdKey = "T";
    d.IfHasEffect = effect;
    d.HasAmount = amount;
    d.IfNotHasEffect = DungeonEffect::Nothing;
    return d;
}

struct HpCase {
    DungeonEffect effect;
    float amount;
    std::int64_t before;
    std::int64_t after;
};

class BetweenRoomsHp : public ::testing::TestWithParam<HpCase> {};

TEST_P(BetweenRoomsHp, ChangesTheLivingByARoundedShare) {
    const HpCase c = GetParam();
    DungeonCombatPolicy policy(MakeSampleDungeon(5));
    auto& members = policy.Context().run->dungeonPartyMembers;
    Hp(*members[0]).combatValue = c.before;
    // A second member at zero shows in each row that healing does not revive and that the floor of
    // 1 is not applied to the dead.
    Hp(*members[1]).combatValue = 0;
    policy.ProcessBetweenRoomsDungeonality(Trait(c.effect, c.amount), true);
    EXPECT_EQ(Hp(*members[0]).combatValue, c.after);
    EXPECT_EQ(Hp(*members[1]).combatValue, 0) << "the dead are left alone";
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Shares round half to even: 95 x 0.1 = 9.5 becomes 10 and gives 105, while 85 x 0.1 = 8.5 becomes
// 8 and gives 93. Healing past the int64 range stops at kMax. Damage leaves a living member at
// least 1, so -2.0 on 100 ends at 1 and not at -100. A NaN amount changes nothing, nor do effects
// unrelated to health.
INSTANTIATE_TEST_SUITE_P(Table, BetweenRoomsHp,
                         ::testing::Values(HpCase{DungeonEffect::HealthBetweenRooms, 0.1f, 95, 105},
                                           HpCase{DungeonEffect::HealthBetweenRooms, 0.1f, 85, 93},
                                           HpCase{DungeonEffect::HealthBetweenRooms, 2.0f, kMax / 2, kMax},
                                           HpCase{DungeonEffect::HealthBetweenRooms, kInf, 10, kMax},
                                           HpCase{DungeonEffect::DamBetweenRooms, -0.1f, 1, 1},
                                           HpCase{DungeonEffect::DamBetweenRooms, -0.5f, 100, 50},
                                           HpCase{DungeonEffect::DamBetweenRooms, -2.0f, 100, 1},
                                           HpCase{DungeonEffect::DamBetweenRooms, -kInf, 100, 1},
                                           HpCase{DungeonEffect::DamBetweenRooms, kNaN, 100, 100},
                                           HpCase{DungeonEffect::SecretPassage, 0.5f, 100, 100},
                                           HpCase{DungeonEffect::RoomQuantityMod, 0.5f, 100, 100}));

TEST(DungeonalityEffects, AttackAndDefenceBuffsGrowByTheirShareOfTheLivingsFactors) {
    DungeonCombatPolicy policy(MakeSampleDungeon(5));
    auto& members = policy.Context().run->dungeonPartyMembers;
    Hp(*members[2]).combatValue = 0;
    const std::vector<CombatMember> roster = policy.Roster();
    // Both factors are read before any trait is applied, so the expected buffs are half of the
    // unbuffed values.
    const BigDecimal af = roster[0].CalculatedAF();
    const BigDecimal df = roster[1].CalculatedDF();
    policy.ProcessBetweenRoomsDungeonality(Trait(DungeonEffect::Attack, 0.5f), true);
    policy.ProcessBetweenRoomsDungeonality(Trait(DungeonEffect::Defense, 0.5f), true);
    EXPECT_EQ(members[0]->currentAFBuff.Value(), af * BigDecimal(0.5));
    EXPECT_EQ(members[1]->currentDFBuff.Value(), df * BigDecimal(0.5));
    EXPECT_EQ(members[2]->currentAFBuff.Value(), BigDecimal());
    EXPECT_EQ(members[2]->currentDFBuff.Value(), BigDecimal());
}

TEST(DungeonalityEffects, FirstRoomSetsTheRoomCountFactorAndAFailedNeedTakesTheOtherEffect) {
    DungeonCombatPolicy policy(MakeSampleDungeon(10));
    Dungeonality trait = Trait(DungeonEffect::Nothing, 0.0f);
    trait.IfNotHasEffect = DungeonEffect::RoomQuantityMod;
    trait.NotHasAmount = 0.25f;
    policy.ProcessStartDungeonDungeonality(trait, true);
    EXPECT_EQ(policy.CalculatedRoomCount(), 10);
    policy.ProcessStartDungeonDungeonality(trait, false);
    // 10 x 0.25 = 2.5 comes out as 3, so this rounding differs from the half-to-even rule for hit
    // points.
    EXPECT_EQ(policy.CalculatedRoomCount(), 3);
    trait.NotHasAmount = 1.5f;
    policy.ProcessStartDungeonDungeonality(trait, false);
    // The new factor replaces the earlier one: 10 x 1.5 = 15, with nothing left of the 0.25. A NaN
    // factor then gives the plain count of 10.
    EXPECT_EQ(policy.CalculatedRoomCount(), 15);
    trait.NotHasAmount = kNaN;
    policy.ProcessStartDungeonDungeonality(trait, false);
    EXPECT_EQ(policy.CalculatedRoomCount(), 10);
    // Between rooms the room count never changes.
    trait.NotHasAmount = 3.0f;
    policy.ProcessBetweenRoomsDungeonality(trait, false);
    EXPECT_EQ(policy.CalculatedRoomCount(), 10);
}

}  // namespace
}  // namespace vr
