#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DropTable;
struct NpcBaseData;
struct Tileset;

// One quest line of a branch.
struct QuestLineData {
    std::int32_t QuestLineIndex = 0;
    std::string DisplayNameKey;
    // Set from TilesetId when the branch becomes current.
    std::shared_ptr<vr::Tileset> Tileset;
    std::string TilesetId;

    template <class V>
    void Fields(V& v) {
        v("QuestLineIndex", QuestLineIndex);
        v("DisplayNameKey", DisplayNameKey);
        v("TilesetId", TilesetId);
    }
};

// A quest branch: an endless line of encounters in quests, lines and tiers.
struct QuestBranch {
    std::string IdKey;
    std::string DescriptionKey;
    std::shared_ptr<const NpcBaseData> BaseDataTable;
    std::string NpcDataIdKey;
    std::vector<QuestLineData> QuestLines;
    std::shared_ptr<const DropTable> QuestCompleteDrop;
    std::string QuestCompleteDropIdKey;
    std::shared_ptr<const DropTable> QuestLineCompleteDrop;
    std::string QuestLineCompleteDropIdKey;
    std::int32_t EncountersPerQuest = 0;
    std::int32_t QuestsPerQuestLine = 0;
    std::int32_t QuestLinesPerQuestLineTier = 0;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DescriptionKey", DescriptionKey);
        v("NpcDataIdKey", NpcDataIdKey);
        v("QuestLines", QuestLines);
        v("QuestCompleteDropIdKey", QuestCompleteDropIdKey);
        v("QuestLineCompleteDropIdKey", QuestLineCompleteDropIdKey);
        v("EncountersPerQuest", EncountersPerQuest);
        v("QuestsPerQuestLine", QuestsPerQuestLine);
        v("QuestLinesPerQuestLineTier", QuestLinesPerQuestLineTier);
    }

    // The line at the index modulo the number of lines, so the lines repeat;
    // none for a branch without lines.
    const QuestLineData* GetQuestLine(std::int32_t questLineIndex) const;
    // The line authored with this QuestLineIndex, else the one at that
    // position (modulo the count), so data without indexes still shows a line.
    const QuestLineData* QuestLineByIndex(std::int32_t questLineIndex) const;

    // The same record, or two records with the same non-blank id.
    static bool Same(const QuestBranch* a, const QuestBranch* b);
    friend bool operator==(const QuestBranch& a, const QuestBranch& b) { return Same(&a, &b); }
};

}  // namespace vr
