#pragma once

#include <cstdint>
#include <vector>

namespace vr {

enum class PartyTutorialSteps : int { CompletedWelcomeTutorial = 0, VisitedDungeonScreen = 1, VisitedForgeScreen = 2 };

// The account's one-time explanations, saved inside the party file.
struct NewPartyTutorial {
    std::vector<PartyTutorialSteps> completedSteps;
    std::int32_t CompletedWelcomeTutorial = 0;

    template <class V>
    void Fields(V& v) {
        v("completedSteps", completedSteps);
        v("CompletedWelcomeTutorial", CompletedWelcomeTutorial);
    }
};

}  // namespace vr
