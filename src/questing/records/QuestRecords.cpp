/*
 * Finds quest lines within a branch, compares branches and keeps a character's furthest position.
 * The line lookups return pointers into the branch's own vector, so they hold only while the
 * branch lives and its QuestLines stay unchanged.
 */
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"

#include "common/BlankText.h"

#include <algorithm>

namespace vr {

const QuestLineData* QuestBranch::GetQuestLine(std::int32_t questLineIndex) const {
    if (QuestLines.empty()) {
        return nullptr;
    }
    const auto count = static_cast<std::int64_t>(QuestLines.size());
    // The remainder of a negative number is negative, hence the second step: with 3 lines, -1
    // gives -1, then 2. Index 7 gives 1. The 64-bit type keeps the addition from overflowing.
    const std::int64_t index = ((static_cast<std::int64_t>(questLineIndex) % count) + count) % count;
    return &QuestLines[static_cast<std::size_t>(index)];
}

const QuestLineData* QuestBranch::QuestLineByIndex(std::int32_t questLineIndex) const {
    for (const QuestLineData& line : QuestLines) {
        if (line.QuestLineIndex == questLineIndex) {
            return &line;
        }
    }
    return GetQuestLine(questLineIndex);
}

bool QuestBranch::Same(const QuestBranch* a, const QuestBranch* b) {
    if (a == b) {
        return true;
    }
    // Two separate records with blank ids count as different, since a blank id identifies nothing.
    if (!a || !b || IsBlankText(a->IdKey) || IsBlankText(b->IdKey)) {
        return false;
    }
    return a->IdKey == b->IdKey;
}

// The first level that differs decides, and the levels below it are copied even when smaller: a
// best of 1/2/5/3 and a current 2/0/0/0 give 2/0/0/0.
void QuestBranchProgress::IncrementHighestCompleted() {
    if (CurrentQuestLineTier > HighestCompletedQuestLineTier) {
        HighestCompletedQuestLineTier = CurrentQuestLineTier;
        HighestCompletedQuestLineIndex = CurrentQuestLineIndex;
        HighestCompletedQuestIndex = CurrentQuestIndex;
        HighestCompletedEncounterIndex = CurrentEncounterIndex;
        return;
    }
    // A higher tier was handled above, so a difference here means the current one is lower.
    if (CurrentQuestLineTier != HighestCompletedQuestLineTier) {
        return;
    }
    if (CurrentQuestLineIndex > HighestCompletedQuestLineIndex) {
        HighestCompletedQuestLineIndex = CurrentQuestLineIndex;
        HighestCompletedQuestIndex = CurrentQuestIndex;
        HighestCompletedEncounterIndex = CurrentEncounterIndex;
        return;
    }
    if (CurrentQuestLineIndex != HighestCompletedQuestLineIndex) {
        return;
    }
    if (CurrentQuestIndex > HighestCompletedQuestIndex) {
        HighestCompletedQuestIndex = CurrentQuestIndex;
        HighestCompletedEncounterIndex = CurrentEncounterIndex;
        return;
    }
    if (CurrentQuestIndex != HighestCompletedQuestIndex) {
        return;
    }
    HighestCompletedEncounterIndex = std::max(HighestCompletedEncounterIndex, CurrentEncounterIndex);
}

}  // namespace vr
