/*
 * Works out where party pawns stand from plain arrays and keeps no state between calls. Living
 * pawns are placed in ascending index order, a front place emptied later is refilled from the rear
 * place on its side, and a member key is turned into a pawn index.
 */
#include "combat/PawnPlacement.h"

#include <algorithm>
#include <cctype>

namespace vr {

PawnPlaces PlacePartyMembers(const std::array<bool, kPartyPawns>& alive, std::optional<int> leaderPawn) {
    PawnPlaces places;
    const auto taken = [&](SpriteLocation place) {
        return std::any_of(places.begin(), places.end(), [place](const auto& p) { return p == place; });
    };
    // The order matters: pawns 1 and 2 claim the front places before pawns 3 and 4 test them. With
    // all alive and pawn 1 leading, RightFront stays free, so pawn 4 takes it.
    for (int i = 0; i < kPartyPawns; ++i) {
        if (!alive[static_cast<std::size_t>(i)]) {
            continue;
        }
        SpriteLocation place = static_cast<SpriteLocation>(i);
        // An empty leaderPawn equals no index, so then nobody is moved to the lead.
        if (leaderPawn == i) {
            place = SpriteLocation::Leader;
        } else if (i == 4 && !taken(SpriteLocation::RightFront)) {
            place = SpriteLocation::RightFront;
        } else if (i == 3 && !taken(SpriteLocation::LeftFront)) {
            place = SpriteLocation::LeftFront;
        }
        places[static_cast<std::size_t>(i)] = place;
    }
    return places;
}

std::optional<int> FillSpriteLocationIfAvailable(SpriteLocation emptied, const PawnPlaces& standing,
                                                 const std::array<bool, kPartyPawns>& alive) {
    std::optional<SpriteLocation> behind;
    if (emptied == SpriteLocation::RightFront) {
        behind = SpriteLocation::RightRear;
    } else if (emptied == SpriteLocation::LeftFront) {
        behind = SpriteLocation::LeftRear;
    }
    if (!behind) {
        return std::nullopt;
    }
    for (int i = 0; i < kPartyPawns; ++i) {
        if (alive[static_cast<std::size_t>(i)] && standing[static_cast<std::size_t>(i)] == behind) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> FindPawn(const std::array<std::string, kPartyPawns>& memberKeys,
                            const std::string& idKey) {
    // An empty key counts as blank too, and so cannot match an empty entry in memberKeys.
    const bool blank =
        std::all_of(idKey.begin(), idKey.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) {
        return std::nullopt;
    }
    for (int i = 0; i < kPartyPawns; ++i) {
        if (memberKeys[static_cast<std::size_t>(i)] == idKey) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace vr
