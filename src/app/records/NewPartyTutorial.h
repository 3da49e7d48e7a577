#pragma once

#include <cstdint>
#include <vector>

namespace vr {

enum class PartyTutorialSteps : int {
    CompletedWelcomeTutorial = 0,
    VisitedDungeonScreen = 1,
    VisitedForgeScreen = 2
};

// The account's one-time explanations, saved inside the party file.
struct NewPartyTutorial {
    std::vector<PartyTutorialSteps> completedSteps;
    std::int32_t CompletedWelcomeTutorial = 0;

    std::vector<PartyTutorialSteps>& CompletedSteps() { return completedSteps; }
    bool Has(PartyTutorialSteps step) const {
        for (PartyTutorialSteps done : completedSteps) {
            if (done == step) {
                return true;
            }
        }
        return false;
    }
    bool VisitedDungeonScreen() const { return Has(PartyTutorialSteps::VisitedDungeonScreen); }
    bool VisitedForgeScreen() const { return Has(PartyTutorialSteps::VisitedForgeScreen); }
    // Carries the older integer flag into the list on the first read that
    // finds it set, so the list alone says it from then on.
    bool CompletedWelcome() {
        if (Has(PartyTutorialSteps::CompletedWelcomeTutorial)) {
            return true;
        }
        if (CompletedWelcomeTutorial > 0) {
            completedSteps.push_back(PartyTutorialSteps::CompletedWelcomeTutorial);
        }
        return Has(PartyTutorialSteps::CompletedWelcomeTutorial);
    }

    template <class V>
    void Fields(V& v) {
        v("completedSteps", completedSteps);
        v("CompletedWelcomeTutorial", CompletedWelcomeTutorial);
    }
};

}  // namespace vr
