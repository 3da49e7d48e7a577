#pragma once

#include "combat/records/InstancedNpcCharacter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

struct NpcCategory;
struct QuestBranch;

// The position a questing enemy is built for, with the growth mods.
struct EncounterPosition {
    std::int32_t questLineTier = 1;
    std::int32_t questLineIndex = 0;
    std::int32_t questIndex = 0;
    std::int32_t encounterIndex = 0;
    float questDifficultyMod = 0.0f;
    float questLineDiffMod = 0.0f;
    float currentDifficultyMod = 1.0f;
};

// The enemy of one questing fight. Early tiers draw from a window of three
// neighbouring categories that slides one place per tier; once past the last
// window every group of neighbours (four groups) is equally likely. The
// quality follows the place in the quest (last encounter Elite, last of the
// line Boss), and the enemy grows with the quest and line indexes.
class Encounter {
public:
    // No enemy when there are no categories or the branch has no base table
    // (logged); the catalogue is expected to prevent both.
    Encounter(const QuestBranch& branch, const std::vector<std::shared_ptr<NpcCategory>>& categories,
              const EncounterPosition& position, engine::Random& random);

    std::shared_ptr<InstancedNpcCharacter> ChosenEnemy;

    // Consecutive groups of ceil(size / chunks) elements, the last one
    // possibly shorter; none for an empty source.
    template <class T>
    static std::vector<std::vector<T>> ChunkInto(const std::vector<T>& source, int chunks) {
        std::vector<std::vector<T>> groups;
        if (source.empty() || chunks <= 0) {
            return groups;
        }
        const auto size = static_cast<std::size_t>(
            std::ceil(static_cast<double>(source.size()) / static_cast<double>(chunks)));
        for (std::size_t at = 0; at < source.size(); at += size) {
            groups.emplace_back(source.begin() + static_cast<std::ptrdiff_t>(at),
                                source.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, source.size())));
        }
        return groups;
    }

    // Minion, Elite on the last encounter of a quest, Boss on the last
    // encounter of the last quest of a line.
    static EnemyQuality QualityAt(const QuestBranch& branch, std::int32_t questIndex, std::int32_t encounterIndex);
    // max(1, (quest − 1) × mod) × max(1, (line − 1) × mod), in single precision.
    static float GrowthFactor(const EncounterPosition& position);
    // Scales factors and stats by f (above 1 only); an overflowing stat
    // becomes the largest 64-bit value.
    static void Grow(InstancedNpcCharacter& enemy, float f);
};

}  // namespace vr
