/*
 * Checks where party members stand in a fight: the placement of a whole party from its alive
 * flags, the choice of a rear pawn for an emptied front place, and the lookup of a pawn by its
 * key.
 */
#include "combat/PawnPlacement.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

TEST(PawnPlacement, RearPawnsStepIntoFreeFrontPlacesOnBothSides) {
    // Pawns 1 and 2 are dead: both rear pawns move forward.
    const PawnPlaces places = PlacePartyMembers({true, false, false, true, true}, 0);
    EXPECT_EQ(places[0], SpriteLocation::Leader);
    EXPECT_FALSE(places[1]);
    EXPECT_EQ(places[3], SpriteLocation::LeftFront);
    EXPECT_EQ(places[4], SpriteLocation::RightFront);

    // With everyone alive the same two pawns stay in the rear, so the step forward above comes
    // from the deaths alone.
    const PawnPlaces full = PlacePartyMembers({true, true, true, true, true}, 0);
    EXPECT_EQ(full[3], SpriteLocation::LeftRear);
    EXPECT_EQ(full[4], SpriteLocation::RightRear);
}

TEST(PawnPlacement, AnEmptiedFrontPlaceIsFilledFromBehindOnEitherSide) {
    const std::array<bool, kPartyPawns> alive{true, false, false, true, true};
    const PawnPlaces standing{SpriteLocation::Leader, std::nullopt, std::nullopt, SpriteLocation::LeftRear,
                              SpriteLocation::RightRear};
    EXPECT_EQ(FillSpriteLocationIfAvailable(SpriteLocation::RightFront, standing, alive), 4);
    EXPECT_EQ(FillSpriteLocationIfAvailable(SpriteLocation::LeftFront, standing, alive), 3);
    EXPECT_FALSE(FillSpriteLocationIfAvailable(SpriteLocation::LeftRear, standing, alive));
    // Pawn 3, the one behind LeftFront, is dead here. Pawn 4 lives but stands on the right, and it
    // must not cross over.
    EXPECT_FALSE(FillSpriteLocationIfAvailable(SpriteLocation::LeftFront, standing,
                                               {true, false, false, false, true}));
}

TEST(PawnPlacement, AMissingOrDoubledPawnTakesTheFirstMatchOrNone) {
    const std::array<std::string, kPartyPawns> keys{"a", "b", "b", "", ""};
    // Places 1 and 2 both hold "b"; the lower index wins.
    EXPECT_EQ(FindPawn(keys, "b"), 1);
    EXPECT_FALSE(FindPawn(keys, "z"));
    EXPECT_FALSE(FindPawn(keys, ""));
    EXPECT_FALSE(FindPawn(keys, "  "));
}

}  // namespace
}  // namespace vr
