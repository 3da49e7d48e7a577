#pragma once

#include <cstdint>
#include <string>

namespace vr {

// A character's position in one quest branch.
struct QuestBranchProgress {
    std::string BranchId;
    std::int32_t HighestCompletedQuestLineTier = 0;
    std::int32_t HighestCompletedQuestLineIndex = 0;
    std::int32_t HighestCompletedQuestIndex = 0;
    std::int32_t HighestCompletedEncounterIndex = 0;
    std::int32_t CurrentQuestLineTier = 0;
    std::int32_t CurrentQuestLineIndex = 0;
    std::int32_t CurrentQuestIndex = 0;
    std::int32_t CurrentEncounterIndex = 0;

    // Back to the start of the branch for a new level; the best reached stays.
    void Reset() {
        CurrentQuestLineTier = 1;
        CurrentQuestLineIndex = 0;
        CurrentQuestIndex = 0;
        CurrentEncounterIndex = 0;
    }

    // A fresh progress at the start of a branch: tier 1, nothing reached.
    static QuestBranchProgress ForBranch(const std::string& branchId) {
        QuestBranchProgress progress;
        progress.BranchId = branchId;
        progress.CurrentQuestLineTier = 1;
        return progress;
    }

    // Raises the furthest position held to the current one, compared tier,
    // line, quest, encounter; a lower current position never lowers it.
    void IncrementHighestCompleted();

    template <class V>
    void Fields(V& v) {
        v("BranchId", BranchId);
        v("HighestCompletedQuestLineTier", HighestCompletedQuestLineTier);
        v("HighestCompletedQuestLineIndex", HighestCompletedQuestLineIndex);
        v("HighestCompletedQuestIndex", HighestCompletedQuestIndex);
        v("HighestCompletedEncounterIndex", HighestCompletedEncounterIndex);
        v("CurrentQuestLineTier", CurrentQuestLineTier);
        v("CurrentQuestLineIndex", CurrentQuestLineIndex);
        v("CurrentQuestIndex", CurrentQuestIndex);
        v("CurrentEncounterIndex", CurrentEncounterIndex);
    }
};

}  // namespace vr
