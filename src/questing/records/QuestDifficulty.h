#pragma once

#include "app/records/VaultreachPlayerSettings.h"
#include "platform/engine/Asset.h"

namespace vr {

// One quest difficulty the tracker offers; the current one is shared.
class QuestDifficulty : public engine::Asset {
public:
    DebugDifficulty Difficulty = DebugDifficulty::Normal;
    // The factor every questing enemy is built with.
    float DifficultyModifier = 1.0f;
};

}  // namespace vr
