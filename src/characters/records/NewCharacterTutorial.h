#pragma once

#include <cstdint>
#include <vector>

namespace vr {

enum class TutorialSteps : int { LearnMove = 1, EquipGear = 2, EnchantGear = 3, ViewQuesting = 4, LeveledUp = 5 };

// One character's tutorial progress, saved inside its file.
struct NewCharacterTutorial {
    std::int32_t EnchantedGearCount = 0;
    std::vector<TutorialSteps> completedSteps;

    std::vector<TutorialSteps>& CompletedSteps() { return completedSteps; }

    template <class V>
    void Fields(V& v) {
        v("EnchantedGearCount", EnchantedGearCount);
        v("completedSteps", completedSteps);
    }
};

}  // namespace vr
