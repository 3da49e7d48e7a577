/*
 * Answers small questions about places, members and components for the view's code, with null
 * results or a false answer where something is absent.
 */
#pragma once

// What the fight view's files share: the party's drawn size and small lookups.

#include "combat/PawnPlacement.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "progression/records/StatRules.h"

namespace vr::fight_view_parts {

constexpr float kPartyScale = 1.6f;
constexpr float kPawnSize = 60.0f;

inline const char* PlaceName(SpriteLocation place) {
    switch (place) {
        case SpriteLocation::Leader:
            return "Leader";
        case SpriteLocation::RightFront:
            return "RightFront";
        case SpriteLocation::LeftFront:
            return "LeftFront";
        case SpriteLocation::LeftRear:
            return "LeftRear";
        case SpriteLocation::RightRear:
            return "RightRear";
    }
    // Reached only by a value outside the five places, which then reads as the leader's.
    return "Leader";
}

// A null member or one without a character counts as not alive, and its stats are not read.
inline bool MemberAlive(const DungeonPartyMember* member) {
    return member && member->Character && HpAboveZero(member->stats);
}

// Null when the node has no rect, so callers must test it.
inline ui::RectTransform* RectOf(engine::Component& c) {
    return c.GetNode().GetComponent<ui::RectTransform>();
}

}  // namespace vr::fight_view_parts
