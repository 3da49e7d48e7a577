/*
 * Keeps the tutorial steps a character has finished as a plain list and answers every progress
 * question by searching it. No separate flags are stored, so adding a step to the list is enough
 * to change the answers.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace vr {

enum class TutorialSteps : int {
    LearnMove = 1,
    EquipGear = 2,
    EnchantGear = 3,
    ViewQuesting = 4,
    LeveledUp = 5
};

// One character's tutorial progress, saved inside its file.
struct NewCharacterTutorial {
    std::int32_t EnchantedGearCount = 0;
    std::vector<TutorialSteps> completedSteps;

    // Callers add steps through this reference. Nothing here prevents duplicates, but they do not
    // change what Has returns.
    std::vector<TutorialSteps>& CompletedSteps() { return completedSteps; }
    const std::vector<TutorialSteps>& CompletedSteps() const { return completedSteps; }

    bool Has(TutorialSteps step) const {
        for (TutorialSteps done : completedSteps) {
            if (done == step) {
                return true;
            }
        }
        return false;
    }
    bool LearnedMove() const { return Has(TutorialSteps::LearnMove); }
    bool EquippedGear() const { return Has(TutorialSteps::EquipGear); }
    bool EnchantedGear() const { return Has(TutorialSteps::EnchantGear); }
    bool ViewedQuesting() const { return Has(TutorialSteps::ViewQuesting); }
    bool HasLeveldUp() const { return Has(TutorialSteps::LeveledUp); }
    bool InitialTutorialComplete() const { return EquippedGear() && EnchantedGear() && LearnedMove(); }
    // Also true once all three steps are done, so test InitialTutorialComplete first to tell the
    // two apart.
    bool InitialTutorialPartiallyComplete() const {
        return EquippedGear() || EnchantedGear() || LearnedMove();
    }
    // LeveledUp is not required here; it is only reported by HasLeveldUp.
    bool FullTutorialComplete() const { return InitialTutorialComplete() && ViewedQuesting(); }

    template <class V>
    void Fields(V& v) {
        v("EnchantedGearCount", EnchantedGearCount);
        v("completedSteps", completedSteps);
    }
};

}  // namespace vr
