#pragma once

// Where the five party pawns of a run stand, as pure rules the combat
// screens apply to their pawns: pawn i shows member i.

#include <array>
#include <optional>
#include <string>

namespace vr {

enum class SpriteLocation : int { Leader = 0, RightFront = 1, LeftFront = 2, LeftRear = 3, RightRear = 4 };

inline constexpr int kPartyPawns = 5;
using PawnPlaces = std::array<std::optional<SpriteLocation>, kPartyPawns>;

// The place of each living pawn (none for a dead or missing one): the
// leader's pawn leads, the others keep their own place, except that a rear
// pawn steps into the front place on its side while that is free.
PawnPlaces PlacePartyMembers(const std::array<bool, kPartyPawns>& alive, std::optional<int> leaderPawn);

// The living pawn that steps into an emptied front place: the one standing
// at the rear place on that side, the first of several; none otherwise.
std::optional<int> FillSpriteLocationIfAvailable(SpriteLocation emptied, const PawnPlaces& standing,
                                                 const std::array<bool, kPartyPawns>& alive);

// The first pawn showing the member with that key; a blank key, or one no
// pawn shows, finds none.
std::optional<int> FindPawn(const std::array<std::string, kPartyPawns>& memberKeys, const std::string& idKey);

}  // namespace vr
